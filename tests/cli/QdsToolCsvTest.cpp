// qdstool export-csv and import-csv as scripts see them: the image written back, messages, exit
// codes, and OUT left as it was when the files are refused.

#include "QdsToolRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives true when the file opened and took the whole byte array. WriteOnly empties a file that is
// already there, so a shorter text leaves no tail of the old one.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folder is fixed at build time by a macro, so the fixtures are found whatever the working
// folder is.
QString Fixture(const char* name) {
    return QStringLiteral(QDS_FIXTURES_DIR "/") + QLatin1String(name);
}

} // namespace

// QtTest pairs each test with the function of the same name ending in _data and runs it once for
// each row there. A failed QCOMPARE or QVERIFY leaves the function at once, so the order of the
// checks decides which difference is reported.
class QdsToolCsvTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripGivesTheResavedImage_data();
    void roundTripGivesTheResavedImage();
    void refusedFilesLeaveOut_data();
    void refusedFilesLeaveOut();
    void cellsNotUsedAreCounted_data();
    void cellsNotUsedAreCounted();
    void failures_data();
    void failures();
    void help_data();
    void help();

private:
    // One folder for the whole run, unlike the dir that single tests make for themselves. It holds
    // the inputs made here, small-whole.qds and t-alone.qds.
    QTemporaryDir FDir;
};

// QtTest calls this once, before any data function or test, and runs none of the tests if it
// fails. That is why small-whole.qds can be relied on everywhere below.
void QdsToolCsvTest::initTestCase() {
    QVERIFY(FDir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX)), "qdstool is not built");
    // small.qds without its last channel, whose transponder does not exist.
    QByteArray small = ReadFile(Fixture("small.qds"));
    // Taking the channel out needs both steps: its 32 bytes go from the end, and bytes 3 and 4
    // each go down by one. They are changed separately, with no borrow from one to the other.
    small.chop(32);
    small[3] = char(small[3] - 1);
    small[4] = char(small[4] - 1);
    QVERIFY(WriteFile(FDir.filePath("small-whole.qds"), small));
}

void QdsToolCsvTest::roundTripGivesTheResavedImage_data() {
    QTest::addColumn<QString>("image");
    QTest::newRow("small.qds without its orphan") << FDir.filePath("small-whole.qds");
    // Save moves this channel, so the result cannot be compared with the input. For that reason
    // every row is compared with what resave makes of the same image.
    QTest::newRow("small.qds, its orphan on the first transponder as Save puts it") << Fixture("small.qds");
    QTest::newRow("sample.qds") << QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");
}

// export-csv into a folder it makes, import-csv from it: the bytes resave writes.
void QdsToolCsvTest::roundTripGivesTheResavedImage() {
    QFETCH(QString, image);
    QTemporaryDir dir;
    // Neither new nor csv exists yet, so export-csv has to make both levels.
    const QString folder = dir.filePath("new/csv");
    const QString resaved = dir.filePath("resaved.qds");
    const QString imported = dir.filePath("imported.qds");
    QCOMPARE(RunTool({"resave", image, resaved}).ExitCode, 0);

    const TRun exported = RunTool({"export-csv", image, folder});
    // Standard error is compared before the exit code, so a failing run shows its message and not
    // just a number.
    QCOMPARE(exported.Err, QByteArray());
    QCOMPARE(exported.Out, QByteArray());
    QCOMPARE(exported.ExitCode, 0);
    // entryList sorts by name, hence the alphabetical order here. Comparing the whole list also
    // catches a file too many.
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"channels.csv", "satellites.csv", "transponders.csv"}));

    const TRun run = RunTool({"import-csv", folder, imported});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.Out, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(ReadFile(imported), ReadFile(resaved));
}

void QdsToolCsvTest::refusedFilesLeaveOut_data() {
    QTest::addColumn<bool>("outExists");
    QTest::newRow("OUT there before") << true;
    QTest::newRow("no OUT before") << false;
}

// A refused cell: exit 1, the message on standard error, OUT as it was (or still absent).
void QdsToolCsvTest::refusedFilesLeaveOut() {
    QFETCH(bool, outExists);
    QTemporaryDir dir;
    const QString folder = dir.filePath("csv");
    const QString out = dir.filePath("out.qds");
    QCOMPARE(RunTool({"export-csv", Fixture("small.qds"), folder}).ExitCode, 0);
    if (outExists)
        QVERIFY(WriteFile(out, "old list"));

    // A channel put on a transponder the files do not hold.
    QByteArray channels = ReadFile(QDir(folder).filePath("channels.csv"));
    // replace() does nothing when the text is absent, so this check makes a changed fixture fail
    // here and not later with a puzzling exit code. The leading line end ties the match to the
    // start of a row.
    QVERIFY(channels.contains("\r\n3,0,300,"));
    channels.replace("\r\n3,0,300,", "\r\n3,7,300,");
    QVERIFY(WriteFile(QDir(folder).filePath("channels.csv"), channels));
    TRun run = RunTool({"import-csv", folder, out});
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Err, QByteArray("channels.csv, line 5, tpIdx: 7 is not the Code of a transponder in "
                                 "transponders.csv\n"));
    QCOMPARE(run.Out, QByteArray());
    // Holds for both rows: a file that was there still is, and a refused import makes none where
    // there was none.
    QCOMPARE(QFile::exists(out), outExists);
    if (outExists)
        QCOMPARE(ReadFile(out), QByteArray("old list"));

    channels.replace(",28006,", ",70000,");
    QVERIFY(WriteFile(QDir(folder).filePath("channels.csv"), channels));
    run = RunTool({"import-csv", folder, out});
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Err, QByteArray("channels.csv, line 2, s_Id: 70000 is not a number from 0 to 65535\n"));
    QCOMPARE(QFile::exists(out), outExists);
}

// The edits stand in one flat list, old text then new. Both rows change ChTyp of Das Erste from 1
// to 0; the second also changes the satellite name of Radio 1, so the count and the wording become
// plural while the first cell named stays the same.
void QdsToolCsvTest::cellsNotUsedAreCounted_data() {
    QTest::addColumn<QList<QByteArray>>("edits"); // pairs: text in channels.csv, and what it becomes
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("one") << QList<QByteArray>{",Das Erste,1,5,1,Astra 19.2E,", ",Das Erste,1,5,0,Astra 19.2E,"}
                         << QByteArray("qdstool: 1 cell differs from what the list gives and was not used; the "
                                       "first: channels.csv, line 2, ChTyp\n");
    QTest::newRow("two") << QList<QByteArray>{",Das Erste,1,5,1,Astra 19.2E,", ",Das Erste,1,5,0,Astra 19.2E,",
                                              ",Radio 1,3,3,0,Hotbird 13E,", ",Radio 1,3,3,0,Hotbird,"}
                         << QByteArray("qdstool: 2 cells differ from what the list gives and were not used; the "
                                       "first: channels.csv, line 2, ChTyp\n");
}

// Cells of the worked-out and looked-up columns that say other than the list: the image is
// written as the list gives it (exit 0), and standard error counts them and names the first.
void QdsToolCsvTest::cellsNotUsedAreCounted() {
    QFETCH(QList<QByteArray>, edits);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QString folder = dir.filePath("csv");
    QCOMPARE(RunTool({"export-csv", FDir.filePath("small-whole.qds"), folder}).ExitCode, 0);
    QByteArray channels = ReadFile(QDir(folder).filePath("channels.csv"));
    // Steps over pairs: the row "two" has four entries, so i is 0 and then 2, and each old text at
    // i is replaced by the one at i + 1. An odd number of entries would read past the end.
    for (int i = 0; i < edits.size(); i += 2) {
        QVERIFY2(channels.contains(edits[i]), channels.constData());
        channels.replace(edits[i], edits[i + 1]);
    }
    QVERIFY(WriteFile(QDir(folder).filePath("channels.csv"), channels));
    const TRun run = RunTool({"import-csv", folder, dir.filePath("out.qds")});
    QCOMPARE(run.Err, err);
    QCOMPARE(run.ExitCode, 0);
    // The reference comes from the image as it was before the edits, so equal bytes show that the
    // changed cells left no trace in OUT.
    QCOMPARE(RunTool({"resave", FDir.filePath("small-whole.qds"), dir.filePath("resaved.qds")}).ExitCode, 0);
    QCOMPARE(ReadFile(dir.filePath("out.qds")), ReadFile(dir.filePath("resaved.qds")));
}

// Exit code 2 goes with wrong arguments and the command's usage, 1 with a command that was
// understood but could not be done. The messages are beginnings only, so a row can stop before a
// path or the system's own wording.
void QdsToolCsvTest::failures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QString small = Fixture("small.qds");
    const QByteArray exportUsage("Usage: qdstool export-csv FILE DIR");
    const QByteArray importUsage("Usage: qdstool import-csv [--backup] DIR OUT");
    QTest::newRow("export-csv without folder") << QStringList{"export-csv", small} << 2 << exportUsage;
    QTest::newRow("export-csv three arguments") << QStringList{"export-csv", small, "a", "b"} << 2 << exportUsage;
    QTest::newRow("export-csv option") << QStringList{"export-csv", "--bom", small, "a"} << 2 << exportUsage;
    QTest::newRow("import-csv without OUT") << QStringList{"import-csv", "a"} << 2 << importUsage;
    QTest::newRow("import-csv option") << QStringList{"import-csv", "-x", "a", "b"} << 2 << importUsage;
    QTest::newRow("export-csv missing image") << QStringList{"export-csv", "/nonexistent/none.qds", "dir"} << 1
                                              << QStringLiteral("qdstool: Не удалось открыть файл «%1»: нет такого файла или папки\n")
                                                     .arg(QDir::toNativeSeparators("/nonexistent/none.qds"))
                                                     .toUtf8();
    // Only the path is made here. The file itself is written by failures(), which runs after this
    // function.
    QTest::newRow("export-csv rejected image")
        << QStringList{"export-csv", FDir.filePath("t-alone.qds"), "dir"} << 1 << QByteArray("Data Error !\n");
    // The folder asked for is the path of an existing file, so it cannot be made.
    QTest::newRow("export-csv into a file")
        << QStringList{"export-csv", small, small} << 1 << QByteArray("qdstool: Не удалось создать папку «");
    QTest::newRow("import-csv missing folder") << QStringList{"import-csv", "/nonexistent/csv", "out.qds"} << 1
                                               << QByteArray("satellites.csv: cannot be read: ");
}

void QdsToolCsvTest::failures() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    // Must come before the listing below: written after it, the file would itself count as a
    // change on the first row.
    QVERIFY(WriteFile(FDir.filePath("t-alone.qds"), "T"));
    const QStringList before = QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2(run.Err.startsWith(message), run.Err.constData());
    QCOMPARE(run.Out, QByteArray());
    // Compares names, hidden ones left out, to show that a failed command added nothing to this
    // folder and removed nothing from it.
    QCOMPARE(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void QdsToolCsvTest::help_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("export-csv --help") << QStringList{"export-csv", "--help"}
                                       << QByteArray("Usage: qdstool export-csv FILE DIR\n");
    QTest::newRow("import-csv -h") << QStringList{"import-csv", "-h"}
                                   << QByteArray("Usage: qdstool import-csv [--backup] DIR OUT\n");
    QTest::newRow("the tool's usage") << QStringList{"--help"} << QByteArray("Usage: qdstool COMMAND");
}

// Help that was asked for goes to standard output with exit code 0, while the usage after wrong
// arguments goes to standard error with 2.
void QdsToolCsvTest::help() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, start);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    QVERIFY2(run.Out.startsWith(start), run.Out.constData());
    // Only the row with the lone --help has one argument. That is the tool's own usage, which has
    // to list both commands; the other rows show the help of one command.
    if (args.size() == 1) {
        QVERIFY(run.Out.contains("  export-csv FILE DIR "));
        QVERIFY(run.Out.contains("  import-csv DIR OUT "));
    }
}

QTEST_GUILESS_MAIN(QdsToolCsvTest)
#include "QdsToolCsvTest.moc"
