#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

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

QString SettingsFilePath(const QString& appDir, const QString& userFolder, const TFolderWritableCheck& isWritable) {
    const QString folder = isWritable(appDir) ? appDir : userFolder;
    return QDir::cleanPath(QDir(folder).filePath(QLatin1String(SettingsFileName)));
}

QString SettingsFilePath() {
    return SettingsFilePath(ProgramFolder(), UserSettingsFolder());
}
