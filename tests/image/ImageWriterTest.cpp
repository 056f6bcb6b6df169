// Writing the channel tables as a receiver image: the bytes, the renumbering in the order shown,
// databases an image cannot hold, and round trips through the loader.

#include "Dmform.h"
#include "ImageBuilder.h"
#include "ImageError.h"
#include "TableRows.h"

#include <QtTest>

namespace {

// The result keeps its own length, so zero bytes inside or at the end of the pattern survive the
// comparison with an image.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Takes the tables by non-const reference because saving is not a pure read: WriteImage also sets
// N in the rows it writes. Tests that need the old N or the old order must read them before
// calling this.
QByteArray Write(TDM_QD_20& dm) {
    TMemoryStream stream;
    dm.WriteImage(stream);
    return ImageBuilder::BytesOf(stream);
}

// Loading replaces the rows already in the tables, so a test can write from a database and load
// the image back into the same one.
bool Load(TDM_QD_20& dm, const QByteArray& bytes) {
    TMemoryStream stream = ImageBuilder::StreamOf(bytes);
    return dm.LoadImage(stream);
}

// Offset of record i (0-based) in an image whose records are all of the given sizes in order.
QByteArray RecordAt(const QByteArray& image, int offset, int size) {
    // An image that is too short gives a shorter array here, so the comparison in the caller fails
    // instead of reading past the end.
    return image.mid(offset, size);
}

// The code is the key that a transponder's SatIndex refers to. It is passed in so that a test can
// make it differ from the row's position, which is what the image stores.
void AddSatellite(TDM_QD_20& dm, int code, const QByteArray& name) {
    AddRow(dm.SatelliteTable, {{"Code", code}, {"sat_name", name}});
}

// No Code is given, so the row gets the table's own: 0, 1, 2 in the order of adding. Channels
// added by these tests rely on that when they pass tpIdx.
void AddTransponder(TDM_QD_20& dm, int satIndex, int freq) {
    AddRow(dm.TransponderTable, {{"SatIndex", satIndex}, {"Freq", freq}, {"Symbol", 27500}});
}

// Here tpIdx is the Code of a transponder, not its row. ChTyp follows the video PID, 1 above zero
// and 0 otherwise, so passing 0 makes a row that the filter ChTyp=0 finds.
void AddChannel(TDM_QD_20& dm, int tpIdx, const QByteArray& name, int videoPid = 101) {
    AddRow(dm.ChannelTable,
           {{"tpIdx", tpIdx}, {"prog_name", name}, {"V_Pid", videoPid}, {"ChTyp", videoPid > 0 ? 1 : 0}});
}

// The written number of every record of a tag, in image order (satellite number, transponder's
// satellite number, or channel's transponder number).
QList<int> References(const QByteArray& image, char tag) {
    QList<int> out;
    // The header takes 5 bytes and the records follow it without gaps, so the walk starts here and
    // moves by the size that belongs to each tag. It needs a positive size for every tag it meets,
    // or it would not advance.
    int pos = 5;
    while (pos < image.size()) {
        const char t = image[pos];
        const int size = int(ImageFormat::RecordSizeForTag(std::uint8_t(t)));
        // Only channel records hold a two-byte reference, low byte first: 4B 00 gives 75. The
        // casts to unsigned matter because char may be signed, and then satellite number 255 would
        // come out as -1.
        if (t == tag)
            out << (t == 'P' ? std::uint8_t(image[pos + 2]) | (std::uint8_t(image[pos + 3]) << 8)
                             : std::uint8_t(image[pos + 2]));
        pos += size;
    }
    return out;
}

} // namespace

// Each test fills the three tables of a fresh TDM_QD_20 through the helpers above, saves them to a
// memory stream and checks the bytes, the tables after the save, or what the loader makes of the
// image. Two kinds of number must be kept apart: Code, SatIndex and tpIdx link rows inside the
// tables and stay as they are on saving, while the image holds positions counted from 0 in the
// order shown. N is that position counted from 1, and saving updates it.
class ImageWriterTest : public QObject {
    Q_OBJECT

private slots:
    void emptyDatabase();
    void recordBytes();
    void checksums();
    void satelliteSumOnTheSkipMark();
    void renumbersInTheOrderShown();
    void referencesToNoRowGiveZero();
    void sortedByFrequency();
    void sortedOnNDescending();
    void laterSaveRenumbersWhatChanged_data();
    void laterSaveRenumbersWhatChanged();
    void writesTheCurrentView();
    void codesBeyondAnyFixedMap();
    void refused_data();
    void refused();
    void largestImageWritten();
    void roundTrip();
};

void ImageWriterTest::emptyDatabase() {
    TDM_QD_20 dm;
    // With no records the image is the header alone: the count is 0 and the last byte is the sum
    // of the four before it, 0x54 + 0x03 = 0x57.
    QCOMPARE(Write(dm), Hex("5403000057"));
}

void ImageWriterTest::recordBytes() {
    TDM_QD_20 dm;
    // The fields get different values where possible, so that two swapped bytes in the record show
    // up. Values too wide for their field are included to pin down that they are cut, not refused.
    AddRow(dm.SatelliteTable, {{"LnbType", 2},
                               {"LnbPower", true},
                               {"diseqc10_tone", 0x0b},
                               {"diseqc10_pos", 3},
                               {"diseqc12_pos", 0x0c},
                               {"diseqc12", 0x0d},
                               {"skewonoff", 0x0e},
                               {"skewhdata", 0x0f},
                               {"skewvdata", 0x10},
                               {"DiSEqC11_Pos", 5},
                               {"switch_22k", 0x101}, // cut to its low byte
                               {"lnb_low", 70000},
                               {"lnb_high", 10600},
                               {"sat_name", Hex("cae0ede0eb")},
                               {"ModulateType", 2},
                               {"diseqc12_longitude1", 0x15},
                               {"diseqc12_longitude2", 0x16},
                               {"diseqc12_longitude3", 0x17},
                               {"diseqc12_longitude4", 0x18}});
    AddRow(dm.TransponderTable, {{"Freq", 11766},
                                 {"Symbol", 27500},
                                 {"H_V", 1},
                                 {"Fec", 3},
                                 {"Freq_offset", 4},
                                 {"network_name", QByteArray("Net")}});
    AddRow(dm.ChannelTable, {{"s_Id", 4660},
                             {"isCas", true},
                             {"V_Pid", 512},
                             {"Pcr_Pid", 513},
                             {"ProgType", 258},
                             {"A_Pid", 656 + 0x10000}, // cut to its low 16 bits
                             {"prog_name", QByteArray("\"News\"")}});
    const QByteArray image = Write(dm);
    // One record of each kind, in the order satellite, transponder, channel. The records therefore
    // start at 5, 5 + 42 = 47 and 47 + 31 = 78, the offsets used below.
    QCOMPARE(image.size(), 5 + 42 + 31 + 32);
    // The record count is stored high byte first (00 03), unlike the two-byte fields inside the
    // records. The header sum is 0x54 + 0x03 + 0x03 = 0x5A.
    QCOMPARE(image.left(5), Hex("540300035a"));
    // The second byte is the record size less 2: 0x28 is 40 for 42 bytes. Two-byte fields are low
    // byte first, so 70000 (0x11170) is cut to 0x1170 and stands as 70 11. Each byte of this name
    // is stored 0x10 lower than in the table, CA as BA, and the name is filled with zeros to 18
    // bytes.
    QByteArray sat = Hex("5328"
                         "00"
                         "02010b030c0d0e0f100501"
                         "7011"
                         "6829"
                         "bad0ddd0db"
                         "00000000000000000000000000"
                         "02"
                         "15161718"
                         "00");
    // The bytes before the checksum add up to 1624, and 1624 - 6 * 256 = 88 is what is stored.
    // That is not the skip mark 155, so the plain sum is the right expectation here.
    sat[41] = char(ByteSum(reinterpret_cast<const std::uint8_t*>(sat.constData()), 41));
    QCOMPARE(RecordAt(image, 5, 42), sat);
    // audio_name keeps the new channel's -26, written as its low byte 0xE6.
    QByteArray tp = Hex("481d"
                        "00"
                        "f62d"
                        "6c6b"
                        "01"
                        "03"
                        "04"
                        "4e6574"
                        "0000000000000000000000000000000000"
                        "00");
    // The checksum is the last of the 31 bytes, so it covers indexes 0 to 29. The network name
    // before it fills 20 bytes, three letters and 17 zeros.
    tp[30] = char(ByteSum(reinterpret_cast<const std::uint8_t*>(tp.constData()), 30));
    QCOMPARE(RecordAt(image, 47, 31), tp);
    // The transponder number takes two bytes here, where the other records have one. The quotes
    // are part of the field's text and are written as they stand (22); only loading strips them.
    // The name field is 15 bytes long.
    QByteArray ch = Hex("501e"
                        "0000"
                        "3412"
                        "01"
                        "e6"
                        "0002"
                        "0102"
                        "0201"
                        "9002"
                        "224e65777322"
                        "000000000000000000"
                        "00");
    ch[31] = char(ByteSum(reinterpret_cast<const std::uint8_t*>(ch.constData()), 31));
    QCOMPARE(RecordAt(image, 78, 32), ch);

    // Read back: the cut values stay cut, the quotes are gone, -26 comes back as 230.
    QVERIFY(Load(dm, image));
    // 70000 - 65536 = 4464, the low 16 bits that were written.
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "lnb_low"), 4464);
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "switch_22k"), 1);
    QCOMPARE(TextAt(dm.SatelliteTable, 0, "sat_name"), Hex("cae0ede0eb"));
    QCOMPARE(IntAt(dm.ChannelTable, 0, "audio_name"), 230);
    QCOMPARE(IntAt(dm.ChannelTable, 0, "A_Pid"), 656);
    QCOMPARE(TextAt(dm.ChannelTable, 0, "prog_name"), QByteArray("News"));
}

// Every record carries the sum of its bytes before the checksum.
void ImageWriterTest::checksums() {
    TDM_QD_20 dm;
    for (int i = 0; i < 5; ++i) {
        // The loop alternates video PIDs 0 and 1 and gives channels names with bytes above 127, so
        // the sums run over both channel types and over bytes that would be negative as signed
        // char.
        AddSatellite(dm, i, "Satellite " + QByteArray::number(i));
        AddTransponder(dm, i, 10700 + 37 * i);
        AddChannel(dm, i, "\xcf\xe5\xf0\xe2\xfb\xe9 " + QByteArray::number(i), i % 2);
    }
    const QByteArray image = Write(dm);
    int pos = 5;
    int records = 0;
    while (pos < image.size()) {
        const int size = int(ImageFormat::RecordSizeForTag(std::uint8_t(image[pos])));
        // A size of 0 would leave the loop standing still and make the checksum index -1, so the
        // test has to stop here first.
        QVERIFY(size > 0);
        const auto* r = reinterpret_cast<const std::uint8_t*>(image.constData() + pos);
        // The plain sum is expected for satellites too. If the names or fields above are changed
        // so that a satellite sums to 155, this comparison fails, because the writer then stores
        // 156.
        QCOMPARE(int(r[size - 1]), int(ByteSum(r, std::size_t(size - 1))));
        pos += size;
        ++records;
    }
    // Five rows in each of three tables. Together with the next check this shows that the record
    // sizes add up to exactly the end of the image.
    QCOMPARE(records, 15);
    QCOMPARE(pos, image.size());
}

// A satellite whose sum is the skip mark gets 156 instead, and is loaded like the others.
void ImageWriterTest::satelliteSumOnTheSkipMark() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "Skip?");
    AddSatellite(dm, 1, "Keep");
    // This first save only serves to learn the sum of the first satellite record, from which the
    // value that brings it to 155 is worked out.
    QByteArray image = Write(dm);
    const auto* r = reinterpret_cast<const std::uint8_t*>(image.constData() + 5);
    // Index 40 is diseqc12_longitude4, the last byte before the checksum. Its present value is
    // taken out so that the field can be set freely. The pointer belongs to this image and must
    // not be used once the image is replaced below.
    const int sum = ByteSum(r, 41) - r[40];
    dm.SatelliteTable.First();
    dm.SatelliteTable.Edit();
    // The mask brings a negative difference back into a byte. With a sum of 200, 155 - 200 = -45
    // becomes 211, and 200 + 211 = 411 is 155 in the low byte.
    dm.SatelliteTable.FieldByName("diseqc12_longitude4")->SetAsInteger((155 - sum) & 0xFF);
    dm.SatelliteTable.Post();
    image = Write(dm);
    // Confirms that the record really sums to the skip mark; without this the check for 156 could
    // be testing an ordinary record.
    QCOMPARE(int(ByteSum(reinterpret_cast<const std::uint8_t*>(image.constData() + 5), 41)), 155);
    QCOMPARE(int(std::uint8_t(image[5 + 41])), 156);
    QVERIFY(Load(dm, image));
    // Both rows must come back; a satellite lost as skipped would leave one.
    QCOMPARE(dm.SatelliteTable.RecordCount(), 2);
    QCOMPARE(TextAt(dm.SatelliteTable, 0, "sat_name"), QByteArray("Skip?"));
}

void ImageWriterTest::renumbersInTheOrderShown() {
    TDM_QD_20 dm;
    // The codes are neither in ascending order nor equal to the positions, so writing Code, or
    // sorting by it, would give other numbers than expected.
    AddSatellite(dm, 7, "Seven");
    AddSatellite(dm, 2, "Two");
    AddTransponder(dm, 2, 11000);
    AddChannel(dm, 0, "C");
    const QByteArray image = Write(dm);
    QCOMPARE(References(image, 'S'), (QList<int>{0, 1}));
    // SatIndex 2 means the satellite with Code 2, which stands second and is therefore number 1 in
    // the image.
    QCOMPARE(References(image, 'H'), (QList<int>{1}));
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "Code"), 7);
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "N"), 1);
    QCOMPARE(IntAt(dm.SatelliteTable, 1, "Code"), 2);
    QCOMPARE(IntAt(dm.SatelliteTable, 1, "N"), 2);
    // The table still holds the code. Only the image gets the position, so the links in the open
    // database go on working after a save.
    QCOMPARE(IntAt(dm.TransponderTable, 0, "SatIndex"), 2);
}

void ImageWriterTest::referencesToNoRowGiveZero() {
    TDM_QD_20 dm;
    AddSatellite(dm, 4, "Four");
    AddSatellite(dm, 5, "Five");
    // The valid references are made to point at the second row on purpose. Their expected number
    // is 1, which cannot be mistaken for the 0 written when no row matches.
    AddTransponder(dm, 5, 11000);
    AddTransponder(dm, 99, 12000);
    AddChannel(dm, 1, "Known");
    AddChannel(dm, 99, "Unknown");
    const QByteArray image = Write(dm);
    QCOMPARE(References(image, 'H'), (QList<int>{1, 0}));
    QCOMPARE(References(image, 'P'), (QList<int>{1, 0}));
    // The dangling reference is replaced in the image only; the table keeps 99.
    QCOMPARE(IntAt(dm.ChannelTable, 1, "tpIdx"), 99);
}

void ImageWriterTest::sortedByFrequency() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "S");
    AddTransponder(dm, 0, 12000); // Code 0
    AddTransponder(dm, 0, 11000); // Code 1
    AddTransponder(dm, 0, 11500); // Code 2
    AddChannel(dm, 0, "On 12000");
    AddChannel(dm, 1, "On 11000");
    AddChannel(dm, 2, "On 11500");
    dm.TransponderTable.SortFields = "Freq";
    dm.TransponderTable.SortDefault();
    const QByteArray image = Write(dm);
    // The order shown is 11000, 11500, 12000, that is codes 1, 2, 0. So the channel on code 0
    // refers to position 2, code 1 to 0 and code 2 to 1.
    QCOMPARE(References(image, 'P'), (QList<int>{2, 0, 1}));
    TMemTable& tp = dm.TransponderTable;
    QVERIFY(tp.Sorted());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(IntAt(tp, row, "N"), row + 1);
    QCOMPARE(IntAt(tp, 0, "Code"), 1);
    QVERIFY(Load(dm, image));
    QCOMPARE(IntAt(dm.TransponderTable, 0, "Freq"), 11000);
    // The first channel was on 12000 before the save and still is after loading, though that
    // transponder has moved from first to last place.
    QCOMPARE(TextAt(dm.ChannelTable, 0, "TpName"), QByteArray("12000,H,27500"));
}

// Renumbering a table sorted on N: every row is written once, N follows the order shown when the
// save began, and the rows stay where they stand until the next sort, so a second save writes the
// same bytes.
void ImageWriterTest::sortedOnNDescending() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "S");
    const int freqs[] = {10700, 10800, 10900, 11000, 11100};
    for (int f : freqs)
        AddTransponder(dm, 0, f);
    TMemTable& tp = dm.TransponderTable;
    tp.SortFields = "N";
    tp.SortDescending = true;
    tp.SortDefault();
    // The order has to be noted before the save, because the save rewrites N, the very field the
    // table is sorted on.
    QList<int> shown;
    for (int row = 0; row < tp.RecordCount(); ++row)
        shown << IntAt(tp, row, "Code");
    QCOMPARE(shown, (QList<int>{4, 3, 2, 1, 0}));

    const QByteArray image = Write(dm);
    QCOMPARE(image.size(), 5 + 42 + 5 * 31);
    for (int k = 0; k < 5; ++k) {
        const auto* r = reinterpret_cast<const std::uint8_t*>(image.constData() + 47 + 31 * k);
        // The frequency sits at offsets 3 and 4 of the record, low byte first: 11100 is 5C 2B. The
        // highest comes first, since the row added last is shown on top.
        QCOMPARE(r[3] | (r[4] << 8), freqs[4 - k]);
    }
    for (int row = 0; row < tp.RecordCount(); ++row) {
        const int code = IntAt(tp, row, "Code");
        // Code 4 was shown first and gets N 1, code 0 was last and gets N 5. Rows are looked up by
        // code, so the check does not depend on where they now stand.
        QCOMPARE(IntAt(tp, row, "N"), shown.indexOf(code) + 1);
    }
    QCOMPARE(Write(dm), image);
}

// A later save: a row added since the last one has another row's N, the others have the N that
// save gave them. Afterwards N is 1, 2, 3 ... in the order shown and written, sorted on N or not, and
// a save that follows writes the same bytes.
void ImageWriterTest::laterSaveRenumbersWhatChanged_data() {
    QTest::addColumn<bool>("sortedOnN");
    QTest::newRow("natural order") << false;
    QTest::newRow("sorted on N") << true;
}

void ImageWriterTest::laterSaveRenumbersWhatChanged() {
    QFETCH(bool, sortedOnN);
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "A");
    AddSatellite(dm, 1, "B");
    AddSatellite(dm, 2, "C");
    // Gives the three rows N 1, 2 and 3, so that the save under test starts from rows that are
    // already numbered.
    Write(dm);
    TMemTable& sat = dm.SatelliteTable;
    if (sortedOnN) {
        sat.SortFields = "N";
        sat.SortDefault();
    }
    // as a copied row comes: with the N of the row it was copied from
    AddRow(sat, {{"Code", 3}, {"sat_name", "D"}, {"N", 1}});

    const QByteArray image = Write(dm);
    // The order is read from the table after the save instead of being fixed in the test, because
    // the place of the added row may differ between the two data rows: when sorted, it shares N 1
    // with the first satellite.
    QList<QByteArray> shown;
    for (int row = 0; row < sat.RecordCount(); ++row) {
        QCOMPARE(IntAt(sat, row, "N"), row + 1);
        shown << TextAt(sat, row, "sat_name");
    }
    QCOMPARE(shown.size(), 4);
    // A separate database takes the image, so that the saved one stays untouched for the second
    // save at the end.
    TDM_QD_20 loaded;
    QVERIFY(Load(loaded, image));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(TextAt(loaded.SatelliteTable, row, "sat_name"), shown[row]);
    QCOMPARE(Write(dm), image);
}

void ImageWriterTest::writesTheCurrentView() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "S");
    AddTransponder(dm, 0, 11000);
    AddChannel(dm, 0, "TV", 101);
    AddChannel(dm, 0, "Radio", 0);
    AddChannel(dm, 0, "TV too", 102);
    // Leaves only the radio channel visible at the time of the save.
    dm.ChannelTable.SetFilter("ChTyp=0");
    const QByteArray image = Write(dm);
    // The count is 3, one satellite, one transponder and one channel, though the channel table
    // holds three rows.
    QCOMPARE(image.left(4), Hex("54030003"));
    // N counts the rows written; the hidden ones keep theirs.
    dm.ChannelTable.SetFilter("");
    // The radio channel was second and becomes N 1 as the only row written, while the hidden rows
    // keep 1 and 3. N is therefore not unique once the filter is gone.
    QCOMPARE(IntAt(dm.ChannelTable, 0, "N"), 1);
    QCOMPARE(IntAt(dm.ChannelTable, 1, "N"), 1);
    QCOMPARE(IntAt(dm.ChannelTable, 2, "N"), 3);
    QVERIFY(Load(dm, image));
    QCOMPARE(dm.ChannelTable.RecordCount(), 1);
    QCOMPARE(TextAt(dm.ChannelTable, 0, "prog_name"), QByteArray("Radio"));
}

// Codes grow with every added row; a row is written with its real position however large.
void ImageWriterTest::codesBeyondAnyFixedMap() {
    TDM_QD_20 dm;
    for (int i = 0; i < 100; ++i)
        AddSatellite(dm, 1000 + i * 37, "S" + QByteArray::number(i));
    for (int i = 0; i < 100; ++i)
        AddRow(dm.TransponderTable, {{"Code", 5000 + i * 101}, {"SatIndex", 1000 + ((i * 7) % 100) * 37}});
    // Code 12575 belongs to the transponder at position 75, and the expected reference is that
    // position.
    AddChannel(dm, 5000 + 75 * 101, "C75");
    AddChannel(dm, 5000 + 99 * 101, "C99");
    const QByteArray image = Write(dm);
    const QList<int> sats = References(image, 'H');
    for (int i = 0; i < 100; ++i)
        QCOMPARE(sats[i], (i * 7) % 100);
    QCOMPARE(References(image, 'P'), (QList<int>{75, 99}));
}

void ImageWriterTest::refused_data() {
    QTest::addColumn<int>("satellites");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("message");
    // One more than fits: a satellite number is a single byte, 0 to 255. There are no channels, so
    // only this limit is exceeded.
    QTest::newRow("257 satellites") << 257 << 0
                                    << QStringLiteral("The receiver holds at most 256 satellites; this list has 257. "
                                                      "Delete satellites before saving.");
    // One satellite and 65535 channels make 65536 records, one more than the two-byte count in the
    // header can express.
    QTest::newRow("65536 records") << 1 << 65535
                                   << QStringLiteral(
                                          "An image holds at most 65535 satellites, transponders and "
                                          "channels in all; this list has 65536. Delete rows before saving.");
}

// A database the image cannot hold is refused before anything is written.
void ImageWriterTest::refused() {
    QFETCH(int, satellites);
    QFETCH(int, channels);
    QFETCH(QString, message);
    TDM_QD_20 dm;
    for (int i = 0; i < satellites; ++i)
        AddSatellite(dm, i, "S");
    for (int i = 0; i < channels; ++i) {
        // The channels are posted with their default values, as only their number matters for the
        // limit.
        dm.ChannelTable.Append();
        dm.ChannelTable.Post();
    }
    dm.SatelliteTable.First();
    dm.SatelliteTable.Edit();
    // A marker for the check at the end: had the save begun to renumber before refusing, this
    // first row would have N 1.
    dm.SatelliteTable.FieldByName("N")->SetAsInteger(42);
    dm.SatelliteTable.Post();
    // The stream starts with content so that clearing it counts as a change too, not only writing
    // to it.
    TMemoryStream stream(std::vector<std::uint8_t>{'o', 'l', 'd'});
    try {
        dm.WriteImage(stream);
        // Reached only if nothing was thrown; it records the failure and leaves the test. Only
        // EImageError is caught, so the refusal must come as that type.
        QFAIL("the writer wrote a database no image can hold");
    } catch (const EImageError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(ImageBuilder::BytesOf(stream), QByteArray("old"));
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "N"), 42);
}

void ImageWriterTest::largestImageWritten() {
    TDM_QD_20 dm;
    // Codes fall from 255 to 0 while positions rise, so the first and last numbers checked below
    // can only be right if positions are written.
    for (int i = 0; i < 256; ++i)
        AddSatellite(dm, 255 - i, "S" + QByteArray::number(i));
    for (int i = 0; i < 65535 - 256; ++i) {
        dm.ChannelTable.Append();
        dm.ChannelTable.Post();
    }
    const QByteArray image = Write(dm);
    // The count is at its maximum, 65535. The header sum 0x54 + 0x03 + 0xFF + 0xFF = 0x255 keeps
    // only its low byte, 0x55.
    QCOMPARE(image.left(5), Hex("5403ffff55"));
    QCOMPARE(image.size(), 5 + 256 * 42 + (65535 - 256) * 32);
    const QList<int> numbers = References(image, 'S');
    QCOMPARE(numbers.first(), 0);
    QCOMPARE(numbers.last(), 255);
    QVERIFY(Load(dm, image));
    QCOMPARE(dm.SatelliteTable.RecordCount(), 256);
    QCOMPARE(dm.ChannelTable.RecordCount(), 65535 - 256);
}

// Written, loaded and written again: the same bytes; loaded, the same names, fields and links.
void ImageWriterTest::roundTrip() {
    ImageBuilder source;
    source.Satellite(5, "Astra 19.2E")
        .Satellite(3, Hex("b2e1e2e0e0")) // Cyrillic
        .Satellite(200, "Amos 4W", 0)
        .Transponder(3, 10992, 27500, 1, "\"Eutelsat\"")
        .Transponder(5, 11494, 22000, 0, "SES")
        .Transponder(200, 10722, 27500, 1)
        .Transponder(77, 12000, 1000, 2) // names no satellite
        .Channel(1, 28006, 101, "Das Erste")
        .Channel(0, 1501, 0, Hex("bfd5e0d2ebd920bad0ddd0db"), 1)
        .Channel(2, 7, 1, QByteArray(15, 'L'))
        .Channel(3, 8, 2, Hex("a4a6a7f4f6f7b0"))
        .Channel(40, 9, 3, "No transponder");
    // The source numbers its satellites 5, 3 and 200, and saving renumbers them 0, 1, 2. The first
    // save is therefore compared with the second one, not with the source bytes.
    TDM_QD_20 first;
    QVERIFY(Load(first, source.Bytes()));
    const QByteArray once = Write(first);
    TDM_QD_20 second;
    QVERIFY(Load(second, once));
    QCOMPARE(Write(second), once);

    // Code is left out because renumbering changes it, and the loop checks it on its own. The
    // transponder list leaves out SatIndex for the same reason and compares the satellite's name
    // instead.
    const char* satFields[] = {"sat_name", "LnbType",  "LnbPower",     "diseqc10_pos", "switch_22k",
                               "lnb_low",  "lnb_high", "ModulateType", "Used"};
    const char* tpFields[] = {"N", "Freq", "Symbol", "H_V", "network_name", "Name", "SatName", "Used"};
    const char* chFields[] = {"N",     "s_Id",  "isCas",     "V_Pid",  "Pcr_Pid",
                              "A_Pid", "ChTyp", "prog_name", "TpName", "tpIdx"};
    for (int row = 0; row < 3; ++row) {
        for (const char* f : satFields)
            QCOMPARE(ValueAt(second.SatelliteTable, row, f), ValueAt(first.SatelliteTable, row, f));
        QCOMPARE(IntAt(second.SatelliteTable, row, "Code"), row);
    }
    // The transponder that named no satellite now names satellite 0, the first one written.
    for (int row = 0; row < 4; ++row) {
        for (const char* f : tpFields) {
            // Row 3 named satellite 77, which does not exist, and was written with 0. Its
            // satellite name must differ between the two databases and is checked after the loop.
            if (row == 3 && QByteArray(f) == "SatName")
                continue;
            QCOMPARE(ValueAt(second.TransponderTable, row, f), ValueAt(first.TransponderTable, row, f));
        }
    }
    QCOMPARE(TextAt(second.TransponderTable, 3, "SatName"), QByteArray("Astra 19.2E"));
    // Stops before row 4, the channel on transponder 40, because its tpIdx changes to 0.
    for (int row = 0; row < 4; ++row) {
        for (const char* f : chFields)
            QCOMPARE(ValueAt(second.ChannelTable, row, f), ValueAt(first.ChannelTable, row, f));
    }
    // Row 3 is left out since its transponder is the one that gained a satellite; the channel
    // takes over that satellite's name, as the next check shows.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(ValueAt(second.ChannelTable, row, "SatName"), ValueAt(first.ChannelTable, row, "SatName"));
    QCOMPARE(TextAt(second.ChannelTable, 3, "SatName"), QByteArray("Astra 19.2E"));
    // The channel whose transponder did not exist now names transponder 0.
    QCOMPARE(IntAt(second.ChannelTable, 4, "tpIdx"), 0);
    // The source name has 15 letters, and 14 come back. The loop above found this row the same in
    // both databases, so the name was already 14 long after the first load and the later save took
    // nothing more away.
    QCOMPARE(TextAt(second.ChannelTable, 2, "prog_name"), QByteArray(14, 'L'));
}

QTEST_GUILESS_MAIN(ImageWriterTest)
#include "ImageWriterTest.moc"
