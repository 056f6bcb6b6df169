// qdstool as scripts see it: what dump prints, what resave writes, what diff prints, messages and
// exit codes.

#include "QdsToolRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Runs the built qdstool as a child process and compares its exit code, its two output streams and
// the files it leaves with fixtures or literal text. initTestCase writes small damaged or altered
// images into one temporary folder, which later tests read and also write to, so file names there
// are shared between tests. Data functions cannot know temporary paths in a readable form, so they
// write "@" and the test body puts the path in before it calls RunTool. A crash or a timeout comes
// back from RunTool as exit code -1, which no test here expects.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed check in a helper records the failure but returns only from the helper: the calling
    // test function goes on with its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QString Fixture(const char* name) {
    // The name is widened as Latin-1, so fixture file names have to stay within that set.
    return QStringLiteral(QDS_FIXTURES_DIR "/") + QLatin1String(name);
}

// Two satellite records with the number 4: the table refuses the second.
QByteArray DuplicateSatellites() {
    // One 42-byte record, zero except for its first three bytes; byte 2 is the satellite number.
    QByteArray sat(42, '\0');
    sat[0] = 'S';
    sat[1] = 40;
    sat[2] = 4;
    // The header's fifth byte is the sum of the four before it, in hex 54 + 03 + 00 + 02 = 59, and
    // its fourth byte counts the satellite records. The second record starts at byte 5 + 42 = 47,
    // the position that refusedImage_data expects in the message; a change of layout here has to
    // be carried over there.
    return QByteArray::fromHex("5403000259") + sat + sat;
}

// small-resaved.qds with its first channel named "Gas Erste": the name's first byte and the
// record's checksum changed.
QByteArray RenamedChannel(QByteArray image) {
    // Skips the 5-byte header, two 42-byte records and three 31-byte ones: the channel starts at
    // byte 182, its name at 198 and its checksum at 213. The image must therefore hold at least
    // 214 bytes. It is passed by value, so the caller's bytes stay as they were.
    const int record = 5 + 2 * 42 + 3 * 31;
    image[record + 16] = 'G';
    // The checksum is the low byte of the sum of the 31 bytes before it, so it has to be computed
    // after the name is changed. With the old checksum left in place the image would no longer be
    // consistent, and diff is meant to see a valid list with one other name.
    int sum = 0;
    for (int i = record; i < record + 31; ++i)
        sum += std::uint8_t(image[i]);
    image[record + 31] = char(sum & 0xFF);
    return image;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one of
// the same name ending in _data, once per row. initTestCase comes before them, and if it fails the
// others are not run.
class QdsToolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dumpPrintsEveryField();
    void resaveRenumbers();
    void failures_data();
    void failures();
    void failedResaveLeavesTheTarget_data();
    void failedResaveLeavesTheTarget();
    void resaveOnAFullDiskAtEveryLimit();
    void diff_data();
    void diff();
    void refusedImage_data();
    void refusedImage();
    void help_data();
    void help();
    void helpFitsEightyColumns_data();
    void helpFitsEightyColumns();
    void version();
    void backupOfTheReplacedFile_data();
    void backupOfTheReplacedFile();
    void sampleIsWhatMakeSampleWrites();

private:
    // Made once for the whole test object and deleted with it, so files of earlier tests are still
    // there for later ones. No test may leave "out.qds" or "csv" here, because refusedImage takes
    // their absence as proof that nothing was written.
    QTemporaryDir FDir;
};

// Checks that the program exists first, so that a missing build is reported once by name and not
// as exit code -1 in test after test.
void QdsToolTest::initTestCase() {
    QVERIFY(FDir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX)), "qdstool is not built");
    WriteFile(FDir.filePath("t-alone.qds"), "T");
    WriteFile(FDir.filePath("duplicate.qds"), DuplicateSatellites());
    // A header that counts one satellite, 54 + 03 + 00 + 01 = 58 in hex, followed by the first of
    // the two duplicate records: mid(5, 42) skips the old header. One record cannot clash with
    // itself, so this list loads and merely has no channels.
    WriteFile(FDir.filePath("no-channels.qds"), QByteArray::fromHex("5403000158") + DuplicateSatellites().mid(5, 42));
    WriteFile(FDir.filePath("renamed.qds"), RenamedChannel(ReadFile(Fixture("small-resaved.qds"))));
}

// The output is compared byte for byte with small.json, so a change in field order or spacing
// fails here too. Parsing it afterwards shows that the expected text is itself valid JSON.
void QdsToolTest::dumpPrintsEveryField() {
    const TRun run = RunTool({QStringLiteral("dump"), Fixture("small.qds")});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, ReadFile(Fixture("small.json")));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.Out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // A few values are read back by key: a Cyrillic name shows that the text was decoded and
    // written as UTF-8, and Code 5 for the first satellite shows that dump keeps the stored number
    // where resave would renumber it.
    QCOMPARE(json["channels"][1]["prog_name"].toString(), QStringLiteral("Первый канал"));
    QCOMPARE(json["channels"][1]["isCas"].toBool(), true);
    QCOMPARE(json["satellites"][0]["Code"].toInt(), 5);
}

void QdsToolTest::resaveRenumbers() {
    const QString out = FDir.filePath("resaved.qds");
    const TRun run = RunTool({QStringLiteral("resave"), Fixture("small.qds"), out});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(ReadFile(out), ReadFile(Fixture("small-resaved.qds")));
    // Saved once more, the image stays as it is.
    const QString again = FDir.filePath("again.qds");
    QCOMPARE(RunTool({QStringLiteral("resave"), out, again}).ExitCode, 0);
    QCOMPARE(ReadFile(again), ReadFile(out));
}

void QdsToolTest::failures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // Its folder does not exist either, so the same path fails as an input, as an output to create
    // and as a port to open.
    const QString missing = QStringLiteral("/nonexistent/none.qds");
    // The file named natively and why in words, as the editor says it, in qdstool as written.
    const QByteArray cannotOpen =
        QStringLiteral("qdstool: Не удалось открыть файл «%1»: нет такого файла или папки\n")
            .arg(QDir::toNativeSeparators(missing))
            .toUtf8();
    // Exit code 2 stands for a command line that cannot be used, and the message is then the usage
    // text of the command, or of the tool if no command was given. Code 1 stands for a proper
    // command that failed; diff differs, as noted at its rows.
    QTest::newRow("no command") << QStringList() << 2 << QByteArray("Usage: qdstool COMMAND");
    QTest::newRow("unknown command") << QStringList{"load"} << 2 << QByteArray("unknown command \"load\"");
    QTest::newRow("dump without file") << QStringList{"dump"} << 2 << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("dump two files") << QStringList{"dump", "a", "b"} << 2 << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("dump unknown option") << QStringList{"dump", "--json", Fixture("small.qds")} << 2
                                         << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("resave one file") << QStringList{"resave", "a"} << 2 << QByteArray("Usage: qdstool resave [--backup] IN OUT");
    QTest::newRow("dump missing file") << QStringList{"dump", missing} << 1
                                       << cannotOpen;
    // Only the end of the message is given, without the path, which is why failures() looks for
    // the text anywhere in the error output.
    QTest::newRow("dump a folder") << QStringList{"dump", QStringLiteral(QDS_FIXTURES_DIR)} << 1
                                   << QByteArray("»: это папка, а не файл\n");
    QTest::newRow("resave missing file") << QStringList{"resave", missing, "@out.qds"} << 1
                                         << cannotOpen;
    QTest::newRow("resave to a missing folder") << QStringList{"resave", Fixture("small.qds"), missing} << 1
                                                << QStringLiteral("qdstool: Не удалось создать файл «%1»: нет такого файла или папки\n")
                                                       .arg(QDir::toNativeSeparators(missing))
                                                       .toUtf8();
    // Sending a list without channels would wipe the receiver's: refused before the port is opened.
    const QByteArray emptyList = QStringLiteral("В списке нет ни одного канала. Отправить пустой список в STB? "
                                                "Список каналов в приёмнике будет стёрт.\n")
                                     .toUtf8();
    // The port does not exist, so getting this warning and not a port error shows that the list is
    // checked first.
    QTest::newRow("send a list without channels")
        << QStringList{"send", "--port", missing, "@no-channels.qds"} << 1 << emptyList;
    // The same command with --allow-empty gets past the list check and fails at the port, which
    // proves the option took effect without any receiver attached.
    QTest::newRow("send a list without channels, --allow-empty")
        << QStringList{"send", "--allow-empty", "--port", missing, "@no-channels.qds"} << 1
        << QStringLiteral("Попытка открыть несуществующий COM-порт «%1»\n").arg(missing).toUtf8();
    QTest::newRow("diff one file") << QStringList{"diff", "a"} << 2 << QByteArray("Usage: qdstool diff A B");
    QTest::newRow("diff three files") << QStringList{"diff", "a", "b", "c"} << 2
                                      << QByteArray("Usage: qdstool diff A B");
    QTest::newRow("diff unknown option") << QStringList{"diff", "--all", Fixture("small.qds"), Fixture("small.qds")}
                                         << 2 << QByteArray("Usage: qdstool diff A B");
    // Unlike dump and resave, 1 says the lists differ: a file that cannot be used is 2, named.
    QTest::newRow("diff missing first file") << QStringList{"diff", missing, Fixture("small.qds")} << 2
                                             << cannotOpen;
    QTest::newRow("diff missing second file") << QStringList{"diff", Fixture("small.qds"), missing} << 2
                                              << cannotOpen;
    QTest::newRow("receive takes no --allow-empty")
        << QStringList{"receive", "--allow-empty", "--port", "COM1", "@x"} << 2 << QByteArray("Usage: qdstool receive");
}

void QdsToolTest::failures() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    // A leading "@" becomes a path in FDir; other arguments are passed unchanged.
    for (QString& arg : args) {
        if (arg.startsWith(QLatin1Char('@')))
            arg = FDir.filePath(arg.mid(1));
    }
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2(run.Err.startsWith(message) || run.Err.contains(message), run.Err.constData());
    // Standard output stays empty on failure, so a script that redirects it does not take an error
    // text for data.
    QCOMPARE(run.Out, QByteArray());
}

// The disk fills at every point of OUT's new content: the system's reason in the message, OUT
// as it was and nothing beside it.
void QdsToolTest::resaveOnAFullDiskAtEveryLimit() {
#ifndef Q_OS_UNIX
    QSKIP("the file size limit needs a Unix system");
#else
    const QByteArray resaved = ReadFile(Fixture("small-resaved.qds"));
    QVERIFY(resaved.size() > 1);
    // A folder of its own, so that its whole listing can be compared after a run; FDir itself
    // holds files of other tests.
    QDir folder(FDir.filePath("full"));
    QVERIFY(folder.mkpath("."));
    const QString target = folder.filePath("target.qds");
    WriteFile(target, "previous content");
    const QByteArray expected =
        QStringLiteral("qdstool: Не удалось записать файл «%1»: файл слишком велик\n").arg(target).toUtf8();

    // With an image of N bytes the limits run from 1 to N - 1, so the write breaks off once after
    // every possible number of bytes short of the whole. The old content is written by the test
    // process, which the limit does not touch.
    for (int limit = 1; limit < resaved.size(); ++limit) {
        const TRun run = RunTool({QStringLiteral("resave"), Fixture("small.qds"), target}, limit);
        // The limit goes into the message because the loop has no data rows to tell which run
        // failed.
        QVERIFY2(run.ExitCode == 1,
                 qPrintable(QStringLiteral("exit %1 at a limit of %2 bytes").arg(run.ExitCode).arg(limit)));
        QCOMPARE(run.Err, expected);
        QCOMPARE(ReadFile(target), QByteArray("previous content"));
        // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"target.qds"});
    }
    // With room for the whole image it goes through.
    QCOMPARE(RunTool({QStringLiteral("resave"), Fixture("small.qds"), target}, resaved.size()).ExitCode, 0);
    // A limit equal to the image size is enough: it bounds the size reached and does not have to
    // exceed it.
    QCOMPARE(ReadFile(target), resaved);
#endif
}

// One line per difference in UTF-8; exit 0 with nothing printed when the lists are the same.
void QdsToolTest::diff_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("same") << Fixture("small.qds") << Fixture("small.qds") << 0 << QByteArray();
    // Exit code 1 with the differences on standard output. The channel is introduced by its new
    // name, "Gas Erste", while the change itself is printed from old to new.
    QTest::newRow("channel renamed")
        << Fixture("small-resaved.qds") << "@renamed.qds" << 1
        << QStringLiteral("Канал «Gas Erste» (SID 28006, 11494,H,22000, Astra 19.2E): prog_name: «Das Erste» → «Gas "
                          "Erste»\n")
               .toUtf8();
    // A resave numbers the satellites by position and puts the channel without a transponder on
    // the first one: the file is compared as Save writes it, so it is the same list.
    QTest::newRow("a file against its resave")
        << Fixture("small.qds") << Fixture("small-resaved.qds") << 0 << QByteArray();
}

void QdsToolTest::diff() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    // Only the second file may be given as "@name"; the first is used as it stands.
    if (b.startsWith(QLatin1Char('@')))
        b = FDir.filePath(b.mid(1));
    const TRun run = RunTool({QStringLiteral("diff"), a, b});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, exitCode);
    QCOMPARE(run.Out, out);
}

// The two inputs fail at different depths: the first is cut off inside the header, the second has
// a sound header and is refused when its second satellite enters the table.
void QdsToolTest::failedResaveLeavesTheTarget_data() {
    QTest::addColumn<QString>("input");
    QTest::newRow("rejected image") << QStringLiteral("t-alone.qds");
    QTest::newRow("table error") << QStringLiteral("duplicate.qds");
}

void QdsToolTest::failedResaveLeavesTheTarget() {
    QFETCH(QString, input);
    const QString target = FDir.filePath("target.qds");
    WriteFile(target, "previous content");
    const TRun run = RunTool({QStringLiteral("resave"), FDir.filePath(input), target});
    QCOMPARE(run.ExitCode, 1);
    // The two refusals open with different texts, so the row's file name selects the expected one.
    QVERIFY2(run.Err.startsWith(input == "duplicate.qds" ? "Duplicate index value." : "Data Error !\n"),
             run.Err.constData());
    QCOMPARE(ReadFile(target), QByteArray("previous content"));
    // The pattern also matches names that merely begin with target.qds, such as a backup or a
    // temporary file, so a count of 1 means that only the target is there.
    QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("target.qds*")}, QDir::Files | QDir::Hidden).size(), 1);
}

// Every command refuses an image with the editor's message: "Data Error !" (or the table's
// refusal), the file as it was named, and where and why, each on a line of its own.
void QdsToolTest::refusedImage_data() {
    QTest::addColumn<QStringList>("args"); // "@" the refused file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("reason");
    const QByteArray dataError("Data Error !");
    // Positions count from 0: t-alone.qds has the single byte "T" at 0, so the first missing byte
    // is 1.
    const QByteArray headerCut("byte 1: the rest of the 5-byte header expected, found the end of the image");
    const QByteArray duplicate("Duplicate index value. Operation aborted.");
    // The 5-byte header and the first 42-byte record take bytes 0 to 46, so the second record
    // starts at 47.
    const QByteArray again("byte 47: a new satellite number expected, found 4 again");
    QTest::newRow("dump") << QStringList{"dump", "@"} << 1 << "t-alone.qds" << dataError << headerCut;
    QTest::newRow("dump, table error") << QStringList{"dump", "@"} << 1 << "duplicate.qds" << duplicate << again;
    QTest::newRow("resave") << QStringList{"resave", "@", "@out.qds"} << 1 << "t-alone.qds" << dataError << headerCut;
    QTest::newRow("diff, first file") << QStringList{"diff", "@", Fixture("small.qds")} << 2 << "duplicate.qds"
                                      << duplicate << again;
    QTest::newRow("diff, second file") << QStringList{"diff", Fixture("small.qds"), "@"} << 2 << "t-alone.qds"
                                       << dataError << headerCut;
    // The port does not exist, yet the image's error is expected: the file is read before the port
    // is tried.
    QTest::newRow("send") << QStringList{"send", "--port", "/nonexistent/port", "@"} << 1 << "t-alone.qds" << dataError
                          << headerCut;
    QTest::newRow("export-csv") << QStringList{"export-csv", "@", "@csv"} << 1 << "t-alone.qds" << dataError
                                << headerCut;
}

void QdsToolTest::refusedImage() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, file);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, reason);
    const QString path = FDir.filePath(file);
    for (QString& arg : args) {
        // The bare "@" has to be tested first, since it also starts with "@" and would otherwise
        // become the path of an empty name in FDir.
        if (arg == QLatin1String("@"))
            arg = path;
        else if (arg.startsWith(QLatin1Char('@')))
            arg = FDir.filePath(arg.mid(1));
    }
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, exitCode);
    // The whole error output is compared, so an extra line or a "qdstool: " prefix would fail.
    QCOMPARE(run.Err, firstLine + "\n" + QDir::toNativeSeparators(path).toUtf8() + "\n" + reason + "\n");
    QCOMPARE(run.Out, QByteArray());
    QVERIFY(!QFile::exists(FDir.filePath("out.qds")));
    QVERIFY(!QFile::exists(FDir.filePath("csv")));
}

void QdsToolTest::help_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("tool") << QStringList{"--help"} << QByteArray("Usage: qdstool COMMAND [ARGUMENTS]");
    QTest::newRow("dump") << QStringList{"dump", "--help"} << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("resave") << QStringList{"resave", "--help"} << QByteArray("Usage: qdstool resave [--backup] IN OUT");
    QTest::newRow("diff") << QStringList{"diff", "--help"} << QByteArray("Usage: qdstool diff A B");
    // The line break after "2" is part of the expected text, so rewrapping the help means changing
    // this row.
    QTest::newRow("diff exit status") << QStringList{"diff", "--help"}
                                      << QByteArray(
                                             "Exit status: 0 the lists are the same (nothing is printed); 1 they "
                                             "differ; 2\n");
    QTest::newRow("receive") << QStringList{"receive", "--help"} << QByteArray("receive");
    QTest::newRow("send") << QStringList{"send", "--help"} << QByteArray("send");
    QTest::newRow("send takes --allow-empty")
        << QStringList{"send", "--help"}
        << QByteArray("A list with no channels would wipe the receiver's channel list: it is refused\n"
                      "with a warning unless --allow-empty is given.");
}

// Help that was asked for goes to standard output with code 0, while the usage shown for a wrong
// command line goes to standard error with code 2.
void QdsToolTest::help() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, text);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(run.Out.contains(text), run.Out.constData());
    QCOMPARE(run.Err, QByteArray());
}

void QdsToolTest::helpFitsEightyColumns_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("tool") << QStringList{"--help"};
    // The list is kept by hand: a new command's help is measured only once its name is added here.
    for (const char* command : {"dump", "resave", "diff", "export-csv", "import-csv", "export-pdf", "apply-order",
                                "dedupe", "merge", "import-transponders", "receive", "send"})
        QTest::newRow(command) << QStringList{command, "--help"};
}

// Every usage text reads on an 80-column terminal without a line wrapped.
void QdsToolTest::helpFitsEightyColumns() {
    QFETCH(QStringList, args);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 0);
    // Guards the loop below, which would find nothing too long in empty output.
    QVERIFY(run.Out.startsWith("Usage: qdstool "));
    // Decoded before measuring, so a Cyrillic letter counts as one column and not as its two UTF-8
    // bytes.
    for (const QString& line : QString::fromUtf8(run.Out).split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 80, qPrintable(QStringLiteral("%1 columns: %2").arg(line.size()).arg(line)));
}

void QdsToolTest::version() {
    const TRun run = RunTool({QStringLiteral("--version")});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    // qVersion() is the Qt that this test runs with, so the tool has to run with the same one.
    QCOMPARE(run.Out, QByteArray("qdstool " QDS_VERSION " (Qt ") + qVersion() + ")\n");
}

void QdsToolTest::backupOfTheReplacedFile_data() {
    QTest::addColumn<QStringList>("args"); // "@" the output
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("oldThere");
    const QString small = Fixture("small.qds");
    QTest::newRow("resave --backup over a file") << QStringList{"resave", "--backup", small, "@"} << true << true;
    QTest::newRow("resave over a file") << QStringList{"resave", small, "@"} << false << true;
    // The option is also accepted after the file names. With no file to replace there must be no
    // backup, although one was asked for.
    QTest::newRow("resave --backup, no file there") << QStringList{"resave", small, "@", "--backup"} << true << false;
    QTest::newRow("dedupe --backup") << QStringList{"dedupe", "--backup", small, "@"} << true << true;
    QTest::newRow("apply-order --backup") << QStringList{"apply-order", "--backup", small, small, "@"} << true
                                          << true;
    QTest::newRow("merge --backup") << QStringList{"merge", "--backup", small, small, "@"} << true << true;
    QTest::newRow("export-pdf --backup") << QStringList{"export-pdf", "--backup", small, "@"} << true << true;
    // Reads a source from the system's own folder and not from the fixtures, so the row needs that
    // file to be installed.
    QTest::newRow("import-transponders --backup")
        << QStringList{"import-transponders", "--backup", small, "/usr/share/dvb/dvb-s/Hispasat-30.0W", "@",
                       "--satellite", "Astra 19.2E"}
        << true << true;
}

// --backup keeps the file an output replaces as OUT.bak, and only when there was one.
void QdsToolTest::backupOfTheReplacedFile() {
    QFETCH(QStringList, args);
    QFETCH(bool, asked);
    QFETCH(bool, oldThere);
    // A new folder for each row, so that the files in it can be counted exactly.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    if (oldThere)
        WriteFile(out, "the old output");
    // Replaces "@" wherever it occurs in an argument, so the fixture path must not contain that
    // character.
    args.replaceInStrings(QStringLiteral("@"), out);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(ReadFile(out) != QByteArray("the old output"));
    QCOMPARE(QFile::exists(out + ".bak"), asked && oldThere);
    if (asked && oldThere)
        QCOMPARE(ReadFile(out + ".bak"), QByteArray("the old output"));
    // Two files are out and out.bak, one is out alone; anything else left behind changes the
    // count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), asked && oldThere ? 2 : 1);
}

// examples/sample.qds is committed; it must stay what its maker writes and load cleanly.
void QdsToolTest::sampleIsWhatMakeSampleWrites() {
    const QString out = FDir.filePath("sample.qds");
    QProcess maker;
    // Started directly because RunTool only runs qdstool.
    maker.start(QStringLiteral(QDS_BIN_DIR "/make-sample" QDS_EXE_SUFFIX), {out});
    QVERIFY(maker.waitForFinished(30000));
    QCOMPARE(maker.exitCode(), 0);
    // Compared byte for byte: a deliberate change to make-sample needs the committed sample.qds
    // written anew.
    QCOMPARE(ReadFile(out), ReadFile(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds")));
    const TRun run = RunTool({QStringLiteral("dump"), out});
    QCOMPARE(run.ExitCode, 0);
    const QJsonDocument json = QJsonDocument::fromJson(run.Out);
    QCOMPARE(json["satellites"].toArray().size(), 5);
    for (const QJsonValue& channel : json["channels"].toArray()) {
        // A channel with an empty SatName would be one that dump could not tie to a satellite.
        QVERIFY(!channel["SatName"].toString().isEmpty());
        QVERIFY(channel["prog_name"].toString().size() <= 14);
    }
}

// The tool runs in its own process, so a core application without a window system is enough here.
QTEST_GUILESS_MAIN(QdsToolTest)
#include "QdsToolTest.moc"
