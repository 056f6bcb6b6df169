// qdstool as scripts see it: what dump prints, what resave writes, messages and exit codes.

#include "FileSizeLimit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// fileSizeLimit >= 0: files the tool writes cannot grow past that many bytes, as on a full disk.
TRun RunTool(const QStringList& args, long long fileSizeLimit = -1) {
    QProcess process;
#ifdef Q_OS_UNIX
    if (fileSizeLimit >= 0)
        process.setChildProcessModifier([fileSizeLimit] { ApplyFileSizeLimit(rlim_t(fileSizeLimit)); });
#else
    Q_UNUSED(fileSizeLimit);
#endif
    process.start(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX), args);
    TRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
#ifdef Q_OS_WIN
    // A Windows console program ends its lines the Windows way; the texts are the same.
    run.Out.replace("\r\n", "\n");
    run.Err.replace("\r\n", "\n");
#endif
    return run;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QString Fixture(const char* name) {
    return QStringLiteral(QDS_FIXTURES_DIR "/") + QLatin1String(name);
}

// Two satellite records with the number 4: the table refuses the second.
QByteArray DuplicateSatellites() {
    QByteArray sat(42, '\0');
    sat[0] = 'S';
    sat[1] = 40;
    sat[2] = 4;
    return QByteArray::fromHex("5403000259") + sat + sat;
}

} // namespace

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
    void help_data();
    void help();
    void sampleIsWhatMakeSampleWrites();

private:
    QTemporaryDir FDir;
};

void QdsToolTest::initTestCase() {
    QVERIFY(FDir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX)), "qdstool is not built");
    WriteFile(FDir.filePath("t-alone.qds"), "T");
    WriteFile(FDir.filePath("duplicate.qds"), DuplicateSatellites());
    WriteFile(FDir.filePath("no-channels.qds"), QByteArray::fromHex("5403000158") + DuplicateSatellites().mid(5, 42));
}

void QdsToolTest::dumpPrintsEveryField() {
    const TRun run = RunTool({QStringLiteral("dump"), Fixture("small.qds")});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, ReadFile(Fixture("small.json")));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.Out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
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
    const QString missing = QStringLiteral("/nonexistent/none.qds");
    QTest::newRow("no command") << QStringList() << 2 << QByteArray("Usage: qdstool COMMAND");
    QTest::newRow("unknown command") << QStringList{"load"} << 2 << QByteArray("unknown command \"load\"");
    QTest::newRow("dump without file") << QStringList{"dump"} << 2 << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("dump two files") << QStringList{"dump", "a", "b"} << 2 << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("dump unknown option") << QStringList{"dump", "--json", Fixture("small.qds")} << 2
                                         << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("resave one file") << QStringList{"resave", "a"} << 2 << QByteArray("Usage: qdstool resave IN OUT");
    QTest::newRow("dump missing file") << QStringList{"dump", missing} << 1
                                       << QByteArray("qdstool: cannot read /nonexistent/none.qds: ");
    QTest::newRow("dump a folder") << QStringList{"dump", QStringLiteral(QDS_FIXTURES_DIR)} << 1
                                   << QByteArray("qdstool: cannot read ");
    // The reason comes on the second line: where the image stopped making sense and what was expected there.
    QTest::newRow("dump rejected image")
        << QStringList{"dump", "@t-alone.qds"} << 1
        << QByteArray("Data Error !\nbyte 1: the rest of the 5-byte header expected, found the end of the image\n");
    QTest::newRow("dump table error") << QStringList{"dump", "@duplicate.qds"} << 1
                                      << QByteArray("Duplicate index value. Operation aborted.\n"
                                                    "byte 47: a new satellite number expected, found 4 again\n");
    QTest::newRow("resave missing file") << QStringList{"resave", missing, "@out.qds"} << 1
                                         << QByteArray("qdstool: cannot read /nonexistent/none.qds: ");
    QTest::newRow("resave to a missing folder") << QStringList{"resave", Fixture("small.qds"), missing} << 1
                                                << QByteArray("qdstool: cannot write /nonexistent/none.qds: ");
    // Sending a list without channels would wipe the receiver's: refused before the port is opened.
    const QByteArray emptyList = QStringLiteral("В списке нет ни одного канала. Отправить пустой список в STB? "
                                                "Список каналов в приёмнике будет стёрт.\n")
                                     .toUtf8();
    QTest::newRow("send a list without channels")
        << QStringList{"send", "--port", missing, "@no-channels.qds"} << 1 << emptyList;
    QTest::newRow("send a list without channels, --allow-empty")
        << QStringList{"send", "--allow-empty", "--port", missing, "@no-channels.qds"} << 1
        << QByteArray("Попытка открыть несуществующий COM-порт\n");
    QTest::newRow("receive takes no --allow-empty")
        << QStringList{"receive", "--allow-empty", "--port", "COM1", "@x"} << 2 << QByteArray("Usage: qdstool receive");
}

void QdsToolTest::failures() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    for (QString& arg : args) {
        if (arg.startsWith(QLatin1Char('@')))
            arg = FDir.filePath(arg.mid(1));
    }
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2(run.Err.startsWith(message) || run.Err.contains(message), run.Err.constData());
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
    QDir folder(FDir.filePath("full"));
    QVERIFY(folder.mkpath("."));
    const QString target = folder.filePath("target.qds");
    WriteFile(target, "previous content");
    const QByteArray tooLarge = QByteArray(std::strerror(EFBIG));
    const QByteArray expected = "qdstool: cannot write " + target.toUtf8() + ": " + tooLarge + "\n";
    for (int limit = 1; limit < resaved.size(); ++limit) {
        const TRun run = RunTool({QStringLiteral("resave"), Fixture("small.qds"), target}, limit);
        QVERIFY2(run.ExitCode == 1,
                 qPrintable(QStringLiteral("exit %1 at a limit of %2 bytes").arg(run.ExitCode).arg(limit)));
        QCOMPARE(run.Err, expected);
        QCOMPARE(ReadFile(target), QByteArray("previous content"));
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"target.qds"});
    }
    // With room for the whole image it goes through.
    QCOMPARE(RunTool({QStringLiteral("resave"), Fixture("small.qds"), target}, resaved.size()).ExitCode, 0);
    QCOMPARE(ReadFile(target), resaved);
#endif
}

void QdsToolTest::failedResaveLeavesTheTarget_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("rejected image")
        << QStringLiteral("t-alone.qds")
        << QByteArray("Data Error !\nbyte 1: the rest of the 5-byte header expected, found the end of the image\n");
    QTest::newRow("table error") << QStringLiteral("duplicate.qds")
                                 << QByteArray("Duplicate index value. Operation aborted.\n"
                                               "byte 47: a new satellite number expected, found 4 again\n");
}

void QdsToolTest::failedResaveLeavesTheTarget() {
    QFETCH(QString, input);
    QFETCH(QByteArray, message);
    const QString target = FDir.filePath("target.qds");
    WriteFile(target, "previous content");
    const TRun run = RunTool({QStringLiteral("resave"), FDir.filePath(input), target});
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Err, message);
    QCOMPARE(ReadFile(target), QByteArray("previous content"));
    QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("target.qds*")}, QDir::Files | QDir::Hidden).size(), 1);
}

void QdsToolTest::help_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("tool") << QStringList{"--help"} << QByteArray("Usage: qdstool COMMAND [ARGUMENTS]");
    QTest::newRow("dump") << QStringList{"dump", "--help"} << QByteArray("Usage: qdstool dump FILE");
    QTest::newRow("resave") << QStringList{"resave", "--help"} << QByteArray("Usage: qdstool resave IN OUT");
    QTest::newRow("receive") << QStringList{"receive", "--help"} << QByteArray("receive");
    QTest::newRow("send") << QStringList{"send", "--help"} << QByteArray("send");
    QTest::newRow("send takes --allow-empty")
        << QStringList{"send", "--help"}
        << QByteArray("A list with no channels would wipe the receiver's channel list: it is refused with a\n"
                      "warning unless --allow-empty is given.");
}

void QdsToolTest::help() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, text);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(run.Out.contains(text), run.Out.constData());
    QCOMPARE(run.Err, QByteArray());
}

// examples/sample.qds is committed; it must stay what its maker writes and load cleanly.
void QdsToolTest::sampleIsWhatMakeSampleWrites() {
    const QString out = FDir.filePath("sample.qds");
    QProcess maker;
    maker.start(QStringLiteral(QDS_BIN_DIR "/make-sample" QDS_EXE_SUFFIX), {out});
    QVERIFY(maker.waitForFinished(30000));
    QCOMPARE(maker.exitCode(), 0);
    QCOMPARE(ReadFile(out), ReadFile(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds")));
    const TRun run = RunTool({QStringLiteral("dump"), out});
    QCOMPARE(run.ExitCode, 0);
    const QJsonDocument json = QJsonDocument::fromJson(run.Out);
    QCOMPARE(json["satellites"].toArray().size(), 5);
    for (const QJsonValue& channel : json["channels"].toArray()) {
        QVERIFY(!channel["SatName"].toString().isEmpty());
        QVERIFY(channel["prog_name"].toString().size() <= 14);
    }
}

QTEST_GUILESS_MAIN(QdsToolTest)
#include "QdsToolTest.moc"
