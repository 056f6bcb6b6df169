// qdstool's receive and send run in-process against the scripted receiver on a virtual clock:
// what reaches the port and in what order, the files written, messages and exit codes.

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "ImageBuilder.h"
#include "ScriptedReceiver.h"
#include "TestImages.h"
#include "VirtualClock.h"

#include <DownloadImage.h>
#include <LinkCommands.h>
#include <UploadImage.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <cerrno>
#include <cstring>

using namespace TestImages;

namespace {

// Compared with the whole of standard error, so the line end belongs to it.
const QString EmptyListWarning = QStringLiteral(
    "В списке нет ни одного канала. Отправить пустой список в STB? Список каналов в приёмнике будет стёрт.\n");
const QString SmallImagePath = QStringLiteral(QDS_FIXTURES_DIR "/small.qds");

// ExitCode starts at -1, which no test expects, so a run that never took place cannot pass for a
// success.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

} // namespace

// The commands are called as functions with their streams, port, clock and stop request handed in,
// so a test can read everything they did from FRx afterwards. FDir lasts for all the tests; the
// clock and the receiver are made anew for each row.
class QdsToolLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<VirtualClock> FClock;
    // Built on the clock, so it is declared after it: members are destroyed in reverse order and
    // the receiver goes first.
    std::unique_ptr<ScriptedReceiver> FRx;

    // Runs one command to its end and returns what it wrote and its exit code. By default nothing
    // stops it and there is no progress line, so standard error then holds messages alone.
    TRun Run(bool send, const QStringList& args, const TStopRequest& stop = TStopRequest::Never(),
             bool progressLine = false) {
        TRun run;
        QTextStream out(&run.Out);
        QTextStream err(&run.Err);
        run.ExitCode = send ? QdsToolSend(args, out, err, *FRx, *FClock, stop, progressLine)
                            : QdsToolReceive(args, out, err, *FRx, *FClock, stop, progressLine);
        out.flush();
        err.flush();
        return run;
    }
    // Queues the image's records as they look on the wire and announces how many there are. The
    // queue is only added to, so call it once for each receiver; the send tests call it too,
    // though their image comes from the file.
    void Serve(const QByteArray& image) {
        const QList<QByteArray> records = TestImages::RecordsOf(image);
        for (const QByteArray& record : records)
            FRx->recordReplies.append(OnTheWire(record));
        FRx->Announce(int(records.size()));
    }

private slots:
    // QtTest calls this before every row, not just every test, so calls, writes and queued replies
    // never carry over from one row to the next.
    void init() {
        FClock = std::make_unique<VirtualClock>();
        FRx = std::make_unique<ScriptedReceiver>(*FClock);
    }

    // Closing puts the port's earlier line settings back at once: whatever qdstool wrote last
    // (the upload's "E") must have left the device before.
    void conversationsDrainBeforeClosing_data() {
        QTest::addColumn<bool>("send");
        QTest::newRow("receive") << false;
        QTest::newRow("send") << true;
    }
    void conversationsDrainBeforeClosing() {
        QFETCH(bool, send);
        Serve(FileBytes(SmallImagePath));
        const QString out = FDir.filePath(QStringLiteral("drained.qds"));

        const TRun run = Run(send, {"--port", "COM9", send ? SmallImagePath : out});

        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(FRx->calls.first(), QStringLiteral("SetPort:COM9"));
        QCOMPARE(FRx->calls.mid(FRx->calls.size() - 2), (QStringList{"Drain", "Close"}));
        // One entry, equal to the number of all writes, says two things: the port was drained
        // once, and nothing was written after that.
        QCOMPARE(FRx->drains, QList<int>{int(FRx->writes.size())});
        QCOMPARE(FRx->writes.last().bytes, QByteArray(send ? "E" : "N"));
        if (!send)
            QCOMPARE(FileBytes(out), FileBytes(SmallImagePath));
    }

    void failedReceiveWritesNothing_data() {
        QTest::addColumn<int>("records"); // -1: the receiver stays silent
        QTest::addColumn<QString>("message");
        QTest::newRow("silent receiver") << -1 << QString::fromUtf8(DownloadText::TimeOut);
        QTest::newRow("more records than an image holds") << 65536 << QString::fromUtf8(DownloadText::TooManyRecords);
    }
    void failedReceiveWritesNothing() {
        QFETCH(int, records);
        QFETCH(QString, message);
        // No delay between replies, as one of the rows goes through 65536 records.
        FRx->replyDelayMs = 0;
        if (records < 0)
            FRx->greeting.clear();
        // With records at -1 the loop does not run, so the silent row has neither greeting nor
        // records. 65536 is one more than sixteen bits can count.
        for (int i = 0; i < records; ++i)
            FRx->recordReplies.append(OnTheWire(Record('P', 1)));
        const QString out = FDir.filePath(QStringLiteral("never.qds"));

        const TRun run = Run(false, {"--port", "COM9", out});

        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err, message + "\n");
        QCOMPARE(run.Out, QString());
        QVERIFY(!QFile::exists(out));
    }

    // Two images without channels, each sent with and without the option. The second has other
    // records, which shows that it is the lack of channels that counts, not an empty file.
    void sendAsksForAllowEmptyWithoutChannels_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("allowEmpty");
        const QByteArray headerAlone = ImageBuilder().Bytes();
        const QByteArray noChannels = ImageBuilder().Satellite(1).Transponder(1).Bytes();
        QTest::newRow("header alone") << headerAlone << false;
        QTest::newRow("satellites and transponders, no channels") << noChannels << false;
        QTest::newRow("header alone, --allow-empty") << headerAlone << true;
        QTest::newRow("no channels, --allow-empty") << noChannels << true;
    }
    void sendAsksForAllowEmptyWithoutChannels() {
        QFETCH(QByteArray, image);
        QFETCH(bool, allowEmpty);
        const QString path = FDir.filePath(QStringLiteral("empty-list.qds"));
        QVERIFY(WriteBytes(path, image));
        QStringList args{"--port", "COM9", path};
        if (allowEmpty)
            args.prepend(QStringLiteral("--allow-empty"));

        const TRun run = Run(true, args);

        // With the option the list goes out like any other: the header unchanged, and as many
        // records as the file holds.
        if (allowEmpty) {
            QCOMPARE(run.Err, QString());
            QCOMPARE(run.ExitCode, 0);
            QCOMPARE(run.Out, QString::fromUtf8(UploadText::Success) + "\n");
            QCOMPARE(FRx->uploadedHeader, image.left(int(ImageFormat::HeaderSize)));
            QCOMPARE(FRx->uploaded.size(), TestImages::RecordsOf(image).size());
        } else {
            QCOMPARE(run.ExitCode, 1);
            QCOMPARE(run.Err, EmptyListWarning);
            QCOMPARE(run.Out, QString());
            // The receiver's list is left alone: the port was not even opened.
            QCOMPARE(FRx->calls, QStringList());
            QCOMPARE(FRx->writes.size(), 0);
        }
    }

    // A stop (SIGINT or SIGTERM in the tool) in any phase: the port drained and closed, OUT left
    // absent or as it was, the editor's message on standard error, exit status 130.
    void stoppedConversation_data() {
        QTest::addColumn<bool>("send");
        QTest::addColumn<int>("stopAfterBytes");
        QTest::addColumn<bool>("outExists");
        QTest::addColumn<int>("writes"); // "R" and "N" each one write, "W" too, the header one, then bytes
        QTest::newRow("receive, greeting") << false << 1 << false << 1;
        QTest::newRow("receive, records") << false << 5 << false << 5;
        QTest::newRow("receive, records, OUT there before") << false << 5 << true << 5;
        QTest::newRow("send, greeting") << true << 1 << false << 1;
        QTest::newRow("send, header") << true << 7 << false << 3;
        QTest::newRow("send, records") << true << 60 << false << 56;
    }
    void stoppedConversation() {
        QFETCH(bool, send);
        QFETCH(int, stopAfterBytes);
        QFETCH(bool, outExists);
        QFETCH(int, writes);
        Serve(FileBytes(SmallImagePath));
        const QString out = FDir.filePath(QStringLiteral("stopped.qds"));
        // FDir outlives the row, and the row with OUT there before leaves its file behind. Without
        // this the next row would not start with OUT absent.
        QFile::remove(out);
        if (outExists)
            QVERIFY(WriteBytes(out, "previous content"));
        TStopRequest stop;
        // The callback holds a reference to the local stop, so it must not be called after this
        // function returns; init() replaces the receiver before the next row.
        FRx->onWrite = [&](const QByteArray& written) {
            // An exact match, so stopAfterBytes has to be a total at which a write ends. Sending
            // goes from 2 bytes straight to 7 with the header, and a value of 4 would never stop
            // it.
            if (written.size() == stopAfterBytes)
                stop.Request();
        };

        const TRun run = Run(send, {"--port", "COM9", send ? SmallImagePath : out}, stop);

        QCOMPARE(run.ExitCode, QdsToolStoppedStatus);
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Err, QString::fromUtf8(send ? QdsToolStopText::Send : QdsToolStopText::Receive) + "\n");
        QCOMPARE(int(FRx->writes.size()), writes); // nothing after the stop
        QCOMPARE(FRx->calls.mid(FRx->calls.size() - 2), (QStringList{"Drain", "Close"}));
        QCOMPARE(FRx->endAt, qint64(-1));
        if (outExists)
            QCOMPARE(FileBytes(out), QByteArray("previous content"));
        else
            QVERIFY(!QFile::exists(out));
        // The pattern and the Hidden flag also find a temporary file left beside OUT under a
        // longer name. Only the old file may remain, or nothing.
        QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("stopped.qds*")}, QDir::Files | QDir::Hidden).size(),
                 outExists ? 1 : 0);
    }

    // On a terminal the progress is one line, rewritten in place and wiped at the end; otherwise
    // standard error gets the messages alone.
    void progressLineOnATerminal_data() {
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("receive, terminal") << false << true;
        QTest::newRow("receive, a file") << false << false;
        QTest::newRow("send, terminal") << true << true;
        QTest::newRow("send, a file") << true << false;
    }
    void progressLineOnATerminal() {
        QFETCH(bool, send);
        QFETCH(bool, terminal);
        Serve(FileBytes(SmallImagePath));
        const QString out = FDir.filePath(QStringLiteral("progress.qds"));

        const TRun run = Run(send, {"--port", "COM9", send ? SmallImagePath : out}, TStopRequest::Never(), terminal);

        QCOMPARE(run.ExitCode, 0);
        // Without a terminal a successful run leaves standard error quite empty, and there are no
        // lines to look at.
        if (!terminal) {
            QCOMPARE(run.Err, QString());
            return;
        }
        // Each change of the line starts again at its beginning; the last one is blanks.
        const QStringList lines = run.Err.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 9, qPrintable(run.Err));
        QVERIFY2(lines.first().startsWith("0 of 9 records, "), qPrintable(lines.first()));
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [](const QString& line) { return line.startsWith("9 of 9 records, 0:00 left"); }),
                 qPrintable(run.Err));
        // The text ends with a carriage return, and the split drops the empty part after it. So
        // last() is the run of blanks that wipes the line, not an empty string that would pass by
        // itself.
        QVERIFY(lines.last().trimmed().isEmpty());
        // The cursor is back at the start of the wiped line, so whatever is printed next begins
        // there.
        QVERIFY(run.Err.endsWith(QLatin1Char('\r')));
        QVERIFY(!run.Err.contains(QLatin1Char('\n')));
    }

    // A full disk while the received image is saved: the system's reason, the old file whole.
    void receiveOnAFullDisk() {
#ifndef Q_OS_UNIX
        QSKIP("the file size limit needs a Unix system");
#else
        Serve(FileBytes(SmallImagePath));
        const QString out = FDir.filePath(QStringLiteral("kept.qds"));
        // Written before the limit is set, so that the limit applies to the command's own saving.
        QVERIFY(WriteBytes(out, "previous content"));
        TRun run;
        {
            // A limit of 100 bytes on file size stands for the full disk, which is why the message
            // below speaks of a file too large. The limit is held to this block, and run is
            // declared outside it so the result can be checked afterwards.
            TFileSizeLimit full{100};
            QVERIFY(full.Active());
            run = Run(false, {"--port", "COM9", out});
        }
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(
            run.Err,
            QStringLiteral("qdstool: Не удалось записать файл «%1»: файл слишком велик\n").arg(out));
        QCOMPARE(FileBytes(out), QByteArray("previous content"));
        // One match is the old file itself; a second would be a half-written temporary file left
        // beside it.
        QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("kept.qds*")}, QDir::Files | QDir::Hidden).size(), 1);
#endif
    }
};

// Supplies main() with a QCoreApplication, so the tests need no display. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(QdsToolLinkTest)
#include "QdsToolLinkTest.moc"
