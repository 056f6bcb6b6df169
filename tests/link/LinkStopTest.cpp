// Stopping a conversation on request, against the scripted receiver on a virtual clock: the stop
// is honoured at the next pause or wait of every phase, or as the pause it came in ends, the port
// is drained and closed, nothing reaches the stream; the real clock's long pauses end on the request; and the time left
// that the progress shows, from the protocol's own pacing.

#include "RecordingUser.h"
#include "ScriptedReceiver.h"
#include "TestImages.h"
#include "VirtualClock.h"

#include <DownloadImage.h>
#include <ImageFormat.h>
#include <SystemClock.h>
#include <TimeLeft.h>
#include <UploadImage.h>
#include <WaitInput.h>

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace TestImages;

class LinkStopTest : public QObject {
    Q_OBJECT

private slots:
    void StopInEachPhase_data();
    void StopInEachPhase();
    void StopDuringAPause_data();
    void StopDuringAPause();
    void StopBeforeTheStartTouchesNothing_data();
    void StopBeforeTheStartTouchesNothing();
    void StopWithoutPortLeftOpen();
    void RealClockPauseEndsOnTheRequest();
    void TimeLeft_data();
    void TimeLeft();
};

void LinkStopTest::StopInEachPhase_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("stopAfterBytes"); // the stop is requested once this many bytes are written

    // Each noticed by the pause or wait that follows: after the greeting request, waiting for the
    // ready reply or the header's acknowledgement, after a record request, after a record's byte.
    const int header = 2 + int(ImageFormat::HeaderSize);
    QTest::newRow("download, greeting") << false << 1;
    QTest::newRow("download, ready exchange") << false << 2;
    QTest::newRow("download, records") << false << 5;
    QTest::newRow("upload, greeting") << true << 1;
    QTest::newRow("upload, header") << true << header;
    QTest::newRow("upload, inside a record") << true << header + 50;
    QTest::newRow("upload, after the last record") << true << -1;
}

void LinkStopTest::StopInEachPhase() {
    QFETCH(bool, upload);
    QFETCH(int, stopAfterBytes);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    TStopRequest stop;
    const QList<QByteArray> records = SmallRecords();
    for (const QByteArray& record : records)
        port.recordReplies.append(OnTheWire(record));
    port.Announce(int(records.size()));
    const QByteArray image = Image(records);
    int writesAtStop = -1;
    port.onWrite = [&](const QByteArray& written) {
        const int lastRecordEnd = int(image.size()) + 2; // "WW", then the image's bytes
        if (writesAtStop < 0 && written.size() == (stopAfterBytes < 0 ? lastRecordEnd : stopAfterBytes)) {
            writesAtStop = int(port.writes.size());
            stop.Request();
        }
    };

    TMemoryStream stream(upload ? std::vector<std::uint8_t>(image.begin(), image.end()) : std::vector<std::uint8_t>());
    const std::size_t sizeBefore = stream.Size();
    bool stopped = false;
    try {
        if (upload)
            UploadImage(port, clock, user, stream, stop);
        else
            DownloadImage(port, clock, user, stream, stop);
    } catch (const ELinkStopped&) {
        stopped = true;
    }

    QVERIFY(stopped);
    QVERIFY(writesAtStop > 0);
    // Nothing more went out after the request, and no time passed: the next pause ended it.
    QCOMPARE(int(port.writes.size()), writesAtStop);
    QCOMPARE(clock.Now() - port.writes.last().at, qint64(0));
    QCOMPARE(port.endAt, qint64(-1));
    // Drained, closed (its earlier settings back), the bar at 0, no message.
    QCOMPARE(port.calls.mid(port.calls.size() - 2), (QStringList{"Drain", "Close"}));
    QCOMPARE(port.drains, QList<int>{writesAtStop});
    QVERIFY(!port.Connected());
    QCOMPARE(user.progressPosition, 0);
    QCOMPARE(user.messages, QStringList());
    QCOMPARE(stream.Size(), sizeBefore);
}

namespace {

// A virtual clock that runs a hook at the end of each pause, as the time passes: a stop pressed
// in the middle of a pause rather than at a write.
class HookedClock : public VirtualClock {
public:
    std::function<void(int ms)> onPause;
    void Pause(int ms) override {
        VirtualClock::Pause(ms);
        if (onPause)
            onPause(ms);
    }
};

} // namespace

void LinkStopTest::StopDuringAPause_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("afterBytes"); // the stop comes in the first pause of pauseMs after this many bytes
    QTest::addColumn<int>("pauseMs");

    const int header = 2 + int(ImageFormat::HeaderSize);
    QTest::newRow("download, after the greeting request") << false << 1 << DownloadTiming::AfterGreetingRequestMs;
    QTest::newRow("download, waiting for the ready reply") << false << 2 << LinkTiming::WaitStepMs;
    QTest::newRow("download, after a record request") << false << 5 << DownloadTiming::AfterRecordRequestMs;
    QTest::newRow("upload, waiting for the greeting") << true << 1 << LinkTiming::WaitStepMs;
    QTest::newRow("upload, waiting for the header's answer") << true << header << LinkTiming::WaitStepMs;
    QTest::newRow("upload, after a record's byte") << true << header + 50 << UploadTiming::AfterRecordByteMs;
    QTest::newRow("upload, before the end") << true << -1 << UploadTiming::BeforeEndMs;
}

// A stop requested while a pause runs is seen as that pause ends: no further byte, no further
// "N", no further record read, no "E" and no more time.
void LinkStopTest::StopDuringAPause() {
    QFETCH(bool, upload);
    QFETCH(int, afterBytes);
    QFETCH(int, pauseMs);

    HookedClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    TStopRequest stop;
    const QList<QByteArray> records = SmallRecords();
    for (const QByteArray& record : records)
        port.recordReplies.append(OnTheWire(record));
    port.Announce(int(records.size()));
    const QByteArray image = Image(records);
    const int lastRecordEnd = int(image.size()) + 2; // "WW", then the image's bytes
    bool armed = false;
    int writesAtStop = -1;
    qint64 stoppedAt = -1;
    QList<int> positionsAtStop;
    port.onWrite = [&](const QByteArray& written) {
        if (written.size() == (afterBytes < 0 ? lastRecordEnd : afterBytes))
            armed = true;
    };
    clock.onPause = [&](int ms) {
        if (!armed || ms != pauseMs || stop.Requested())
            return;
        writesAtStop = int(port.writes.size());
        stoppedAt = clock.Now();
        positionsAtStop = user.positions;
        stop.Request();
    };

    TMemoryStream stream(upload ? std::vector<std::uint8_t>(image.begin(), image.end()) : std::vector<std::uint8_t>());
    const std::size_t sizeBefore = stream.Size();
    bool stopped = false;
    try {
        if (upload)
            UploadImage(port, clock, user, stream, stop);
        else
            DownloadImage(port, clock, user, stream, stop);
    } catch (const ELinkStopped&) {
        stopped = true;
    }

    QVERIFY(stopped);
    QVERIFY(writesAtStop > 0);
    QCOMPARE(int(port.writes.size()), writesAtStop);
    QCOMPARE(clock.Now(), stoppedAt);
    QCOMPARE(port.endAt, qint64(-1));
    // No record more counted on the bar: it only went back to 0.
    QCOMPARE(user.positions, positionsAtStop + QList<int>{0});
    QCOMPARE(port.drains, QList<int>{writesAtStop});
    QVERIFY(!port.Connected());
    QCOMPARE(user.messages, QStringList());
    QCOMPARE(stream.Size(), sizeBefore);
}

void LinkStopTest::StopBeforeTheStartTouchesNothing_data() {
    QTest::addColumn<bool>("upload");
    QTest::newRow("download") << false;
    QTest::newRow("upload") << true;
}

void LinkStopTest::StopBeforeTheStartTouchesNothing() {
    QFETCH(bool, upload);
    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    TStopRequest stop;
    stop.Request();
    const QByteArray image = Image(SmallRecords());
    TMemoryStream stream(upload ? std::vector<std::uint8_t>(image.begin(), image.end()) : std::vector<std::uint8_t>());

    if (upload)
        QVERIFY_THROWS_EXCEPTION(ELinkStopped, UploadImage(port, clock, user, stream, stop));
    else
        QVERIFY_THROWS_EXCEPTION(ELinkStopped, DownloadImage(port, clock, user, stream, stop));

    QCOMPARE(port.calls, QStringList());
    QCOMPARE(clock.Now(), qint64(0));
    QCOMPARE(user.progressPosition, int(RecordingUser::Untouched));
}

// A port an earlier time-out left open is closed by the stopped conversation's own opening, as by
// any other; the stop then closes the one it opened.
void LinkStopTest::StopWithoutPortLeftOpen() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    port.greeting.clear();
    TMemoryStream first;
    QVERIFY(!DownloadImage(port, clock, user, first));
    QVERIFY(port.Connected()); // the time-out left it open
    TStopRequest stop;
    port.onWrite = [&stop](const QByteArray&) { stop.Request(); };

    TMemoryStream second;
    QVERIFY_THROWS_EXCEPTION(ELinkStopped, DownloadImage(port, clock, user, second, stop));

    QVERIFY(!port.Connected());
    QCOMPARE(port.calls.count(QStringLiteral("Open")), 2);
    QCOMPARE(port.calls.last(), QStringLiteral("Close"));
}

// The real clock waits on the request instead of sleeping blind: a pause of a minute asked to
// stop ends long before.
void LinkStopTest::RealClockPauseEndsOnTheRequest() {
    TStopRequest stop;
    std::atomic<bool> ended{false};
    std::thread conversation([&] {
        SystemClock clock;
        clock.PauseOrStop(60000, stop);
        ended = true;
    });
    stop.Request();
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 20000);
    conversation.join();
    QVERIFY(stop.WaitFor(60000)); // already requested: no wait at all
}

void LinkStopTest::TimeLeft_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("doneAtStart");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("expectedMs");

    // 50 ms per record, as a download paces itself.
    QTest::newRow("nothing done yet") << 100 << 0 << 0 << 0 << 5000;
    QTest::newRow("at the protocol's pace") << 100 << 0 << 40 << 2000 << 3000;
    QTest::newRow("faster than the pace is not believed") << 100 << 0 << 40 << 1000 << 3000;
    QTest::newRow("twice as slow") << 100 << 0 << 40 << 4000 << 6000;
    QTest::newRow("counted from the start of the records") << 100 << 10 << 50 << 4000 << 5000;
    QTest::newRow("more than announced") << 10 << 0 << 12 << 600 << 0;
    QTest::newRow("empty list") << 0 << 0 << 0 << 0 << 0;
}

void LinkStopTest::TimeLeft() {
    QFETCH(int, total);
    QFETCH(int, doneAtStart);
    QFETCH(int, done);
    QFETCH(int, elapsedMs);
    QFETCH(int, expectedMs);
    TTimeLeft left(DownloadTiming::PacingPerRecordMs);
    QCOMPARE(left.EstimateMs(0, 0), -1LL);
    left.Start(total, doneAtStart, 1000);
    QCOMPARE(left.EstimateMs(done, 1000 + elapsedMs), (long long)expectedMs);
}

QTEST_GUILESS_MAIN(LinkStopTest)
#include "LinkStopTest.moc"
