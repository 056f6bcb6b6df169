// The freedesktop file association: the files a desktop reads to open ".qds" files with the
// program, rewritten harmlessly at every start and skipped quietly where they cannot be written.
#include "ShellIntegrationXdg.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// Tests that must tell them apart ask QFile::exists as well.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing creates the file but not its folders, hence mkpath first. Older content is
// truncated. The file closes when the function returns, so the bytes are on disk before the class
// under test reads them.
void WriteRaw(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The first group is followed by a blank line and a second group, so a line added to "[Default
// Applications]" has to land in the middle of the text, and everything around it can be compared
// byte by byte.
const QByteArray OtherEntries = "# kept by hand\n"
                                "[Default Applications]\n"
                                "text/plain=org.gnome.TextEditor.desktop\n"
                                "\n"
                                "[Added Associations]\n"
                                "image/png=viewer.desktop;\n";

} // namespace

class ShellIntegrationXdgTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // test sees files another has written.
    void init();
    void writesTheAssociationFiles();
    void desktopOpensFileWithProgram();
    void secondStartTouchesNothing();
    void movedProgramIsRegisteredAgain();
    void failureIsQuiet_data();
    void failureIsQuiet();
    void quotesExecArgument_data();
    void quotesExecArgument();
    void userChoiceIsKept_data();
    void userChoiceIsKept();
    void setsDefaultApplication_data();
    void setsDefaultApplication();

private:
    // Held by pointer so that init can replace it. Replacing it deletes the previous folder with
    // all the files the last test left there.
    std::unique_ptr<QTemporaryDir> Temp;
    // Two paths inside Temp. init creates neither folder, so registration has to make them unless
    // a test has written into one first.
    TXdgDirs Dirs;
    // Just a path: most tests put no file there, so registration has to work without the program
    // existing. The blanks in it make every Exec line depend on quoting.
    QString ProgramPath;
};

void ShellIntegrationXdgTest::init() {
    Temp = std::make_unique<QTemporaryDir>();
    QVERIFY(Temp->isValid());
    Dirs = {Temp->filePath("data"), Temp->filePath("config")};
    ProgramPath = Temp->filePath("My Programs/qds editor");
}

void ShellIntegrationXdgTest::writesTheAssociationFiles() {
    // The list exists before registration, so the comparison at the end shows both the added line
    // and that foreign entries and the comment survive.
    WriteRaw(Dirs.ConfigHome + "/mimeapps.list", OtherEntries);
    TShellIntegrationXdg shell(ProgramPath, Dirs);
    QVERIFY(shell.RegisterFileType());

    QCOMPARE(shell.MimePackagePath(), Dirs.DataHome + "/mime/packages/di20-channel-editor.xml");
    QCOMPARE(ReadAll(shell.MimePackagePath()),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                        "  <mime-type type=\"application/x-di20-qds\">\n"
                        "    <comment>DI-20 Settings file</comment>\n"
                        "    <glob pattern=\"*.qds\"/>\n"
                        "  </mime-type>\n"
                        "</mime-info>\n"));

    QCOMPARE(shell.DesktopEntryPath(), Dirs.DataHome + "/applications/di20-channel-editor.desktop");
    // Split into lines, the entry can be checked by whole lines in whatever order they stand. Only
    // the group header has a fixed place, the first line.
    const QStringList entry = QString::fromUtf8(ReadAll(shell.DesktopEntryPath())).split('\n');
    QCOMPARE(entry.first(), QString("[Desktop Entry]"));
    QVERIFY(entry.contains("Type=Application"));
    // The path goes in unescaped because a blank needs nothing beyond the surrounding quotes. "%f"
    // stays outside the quotes, as the placeholder for the single file being opened.
    QVERIFY(entry.contains("Exec=\"" + ProgramPath + "\" %f"));
    QVERIFY(entry.contains("MimeType=application/x-di20-qds;"));
    // The entry's icon is the program's, installed under the icon theme's folder by that name.
    QVERIFY(entry.contains("Icon=di20-channel-editor"));
    QCOMPARE(shell.IconPath(), Dirs.DataHome + "/icons/hicolor/256x256/apps/di20-channel-editor.png");
    // An image that is missing or cannot be decoded loads as a null image of size 0x0, so the size
    // check fails before pixels are compared. The comparison is of decoded pictures, not of file
    // bytes.
    const QImage icon(shell.IconPath());
    QCOMPARE(icon.size(), QSize(256, 256));
    QCOMPARE(QImage(":/icons/channel-editor-256.png"), icon);

    // The new line follows the last entry of its group and precedes the blank line, so the gap
    // between the groups stays where it was.
    QCOMPARE(ReadAll(Dirs.ConfigHome + "/mimeapps.list"),
             QByteArray("# kept by hand\n"
                        "[Default Applications]\n"
                        "text/plain=org.gnome.TextEditor.desktop\n"
                        "application/x-di20-qds=di20-channel-editor.desktop\n"
                        "\n"
                        "[Added Associations]\n"
                        "image/png=viewer.desktop;\n"));

    // Where the refresh tool is installed it has read our package into the MIME database.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        // These files are produced by update-mime-database, not written by the test. They are
        // checked without waiting, so the tool has to be finished by the time RegisterFileType
        // returns.
        QVERIFY(QFile::exists(Dirs.DataHome + "/mime/mime.cache"));
        QVERIFY(QFile::exists(Dirs.DataHome + "/mime/application/x-di20-qds.xml"));
        // A globs2 line begins with a weight, as in "50:type:pattern". Searching for the rest
        // keeps the test independent of that number.
        QVERIFY(ReadAll(Dirs.DataHome + "/mime/globs2").contains("application/x-di20-qds:*.qds"));
    }
}

// End to end through GLib's reader of the same files, where it and the MIME database tool exist:
// a ".qds" file gets our type, the type gets our desktop entry, and opening the file starts the
// program (at a path with a blank and a dollar sign) with the file as its only argument.
void ShellIntegrationXdgTest::desktopOpensFileWithProgram() {
    const QString gio = QStandardPaths::findExecutable("gio");
    // Both tools are needed: gio looks types up in the database that update-mime-database builds
    // from the package file.
    if (gio.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
        QSKIP("gio or update-mime-database not installed");

    // The dollar sign is added for this test, so the escaping in the Exec line is undone by a real
    // reader instead of being compared with expected text.
    ProgramPath = Temp->filePath("My Programs/qds $editor");
    const QString argsFile = Temp->filePath("args");
    // The script ends each argument with "|". A path passed whole gives ".../two words.qds|",
    // while one split at the blank would give ".../two|words.qds|", so the file shows the number
    // of arguments as well as their text.
    WriteRaw(ProgramPath, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" + argsFile.toUtf8() + "'\n");
    // WriteRaw creates the file without execute permission, and without that the script could not
    // be started.
    QVERIFY(QFile::setPermissions(ProgramPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString document = Temp->filePath("two words.qds");
    WriteRaw(document, "T");
    QVERIFY(TShellIntegrationXdg(ProgramPath, Dirs).RegisterFileType());

    // The two XDG variables are set for the child process alone and point it at the test's folders
    // instead of the user's. The rest of the environment is passed on. If gio does not start or
    // hangs, whatever output there is comes back, and the caller's contains check fails.
    auto runGio = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", Dirs.DataHome);
        environment.insert("XDG_CONFIG_HOME", Dirs.ConfigHome);
        process.setProcessEnvironment(environment);
        process.start(gio, arguments);
        if (!process.waitForFinished(10000))
            process.kill();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    QVERIFY(runGio({"info", "-a", "standard::content-type", document}).contains("application/x-di20-qds"));
    QVERIFY(runGio({"mime", "application/x-di20-qds"}).contains("di20-channel-editor.desktop"));
    // The output does not matter here. The launched script runs on its own and may finish after
    // gio has returned, so its result is polled for below.
    runGio({"open", document});
    // Until the script has written its file ReadAll returns an empty array, so the comparison is
    // simply repeated for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(argsFile), document.toUtf8() + "|", 10000);
}

void ShellIntegrationXdgTest::secondStartTouchesNothing() {
    WriteRaw(Dirs.ConfigHome + "/mimeapps.list", OtherEntries);
    // The first start uses an object of its own. The second one therefore has nothing but the
    // files to tell it that the work is done.
    QVERIFY(TShellIntegrationXdg(ProgramPath, Dirs).RegisterFileType());

    TShellIntegrationXdg shell(ProgramPath, Dirs);
    const QStringList files = {shell.MimePackagePath(), shell.DesktopEntryPath(), shell.MimeAppsListPath()};
    // Backdating makes any rewrite visible: it would set the time to now, thirty days away.
    // Without it, a rewrite right after the first start might leave a time too close to tell
    // apart.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    QList<QByteArray> contents;
    for (const QString& path : files) {
        QFile file(path);
        // setFileTime needs an open file. ReadWrite keeps the content, whereas WriteOnly alone
        // would truncate it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        contents.append(ReadAll(path));
    }

    QVERIFY(shell.RegisterFileType());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(ReadAll(files[i]), contents[i]);
        QCOMPARE(QFileInfo(files[i]).lastModified(), old); // not rewritten
    }
    // Index 2 is mimeapps.list. Exactly one line for the type means the entry was set once and not
    // appended again.
    QCOMPARE(contents[2].count("application/x-di20-qds="), 1);
}

void ShellIntegrationXdgTest::movedProgramIsRegisteredAgain() {
    QVERIFY(TShellIntegrationXdg(ProgramPath, Dirs).RegisterFileType());
    const QString moved = Temp->filePath("elsewhere/qds");
    TShellIntegrationXdg shell(moved, Dirs);
    QVERIFY(shell.RegisterFileType());
    // The line breaks on both sides make this a match of the whole line, so nothing may precede or
    // follow the new path's Exec entry.
    QVERIFY(ReadAll(shell.DesktopEntryPath()).contains("\nExec=\"" + moved.toUtf8() + "\" %f\n"));
    // The list names the desktop entry by file name and not the program by path, so a move leaves
    // it with the same single line.
    QCOMPARE(ReadAll(shell.MimeAppsListPath()),
             QByteArray("[Default Applications]\napplication/x-di20-qds=di20-channel-editor.desktop\n"));
}

void ShellIntegrationXdgTest::userChoiceIsKept_data() {
    QTest::addColumn<QByteArray>("list");       // mimeapps.list before; empty: no file
    QTest::addColumn<QString>("xdgDefault");    // what xdg-mime answers
    QTest::addColumn<QByteArray>("listAfter");  // empty: no file

    const QByteArray ours = "[Default Applications]\napplication/x-di20-qds=di20-channel-editor.desktop\n";
    // With no file and no answer from xdg-mime the type is free, so a list with just our group is
    // created.
    QTest::newRow("nothing chosen") << QByteArray() << "" << ours;
    // Our own entry as the answer does not count as somebody else's choice, so the line is still
    // written.
    QTest::newRow("ours already") << QByteArray() << "di20-channel-editor.desktop" << ours;
    // The answer alone is enough to hold back: no mimeapps.list may be created.
    QTest::newRow("another chosen, as xdg-mime says") << QByteArray() << "other-editor.desktop" << QByteArray();
    // Here the file decides although xdg-mime answers nothing. It has to stay byte for byte,
    // including the semicolon after the entry.
    const QByteArray chosen = "[Default Applications]\napplication/x-di20-qds=other-editor.desktop;\n";
    QTest::newRow("another chosen in mimeapps.list") << chosen << "" << chosen;
    // A commented line is no choice. It is kept, and our line is added after it.
    const QByteArray commented = "[Default Applications]\n# application/x-di20-qds=other-editor.desktop\n";
    QTest::newRow("only a comment names another")
        << commented << "" << commented + "application/x-di20-qds=di20-channel-editor.desktop\n";
}

// A default the user chose for .qds files stays: the copy registers its type and entry (so that
// "Open with" offers it) but takes the type only where nobody else has it.
void ShellIntegrationXdgTest::userChoiceIsKept() {
    QFETCH(QByteArray, list);
    QFETCH(QString, xdgDefault);
    QFETCH(QByteArray, listAfter);
    // An empty value stands for "no file", so nothing is written; creating an empty file would be
    // a different case.
    if (!list.isEmpty())
        WriteRaw(Dirs.ConfigHome + "/mimeapps.list", list);
    // The third argument replaces the question to xdg-mime, which keeps the machine's own defaults
    // out of the test. The stub answers only for our type and the test's config folder. Asked
    // about anything else it returns an empty string, which would read as "nothing chosen" and
    // fail the row that expects another program to be respected.
    TShellIntegrationXdg shell(ProgramPath, Dirs, [&](const QString& type, const TXdgDirs& dirs) {
        return type == "application/x-di20-qds" && dirs.ConfigHome == Dirs.ConfigHome ? xdgDefault : QString();
    });
    QVERIFY(shell.RegisterFileType());
    QVERIFY(QFile::exists(shell.DesktopEntryPath()));
    QVERIFY(QFile::exists(shell.MimePackagePath()));
    // Existence is compared separately because ReadAll could not tell an absent list from an empty
    // one.
    QCOMPARE(QFile::exists(shell.MimeAppsListPath()), !listAfter.isEmpty());
    if (!listAfter.isEmpty())
        QCOMPARE(ReadAll(shell.MimeAppsListPath()), listAfter);
}

void ShellIntegrationXdgTest::failureIsQuiet_data() {
    // The paths are relative because each row runs in a fresh temporary folder that init makes
    // after these rows are built.
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("configHome");

    // Folders below a plain file cannot be created, whoever runs the test.
    QTest::newRow("data folder cannot be created") << "blocker/data"
                                                   << "config";
    // The data folder is usable here, so the type and entry can be written; the unwritable config
    // folder alone has to make the result false.
    QTest::newRow("config folder cannot be created") << "data"
                                                     << "blocker/config";
    QTest::newRow("mimeapps.list unreadable") << "data"
                                              << "odd-config";
    QTest::newRow("no folders known") << ""
                                      << "";
}

void ShellIntegrationXdgTest::failureIsQuiet() {
    QFETCH(QString, dataHome);
    QFETCH(QString, configHome);
    WriteRaw(Temp->filePath("blocker"), "x");
    QVERIFY(QDir().mkpath(Temp->filePath("odd-config/mimeapps.list"))); // a folder where the file belongs
    // An empty name must stay empty: passed through filePath it would name the temporary folder
    // itself, and "no folders known" would not be tested.
    const TXdgDirs dirs{dataHome.isEmpty() ? QString() : Temp->filePath(dataHome),
                        configHome.isEmpty() ? QString() : Temp->filePath(configHome)};

    // Set after the preparation, so from here on any Qt warning fails the test. Failure may show
    // in the return value alone.
    QTest::failOnWarning(QRegularExpression(".*"));
    TShellIntegrationXdg shell(ProgramPath, dirs);
    QVERIFY(!shell.RegisterFileType());
    QVERIFY(QFileInfo(Temp->filePath("odd-config/mimeapps.list")).isDir()); // left as it was
}

void ShellIntegrationXdgTest::quotesExecArgument_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("execArgument");

    QTest::newRow("plain") << "/usr/bin/qds"
                           << R"("/usr/bin/qds")";
    QTest::newRow("blank") << "/opt/My Programs/qds editor"
                           << R"("/opt/My Programs/qds editor")";
    // Two escapings are stacked. Inside the quotes the character gets a backslash, then the
    // desktop file's string rule doubles that backslash: a quote becomes \" and then \\".
    QTest::newRow("quote, dollar, backtick") << R"(/opt/a"b$c`d)"
                                             << R"("/opt/a\\"b\\$c\\`d")";
    // The same two steps double the backslash twice: one becomes two, and two become four.
    QTest::newRow("backslash") << R"(/opt/a\b)"
                               << R"("/opt/a\\\\b")";
    // A percent sign starts a field code such as %f, so a literal one is written twice.
    QTest::newRow("percent") << "/opt/100%/qds"
                             << R"("/opt/100%%/qds")";
    // The newline becomes a single backslash and an "n". It is escaped at the string level only,
    // since a real line break would end the entry.
    QTest::newRow("newline") << "/opt/a\nb"
                             << R"("/opt/a\nb")";
    QTest::newRow("cyrillic") << QString::fromUtf8("/opt/Редактор/qds") << QString::fromUtf8("\"/opt/Редактор/qds\"");
}

void ShellIntegrationXdgTest::quotesExecArgument() {
    QFETCH(QString, path);
    QFETCH(QString, execArgument);
    QCOMPARE(TShellIntegrationXdg::QuoteExecArgument(path), execArgument);
}

void ShellIntegrationXdgTest::setsDefaultApplication_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString ours = "application/x-di20-qds=di20-channel-editor.desktop";
    QTest::newRow("no file") << ""
                             << "[Default Applications]\n" + ours + "\n";
    // The text lacks a final line break, so one is supplied before the blank line that separates
    // the new group.
    QTest::newRow("other group only") << "[Added Associations]\nimage/png=a.desktop;"
                                      << "[Added Associations]\nimage/png=a.desktop;\n\n[Default Applications]\n" +
                                             ours + "\n";
    QTest::newRow("group before another")
        << "[Default Applications]\ntext/plain=b.desktop\n\n[Added Associations]\nimage/png=a.desktop;\n"
        << "[Default Applications]\ntext/plain=b.desktop\n" + ours + "\n\n[Added Associations]\nimage/png=a.desktop;\n";
    // The old entry has blanks around "=" and is still recognised. It is replaced in its place, in
    // the form without blanks, and not moved to the end of the group.
    QTest::newRow("earlier choice replaced, comment kept")
        << "[Default Applications]\n# application/x-di20-qds=old.desktop\napplication/x-di20-qds = old.desktop\n"
           "text/plain=b.desktop\n"
        << "[Default Applications]\n# application/x-di20-qds=old.desktop\n" + ours + "\ntext/plain=b.desktop\n";
    // Both lines are rewritten and neither is removed, so whichever a reader prefers, it finds our
    // entry.
    QTest::newRow("repeated key replaced everywhere")
        << "[Default Applications]\napplication/x-di20-qds=a.desktop\napplication/x-di20-qds=b.desktop\n"
        << "[Default Applications]\n" + ours + "\n" + ours + "\n";
    // The key counts only inside "[Default Applications]". The equal key in the other group is
    // neither changed nor taken as already set.
    QTest::newRow("same type in another group untouched")
        << "[Added Associations]\napplication/x-di20-qds=a.desktop;\n[Default Applications]\n"
        << "[Added Associations]\napplication/x-di20-qds=a.desktop;\n[Default Applications]\n" + ours + "\n";
}

void ShellIntegrationXdgTest::setsDefaultApplication() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    // A static function from text to text: no object or folder is involved, so group handling is
    // tested apart from file access.
    const QString result =
        TShellIntegrationXdg::WithDefaultApplication(before, "application/x-di20-qds", "di20-channel-editor.desktop");
    QCOMPARE(result, after);
    // Setting it again changes nothing.
    QCOMPARE(
        TShellIntegrationXdg::WithDefaultApplication(result, "application/x-di20-qds", "di20-channel-editor.desktop"),
        after);
}

// A QCoreApplication is enough, as QImage reads pictures without a display. The .moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ShellIntegrationXdgTest)
#include "ShellIntegrationXdgTest.moc"
