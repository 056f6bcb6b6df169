// The saved list's own rules, where no reader or writer test pins them: the record count in an
// image's header, which references a CSV file may hold, and where a channel lands when its
// transponder or satellite is missing.

#include "SavedList.h"
#include "ImageFormat.h"

#include <QtTest>

namespace {

// A list of satellites, then transponders (each on a satellite's Code), then one channel.
TSavedList ListOf(const QList<int>& satellites, const QList<int>& transponders,
                  const QList<int>& transponderSatellites = {}) {
    TSavedList list;
    for (int code : satellites)
        list.AddSatellite(code);
    for (int i = 0; i < transponders.size(); ++i)
        list.AddTransponder(transponders[i], i < transponderSatellites.size() ? transponderSatellites[i] : 0);
    return list;
}

} // namespace

class SavedListTest : public QObject {
    Q_OBJECT

private slots:
    void recordCount_data();
    void recordCount();
    void referenceAccepted_data();
    void referenceAccepted();
    void channelLands_data();
    void channelLands();
};

void SavedListTest::recordCount_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("none") << 0 << QByteArray::fromHex("5403000057");
    QTest::newRow("three") << 3 << QByteArray::fromHex("540300035a");
    QTest::newRow("255") << 255 << QByteArray::fromHex("540300ff56");
    QTest::newRow("high byte first") << 258 << QByteArray::fromHex("540301025a");
    QTest::newRow("the most a header holds") << 65535 << QByteArray::fromHex("5403ffff55");
}

// The header Save writes for a count, and the count read back from it, the upload's too.
void SavedListTest::recordCount() {
    QFETCH(int, records);
    QFETCH(QByteArray, header);
    std::uint8_t written[ImageFormat::HeaderSize] = {};
    WriteImageHeader(written, records);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(written), int(sizeof written)), header);
    QCOMPARE(ImageRecordCount(reinterpret_cast<const std::uint8_t*>(header.constData())), records);
}

void SavedListTest::referenceAccepted_data() {
    QTest::addColumn<QList<int>>("codes"); // of the table referred to
    QTest::addColumn<int>("reference");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a row's Code") << QList<int>{4, 7} << 7 << true;
    QTest::newRow("a Code no row has") << QList<int>{4, 7} << 5 << false;
    QTest::newRow("0 where no row has Code 0") << QList<int>{4, 7} << 0 << false;
    QTest::newRow("0 as a row's Code") << QList<int>{0} << 0 << true;
    QTest::newRow("0 in an empty table") << QList<int>{} << 0 << true;
    QTest::newRow("1 in an empty table") << QList<int>{} << 1 << false;
    QTest::newRow("-1 in an empty table") << QList<int>{} << -1 << false;
}

// A reference names a row of the table before, or is 0 when that table is empty: where Save
// points a missing reference. The same rule for a transponder's satellite and a channel's
// transponder.
void SavedListTest::referenceAccepted() {
    QFETCH(QList<int>, codes);
    QFETCH(int, reference);
    QFETCH(bool, accepted);
    QCOMPARE(ListOf(codes, {}).AcceptsSatelliteReference(reference), accepted);
    QCOMPARE(ListOf({1}, codes).AcceptsTransponderReference(reference), accepted);
}

void SavedListTest::channelLands_data() {
    QTest::addColumn<QList<int>>("satellites");
    QTest::addColumn<QList<int>>("transponders");
    QTest::addColumn<QList<int>>("transponderSatellites");
    QTest::addColumn<int>("tpIdx");
    QTest::addColumn<int>("transponder"); // its place, -1 for none
    QTest::addColumn<int>("satellite");   // its place, -1 for none
    QTest::newRow("named rows") << QList<int>{5, 6} << QList<int>{10, 11} << QList<int>{5, 6} << 11 << 1 << 1;
    QTest::newRow("a missing transponder: the first")
        << QList<int>{5, 6} << QList<int>{10, 11} << QList<int>{6, 5} << 99 << 0 << 1;
    QTest::newRow("a missing satellite: the first")
        << QList<int>{5, 6} << QList<int>{10, 11} << QList<int>{6, 99} << 11 << 1 << 0;
    QTest::newRow("no transponders") << QList<int>{5, 6} << QList<int>{} << QList<int>{} << 10 << -1 << 0;
    QTest::newRow("no satellites") << QList<int>{} << QList<int>{10} << QList<int>{5} << 10 << 0 << -1;
}

// A channel's transponder and satellite as the loaded list has them: a reference to a missing
// row lands on the first row, and only an empty table leaves the channel without one.
void SavedListTest::channelLands() {
    QFETCH(QList<int>, satellites);
    QFETCH(QList<int>, transponders);
    QFETCH(QList<int>, transponderSatellites);
    QFETCH(int, tpIdx);
    QFETCH(int, transponder);
    QFETCH(int, satellite);
    TSavedList list = ListOf(satellites, transponders, transponderSatellites);
    list.AddChannel(100, tpIdx, 101);
    QCOMPARE(list.ChannelTransponder(0), transponder);
    QCOMPARE(list.ChannelSatellite(0), satellite);
}

QTEST_APPLESS_MAIN(SavedListTest)
#include "SavedListTest.moc"
