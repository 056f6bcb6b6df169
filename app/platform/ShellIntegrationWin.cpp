// The file association in the per-user part of HKEY_CLASSES_ROOT, which needs no administrator
// rights: .qds -> qds.File, its description, icon and open command.
#include "ShellIntegration.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QSettings>

namespace {

const QString ClassesRoot = QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes");

class TShellIntegrationWin : public TShellIntegration {
public:
    explicit TShellIntegrationWin(const QString& programPath) : ProgramPath(QDir::toNativeSeparators(programPath)) {}

    bool RegisterFileType() override {
        // Each key gets its own QSettings: a failed write marks the object for good, and a later
        // key must still be tried after the icon failed.
        if (!WriteDefaultValue(QLatin1String(QdsExtension), QLatin1String(QdsClassName)))
            return false;
        const QString className = ReadDefaultValue(QLatin1String(QdsExtension));
        if (className.isEmpty())
            return false;
        if (!WriteDefaultValue(className, QLatin1String(QdsTypeDescription)))
            return false;
        const bool iconWritten =
            WriteDefaultValue(className + QLatin1String("\\DefaultIcon"), ProgramPath + QLatin1String(",1"));
        const bool commandWritten = WriteDefaultValue(className + QLatin1String("\\shell\\open\\command"),
                                                      QLatin1Char('"') + ProgramPath + QLatin1String("\" \"%1\""));
        return iconWritten && commandWritten;
    }

private:
    // "." names the key's default value in QSettings' registry paths.
    static bool WriteDefaultValue(const QString& key, const QString& value) {
        QSettings settings(ClassesRoot + QLatin1Char('\\') + key, QSettings::NativeFormat);
        settings.setValue(QStringLiteral("."), value);
        settings.sync();
        return settings.status() == QSettings::NoError;
    }

    static QString ReadDefaultValue(const QString& key) {
        QSettings settings(ClassesRoot + QLatin1Char('\\') + key, QSettings::NativeFormat);
        return settings.value(QStringLiteral(".")).toString();
    }

    QString ProgramPath;
};

} // namespace

std::unique_ptr<TShellIntegration> CreateShellIntegration(const QString& programPath) {
    return std::make_unique<TShellIntegrationWin>(programPath);
}

#endif // Q_OS_WIN
