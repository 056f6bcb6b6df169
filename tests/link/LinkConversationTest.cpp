// The download and upload conversations against a scripted receiver on a virtual clock:
// bytes on the wire, their pacing, messages, what is left open and what reaches the stream.

#include "RecordingUser.h"
#include "ScriptedReceiver.h"
#include "TestImages.h"
#include "VirtualClock.h"

#include <DownloadImage.h>
#include <EComPortError.h>
#include <UploadImage.h>
#include <WaitInput.h>

#include <QtTest>

using namespace TestImages;

namespace {

// The stream gets a copy, so a test can compare it afterwards with the bytes it was made from.
TMemoryStream StreamOf(const QByteArray& bytes) {
    return TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

QByteArray BytesOf(const TMemoryStream& stream) {
    // Takes the whole content from its start, whatever the stream's position, and leaves that
    // position alone.
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

// The message of a complete upload. UploadFailures also uses it to tell the one row that must end
// with "E" from the rows that must not.
const QString Success =
    QStringLiteral("1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) ");

} // namespace

// The tests set the receiver's replies first, then run a whole conversation in one call and look
// at what the port, the user and the stream recorded. Time is the virtual clock's, so pauses of
// seconds cost nothing and moments can be compared to the millisecond.
class LinkConversationTest : public QObject {
    Q_OBJECT

private slots:
    void WaitInputChecksEveryHalfSecond_data();
    void WaitInputChecksEveryHalfSecond();

    void DownloadFailures_data();
    void DownloadFailures();
    void DownloadSendsAndPaces();
    void DownloadGroupsRecordsByKind();
    void DownloadOfEmptyDatabaseIsHeaderAlone();
    void DownloadDropsUnknownReplyWithPendingInput();
    void DownloadHeaderCountsWhatArrived_data();
    void DownloadHeaderCountsWhatArrived();
    void DownloadStopsBeyondWhatAHeaderCounts_data();
    void DownloadStopsBeyondWhatAHeaderCounts();

    void UploadFailures_data();
    void UploadFailures();
    void UploadSendsFreshChecksumsBytewise();
    void UploadOfNoRecords();

    void ConversationsDrainBeforeClosing_data();
    void ConversationsDrainBeforeClosing();
    void PortLeftOpenIsClosedByNextConversation();
    void PortErrorsPassThrough();
};

// The rows pin down twenty checks, at 0, 500 and so on up to 9500 ms. After the last one the wait
// still runs its half second, which is why a failure takes 10000 ms.
void LinkConversationTest::WaitInputChecksEveryHalfSecond_data() {
    QTest::addColumn<int>("arriveAt");
    QTest::addColumn<int>("arriving");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("checks");

    QTest::newRow("already pending: no pause") << 0 << 6 << 6 << true << 0 << 1;
    QTest::newRow("more than asked") << 0 << 40 << 1 << true << 0 << 1;
    // Input from 1200 is missed by the checks at 0, 500 and 1000 and found by the fourth, at 1500.
    QTest::newRow("arrives between checks") << 1200 << 6 << 6 << true << 1500 << 4;
    QTest::newRow("arrives at the last check") << 9500 << 1 << 1 << true << 9500 << 20;
    // One millisecond late is too late: there is no check at 10000, though the wait lasts until
    // then.
    QTest::newRow("arrives after the last check") << 9501 << 1 << 1 << false << 10000 << 20;
    // One byte short counts as nothing, however long those bytes have been there.
    QTest::newRow("too few") << 0 << 108 << 109 << false << 10000 << 20;
    // An arrival time of -1 tells the test to deliver nothing.
    QTest::newRow("nothing") << -1 << 0 << 1 << false << 10000 << 20;
}

void LinkConversationTest::WaitInputChecksEveryHalfSecond() {
    QFETCH(int, arriveAt);
    QFETCH(int, arriving);
    QFETCH(int, asked);
    QFETCH(bool, result);
    QFETCH(int, elapsed);
    QFETCH(int, checks);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    port.Open();
    if (arriveAt >= 0)
        port.DeliverAt(arriveAt, QByteArray(arriving, 'x'));

    QCOMPARE(WaitInput(port, clock, asked), result);
    QCOMPARE(clock.Now(), qint64(elapsed));
    // The receiver notes the time of each look at its input, so both the number of looks and their
    // spacing can be checked.
    QCOMPARE(port.checks.size(), checks);
    for (int i = 0; i < port.checks.size(); ++i)
        QCOMPARE(port.checks.at(i), qint64(500 * i));
    // Waiting reads nothing.
    if (arriveAt >= 0 && arriveAt <= elapsed)
        QCOMPARE(port.InBufCount(), arriving);
}

// A fault is a word and its argument, which DownloadFailures turns into a change of the receiver's
// replies. The rows show the rule for the port: silence leaves it open, a wrong reply closes it.
void LinkConversationTest::DownloadFailures_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("leftOpen");
    QTest::addColumn<int>("progressMax");
    QTest::addColumn<int>("progressPosition");
    QTest::addColumn<int>("timeOutAfter"); // from the last byte sent to the message

    // Stands for a progress bar that the conversation hasn't set, as opposed to one set to 0.
    const int untouched = RecordingUser::Untouched;
    // 108 bytes are one too few. The last byte sent is the first "R", followed by its pause of 100
    // ms and then the full wait of 10 s.
    QTest::newRow("greeting too short") << "greeting 108"
                                        << "Time OUT !" << true << untouched << untouched << 100 + 10000;
    QTest::newRow("no greeting") << "greeting 0"
                                 << "Time OUT !" << true << untouched << untouched << 100 + 10000;
    // No pause follows the second "R", so only the 10 s count.
    QTest::newRow("ready reply too short") << "ready 5"
                                           << "Time OUT !" << true << untouched << untouched << 10000;
    // The bar's maximum is already 7, so the count is taken from the reply before the reply is
    // judged, and the position is put back to 0. The -1 means that the time isn't checked.
    QTest::newRow("ready refused") << "ready refused"
                                   << "Data Error !" << false << 7 << 0 << -1;
    // Two records have arrived, so the bar stays at 2. Each "N" is followed by a pause of 50 ms
    // before the wait begins.
    QTest::newRow("silent at record 3") << "silent 3"
                                        << "Time OUT !" << true << 7 << 2 << 50 + 10000;
    // A record that came in part doesn't move the bar: it stays at 1.
    QTest::newRow("record 2 cut short") << "cut 2"
                                        << "Time OUT !" << true << 7 << 1 << 50 + 10000;
}

void LinkConversationTest::DownloadFailures() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, leftOpen);
    QFETCH(int, progressMax);
    QFETCH(int, progressPosition);
    QFETCH(int, timeOutAfter);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    const QList<QByteArray> records = SmallRecords();
    for (const QByteArray& record : records)
        port.recordReplies.append(OnTheWire(record));
    port.Announce(int(records.size()));

    const QStringList words = fault.split(QLatin1Char(' '));
    // For a word such as "refused" this gives 0, which that branch doesn't use.
    const int n = words.value(1).toInt();
    // The branch for "ready refused" has to come before the one for "ready" with a number, or the
    // reply would be cut to 0 bytes and the fault would become silence. Records are counted from 1
    // here, hence the n - 1.
    if (words[0] == "greeting")
        port.greeting = QByteArray(n, 'g');
    else if (words[0] == "ready" && words[1] == "refused")
        port.readyReply[0] = 'X';
    else if (words[0] == "ready")
        port.readyReply.truncate(n);
    else if (words[0] == "silent")
        port.recordReplies[n - 1].clear();
    else if (words[0] == "cut")
        port.recordReplies[n - 1].truncate(20);

    TMemoryStream stream;
    QVERIFY(!DownloadImage(port, clock, user, stream));

    QCOMPARE(user.messages, QStringList{message});
    // Also holds for the faults at a record, where good records had arrived before: the stream is
    // filled only once the download is complete.
    QCOMPARE(stream.Size(), std::size_t(0));
    QCOMPARE(port.Connected(), leftOpen);
    QCOMPARE(user.progressMax, progressMax);
    QCOMPARE(user.progressPosition, progressPosition);
    // Measured from the last write, so the time spent on earlier records doesn't matter.
    if (timeOutAfter >= 0)
        QCOMPARE(clock.Now() - port.writes.last().at, qint64(timeOutAfter));
}

void LinkConversationTest::DownloadSendsAndPaces() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    // With replies there at once, the times of the writes show nothing but the conversation's own
    // pauses.
    port.replyDelayMs = 0;
    RecordingUser user;
    user.portName = QStringLiteral("COM12");
    port.greeting = QByteArray(300, 'g'); // longer than needed: all of it is dropped
    const QList<QByteArray> records = SmallRecords();
    for (const QByteArray& record : records)
        port.recordReplies.append(OnTheWire(record));
    port.Announce(int(records.size()));

    TMemoryStream stream;
    QVERIFY(DownloadImage(port, clock, user, stream));

    QVERIFY(user.messages.isEmpty());
    // The name is set before opening, old input is cleared after it, and the port is drained
    // before it is closed.
    QCOMPARE(port.calls, (QStringList{"SetPort:COM12", "Open", "ClearBuffer:1,1", "Drain", "Close"}));
    // One "N" for each record and one more, whose reply ends the download.
    QCOMPARE(port.AllWritten(), QByteArray("RR") + QByteArray(records.size() + 1, 'N'));
    // "R", 100 ms, "R", then "N" every 50 ms while each reply is there at the first look.
    QList<qint64> times;
    for (const auto& sent : port.writes)
        times.append(sent.at);
    // The first "N" shares the time 100 with the second "R", as nothing is waited for between
    // them. With 7 records the loop adds 100, 150 and so on up to 450.
    QList<qint64> expected{0, 100};
    for (int i = 0; i <= records.size(); ++i)
        expected.append(100 + 50 * i);
    QCOMPARE(times, expected);
    QCOMPARE(BytesOf(stream), Image(records));
    QCOMPARE(user.progressMax, int(records.size()));
    // The bar moves after each record, from 1 to 7, and goes back to 0 at the end. That last move
    // asks for no repaint, so there are 7 repaints for 8 positions.
    QCOMPARE(user.positions, (QList<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    QCOMPARE(user.repaints, int(records.size()));
}

void LinkConversationTest::DownloadGroupsRecordsByKind() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    // The records differ in their last bytes, some of them above 0x7F, so one that was altered or
    // mixed up with another would show in the image.
    const QByteArray s1 = Record('S', 10, char(0x9B)), s2 = Record('S', 20, 0);
    const QByteArray h1 = Record('H', 30, char(0x01));
    const QByteArray p1 = Record('P', 40, char(0xFF)), p2 = Record('P', 50, char(0x7F));
    // The kinds arrive mixed, so an image in plain order of arrival (S, P, H, S, P) would fail.
    port.recordReplies = {OnTheWire(s1), OnTheWire(p1), OnTheWire(h1), OnTheWire(s2), OnTheWire(p2)};
    port.Announce(5);

    TMemoryStream stream;
    DownloadImage(port, clock, user, stream);

    QVERIFY(user.messages.isEmpty());
    // Satellites, transponders, channels, each kind in arrival order; last bytes as received.
    QCOMPARE(BytesOf(stream), Image({s1, s2, h1, p1, p2}));
}

void LinkConversationTest::DownloadOfEmptyDatabaseIsHeaderAlone() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;

    TMemoryStream stream;
    QVERIFY(DownloadImage(port, clock, user, stream));

    QVERIFY(user.messages.isEmpty());
    // The length is given because the header holds zero bytes, at which a plain literal would end.
    QCOMPARE(BytesOf(stream), QByteArray("T\x03\x00\x00\x57", 5));
    QVERIFY(!port.Connected());
    QCOMPARE(user.progressPosition, 0);
}

void LinkConversationTest::DownloadDropsUnknownReplyWithPendingInput() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    const QByteArray s1 = Record('S', 1), h1 = Record('H', 2);
    // A stray byte followed by what looks like a whole record: all of it is dropped.
    port.recordReplies = {OnTheWire(s1), QByteArray("?") + OnTheWire(Record('P', 9)), OnTheWire(h1)};
    // Only the two good records are announced, though three replies are set.
    port.Announce(2);

    TMemoryStream stream;
    DownloadImage(port, clock, user, stream);

    QVERIFY(user.messages.isEmpty());
    QCOMPARE(BytesOf(stream), Image({s1, h1}));
    // The stray reply costs an "N" like any other: three replies and the end make four. It is not
    // asked for again.
    QCOMPARE(port.AllWritten(), QByteArray("RRNNNN"));
    // The dropped pass moves the bar too.
    QCOMPARE(user.positions, (QList<int>{1, 2, 3, 0}));
}

void LinkConversationTest::DownloadHeaderCountsWhatArrived_data() {
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("sent");

    // The announced number must not steer the loop: the download ends when the receiver does,
    // after 2 records of the 10 or after 3 where only 1 was announced.
    QTest::newRow("announces more") << 10 << 2;
    QTest::newRow("announces fewer") << 1 << 3;
    // 300 doesn't fit in one byte, so the count must be right in both of its bytes.
    QTest::newRow("announces 300") << 300 << 300;
}

void LinkConversationTest::DownloadHeaderCountsWhatArrived() {
    QFETCH(int, announced);
    QFETCH(int, sent);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    QList<QByteArray> records;
    for (int i = 0; i < sent; ++i) {
        records.append(Record('P', i));
        port.recordReplies.append(OnTheWire(records.last()));
    }
    port.Announce(announced);

    TMemoryStream stream;
    DownloadImage(port, clock, user, stream);

    // The bar goes by what was announced, the image's header by what came: Image counts the
    // records it is given.
    QCOMPARE(user.progressMax, announced);
    QCOMPARE(BytesOf(stream), Image(records));
}

// The rows stand on both sides of 65535, the largest number that two bytes can hold.
void LinkConversationTest::DownloadStopsBeyondWhatAHeaderCounts_data() {
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("result");

    QTest::newRow("65535 records: the most a header counts") << 65535 << true;
    QTest::newRow("65536 records") << 65536 << false;
    QTest::newRow("65536 records and more behind") << 70000 << false;
}

void LinkConversationTest::DownloadStopsBeyondWhatAHeaderCounts() {
    QFETCH(int, sent);
    QFETCH(bool, result);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    // With so many records a delay for each reply would only add virtual time; nothing here checks
    // times.
    port.replyDelayMs = 0;
    RecordingUser user;
    const QByteArray record = Record('P', 3);
    for (int i = 0; i < sent; ++i)
        port.recordReplies.append(OnTheWire(record));
    // The announced number is cut to 16 bits: 65536 becomes 0 and 70000 becomes 4464. The
    // conversation can't see from it that too much is coming and has to count for itself.
    port.Announce(sent & 0xFFFF);

    TMemoryStream stream;
    QCOMPARE(DownloadImage(port, clock, user, stream), result);

    if (result) {
        QVERIFY(user.messages.isEmpty());
        // Every record here is a channel, so the size is the header and 65535 records of one
        // length.
        QCOMPARE(stream.Size(), ImageFormat::HeaderSize + std::size_t(sent) * ImageFormat::ChannelRecordSize);
        QCOMPARE(BytesOf(stream).left(5), Header(0xFFFF));
    } else {
        // Refused like a wrong ready reply: the message, nothing written, the port closed.
        QCOMPARE(user.messages, QStringList{QString::fromUtf8(DownloadText::TooManyRecords)});
        QCOMPARE(stream.Size(), std::size_t(0));
        // The download gives up on the record that is one too many and asks for no more, so 70000
        // records on offer give the same bytes on the wire as 65536.
        QCOMPARE(port.AllWritten(), QByteArray("RR") + QByteArray(65536, 'N'));
    }
    QVERIFY(!port.Connected());
    // Both outcomes end the same way, with the port drained and then closed.
    QCOMPARE(port.calls.mid(port.calls.size() - 2), (QStringList{"Drain", "Close"}));
    QCOMPARE(user.progressPosition, 0);
}

// recordsSent counts the records that reached the receiver whole, so the one that is refused or
// not answered is included.
void LinkConversationTest::UploadFailures_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("leftOpen");
    QTest::addColumn<int>("progressMax");
    QTest::addColumn<int>("progressPosition");
    QTest::addColumn<int>("recordsSent");

    const int untouched = RecordingUser::Untouched;
    // The upload's limit isn't the download's: 107 bytes are too few here, where the download
    // already fails at 108.
    QTest::newRow("greeting too short") << "greeting 107"
                                        << "Time OUT1   !" << true << untouched << untouched << 0;
    QTest::newRow("no ready reply") << "ready silent"
                                    << "Time OUT2   !" << true << untouched << untouched << 0;
    // The "C" behind the "X" must not rescue the reply. The bar's maximum is still untouched, as
    // it is set later than this reply.
    QTest::newRow("ready refused") << "ready XC"
                                   << "Data Error 2!" << false << untouched << 0 << 0;
    // By now the maximum is set, but no record has been acknowledged, so the position isn't.
    QTest::newRow("no header reply") << "header silent"
                                     << "Time OUT4   !" << true << 7 << untouched << 0;
    QTest::newRow("header refused") << "header XN"
                                    << "Send Data Error2 !" << false << 7 << 0 << 0;
    // Records are counted from 0 in these faults, so this is the third. The bar shows the index of
    // the last one acknowledged, which is 1.
    QTest::newRow("no reply to record 3") << "record 2 silent"
                                          << "Time OUT3   !" << true << 7 << 1 << 3;
    // A refused record leaves the port open, unlike a refused ready or header reply, which closes
    // it.
    QTest::newRow("record 3 refused") << "record 2 X"
                                      << "Send Data Error1 !" << true << 7 << 1 << 3;
    // Only the first byte counts, so the "N" that would mean success is ignored.
    QTest::newRow("refusal with N behind") << "record 0 KN"
                                           << "Send Data Error1 !" << true << 7 << untouched << 1;
    // The fault in the image is met only when its turn comes: the two records before it have been
    // sent and acknowledged.
    QTest::newRow("unknown tag in the image") << "tag 2"
                                              << "Data Error 1 !" << true << 7 << 1 << 2;
    QTest::newRow("image ends inside a record") << "cut 2"
                                                << "Data Error 1 !" << true << 7 << 1 << 2;
    // All 7 records go out and the bar reaches index 6; the eighth, which the header promises,
    // isn't there.
    QTest::newRow("image ends before the count") << "count 9"
                                                 << "Data Error 1 !" << true << 9 << 6 << 7;
    // The greeting and ready reply may be in order, but with less than a header to send the bar is
    // never set and no record goes out.
    QTest::newRow("image shorter than its header") << "short 3"
                                                   << "Data Error 1 !" << true << untouched << untouched << 0;
    // The opposite case: a good first byte with others behind it is accepted, and the upload runs
    // to its end.
    QTest::newRow("replies judged by first byte") << "long acks" << Success << false << 7 << 0 << 7;
}

void LinkConversationTest::UploadFailures() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, leftOpen);
    QFETCH(int, progressMax);
    QFETCH(int, progressPosition);
    QFETCH(int, recordsSent);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    QList<QByteArray> records = SmallRecords();
    QByteArray image = Image(records);

    const QStringList words = fault.split(QLatin1Char(' '));
    const int n = words.value(1).toInt();
    if (words[0] == "greeting") {
        port.greeting = QByteArray(n, 'g');
    } else if (words[0] == "ready") {
        // An empty reply is how the script keeps the receiver silent.
        port.uploadReady = words[1] == "silent" ? QByteArray() : words[1].toLatin1();
    } else if (words[0] == "header") {
        port.headerReply = words[1] == "silent" ? QByteArray() : words[1].toLatin1();
    } else if (words[0] == "record") {
        port.recordAcks[n] = words[2] == "silent" ? QByteArray() : words[2].toLatin1();
    } else if (words[0] == "tag") {
        // The records are changed first and the image is built again from them, since the one made
        // above is already a copy.
        records[n][0] = 'Q';
        image = Image(records);
    } else if (words[0] == "cut") {
        // The header's 5 bytes, two whole records of 42 and the first 10 bytes of the third.
        image = Image(records).left(5 + 42 + 42 + 10);
    } else if (words[0] == "count") {
        // Puts a header with another count before the same records.
        image = Header(n) + Image(records).mid(5);
    } else if (words[0] == "short") {
        image.truncate(n);
    } else if (words[0] == "long") {
        // Each reply starts with the byte that means success, followed by bytes that would mean
        // something else or nothing.
        port.uploadReady = "Cxx";
        port.headerReply = "NX";
        for (int i = 0; i < records.size(); ++i)
            port.recordAcks[i] = "N?C";
    }

    TMemoryStream stream = StreamOf(image);
    UploadImage(port, clock, user, stream);

    QCOMPARE(user.messages, QStringList{message});
    QCOMPARE(port.Connected(), leftOpen);
    QCOMPARE(user.progressMax, progressMax);
    QCOMPARE(user.progressPosition, progressPosition);
    QCOMPARE(port.uploaded.size(), recordsSent);
    // Only whole records leave the PC, and "E" only after a whole upload.
    for (const QByteArray& sent : port.uploaded)
        QCOMPARE(sent.size(), qsizetype(ImageFormat::RecordSizeForTag(std::uint8_t(sent[0]))));
    // endAt stays negative until the receiver gets its "E", so this compares both ways: "E" after
    // a success and no "E" after a failure.
    QCOMPARE(port.endAt >= 0, message == Success);
    // The upload works out fresh checksums, but must not write them back into the stream.
    QCOMPARE(BytesOf(stream), image);
}

void LinkConversationTest::UploadSendsFreshChecksumsBytewise() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    port.replyDelayMs = 0;
    RecordingUser user;
    const QList<QByteArray> records = SmallRecords(); // every checksum byte is a stale 0xEE
    const QByteArray image = Image(records);
    TMemoryStream stream = StreamOf(image);
    stream.SetPosition(17); // read from the start whatever the position

    UploadImage(port, clock, user, stream);

    QCOMPARE(user.messages, QStringList{Success});
    QVERIFY(!port.Connected());
    // The upload shows the index of each acknowledged record, 0 to 6, where the download shows the
    // count, 1 to 7. Both end with 0.
    QCOMPARE(user.positions, (QList<int>{0, 1, 2, 3, 4, 5, 6, 0}));
    QCOMPARE(user.repaints, int(records.size()));
    QCOMPARE(BytesOf(stream), image);
    QCOMPARE(stream.Position(), stream.Size());

    // "W", "W", the header in one write, then every record byte in a write of its own.
    QCOMPARE(port.writes.at(0).bytes, QByteArray("W"));
    QCOMPARE(port.writes.at(1).bytes, QByteArray("W"));
    QCOMPARE(port.writes.at(2).bytes, image.left(5));
    QCOMPARE(port.uploadedHeader, image.left(5));
    // What must arrive is each record with its checksum computed anew, not the stale byte that the
    // image holds.
    QList<QByteArray> expected;
    for (const QByteArray& record : records)
        expected.append(WithChecksum(record));
    QCOMPARE(port.uploaded, expected);

    // Writes 0 to 2 are the two "W" and the header, so the first record byte is write 3.
    int w = 3;
    qint64 ackSeen = port.writes.at(2).at; // replies arrive at once
    for (const QByteArray& record : expected) {
        for (int i = 0; i < record.size(); ++i, ++w) {
            QCOMPARE(port.writes.at(w).bytes, record.mid(i, 1));
            // One byte every millisecond; the first right after the previous acknowledgement.
            QCOMPARE(port.writes.at(w).at, ackSeen + i);
        }
        // Each byte takes 1 ms and 30 ms pass before the reply is looked for. A record of 42 bytes
        // that starts at t has its last byte at t + 41, and the next record starts at t + 72.
        ackSeen += record.size() + 30;
    }
    QCOMPARE(port.writes.at(w).bytes, QByteArray("E"));
    // Nothing is written after the "E".
    QCOMPARE(port.writes.size(), w + 1);
    // A pause of 100 ms parts the last acknowledgement from the "E".
    QCOMPARE(port.endAt, ackSeen + 100);

    // A second upload of the same stream sends the same bytes.
    const QByteArray first = port.AllWritten();
    // The port keeps its record from one conversation to the next, so it has to be emptied for the
    // second upload to be seen alone.
    port.writes.clear();
    port.uploaded.clear();
    UploadImage(port, clock, user, stream);
    // The first upload left the stream at its end, so equal bytes show that the second went back
    // to the start. Times aren't compared, because the clock has moved on.
    QCOMPARE(port.AllWritten(), first);
}

void LinkConversationTest::UploadOfNoRecords() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    port.replyDelayMs = 0;
    RecordingUser user;
    TMemoryStream stream = StreamOf(Header(0));

    UploadImage(port, clock, user, stream);

    QCOMPARE(user.messages, QStringList{Success});
    // With a count of 0 the "E" follows the header directly.
    QCOMPARE(port.AllWritten(), QByteArray("WW") + Header(0) + "E");
    // The 100 ms before the "E" are kept even with no record sent, counted here from the header's
    // write.
    QCOMPARE(port.endAt - port.writes.at(2).at, qint64(100));
    QCOMPARE(user.progressMax, 0);
    // The only move of the bar is the reset at the end.
    QCOMPARE(user.positions, QList<int>{0});
}

// These rows are the endings that close the port. Those that leave it open, such as a time out,
// have no place here.
void LinkConversationTest::ConversationsDrainBeforeClosing_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("download") << false << QString() << QString();
    QTest::newRow("download, ready refused") << false << "ready"
                                             << "Data Error !";
    QTest::newRow("upload") << true << QString() << Success;
    QTest::newRow("upload, ready refused") << true << "ready"
                                           << "Data Error 2!";
    QTest::newRow("upload, header refused") << true << "header"
                                            << "Send Data Error2 !";
}

// Closing puts the device's earlier line settings back at once: whatever the conversation wrote
// last (the upload's "E") must have left the device first.
void LinkConversationTest::ConversationsDrainBeforeClosing() {
    QFETCH(bool, upload);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    port.recordReplies = {OnTheWire(Record('S', 1)), OnTheWire(Record('P', 2))};
    // The fault is set for both directions at once, as the download reads readyReply and the
    // upload uploadReady; the one not in use does no harm.
    if (fault == "ready") {
        port.readyReply[0] = 'X';
        port.uploadReady = "X";
    } else if (fault == "header") {
        port.headerReply = "X";
    }
    TMemoryStream stream = upload ? StreamOf(Image(SmallRecords())) : TMemoryStream();

    if (upload)
        UploadImage(port, clock, user, stream);
    else
        DownloadImage(port, clock, user, stream);

    QCOMPARE(user.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(port.calls.mid(port.calls.size() - 2), (QStringList{"Drain", "Close"}));
    // A second drain elsewhere would also hold up the conversation, so exactly one is allowed.
    QCOMPARE(port.calls.count(QStringLiteral("Drain")), 1);
    // The drain came after the last write.
    QCOMPARE(port.drains, QList<int>{int(port.writes.size())});
    // Only a complete upload ends with "E"; after a refusal the last write is an earlier one.
    if (upload && fault.isEmpty())
        QCOMPARE(port.writes.last().bytes, QByteArray("E"));
}

void LinkConversationTest::PortLeftOpenIsClosedByNextConversation() {
    VirtualClock clock;
    ScriptedReceiver port(clock);
    RecordingUser user;
    // The first record arrives, the second reply is empty: the download times out and leaves the
    // port open, which is the state this test needs.
    port.recordReplies = {OnTheWire(Record('S', 1)), QByteArray()};
    TMemoryStream stream;
    DownloadImage(port, clock, user, stream);
    QCOMPARE(user.messages, QStringList{"Time OUT !"});
    QVERIFY(port.Connected());
    QCOMPARE(user.progressPosition, 1);

    // Forgets the calls of the download, so that the list below holds the upload's alone.
    port.calls.clear();
    user.portName = QStringLiteral("/dev/ttyUSB0");
    TMemoryStream image = StreamOf(Image({Record('S', 1)}));
    UploadImage(port, clock, user, image);

    // The leading "Close" belongs to the port left open. It must come before SetPort, since the
    // next conversation may use another port, as it does here.
    QCOMPARE(port.calls, (QStringList{"Close", "SetPort:/dev/ttyUSB0", "Open", "ClearBuffer:1,1", "Drain", "Close"}));
    QCOMPARE(user.messages.last(), Success);
    QCOMPARE(user.progressPosition, 0);
}

void LinkConversationTest::PortErrorsPassThrough() {
    const QString busy = QStringLiteral("Порт занят другой программой");
    // Both conversations must treat the error alike, so each gets a new clock, port and user.
    for (bool upload : {false, true}) {
        VirtualClock clock;
        ScriptedReceiver port(clock);
        port.openError = busy;
        RecordingUser user;
        TMemoryStream stream = upload ? StreamOf(Image(SmallRecords())) : TMemoryStream();
        // Taken before the call: an upload's stream isn't empty, so its size can't simply be
        // compared with 0.
        const std::size_t size = stream.Size();
        try {
            if (upload)
                UploadImage(port, clock, user, stream);
            else
                DownloadImage(port, clock, user, stream);
            // Reached only if no exception came. QFAIL leaves the test function, so the other
            // direction isn't tried after that.
            QFAIL("the port error was swallowed");
        } catch (const EComPortError& error) {
            QCOMPARE(error.Text(), busy);
        }
        // The error goes to the caller alone. Had the conversation shown a message as well, the
        // user would be told twice.
        QVERIFY(user.messages.isEmpty());
        QCOMPARE(stream.Size(), size);
        // Opening failed, so not even the first "R" or "W" may have been written.
        QVERIFY(port.writes.isEmpty());
    }
}

// Runs without an application object: these tests need no event loop, because their time comes
// from the virtual clock.
QTEST_APPLESS_MAIN(LinkConversationTest)
#include "LinkConversationTest.moc"
