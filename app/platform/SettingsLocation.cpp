#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace {

QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString ProgramFolder() {
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

QString UserSettingsFolder() {
    return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

bool IsFolderWritable(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("VA_Rera.XXXXXX.probe")));
    return probe.open(); // removed again when the probe goes out of scope
}

bool IsInstalledProgramFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return QFileInfo(QDir(folder).filePath(QLatin1String(UninstallerName))).isFile();
#else
    // Compared as the system sees them: /bin may be a link to /usr/bin.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QStringList installFolders{QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                     QStringLiteral(QDS_INSTALL_BINDIR)};
    return std::any_of(installFolders.cbegin(), installFolders.cend(), [&](const QString& installed) {
        return QFileInfo(installed).canonicalFilePath() == canonical;
    });
#endif
}

QString SettingsFilePath(const QString& appDir, const QString& userFolder, const TFolderWritableCheck& isWritable) {
    // Run as root, an installed program would find /usr/bin writable: the kind of install decides.
    const QString folder = !IsInstalledProgramFolder(appDir) && isWritable(appDir) ? appDir : userFolder;
    return QDir::cleanPath(QDir(folder).filePath(QLatin1String(SettingsFileName)));
}

QString SettingsFilePath() {
    return SettingsFilePath(ProgramFolder(), UserSettingsFolder());
}
