// The file association as the Windows shell reads it: the keys under HKEY_CURRENT_USER\Software\Classes,
// read back with the registry functions themselves rather than through QSettings, which wrote them.
#include "ShellIntegration.h"

#include <QtTest>

#include <windows.h>

namespace {

// The key's default value, or a null string when the key or its value is missing.
QString DefaultValue(const QString& key) {
    const std::wstring path = (QStringLiteral("Software\\Classes\\") + key).toStdWString();
    wchar_t buffer[1024];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return QString();
    return QString::fromWCharArray(buffer);
}

void DeleteKey(const QString& key) {
    const std::wstring path = (QStringLiteral("Software\\Classes\\") + key).toStdWString();
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

} // namespace

class ShellIntegrationWinTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void writesAssociation();
    void overwritesEarlierValues();
};

void ShellIntegrationWinTest::cleanup() {
    DeleteKey(QStringLiteral(".qds"));
    DeleteKey(QStringLiteral("qds.File"));
}

void ShellIntegrationWinTest::writesAssociation() {
    // A path with a blank, as under "Program Files": the command must quote it.
    const QString program = QStringLiteral("C:/Program Files/Channel Editor/channel-editor.exe");
    QVERIFY(CreateShellIntegration(program)->RegisterFileType());

    QCOMPARE(DefaultValue(".qds"), QStringLiteral("qds.File"));
    QCOMPARE(DefaultValue("qds.File"), QStringLiteral("DI-20 Settings file"));
    QCOMPARE(DefaultValue("qds.File\\DefaultIcon"),
             QStringLiteral("C:\\Program Files\\Channel Editor\\channel-editor.exe,1"));
    QCOMPARE(DefaultValue("qds.File\\shell\\open\\command"),
             QStringLiteral("\"C:\\Program Files\\Channel Editor\\channel-editor.exe\" \"%1\""));
}

void ShellIntegrationWinTest::overwritesEarlierValues() {
    QVERIFY(CreateShellIntegration(QStringLiteral("C:/old/channel-editor.exe"))->RegisterFileType());
    QVERIFY(CreateShellIntegration(QStringLiteral("D:/new/channel-editor.exe"))->RegisterFileType());

    QCOMPARE(DefaultValue("qds.File\\DefaultIcon"), QStringLiteral("D:\\new\\channel-editor.exe,1"));
    QCOMPARE(DefaultValue("qds.File\\shell\\open\\command"), QStringLiteral("\"D:\\new\\channel-editor.exe\" \"%1\""));
}

QTEST_GUILESS_MAIN(ShellIntegrationWinTest)
#include "ShellIntegrationWinTest.moc"
