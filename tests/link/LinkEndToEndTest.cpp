// The real port layer against receiver-sim over a socat pseudo-terminal pair: a whole download
// and upload, fault modes, and the port's own errors.

#include "PtyPair.h"
#include "RecordingUser.h"
#include "TestImages.h"

#include <ComPort.h>
#include <Dmform.h>
#include <DownloadImage.h>
#include <EComPortError.h>
#include <SystemClock.h>
#include <UploadImage.h>

#include <QFile>
#include <QtTest>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace TestImages;

namespace {

// QDS_BIN_DIR, QDS_EXE_SUFFIX and, further down, QDS_FIXTURES_DIR have to be macros that expand to
// string literals, because they are joined to their neighbours while compiling.
const QString SimulatorPath = QStringLiteral(QDS_BIN_DIR "/receiver-sim" QDS_EXE_SUFFIX);
const QString QdsToolPath = QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX);

// A code of -1 means the tool gave no exit code of its own: it did not start, ran out of time or
// crashed. No test expects -1, so each of these shows up as a failed comparison.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Waits up to 20 seconds for the tool to end, then collects both output channels as UTF-8, which
// the Russian messages need. On a time-out the early return destroys the QProcess, which kills the
// tool, so it can't go on holding the port.
ToolRun RunQdsTool(const QStringList& args) {
    QProcess tool;
    tool.start(QdsToolPath, args);
    ToolRun run;
    if (!tool.waitForFinished(20000))
        return run;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
    run.code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// A file that can't be opened and an empty one both give an empty array. Tests that care whether a
// file is there ask QFile::exists as well.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the bytes, so the result stays valid whatever happens to the stream later.
QByteArray BytesOf(const TMemoryStream& stream) {
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

// The line settings of a terminal device as a program finds them when it opens it.
QString LineSettings(const QString& path) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("cannot open");
    termios settings{};
    // The outcome is kept in a variable so that the descriptor is closed on both paths before the
    // result is looked at.
    const bool read = tcgetattr(fd, &settings) == 0;
    ::close(fd);
    if (!read)
        return QStringLiteral("no settings");
    // The settings become one line of text, so two snapshots can be compared as strings and a
    // mismatch prints the values that differ.
    QString text = QStringLiteral("iflag %1 oflag %2 cflag %3 lflag %4 speed %5/%6 cc")
                       .arg(settings.c_iflag, 0, 16)
                       .arg(settings.c_oflag, 0, 16)
                       .arg(settings.c_cflag, 0, 16)
                       .arg(settings.c_lflag, 0, 16)
                       .arg(cfgetispeed(&settings))
                       .arg(cfgetospeed(&settings));
    // The control characters belong to the snapshot because VMIN and VTIME, which govern raw
    // reads, are stored among them.
    for (cc_t c : settings.c_cc)
        text += QStringLiteral(" %1").arg(c);
    return text;
}

} // namespace

// Runs the link code over a pseudo-terminal pair, with receiver-sim on the receiver end and the
// editor's side on the other. For each test and data row, init makes a new pair and a file for the
// simulator to serve. A test that needs a conversation then starts the simulator and either calls
// UploadImage or DownloadImage with a real ComPort and clock, or runs qdstool as a child process.
// Results are judged from recorded messages, exit codes and the files left in the pair's folder.
// The simulator depends on the pair, so it starts after it and goes before it.
class LinkEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void SendToSimulator();
    void QdsToolSendsWrittenImageAndReceivesIt();
    void SatelliteSummedToTheSkipMarkSurvivesSendAndReceive();
    void QdsToolSendVerifies_data();
    void QdsToolSendVerifies();
    void FaultModes_data();
    void FaultModes();
    void QdsToolStoppedBySignal_data();
    void QdsToolStoppedBySignal();
    void OpenMissingDevice_data();
    void OpenMissingDevice();
    void OpenDeviceHeldByAnotherProgram();
    void ReadWithNothingPending();

private:
    bool StartSimulator(const QStringList& options);

    // Declared before FSim, so that even without cleanup the simulator would be destroyed first.
    std::unique_ptr<PtyPair> FPty;
    std::unique_ptr<SimulatorProcess> FSim;
    QString FImagePath;
    // receiver-sim saves an uploaded list here. The file's absence therefore shows that no upload
    // was saved.
    QString FOutPath;
    // Built once in initTestCase and only read afterwards, so one test can't influence the next
    // through it.
    QByteArray FImage;
};

void LinkEndToEndTest::initTestCase() {
    // A skip or a failure in initTestCase keeps all the tests of the class from running.
    if (PtyPair::Socat().isEmpty())
        QSKIP("socat is not installed");
    QVERIFY2(QFileInfo::exists(SimulatorPath), "receiver-sim is not built");
    FImage = Image(SmallRecords()); // stale checksum bytes throughout
}

void LinkEndToEndTest::init() {
    FPty = std::make_unique<PtyPair>();
    QString error;
    QVERIFY2(FPty->Start(&error), qPrintable(error));
    FImagePath = FPty->Folder() + QStringLiteral("/served.qds");
    FOutPath = FPty->Folder() + QStringLiteral("/received.qds");
    QFile file(FImagePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when the QFile leaves scope, so the bytes are on disk before
    // a test starts the simulator.
    file.write(FImage);
}

void LinkEndToEndTest::cleanup() {
    FSim.reset();
    FPty.reset();
}

// Returns a bool instead of using QVERIFY, which would leave only this helper and let the test run
// on. Callers wrap the call in their own QVERIFY.
bool LinkEndToEndTest::StartSimulator(const QStringList& options) {
    FSim = std::make_unique<SimulatorProcess>();
    QString error;
    // The options go between the fixed switches and the two positional arguments. With
    // {"--refuse-record", "3"} the line reads: --once --out OUT --refuse-record 3, then the
    // receiver end, then the served image.
    const QStringList args = QStringList{QStringLiteral("--once"), QStringLiteral("--out"), FOutPath} + options +
                             QStringList{FPty->ReceiverEnd(), FImagePath};
    if (!FSim->Start(SimulatorPath, args, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

void LinkEndToEndTest::SendToSimulator() {
    QVERIFY(StartSimulator({}));
    ComPort port;
    SystemClock clock;
    RecordingUser user;
    user.portName = FPty->EditorEnd();
    std::vector<std::uint8_t> bytes(FImage.begin(), FImage.end());
    TMemoryStream stream(bytes);

    UploadImage(port, clock, user, stream);

    QCOMPARE(
        user.messages,
        QStringList{"1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) "});
    // receiver-sim saves after its last reply, so UploadImage can return before the file is there.
    // The simulator's result is therefore checked before the file is opened.
    QCOMPARE(FSim->Finish(), 0);
    QFile saved(FOutPath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // FImage carries stale checksum bytes, while the expected records carry fresh ones. A plain
    // copy of the image would not match, so equality shows that the sums were made anew on the
    // way.
    QByteArray expected = Header(int(SmallRecords().size()));
    for (const QByteArray& record : SmallRecords())
        expected += WithChecksum(record);
    QCOMPARE(saved.readAll(), expected);
}

void LinkEndToEndTest::QdsToolSendsWrittenImageAndReceivesIt() {
    if (!QFileInfo::exists(QdsToolPath))
        QSKIP("qdstool is not built");
    const QString source = QStringLiteral(QDS_FIXTURES_DIR "/small.qds");
    const QString written = FPty->Folder() + QStringLiteral("/written.qds");
    // The resaved copy is the reference for the rest of the test: what arrives at the receiver
    // must equal the list as the tool itself writes it, not the raw fixture.
    QCOMPARE(RunQdsTool({"resave", source, written}).code, 0);
    // Without --once the simulator serves the uploaded image to the next download.
    FSim = std::make_unique<SimulatorProcess>();
    QString error;
    QVERIFY2(FSim->Start(SimulatorPath, {"--out", FOutPath, FPty->ReceiverEnd(), FImagePath}, &error),
             qPrintable(error));

    const ToolRun send = RunQdsTool({"send", "--port", FPty->EditorEnd(), source});
    QCOMPARE(send.code, 0);
    QCOMPARE(send.out, QStringLiteral("1. Send data file is successfully !\n2. Не выключать прибор до полной его "
                                      "загрузки (~10 сек) \n"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FOutPath), ProcessBoundMs); // receiver-sim saves after the last reply
    QCOMPARE(FileBytes(FOutPath), FileBytes(written));

    const QString received = FPty->Folder() + QStringLiteral("/got.qds");
    const ToolRun receive = RunQdsTool({"receive", "--port", FPty->EditorEnd(), received});
    QCOMPARE(receive.code, 0);
    // The same records back, each with the sum the receiver makes over its lower-case tag.
    QCOMPARE(FileBytes(received), AsDownloadedImage(FileBytes(written)));

    // A port of no device: the port layer's text, no file.
    const QString none = FPty->Folder() + QStringLiteral("/none.qds");
    const ToolRun missing = RunQdsTool({"receive", "--port", FPty->Folder() + "/missing", none});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.err,
             QStringLiteral("Попытка открыть несуществующий COM-порт «%1»\n").arg(FPty->Folder() + "/missing"));
    QVERIFY(!QFile::exists(none));
}

// send --verify receives the list back and compares it: a receiver that kept it is told so (0), one
// that changed a record shows the difference as diff prints it (3).
void LinkEndToEndTest::QdsToolSendVerifies_data() {
    // These options are put in front of the simulator's usual arguments. The out column is the
    // whole standard output for code 0, but only its beginning for code 3.
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    const QString sent = QStringLiteral("1. Send data file is successfully !\n2. Не выключать прибор до полной его "
                                        "загрузки (~10 сек) \n");
    QTest::newRow("kept as sent") << QStringList() << 0
                                  << sent + QStringLiteral("Список в приёмнике совпадает с отправленным\n");
    // The last record of small.qds as Save writes it is a channel: its name's first letter changes.
    QTest::newRow("one record changed") << QStringList{"--alter-record", "9"} << 3 << sent;
}

void LinkEndToEndTest::QdsToolSendVerifies() {
    QFETCH(QStringList, simulator);
    QFETCH(int, code);
    QFETCH(QString, out);
    if (!QFileInfo::exists(QdsToolPath))
        QSKIP("qdstool is not built");
    const QString source = QStringLiteral(QDS_FIXTURES_DIR "/small.qds");
    FSim = std::make_unique<SimulatorProcess>();
    QString error;
    // --once is left out because --verify needs a second conversation, in which the list just sent
    // is received back.
    QVERIFY2(FSim->Start(SimulatorPath, simulator + QStringList{"--out", FOutPath, FPty->ReceiverEnd(), FImagePath},
                         &error),
             qPrintable(error));
    const ToolRun send = RunQdsTool({"send", "--verify", "--port", FPty->EditorEnd(), source});
    QCOMPARE(send.code, code);
    // Only the beginning is compared here, since a difference line may follow. The branches below
    // check the rest.
    QVERIFY2(send.out.startsWith(out), qPrintable(send.out));
    if (code == 3) {
        // One line, the channel's name as sent and as the receiver holds it.
        const QStringList lines = send.out.mid(out.size()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        // The left name is the one sent and the right one is what came back. The heading uses the
        // name as received.
        QCOMPARE(lines, QStringList{QStringLiteral(
                            "Канал «Xrphan» (SID 300, 11494,H,22000, Astra 19.2E): prog_name: «Orphan» → «Xrphan»")});
    } else {
        QCOMPARE(send.out, out);
    }
    // A difference is reported on standard output, so standard error stays empty for code 3 too.
    QCOMPARE(send.err, QString());
}

// A satellite whose sum over 'S' is the skip mark goes out with it (the upload sums over the
// stored tag); the receiver sums over 's' when it sends the record back, so it loads again.
void LinkEndToEndTest::SatelliteSummedToTheSkipMarkSurvivesSendAndReceive() {
    // The zero fill matters: apart from the three bytes set below, nothing adds to the sum.
    QByteArray marked(int(ImageFormat::SatelliteRecordSize), '\0');
    marked[0] = 'S';
    marked[1] = char(ImageFormat::SatelliteLengthByte);
    marked[2] = 0x20; // 'S' + 40 + 32 = 155
    // Checks the premise first. If the record layout changed and the sum were no longer the skip
    // mark, the test would stop here instead of passing without testing anything.
    QCOMPARE(WithChecksum(marked).back(), char(ImageFormat::SkipMark));
    // The marked record comes last, so its checksum is the last byte of the image, which is the
    // byte looked at after the download.
    const QByteArray image = Image({WithChecksum(Record('S', 1)), marked});
    FSim = std::make_unique<SimulatorProcess>();
    QString error;
    QVERIFY2(FSim->Start(SimulatorPath, {"--out", FOutPath, FPty->ReceiverEnd(), FImagePath}, &error),
             qPrintable(error));
    ComPort port;
    SystemClock clock;
    RecordingUser user;
    user.portName = FPty->EditorEnd();
    TMemoryStream sent(std::vector<std::uint8_t>(image.begin(), image.end()));
    UploadImage(port, clock, user, sent);
    QCOMPARE(user.messages.size(), 1);
    QVERIFY(user.messages[0].startsWith("1. Send data file is successfully !"));

    TMemoryStream received;
    QVERIFY(DownloadImage(port, clock, user, received));
    // The user object is shared with the upload, so a count still at 1 means the download added no
    // message.
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(BytesOf(received), AsDownloadedImage(image));
    // With 's' (115) in place of 'S' (83) the sum is 115 + 40 + 32 = 187 instead of 155.
    QVERIFY(BytesOf(received).back() != char(ImageFormat::SkipMark));
    TDM_QD_20 dm;
    dm.DetachViews();
    QVERIFY(dm.LoadImage(received));
    // Both satellites are counted, so the marked one was not passed over on loading.
    QCOMPARE(dm.SatelliteTable.RecordCount(), 2);
}

void LinkEndToEndTest::FaultModes_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // Whether the port is still connected after the call returns: a refused upload leaves it open,
    // a finished download closes it.
    QTest::addColumn<bool>("leftOpen");

    QTest::newRow("upload record refused")
        << true << QStringList{"--refuse-record", "3"} << "Send Data Error1 !" << true;
    QTest::newRow("download goes on after garbage") << false << QStringList{"--garbage-at", "2"} << QString() << false;
}

void LinkEndToEndTest::FaultModes() {
    QFETCH(bool, upload);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFETCH(bool, leftOpen);

    QVERIFY(StartSimulator(options));
    ComPort port;
    SystemClock clock;
    RecordingUser user;
    user.portName = FPty->EditorEnd();
    TMemoryStream stream(upload ? std::vector<std::uint8_t>(FImage.begin(), FImage.end())
                                : std::vector<std::uint8_t>());

    if (upload)
        UploadImage(port, clock, user, stream);
    else
        DownloadImage(port, clock, user, stream);

    // An empty message column stands for no message at all, not for an empty one.
    QCOMPARE(user.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(port.Connected(), leftOpen);
    if (!upload)
        QCOMPARE(BytesOf(stream), message.isEmpty() ? AsDownloadedImage(FImage) : QByteArray());
    // The simulator's exit code follows the outcome: 0 when the conversation completes, 3 when the
    // fault ended it.
    QCOMPARE(FSim->Finish(), message.isEmpty() ? 0 : 3);
    // Neither row leaves a saved list: the refused upload is incomplete, and a download brings the
    // receiver nothing to save.
    QVERIFY(!QFile::exists(FOutPath));
}

void LinkEndToEndTest::QdsToolStoppedBySignal_data() {
    QTest::addColumn<bool>("send");
    QTest::addColumn<int>("signal");
    // SIGINT is 2 and SIGTERM is 15, hence 130 and 143.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("outExists");
    QTest::newRow("receive, SIGINT") << false << SIGINT << 130 << false;
    QTest::newRow("receive, SIGTERM, OUT there before") << false << SIGTERM << 143 << true;
    QTest::newRow("send, SIGINT") << true << SIGINT << 130 << false;
    QTest::newRow("send, SIGTERM") << true << SIGTERM << 143 << false;
}

// qdstool stopped by a signal in the middle of the records (the receiver has gone silent, qdstool
// waits for its answer): the port's line settings as they were before, OUT absent or as it was,
// the editor's message on standard error, 128 plus the signal's number.
void LinkEndToEndTest::QdsToolStoppedBySignal() {
    QFETCH(bool, send);
    QFETCH(int, signal);
    QFETCH(int, status);
    QFETCH(bool, outExists);
    if (!QFileInfo::exists(QdsToolPath))
        QSKIP("qdstool is not built");
    const QString out = FPty->Folder() + QStringLiteral("/stopped.qds");
    if (outExists) {
        // The inner scope closes the file, so its content is on disk before the tool starts.
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("previous content");
    }
    QVERIFY(StartSimulator({"--silent-after", "3"}));
    // Taken before the tool starts, so it holds the settings the tool must put back.
    const QString before = LineSettings(FPty->EditorEnd());

    QProcess tool;
    tool.start(QdsToolPath, send ? QStringList{"send", "--port", FPty->EditorEnd(), QDS_FIXTURES_DIR "/small.qds"}
                                 : QStringList{"receive", "--port", FPty->EditorEnd(), out});
    QVERIFY(tool.waitForStarted(10000));
    // Waiting for the simulator's own words makes sure the signal lands in the middle of the
    // conversation and not before the port was opened and its settings changed.
    QTRY_VERIFY_WITH_TIMEOUT(FSim->Output().contains(QStringLiteral("falling silent")), 20000);
    QCOMPARE(::kill(pid_t(tool.processId()), signal), 0);
    QVERIFY(tool.waitForFinished(20000));

    // A process killed by the signal's default action would be reported as a crash. A normal exit
    // shows that the tool handled the signal and ended by itself.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), status);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
             send ? QStringLiteral("Отправка прервана. Список в приёмнике неполный: отправьте список ещё раз.\n")
                  : QStringLiteral("Приём прерван.\n"));
    QCOMPARE(tool.readAllStandardOutput(), QByteArray());
    QCOMPARE(LineSettings(FPty->EditorEnd()), before);
    if (outExists)
        QCOMPARE(FileBytes(out), QByteArray("previous content"));
    else
        QVERIFY(!QFile::exists(out));
    // The pattern also matches hidden files and longer names, so a partial file left beside OUT
    // under such a name would be counted. Only the file made beforehand may remain.
    QCOMPARE(QDir(FPty->Folder()).entryList({QStringLiteral("stopped.qds*")}, QDir::Files | QDir::Hidden).size(),
             outExists ? 1 : 0);
}

void LinkEndToEndTest::OpenMissingDevice_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("path") << "missing";
    QTest::newRow("typed beyond the list") << "COM12";
}

void LinkEndToEndTest::OpenMissingDevice() {
    QFETCH(QString, name);
    ComPort port;
    // Qt Test runs the data function before init, when the pair's folder does not exist yet. The
    // row therefore holds only the word "missing", and the path is built here.
    const QString path = name == "missing" ? FPty->Folder() + "/missing" : name;
    port.SetPort(path);
    try {
        port.Open();
        QFAIL("a missing device opened");
    } catch (const EComPortError& error) {
        // the message names the port as it was given
        QCOMPARE(error.Text(), QStringLiteral("Попытка открыть несуществующий COM-порт «%1»").arg(path));
    }
    // A failed Open must not leave the port marked as connected.
    QVERIFY(!port.Connected());
}

void LinkEndToEndTest::OpenDeviceHeldByAnotherProgram() {
    QVERIFY(StartSimulator({}));
    ComPort port;
    // This is the end the simulator was started on. The editor end would be free to open.
    port.SetPort(FPty->ReceiverEnd());
    try {
        port.Open();
        QFAIL("a device held by receiver-sim opened");
    } catch (const EComPortError& error) {
        QCOMPARE(error.Text(), QStringLiteral("Порт занят другой программой"));
    }
    QVERIFY(!port.Connected());
}

void LinkEndToEndTest::ReadWithNothingPending() {
    ComPort port;
    port.SetPort(FPty->EditorEnd());
    port.Open();
    // Empties both directions first, so the zero count below does not depend on what opening the
    // port left behind.
    port.ClearBuffer(true, true);
    char buffer[8];
    // The buffer is filled with a known pattern, so any byte Read stored despite returning 0 would
    // show.
    std::memset(buffer, 0x5A, sizeof buffer);
    QCOMPARE(port.InBufCount(), 0);
    QCOMPARE(port.Read(buffer, sizeof buffer), 0);
    for (char byte : buffer)
        QCOMPARE(byte, char(0x5A));
    port.Close();
    QVERIFY(!port.Connected());
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(LinkEndToEndTest)
#include "LinkEndToEndTest.moc"
