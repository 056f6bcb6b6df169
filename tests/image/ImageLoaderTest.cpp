// Loading receiver images into the channel tables: accepted images, every way an image is
// rejected, the links between the tables and the used marks.

#include "Dmform.h"
#include "ImageBuilder.h"
#include "ImageOpen.h"
#include "TableRows.h"

#include <QDir>
#include <QtTest>

namespace {

// Two digits make one byte. QByteArray::fromHex skips characters that are not hex digits, so a
// typing slip shortens the record instead of failing.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Receiver encoding of "Канал".
const QByteArray ReceiverKanal = Hex("bad0ddd0db");
// The same word in the code page the tables hold, each letter 0x10 above its receiver code.
const QByteArray WindowsKanal = Hex("cae0ede0eb");

// S 7, H on 7, P on transponder 0: every byte of each record distinct where it can be.
ImageBuilder FieldImage() {
    // Two-byte numbers inside records stand low byte first, unlike the count in the header: "f0d2"
    // is 0xD2F0, or 54000. The length byte 0x28 counts the 40 bytes after it, checksum included,
    // so the whole record is 42 bytes.
    QByteArray s = Hex("5328"                                 // tag, length
                       "07020b0b030c0d0e0f100501"             // number, LnbType, power 0x0b, tone 0x0b ... k22 1
                       "f0d26829"                             // lnb_low 54000, lnb_high 10600
                       "417374726100000000000000000000000000" // "Astra"
                       "02"                                   // ModulateType
                       "15161718"                             // longitudes
                       "00");
    s[4] = 2; // LNB power 2 reads as on
    // Length 0x1d is 29, giving 31 bytes in all. The frequency "f62d" is 0x2DF6, or 11766, and the
    // symbol rate "6c6b" is 0x6B6C, or 27500.
    QByteArray h = Hex("481d"
                       "07"                                       // satellite number
                       "f62d"                                     // 11766
                       "6c6b"                                     // 27500
                       "01"                                       // V
                       "03"                                       // Fec
                       "04"                                       // Freq_offset
                       "4e65740000000000000000000000000000000000" // "Net"
                       "00");
    // Length 0x1e is 30, giving 32 bytes in all. Neighbouring fields hold different values, so one
    // read from the wrong offset or with its bytes swapped gives a number that fields() will not
    // accept.
    QByteArray p = Hex("501e"
                       "0000"                           // transponder 0
                       "3412"                           // service id 4660
                       "07"                             // scrambled 7 reads as yes
                       "e6"                             // audio_name 230
                       "0002"                           // V_Pid 512
                       "0102"                           // Pcr_Pid 513
                       "0201"                           // ProgType 258
                       "9002"                           // A_Pid 656
                       "bad0ddd0db00000000000000000000" // "Канал"
                       "00");
    ImageBuilder image;
    using namespace ImageFormat;
    // The values set here are those already in the bytes above. They must stay in step: the
    // channel names transponder 0, which names satellite 7, and the name and Used checks depend on
    // that chain.
    image.Raw(s).Set(SatelliteFields, "Code", 7);
    image.Raw(h).Set(TransponderFields, "SatIndex", 7);
    image.Raw(p).Set(ChannelFields, "tpIdx", 0);
    return image;
}

// Calls the loader alone, without the reset and attach that a caller does around it, so the tests
// see exactly the state LoadImage leaves behind, after a refusal too.
bool Load(TDM_QD_20& dm, const QByteArray& bytes) {
    TMemoryStream stream = ImageBuilder::StreamOf(bytes);
    return dm.LoadImage(stream);
}

} // namespace

// Each test, and each data row, makes its own data module, so what one image leaves behind reaches
// another only where a test loads two images into the same module on purpose.
class ImageLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void emptyImage();
    void rejected_data();
    void rejected();
    void duplicateSatelliteNumber();
    void headerVersionAndSumIgnored();
    void linksAndUsedMarks();
    void satelliteNumbersBecomeCodes();
    void skipMarkedSatelliteCounts();
    void skipMarkedSatelliteIsNoDuplicate_data();
    void skipMarkedSatelliteIsNoDuplicate();
    void fields_data();
    void fields();
    void names_data();
    void names();
    void recordsPastTheCountIgnored();
    void channelBeforeItsTransponder();
    void moreThanTenThousandTransponders();
    void usedMarksMatchASearchOfTheChannels();
    void readsFromTheStart();
    void replacesSortedFilteredTables();
    void refusedOpenLeavesTheDatabase_data();
    void refusedOpenLeavesTheDatabase();
};

void ImageLoaderTest::emptyImage() {
    TDM_QD_20 dm;
    // The five bytes are the tag, 3, a count of zero in two bytes, and 0x57, the sum of the first
    // four.
    QVERIFY(Load(dm, Hex("5403000057")));
    QCOMPARE(dm.SatelliteTable.RecordCount(), 0);
    QCOMPARE(dm.TransponderTable.RecordCount(), 0);
    QCOMPARE(dm.ChannelTable.RecordCount(), 0);
    // After a successful load the views are back without any call from here; after a refusal the
    // caller has to attach them.
    QVERIFY(ViewsAttached(dm));
}

// The three counts are the rows already in the tables when the loader stops, since records are
// added as they are read and a refusal does not take them out again.
void ImageLoaderTest::rejected_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("satellites");
    QTest::addColumn<int>("transponders");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("reason");

    const QString endOfImage = QStringLiteral("expected, found the end of the image");
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0
                           << QStringLiteral("byte 0: the header tag 'T' expected, found an empty image");
    QTest::newRow("T alone") << QByteArray("T") << 0 << 0 << 0
                             << QStringLiteral("byte 1: the rest of the 5-byte header ") + endOfImage;
    QTest::newRow("wrong first byte") << Hex("5803000057") << 0 << 0 << 0
                                      << QStringLiteral("byte 0: the header tag 'T' expected, found 0x58");
    QTest::newRow("lower-case t") << Hex("7403000057") << 0 << 0 << 0
                                  << QStringLiteral("byte 0: the header tag 'T' expected, found 0x74");

    // Every cut of a valid image: only whole records become rows.
    ImageBuilder base;
    // One satellite, one transponder and two channels: 5 + 42 + 31 + 32 + 32 = 142 bytes.
    base.Satellite(1).Transponder(1).Channel(0).Channel(0);
    const QByteArray whole = base.Bytes();
    // Entry 0 is the end of the header and entry n the end of record n, which is also where record
    // n + 1 begins. The kinds below are indexed by the number of whole records, so they name the
    // record that was cut.
    const int ends[] = {5, 47, 78, 110, 142};
    const char* const kinds[] = {"satellite record of 42", "transponder record of 31", "channel record of 32",
                                 "channel record of 32"};
    // Stops one byte short of the full length, because the uncut image loads.
    for (int length = 0; length < whole.size(); ++length) {
        int complete = 0;
        // Counts the records that fit whole. At length 60, 47 fits and 78 does not, so one is
        // complete and the reason is: byte 47, a transponder record of 31 bytes, found the end
        // after 13. The test against 4 keeps the index inside the array.
        while (complete < 4 && ends[complete + 1] <= length)
            ++complete;
        QString reason;
        if (length == 0)
            reason = QStringLiteral("byte 0: the header tag 'T' expected, found an empty image");
        else if (length < 5)
            reason = QStringLiteral("byte %1: the rest of the 5-byte header ").arg(length) + endOfImage;
        else if (length == ends[complete])
            reason = QStringLiteral("byte %1: record %2 of the 4 the header counts ").arg(length).arg(complete + 1) +
                     endOfImage;
        else
            reason = QStringLiteral("byte %1: a %2 bytes expected, found the end of the image after %3")
                         .arg(ends[complete])
                         .arg(QLatin1String(kinds[complete]))
                         .arg(length - ends[complete]);
        // The first two whole records are the satellite and the transponder, so channels are what
        // exceeds two; qMax keeps shorter cuts from giving a negative number.
        QTest::addRow("cut at %d", length) << whole.left(length) << (complete >= 1 ? 1 : 0) << (complete >= 2 ? 1 : 0)
                                           << qMax(0, complete - 2) << reason;
    }
    QTest::newRow("count larger than the records")
        << base.Bytes(5) << 1 << 1 << 2
        << QStringLiteral("byte 142: record 5 of the 5 the header counts ") + endOfImage;
    // The largest count two bytes can hold is not refused in advance: the four records are read,
    // and the refusal comes where the fifth should begin.
    QTest::newRow("count 65535, four records")
        << base.Bytes(0xFFFF) << 1 << 1 << 2
        << QStringLiteral("byte 142: record 5 of the 65535 the header counts ") + endOfImage;

    ImageBuilder lowerTag;
    // Tag changes the record added last, so satellite 2 gets the lower-case tag. It begins at 5 +
    // 42 = 47, and satellite 1 is already a row by then.
    lowerTag.Satellite(1).Satellite(2).Tag('s').Transponder(1);
    QTest::newRow("device tag in an image")
        << lowerTag.Bytes() << 1 << 0 << 0
        << QStringLiteral("byte 47: a record tag 'S', 'H' or 'P' expected, found 0x73");
    ImageBuilder endTag;
    // The header's count takes in the raw byte too, so the loader looks for a third record at 5 +
    // 42 + 31 = 78 and finds 0x45 there.
    endTag.Satellite(1).Transponder(1).Raw("E");
    QTest::newRow("end tag counted as a record")
        << endTag.Bytes() << 1 << 1 << 0
        << QStringLiteral("byte 78: a record tag 'S', 'H' or 'P' expected, found 0x45");
    ImageBuilder zeroTag;
    // The channel names a transponder that was never read and still becomes a row; the refusal
    // comes only at the next record, byte 5 + 32 = 37.
    zeroTag.Channel(0).Raw(QByteArray(40, '\0'));
    QTest::newRow("zero bytes where a record begins")
        << zeroTag.Bytes() << 0 << 0 << 1
        << QStringLiteral("byte 37: a record tag 'S', 'H' or 'P' expected, found 0x00");
}

void ImageLoaderTest::rejected() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, satellites);
    QFETCH(int, transponders);
    QFETCH(int, channels);
    QFETCH(QString, reason);
    TDM_QD_20 dm;
    // An image with a bad layout makes the loader return false; a repeated satellite number makes
    // it throw, which is why that case has a test of its own.
    QVERIFY(!Load(dm, bytes));
    QCOMPARE(QString::fromStdString(dm.LoadRefusal().Text()), reason);
    // The check before an open refuses the same bytes for the same reason.
    TImageRefusal checked;
    QVERIFY(!CheckImage(ImageBuilder::StreamOf(bytes), checked));
    QCOMPARE(QString::fromStdString(checked.Text()), reason);
    if (satellites >= 0) {
        QCOMPARE(dm.SatelliteTable.RecordCount(), satellites);
        QCOMPARE(dm.TransponderTable.RecordCount(), transponders);
        QCOMPARE(dm.ChannelTable.RecordCount(), channels);
    }
    // The loader's detach stays for the caller to undo.
    QCOMPARE(dm.SatelliteTable.DisableCount(), 1);
    QCOMPARE(dm.ChannelTable.DisableCount(), 1);
    QVERIFY(dm.SatelliteTableSource.DataSet() == nullptr);
    // The caller's part after a refusal: the rows read so far are dropped before the views are
    // attached, otherwise a view would show part of an image.
    dm.ResetTables();
    dm.AttachViews();
    QVERIFY(ViewsAttached(dm));
}

void ImageLoaderTest::duplicateSatelliteNumber() {
    ImageBuilder image;
    // The second satellite 4 begins at 5 + 42 + 31 = 78. Loading stops there, so the transponder
    // before it is a row and the channel after it is not.
    image.Satellite(4, "First").Transponder(4).Satellite(4, "Second").Channel(0);
    TDM_QD_20 dm;
    try {
        Load(dm, image.Bytes());
        // Reached only if nothing was thrown, whatever Load returned; without it an accepted
        // duplicate would go on to the checks below.
        QFAIL("a second satellite 4 was accepted");
    } catch (const EDatabaseError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Duplicate index value. Operation aborted."));
    }
    // The refused satellite never became a row: nothing is left pending for a later Save to meet.
    QCOMPARE(dm.SatelliteTable.State(), dsBrowse);
    QVERIFY(dm.LoadRefusal().DuplicateSatellite);
    QCOMPARE(QString::fromStdString(dm.LoadRefusal().Text()),
             QStringLiteral("byte 78: a new satellite number expected, found 4 again"));
    QCOMPARE(dm.SatelliteTable.RecordCount(), 1);
    QCOMPARE(TextAt(dm.SatelliteTable, 0, "sat_name"), QByteArray("First"));
    QCOMPARE(dm.TransponderTable.RecordCount(), 1);
    QCOMPARE(dm.ChannelTable.RecordCount(), 0);
    QCOMPARE(dm.SatelliteTable.DisableCount(), 1);
}

void ImageLoaderTest::headerVersionAndSumIgnored() {
    ImageBuilder image;
    image.Transponder(0);
    TDM_QD_20 dm;
    // The header holds 0 where other images have 3, a count of 1, and 0 as its sum although the
    // four bytes add up to 0x55. The image loads all the same.
    QVERIFY(Load(dm, Hex("5400000100") + image.Record(0)));
    QCOMPARE(dm.TransponderTable.RecordCount(), 1);
}

void ImageLoaderTest::linksAndUsedMarks() {
    ImageBuilder image;
    // Transponders 0 and 2 belong to satellite 9 and transponder 1 to satellite 2; both channels
    // sit on transponder 0. That leaves a satellite and two transponders that no channel reaches.
    image.Satellite(9, "Linked")
        .Satellite(2, "Only transponders")
        .Transponder(9)
        .Transponder(2)
        .Transponder(9, 12000)
        .Channel(0)
        .Channel(0);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image.Bytes()));
    TMemTable& sat = dm.SatelliteTable;
    TMemTable& tp = dm.TransponderTable;
    TMemTable& ch = dm.ChannelTable;
    // Transponders and channels are numbered from 0 in the order they are read, and N is Code + 1.
    QCOMPARE(IntAt(tp, 0, "Code"), 0);
    QCOMPARE(IntAt(tp, 0, "N"), 1);
    QCOMPARE(IntAt(tp, 2, "Code"), 2);
    QCOMPARE(IntAt(tp, 2, "N"), 3);
    QCOMPARE(IntAt(tp, 0, "SatIndex"), 9);
    QCOMPARE(IntAt(ch, 1, "Code"), 1);
    QCOMPARE(IntAt(ch, 1, "N"), 2);
    QCOMPARE(IntAt(ch, 0, "tpIdx"), 0);
    // A channel record holds only its transponder number; SatIndex is taken from that transponder,
    // and both names are filled in from the linked rows.
    QCOMPARE(IntAt(ch, 0, "SatIndex"), 9);
    QCOMPARE(TextAt(ch, 0, "SatName"), QByteArray("Linked"));
    QCOMPARE(TextAt(ch, 0, "TpName"), QByteArray("11766,V,27500"));
    // A satellite is used when a channel names it; transponders naming it do not count.
    QCOMPARE(BoolAt(sat, 0, "Used"), true);
    QCOMPARE(BoolAt(sat, 1, "Used"), false);
    QCOMPARE(BoolAt(tp, 0, "Used"), true);
    QCOMPARE(BoolAt(tp, 1, "Used"), false);
    // Transponder 2 shares satellite 9 with transponder 0 but has no channel of its own: the mark
    // follows the channel's tpIdx, not its satellite.
    QCOMPARE(BoolAt(tp, 2, "Used"), false);
    QVERIFY(ViewsAttached(dm));
}

void ImageLoaderTest::satelliteNumbersBecomeCodes() {
    ImageBuilder image;
    image.Satellite(5, "Five").Satellite(3, "Three");
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image.Bytes()));
    TMemTable& sat = dm.SatelliteTable;
    // A satellite's Code is the number in its record, not its place in the image, because
    // transponders refer to that number.
    QCOMPARE(IntAt(sat, 0, "Code"), 5);
    QCOMPARE(IntAt(sat, 0, "N"), 6);
    QCOMPARE(IntAt(sat, 1, "Code"), 3);
    QCOMPARE(IntAt(sat, 1, "N"), 4);
    // The new row gets 6, one above the highest Code, 5. Going on from the last row, 3, would give
    // 4, and the row count would give 2.
    sat.Append();
    sat.Post();
    QCOMPARE(IntAt(sat, 2, "Code"), 6);
}

void ImageLoaderTest::skipMarkedSatelliteCounts() {
    ImageBuilder image;
    // Checksum applies to the record before it, so satellite 2 is skipped by its mark of 155. It
    // still uses up one of the five records counted; otherwise the loader would look for another
    // after the channel and refuse the image.
    image.Satellite(1).Satellite(2).Checksum(155).Satellite(3).Transponder(3).Channel(0);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image.Bytes()));
    QCOMPARE(dm.SatelliteTable.RecordCount(), 2);
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "Code"), 1);
    QCOMPARE(IntAt(dm.SatelliteTable, 1, "Code"), 3);
    QCOMPARE(dm.TransponderTable.RecordCount(), 1);
    QCOMPARE(dm.ChannelTable.RecordCount(), 1);
    QCOMPARE(IntAt(dm.ChannelTable, 0, "SatIndex"), 3);
}

void ImageLoaderTest::skipMarkedSatelliteIsNoDuplicate_data() {
    QTest::addColumn<QByteArray>("bytes");
    using ImageFormat::SkipMark;
    // The skipped record must not leave its number behind, or the live satellite 4 after it would
    // be refused as a repeat.
    QTest::newRow("skipped before the live one") << ImageBuilder()
                                                        .Satellite(4, "Gone")
                                                        .Checksum(SkipMark)
                                                        .Satellite(4, "Live")
                                                        .Transponder(4)
                                                        .Channel(0)
                                                        .Bytes();
    // The reverse order needs the mark to be looked at before the number is compared, since 4 is
    // already taken by the live satellite.
    QTest::newRow("skipped after the live one") << ImageBuilder()
                                                       .Satellite(4, "Live")
                                                       .Satellite(4, "Gone")
                                                       .Checksum(SkipMark)
                                                       .Transponder(4)
                                                       .Channel(0)
                                                       .Bytes();
    QTest::newRow("the live one between two skipped") << ImageBuilder()
                                                             .Satellite(4, "Gone")
                                                             .Checksum(SkipMark)
                                                             .Satellite(4, "Live")
                                                             .Satellite(4, "Gone")
                                                             .Checksum(SkipMark)
                                                             .Transponder(4)
                                                             .Channel(0)
                                                             .Bytes();
}

// A skip-marked record is no satellite: its number may be a live satellite's, and the image opens
// with the live one alone, which the channel's transponder names.
void ImageLoaderTest::skipMarkedSatelliteIsNoDuplicate() {
    QFETCH(QByteArray, bytes);
    TDM_QD_20 dm;
    TImageRefusal refusal;
    TMemoryStream stream = ImageBuilder::StreamOf(bytes);
    // Goes through OpenImage, not the loader alone, so the check made before an open must let the
    // repeated number pass as well. On failure the message shows the refusal.
    QVERIFY2(OpenImage(dm, stream, refusal), refusal.Text().c_str());
    QCOMPARE(dm.SatelliteTable.RecordCount(), 1);
    QCOMPARE(TextAt(dm.SatelliteTable, 0, "sat_name"), QByteArray("Live"));
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "Code"), 4);
    QCOMPARE(TextAt(dm.ChannelTable, 0, "SatName"), QByteArray("Live"));
}

void ImageLoaderTest::fields_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char* table, const char* field, const QVariant& value) {
        // The row is named after its table and field, such as "S.Code", so a failure tells which
        // field was misread.
        QTest::addRow("%s.%s", table, field) << QByteArray(table) << QByteArray(field) << value;
    };
    row("S", "Code", 7);
    row("S", "N", 8);
    row("S", "sat_name", QByteArray("Astra"));
    row("S", "LnbType", 2);
    row("S", "LnbType_Name", QByteArray("Ku 10750"));
    // Any reading of this byte as exactly 1 would fail here: the record holds 2, and the field
    // must still be true.
    row("S", "LnbPower", true);
    row("S", "diseqc10_tone", 0x0b);
    // Some rows check a stored number together with the text derived from it: position 3 with
    // "3/4", and further down position 5 with "5/16" and polarity 1 with "V".
    row("S", "diseqc10_pos", 3);
    row("S", "diseqc10_Name", QByteArray("3/4"));
    row("S", "diseqc12_pos", 0x0c);
    row("S", "diseqc12", 0x0d);
    row("S", "skewonoff", 0x0e);
    row("S", "skewhdata", 0x0f);
    row("S", "skewvdata", 0x10);
    row("S", "DiSEqC11_Pos", 5);
    row("S", "diseqc11_Name", QByteArray("5/16"));
    row("S", "switch_22k", 1);
    row("S", "k22_Name", QByteArray("On"));
    row("S", "lnb_low", 54000);
    row("S", "lnb_high", 10600);
    row("S", "ModulateType", 2);
    row("S", "ModulateName", QByteArray("DVB-T"));
    row("S", "diseqc12_longitude1", 0x15);
    row("S", "diseqc12_longitude4", 0x18);
    row("S", "Used", true);
    row("H", "Code", 0);
    row("H", "N", 1);
    row("H", "SatIndex", 7);
    row("H", "Freq", 11766);
    row("H", "Symbol", 27500);
    row("H", "H_V", 1);
    row("H", "PolarName", QByteArray("V"));
    row("H", "Fec", 3);
    row("H", "Freq_offset", 4);
    row("H", "network_name", QByteArray("Net"));
    row("H", "Name", QByteArray("11766,V,27500"));
    row("H", "SatName", QByteArray("Astra"));
    row("H", "Used", true);
    row("P", "Code", 0);
    row("P", "N", 1);
    row("P", "tpIdx", 0);
    row("P", "SatIndex", 7);
    row("P", "s_Id", 4660);
    row("P", "isCas", true);
    row("P", "audio_name", 230);
    row("P", "V_Pid", 512);
    row("P", "Pcr_Pid", 513);
    row("P", "ProgType", 258);
    row("P", "A_Pid", 656);
    row("P", "prog_name", WindowsKanal);
    // Derived from the video PID: 512 is not zero, so the channel counts as TV. names() covers the
    // other case, where 0 makes it radio.
    row("P", "ChTyp", 1);
    row("P", "ChTyp_Name", QByteArray("TV"));
    row("P", "SatName", QByteArray("Astra"));
    row("P", "TpName", QByteArray("11766,V,27500"));
}

void ImageLoaderTest::fields() {
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, value);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, FieldImage().Bytes()));
    // Any table letter other than "S" or "H" selects the channels.
    TMemTable& t = table == "S" ? dm.SatelliteTable : table == "H" ? dm.TransponderTable : dm.ChannelTable;
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(ValueAt(t, 0, field.constData()), value);
}

void ImageLoaderTest::names_data() {
    QTest::addColumn<QByteArray>("satelliteName");
    QTest::addColumn<QByteArray>("channelName");
    QTest::addColumn<QByteArray>("expectedSatellite");
    QTest::addColumn<QByteArray>("expectedChannel");
    QTest::newRow("Cyrillic") << ReceiverKanal << ReceiverKanal << WindowsKanal << WindowsKanal;
    // An 18-letter satellite name comes back whole, while a 15-letter channel name comes back with
    // 14 letters, so the two kinds of name have different limits.
    QTest::newRow("full windows") << QByteArray(18, 'S') << QByteArray(15, 'C') << QByteArray(18, 'S')
                                  << QByteArray(14, 'C');
    QTest::newRow("zero first") << Hex("0041") << Hex("0041") << QByteArray() << QByteArray();
    QTest::newRow("quotes removed") << QByteArray("\"Sat\"") << QByteArray("\"A\" B") << QByteArray("Sat")
                                    << QByteArray("A B");
}

void ImageLoaderTest::names() {
    QFETCH(QByteArray, satelliteName);
    QFETCH(QByteArray, channelName);
    QFETCH(QByteArray, expectedSatellite);
    QFETCH(QByteArray, expectedChannel);
    ImageBuilder image;
    // The numbers given for the channel are transponder 0, service id 1 and video PID 0.
    image.Satellite(0, satelliteName).Transponder(0).Channel(0, 1, 0, channelName);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image.Bytes()));
    QCOMPARE(TextAt(dm.SatelliteTable, 0, "sat_name"), expectedSatellite);
    QCOMPARE(TextAt(dm.ChannelTable, 0, "prog_name"), expectedChannel);
    // video PID 0: a radio channel
    QCOMPARE(IntAt(dm.ChannelTable, 0, "ChTyp"), 0);
    QCOMPARE(TextAt(dm.ChannelTable, 0, "ChTyp_Name"), QByteArray("Radio"));
}

void ImageLoaderTest::recordsPastTheCountIgnored() {
    ImageBuilder image;
    image.Satellite(1).Transponder(1).Channel(0);
    TDM_QD_20 dm;
    // The header counts two of the three records. Reading ends after the transponder, so neither
    // the complete channel record nor the text behind it is looked at, and the image is accepted.
    QVERIFY(Load(dm, image.Bytes(2) + "garbage after the image"));
    QCOMPARE(dm.SatelliteTable.RecordCount(), 1);
    QCOMPARE(dm.TransponderTable.RecordCount(), 1);
    QCOMPARE(dm.ChannelTable.RecordCount(), 0);
}

// A channel takes its satellite only from a transponder record read before it in the same
// image; what an earlier image left behind does not count.
void ImageLoaderTest::channelBeforeItsTransponder() {
    TDM_QD_20 dm;
    ImageBuilder first;
    // Leaves transponders 0, 1 and 2 behind, all on satellite 7. If the next load kept them, its
    // early channels would show 7.
    first.Satellite(7).Transponder(7).Transponder(7).Transponder(7).Channel(2);
    QVERIFY(Load(dm, first.Bytes()));
    QCOMPARE(IntAt(dm.ChannelTable, 0, "SatIndex"), 7);

    ImageBuilder second;
    // The first channel comes before any transponder. The second names transponder 2, which exists
    // only in the earlier image. The third names transponder 0, read by then, so it alone gets
    // satellite 3.
    second.Satellite(3).Channel(0).Transponder(3).Channel(2).Channel(0);
    QVERIFY(Load(dm, second.Bytes()));
    QCOMPARE(IntAt(dm.ChannelTable, 0, "SatIndex"), 0);
    QCOMPARE(IntAt(dm.ChannelTable, 1, "SatIndex"), 0);
    QCOMPARE(IntAt(dm.ChannelTable, 2, "SatIndex"), 3);
    QCOMPARE(BoolAt(dm.SatelliteTable, 0, "Used"), true);
}

void ImageLoaderTest::moreThanTenThousandTransponders() {
    ImageBuilder image;
    image.Satellite(10).Satellite(11).Satellite(12);
    const int transponders = 10050;
    // Satellite numbers run 10, 11, 12 in turn, so a transponder's satellite can be worked out
    // from its number: 10021 % 3 is 1, giving 11, and 10049 % 3 is 2, giving 12.
    for (int i = 0; i < transponders; ++i)
        image.Transponder(10 + i % 3, 10700 + i % 1000);
    // Two channels name transponders far up the table and two name ones past its end. 65535 is the
    // largest number the two-byte field can hold.
    image.Channel(10021).Channel(10049).Channel(60000).Channel(65535);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image.Bytes()));
    TMemTable& tp = dm.TransponderTable;
    TMemTable& ch = dm.ChannelTable;
    QCOMPARE(tp.RecordCount(), transponders);
    QCOMPARE(IntAt(tp, 10021, "Code"), 10021);
    QCOMPARE(IntAt(ch, 0, "tpIdx"), 10021);
    QCOMPARE(IntAt(ch, 0, "SatIndex"), 11);
    QCOMPARE(IntAt(ch, 1, "SatIndex"), 12);
    // A transponder number that leads nowhere is kept as it was read; only the satellite falls
    // back to 0.
    QCOMPARE(IntAt(ch, 2, "tpIdx"), 60000);
    QCOMPARE(IntAt(ch, 2, "SatIndex"), 0);
    QCOMPARE(IntAt(ch, 3, "tpIdx"), 65535);
    QCOMPARE(IntAt(ch, 3, "SatIndex"), 0);
    QCOMPARE(BoolAt(tp, 10021, "Used"), true);
    QCOMPARE(BoolAt(tp, 10020, "Used"), false);
    QCOMPARE(BoolAt(tp, 10049, "Used"), true);
    // Satellite 10 has thousands of transponders but none of them is named by a channel, so it
    // stays unused.
    QCOMPARE(BoolAt(dm.SatelliteTable, 0, "Used"), false);
    QCOMPARE(BoolAt(dm.SatelliteTable, 1, "Used"), true);
    QCOMPARE(BoolAt(dm.SatelliteTable, 2, "Used"), true);
}

// The used marks are what a search of the channel table for each row's Code finds.
void ImageLoaderTest::usedMarksMatchASearchOfTheChannels() {
    ImageBuilder image;
    // Includes 0 and 255, the ends of what a one-byte number can hold, and is not contiguous, so a
    // mark placed by row instead of by number would land on the wrong satellite.
    const int satNumbers[] = {0, 2, 4, 9, 200, 255};
    for (int n : satNumbers)
        image.Satellite(n);
    image.Satellite(130); // named by nothing
    image.Channel(3);     // before any transponder: satellite 0
    // One transponder in seven names satellite 77, which the image does not have; the others are
    // spread over the six numbers above.
    for (int i = 0; i < 40; ++i)
        image.Transponder(i % 7 == 6 ? 77 : satNumbers[(i * 5) % 6]);
    // One channel in nine names a transponder from 45 upwards, past the 40 there are. The rest
    // stay within 0 to 36, so transponders 37 to 39 are left unused.
    for (int i = 0; i < 100; ++i)
        image.Channel(i % 9 == 0 ? 45 + i * 600 : (i * 13) % 37);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image.Bytes()));
    for (TMemTable* t : {&dm.SatelliteTable, &dm.TransponderTable}) {
        const char* key = t == &dm.SatelliteTable ? "SatIndex" : "tpIdx";
        int used = 0;
        for (int row = 0; row < t->RecordCount(); ++row) {
            // A plain search of the channels is the reference: the mark set during loading must
            // agree with it for each satellite and transponder.
            const bool found = dm.ChannelTable.Locate(key, IntAt(*t, row, "Code"));
            QCOMPARE(BoolAt(*t, row, "Used"), found);
            used += found;
        }
        // Guards against a comparison that proves nothing: both tables must have some marked rows
        // and some unmarked ones.
        QVERIFY(used > 0 && used < t->RecordCount());
    }
}

void ImageLoaderTest::readsFromTheStart() {
    ImageBuilder image;
    image.Satellite(1).Transponder(1);
    TMemoryStream stream = image.Stream();
    // The stream is left at its end, where a loader that read from the current position would find
    // an empty image.
    stream.SetPosition(stream.Size());
    TDM_QD_20 dm;
    QVERIFY(dm.LoadImage(stream));
    QCOMPARE(dm.TransponderTable.RecordCount(), 1);
}

void ImageLoaderTest::replacesSortedFilteredTables() {
    ImageBuilder first;
    first.Satellite(1).Transponder(1).Channel(0, 30).Channel(0, 10, 0).Channel(0, 20);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, first.Bytes()));
    dm.ChannelTable.SortFields = "s_Id";
    dm.ChannelTable.SortDefault();
    dm.ChannelTable.SetFilter("ChTyp=1");
    // The second channel has video PID 0 and is therefore radio, so the filter hides it and leaves
    // two of the three.
    QCOMPARE(dm.ChannelTable.RecordCount(), 2);

    ImageBuilder second;
    // The service ids 3, 1, 2 are out of order and one channel is radio, so a sort or a filter
    // left over from the first image would change the rows checked below.
    second.Satellite(2).Transponder(2).Channel(0, 3).Channel(0, 1, 0).Channel(0, 2);
    QVERIFY(Load(dm, second.Bytes()));
    QCOMPARE(dm.ChannelTable.Filter(), std::string());
    QVERIFY(!dm.ChannelTable.Sorted());
    QCOMPARE(dm.ChannelTable.RecordCount(), 3);
    QCOMPARE(IntAt(dm.ChannelTable, 0, "s_Id"), 3);
    QCOMPARE(IntAt(dm.ChannelTable, 1, "s_Id"), 1);
    QCOMPARE(IntAt(dm.ChannelTable, 2, "Code"), 2);
    QCOMPARE(IntAt(dm.SatelliteTable, 0, "Code"), 2);
}

void ImageLoaderTest::refusedOpenLeavesTheDatabase_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("duplicate");
    ImageBuilder cut;
    cut.Satellite(3).Transponder(3).Channel(0);
    QTest::newRow("text file") << QByteArray("not an image\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    // The satellite record ends at byte 47, so the cut falls 13 bytes into the transponder record,
    // after one good record has been read.
    QTest::newRow("cut in a record") << cut.Bytes().left(60) << false;
    ImageBuilder duplicate;
    duplicate.Satellite(5).Transponder(5).Satellite(5).Channel(0);
    QTest::newRow("two satellites 5") << duplicate.Bytes() << true;
}

void ImageLoaderTest::refusedOpenLeavesTheDatabase() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, duplicate);
    ImageBuilder first;
    // Sorted by service id and filtered to TV, the view holds the channels 20 and 30. The cursor
    // is put on the second, away from the first row where a reset could leave it unnoticed.
    first.Satellite(1, "Kept").Transponder(1).Channel(0, 30).Channel(0, 10, 0).Channel(0, 20);
    TDM_QD_20 dm;
    TImageRefusal refusal;
    TMemoryStream opened = first.Stream();
    QVERIFY(OpenImage(dm, opened, refusal));
    dm.ChannelTable.SortFields = "s_Id";
    dm.ChannelTable.SortDefault();
    dm.ChannelTable.SetFilter("ChTyp=1");
    dm.ChannelTable.Last();
    TMemoryStream before;
    dm.WriteImage(before);
    // Called again so that the cursor's place before the attempt does not depend on what writing
    // the image did with it.
    dm.ChannelTable.Last();

    bool replaced = false;
    TMemoryStream refused = ImageBuilder::StreamOf(bytes);
    // The callback must not run when the image is refused; a caller may treat it as the sign that
    // the old database has been replaced.
    QVERIFY(!OpenImage(dm, refused, refusal, [&] { replaced = true; }));
    QVERIFY(!replaced);
    QCOMPARE(refusal.DuplicateSatellite, duplicate);
    QVERIFY(!refusal.Text().empty());
    // Rows, filter, sort, cursor and views as before the attempt.
    QVERIFY(ViewsAttached(dm));
    QCOMPARE(dm.ChannelTable.Filter(), std::string("ChTyp=1"));
    QVERIFY(dm.ChannelTable.Sorted());
    // Position 1 is the last of the two rows the filter shows.
    QCOMPARE(dm.ChannelTable.CurrentViewIndex(), 1);
    QCOMPARE(TextAt(dm.SatelliteTable, 0, "sat_name"), QByteArray("Kept"));
    TMemoryStream after;
    dm.WriteImage(after);
    // Both images are written under the same filter and sort, so equal bytes mean that the refused
    // open changed nothing that is written out.
    QCOMPARE(ImageBuilder::BytesOf(after), ImageBuilder::BytesOf(before));
}

QTEST_GUILESS_MAIN(ImageLoaderTest)
#include "ImageLoaderTest.moc"
