// Where the settings file goes: beside the program, or in the user's folder when the program's
// folder cannot be written.
#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class SettingsLocationTest : public QObject {
    Q_OBJECT

private slots:
    void choosesFolderByWritability_data();
    void choosesFolderByWritability();
    void probesFoldersForWriting();
    void fallsBackWhenProgramFolderCannotBeCreated();
    void programFolderEndsInSeparator();
};

void SettingsLocationTest::choosesFolderByWritability_data() {
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected");

    QTest::newRow("portable") << "/opt/qds/" << true << "/opt/qds/VA_Rera.ini";
    QTest::newRow("portable, no trailing slash") << "/opt/qds" << true << "/opt/qds/VA_Rera.ini";
    QTest::newRow("installed") << "/opt/qds/" << false << "/home/u/.config/qds/VA_Rera.ini";
}

void SettingsLocationTest::choosesFolderByWritability() {
    QFETCH(QString, appDir);
    QFETCH(bool, writable);
    QFETCH(QString, expected);

    QString asked;
    const QString path = SettingsFilePath(appDir, "/home/u/.config/qds/", [&](const QString& folder) {
        asked = folder;
        return writable;
    });
    QCOMPARE(path, expected);
    QCOMPARE(asked, appDir); // the program's folder is the one probed
}

void SettingsLocationTest::probesFoldersForWriting() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QFile blocker(temp.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QVERIFY(IsFolderWritable(temp.path()));
    QVERIFY(!IsFolderWritable(temp.filePath("missing")));
    QVERIFY(!IsFolderWritable(temp.filePath("plain-file")));
    QVERIFY(!IsFolderWritable(temp.filePath("plain-file/below")));
    QVERIFY(!IsFolderWritable(QString()));
    // The probe leaves nothing behind.
    QCOMPARE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"plain-file"});

    // A read-only folder; root writes anyway, so only checked where the permission holds.
    const QString readOnly = temp.filePath("read-only");
    QVERIFY(QDir().mkdir(readOnly));
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    QFile attempt(readOnly + "/try");
    const bool permissionHolds = !attempt.open(QIODevice::WriteOnly);
    attempt.remove();
    if (permissionHolds)
        QVERIFY(!IsFolderWritable(readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SettingsLocationTest::fallsBackWhenProgramFolderCannotBeCreated() {
    QTemporaryDir temp;
    QFile blocker(temp.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString user = temp.filePath("user/");
    QCOMPARE(SettingsFilePath(temp.filePath("plain-file/bin/"), user), temp.filePath("user/VA_Rera.ini"));
    QCOMPARE(SettingsFilePath(temp.path() + "/", user), temp.filePath("VA_Rera.ini"));
}

void SettingsLocationTest::programFolderEndsInSeparator() {
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    QVERIFY(UserSettingsFolder().endsWith('/'));
    QCOMPARE(SettingsFilePath(), ProgramFolder() + "VA_Rera.ini"); // the build folder is writable
}

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "SettingsLocationTest.moc"
