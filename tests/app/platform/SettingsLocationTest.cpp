// Where the settings file goes: beside the program, or in the user's folder when the program's
// folder cannot be written.
#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks which path SettingsFilePath returns for the settings file. A folder recognised as an
// installation leads to the user's folder without regard to write access; otherwise the write
// probe decides between the program's folder and the user's. The tests call it with a fake probe,
// with two folders and the real probe, and without arguments. They share no state, and those that
// need real folders build them in a temporary one.
class SettingsLocationTest : public QObject {
    Q_OBJECT

private slots:
    void choosesFolderByWritability_data();
    void choosesFolderByWritability();
    void probesFoldersForWriting();
    void fallsBackWhenProgramFolderCannotBeCreated();
    void programFolderEndsInSeparator();
    void installedProgramUsesTheUserFolder_data();
    void installedProgramUsesTheUserFolder();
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
    // The fake probe answers from the table, so these folders need not exist. It also records the
    // folder it was asked about.
    const QString path = SettingsFilePath(appDir, "/home/u/.config/qds/", [&](const QString& folder) {
        asked = folder;
        return writable;
    });
    QCOMPARE(path, expected);
    QCOMPARE(asked, appDir); // the program's folder is the one probed
}

// Names without a leading slash are turned into paths inside the test's temporary folder; the
// others are used as they are.
void SettingsLocationTest::installedProgramUsesTheUserFolder_data() {
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<bool>("installed");

#ifdef Q_OS_WIN
    // On Windows an installation is recognised by the uninstaller file in the folder, elsewhere by
    // the folder's location.
    QTest::newRow("the installer's folder") << "uninstaller" << true;
#else
    QTest::newRow("/usr/bin") << "/usr/bin/" << true;
    QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
    // Resolves to /usr/bin, so comparing the text as given would miss it.
    QTest::newRow("/usr/bin reached another way") << "/usr/lib/../bin" << true;
#endif
    QTest::newRow("a folder of its own") << "own" << false;
    QTest::newRow("a folder that is not there") << "missing" << false;
}

// Run as root, /usr/bin can be written; an installed program still keeps its settings in the
// user's folder. A copy in a folder of its own keeps them beside it.
void SettingsLocationTest::installedProgramUsesTheUserFolder() {
    QFETCH(QString, appDir);
    QFETCH(bool, installed);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath("own"));
    QVERIFY(QDir(temp.path()).mkpath("uninstaller"));
    // An empty file will do, as only its presence under this name matters.
    QFile uninstaller(temp.filePath("uninstaller/" + QString::fromLatin1(UninstallerName)));
    QVERIFY(uninstaller.open(QIODevice::WriteOnly));
    uninstaller.close();
    if (!appDir.startsWith('/'))
        appDir = temp.filePath(appDir);

    QCOMPARE(IsInstalledProgramFolder(appDir), installed);
    // The probe always says yes, so the user's folder can be chosen only because the program
    // counts as installed.
    const QString path = SettingsFilePath(appDir, temp.filePath("user"), [](const QString&) { return true; });
    // cleanPath removes a doubled slash, so the expected path has the same form with or without
    // one at the end of appDir.
    QCOMPARE(path, installed ? temp.filePath("user/VA_Rera.ini") : QDir::cleanPath(appDir + "/VA_Rera.ini"));
}

void SettingsLocationTest::probesFoldersForWriting() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // A regular file in place of a folder cannot be written into by any user, which makes these
    // checks independent of permissions.
    QFile blocker(temp.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QVERIFY(IsFolderWritable(temp.path()));
    // A missing folder counts as not writable and is not created either: the listing below finds
    // only plain-file.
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
    // Tries a real write, since the permission bits alone do not tell whether this user or
    // platform is bound by them.
    const bool permissionHolds = !attempt.open(QIODevice::WriteOnly);
    // Removes the file in case the attempt succeeded.
    attempt.remove();
    if (permissionHolds)
        QVERIFY(!IsFolderWritable(readOnly));
    // Gives write access back before the temporary folder is deleted.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SettingsLocationTest::fallsBackWhenProgramFolderCannotBeCreated() {
    QTemporaryDir temp;
    QFile blocker(temp.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString user = temp.filePath("user/");
    // "bin" cannot be made below a regular file, so the real probe fails and the user's path is
    // returned, although that folder does not exist yet.
    QCOMPARE(SettingsFilePath(temp.filePath("plain-file/bin/"), user), temp.filePath("user/VA_Rera.ini"));
    QCOMPARE(SettingsFilePath(temp.path() + "/", user), temp.filePath("VA_Rera.ini"));
}

void SettingsLocationTest::programFolderEndsInSeparator() {
    // Other paths are built by plain appending, as two lines below, so the slash at the end is
    // part of the contract.
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    QVERIFY(UserSettingsFolder().endsWith('/'));
    QCOMPARE(SettingsFilePath(), ProgramFolder() + "VA_Rera.ini"); // the build folder is writable
}

// A core application without GUI is enough; applicationDirPath needs one to exist.
QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "SettingsLocationTest.moc"
