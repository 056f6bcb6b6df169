// The three tables as CSV files: the bytes written, round trips back to the image a resave
// writes, every cell and file refused with its file, line and field, and failed exports that
// leave the old files whole.

#include "AcceptedImages.h"
#include "TestFiles.h"
#include "FileSizeLimit.h"
#include "ImageBuilder.h"
#include "TableRows.h"

#include <Cp1251.h>
#include <CsvFolder.h>
#include <ImageOpen.h>
#include <ReceiverText.h>
#include <WholeFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <cstring>

namespace {

using namespace ImageFormat;

const QStringList FileNames{"satellites.csv", "transponders.csv", "channels.csv"};
const QByteArray Bom("\xEF\xBB\xBF");

QString Fixture(const char* name) {
    return QStringLiteral(QDS_FIXTURES_DIR "/") + QLatin1String(name);
}

bool Load(TDM_QD_20& dm, const QByteArray& image) {
    TMemoryStream stream = ImageBuilder::StreamOf(image);
    TImageRefusal refusal;
    return OpenImage(dm, stream, refusal);
}

// What Save writes of the database: every row, whatever the filters (put back afterwards).
QByteArray Written(TDM_QD_20& dm) {
    TMemTable* tables[] = {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable};
    std::string filters[3];
    for (int i = 0; i < 3; ++i)
        filters[i] = tables[i]->Filter();
    dm.ClearFilters();
    TMemoryStream out;
    dm.WriteImage(out);
    for (int i = 0; i < 3; ++i)
        tables[i]->SetFilter(filters[i]);
    return ImageBuilder::BytesOf(out);
}

// What `qdstool resave` writes of an image.
QByteArray Resaved(const QByteArray& image) {
    TDM_QD_20 dm;
    return Load(dm, image) ? Written(dm) : QByteArray();
}

QByteArray Exported(const QByteArray& image, const QString& folder) {
    TDM_QD_20 dm;
    if (!Load(dm, image))
        return {};
    ExportCsvFolder(dm, folder);
    return Written(dm);
}

// The image written from the folder's files, or the message that refused them.
QByteArray ImportedImage(const QString& folder, QString& error, TCsvWarning* unused = nullptr) {
    TDM_QD_20 dm;
    if (!OpenCsvFolder(dm, folder, error, nullptr, unused))
        return {};
    return Written(dm);
}

// The cells an import did not use, as a test names them: "2: channels.csv, line 4, ChTyp"; "" for none.
QString UnusedText(const TCsvWarning& unused) {
    if (unused.Cells == 0)
        return QString();
    return QStringLiteral("%1: %2, line %3, %4").arg(unused.Cells).arg(unused.File).arg(unused.Line).arg(unused.Column);
}

QByteArray Without(const QByteArray& image, int lastRecords, int recordSize) {
    const int count = (std::uint8_t(image[2]) << 8 | std::uint8_t(image[3])) - lastRecords;
    return ImageBuilder::Header(count) +
           image.mid(int(HeaderSize), image.size() - int(HeaderSize) - lastRecords * recordSize);
}

// small.qds without its last channel, whose transponder does not exist.
QByteArray SmallWithoutOrphan() {
    return Without(FileBytes(Fixture("small.qds")), 1, int(ChannelRecordSize));
}

// A name as it lies in an image, from UTF-8.
QByteArray ReceiverName(const char* utf8, int window) {
    const std::vector<std::uint8_t> bytes = EncodeReceiverText(Utf8ToCp1251(utf8), std::size_t(window));
    QByteArray name(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const int end = name.indexOf('\0');
    return end < 0 ? name : name.left(end);
}

// --- CSV lines as the tests change them: the export writes no line break inside these cells.

QList<QByteArray> SplitLine(const QByteArray& line, char separator = ',') {
    QList<QByteArray> cells{QByteArray()};
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.last() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.last() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            cells << QByteArray();
        } else {
            cells.last() += c;
        }
    }
    return cells;
}

QByteArray JoinLine(const QList<QByteArray>& cells, char separator = ',') {
    QByteArray line;
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        QByteArray cell = cells[i];
        if (cell.contains(separator) || cell.contains('"') || cell.contains('\r') || cell.contains('\n'))
            cell = '"' + cell.replace("\"", "\"\"") + '"';
        line += cell;
    }
    return line;
}

QList<QByteArray> Lines(const QString& path) {
    QByteArray bytes = FileBytes(path);
    if (bytes.startsWith(Bom))
        bytes.remove(0, Bom.size());
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        line.replace("\r", "");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteLines(const QString& path, const QList<QByteArray>& lines) {
    QByteArray bytes = Bom;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    QVERIFY(WriteBytes(path, bytes));
}

// Replaces one cell: the line counts from 1 (the header), the column is found by its name.
void SetCell(const QString& path, int line, const QByteArray& field, const QByteArray& text) {
    QList<QByteArray> lines = Lines(path);
    const int column = SplitLine(lines[0]).indexOf(field);
    QVERIFY2(column >= 0, field.constData());
    QList<QByteArray> cells = SplitLine(lines[line - 1]);
    cells[column] = text;
    lines[line - 1] = JoinLine(cells);
    WriteLines(path, lines);
}

// Takes one column out of the header and every row.
void RemoveColumn(const QString& path, const QByteArray& field) {
    QList<QByteArray> lines = Lines(path);
    const int column = SplitLine(lines[0]).indexOf(field);
    QVERIFY2(column >= 0, field.constData());
    for (QByteArray& line : lines) {
        QList<QByteArray> cells = SplitLine(line);
        cells.removeAt(column);
        line = JoinLine(cells);
    }
    WriteLines(path, lines);
}

// The rows of a file as the export wrote them, cut into cells (quoted cells may hold line breaks).
QList<QList<QByteArray>> Rows(const QString& path) {
    QByteArray bytes = FileBytes(path);
    bytes.remove(0, Bom.size());
    QList<QList<QByteArray>> rows{{QByteArray()}};
    bool quoted = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                rows.last().last() += bytes[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.last().last() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.last() << QByteArray();
        } else if (c == '\n') {
            rows << QList<QByteArray>{QByteArray()};
        } else if (c != '\r') {
            rows.last().last() += c;
        }
    }
    rows.removeLast();
    return rows;
}

// Appends a column to the header and every row.
void AddColumn(const QString& path, const QByteArray& name, const QByteArray& value) {
    QList<QByteArray> lines = Lines(path);
    for (int i = 0; i < lines.size(); ++i)
        lines[i] += ',' + (i == 0 ? name : value);
    WriteLines(path, lines);
}

// A way to spoil a folder that the export wrote, beyond a single cell.
enum class TSpoil {
    Missing,
    Empty,
    BomAlone,
    UnknownColumn,
    UnnamedColumn,
    MissingColumn,
    ColumnTwice,
    ShortRow,
    LongRow,
    UnclosedQuote,
    TextAfterQuote,
    QuoteInside,
    BadCellAfterMultiLineName,
    TooManySatellites,
};

} // namespace

Q_DECLARE_METATYPE(TSpoil)

class CsvFolderTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripOfImages_data();
    void roundTripOfImages();
    void roundTripOfAnEditedList();
    void exportedBytes();
    void danglingReferenceIsRefused();
    void refusedCell_data();
    void refusedCell();
    void receiverCharacters_data();
    void receiverCharacters();
    void workedOutColumns_data();
    void workedOutColumns();
    void lookedUpColumns_data();
    void lookedUpColumns();
    void spreadsheetEdits_data();
    void spreadsheetEdits();
    void formulas_data();
    void formulas();
    void notARegularFile_data();
    void notARegularFile();
    void notUtf8_data();
    void notUtf8();
    void invisibleCharactersNamed_data();
    void invisibleCharactersNamed();
    void separatorsAndEncodings_data();
    void separatorsAndEncodings();
    void notText_data();
    void notText();
    void spreadsheetFiles_data();
    void spreadsheetFiles();
    void refusedFile_data();
    void refusedFile();
    void acceptedForms_data();
    void acceptedForms();
    void refusedImportLeavesTheDatabase();
    void failedExportLeavesTheOldFiles_data();
    void failedExportLeavesTheOldFiles();
    void failedRenameLeavesTheOldFiles_data();
    void failedRenameLeavesTheOldFiles();
    void exportOnAFullDisk();
};

void CsvFolderTest::roundTripOfImages_data() {
    QTest::addColumn<QByteArray>("image");
    for (const auto& [name, bytes] : AcceptedImages::All())
        QTest::newRow(qPrintable(name)) << bytes;
}

// Export, import, write: the bytes a resave writes, for every image the loader takes, without a
// cell not used. Exported again, the imported tables give the same files, the looked-up columns
// too (a channel the loader gave no satellite is exported with the one Save gives it).
void CsvFolderTest::roundTripOfImages() {
    QFETCH(QByteArray, image);
    const QByteArray resaved = Resaved(image);
    QVERIFY(!resaved.isEmpty());
    QTemporaryDir first;
    QTemporaryDir second;

    QCOMPARE(Exported(image, first.path()), resaved);
    TDM_QD_20 dm;
    QString error;
    TCsvWarning unused;
    QVERIFY2(OpenCsvFolder(dm, first.path(), error, nullptr, &unused), qPrintable(error));
    QCOMPARE(UnusedText(unused), QString());
    ExportCsvFolder(dm, second.path());
    QCOMPARE(Written(dm), resaved);

    QCOMPARE(Entries(second.path()), Entries(first.path()));
    for (const QString& name : FileNames)
        QCOMPARE(FileBytes(QDir(second.path()).filePath(name)), FileBytes(QDir(first.path()).filePath(name)));
}

// A list as the editor leaves it: defaults the image stores narrower (audio -26 is byte 230),
// quotes in names, a sorted channel list and narrowing filters. The export writes what Save
// would, the filters and the sort stay, and the import writes the same image.
void CsvFolderTest::roundTripOfAnEditedList() {
    TDM_QD_20 dm;
    QVERIFY(Load(dm, SmallWithoutOrphan()));
    AddRow(dm.SatelliteTable, {{"sat_name", QByteArray("Comma, sat")}});
    AddRow(dm.TransponderTable, {{"Freq", 12345}});
    AddRow(dm.ChannelTable, {{"prog_name", QByteArray("Say, hi")}});
    dm.ChannelTable.SortFields = "prog_name";
    dm.ChannelTable.SortDefault();
    dm.TransponderTable.SetFilter("SatIndex=3");
    dm.ChannelTable.SetFilter("ChTyp=1");
    const int shownChannels = dm.ChannelTable.RecordCount();
    dm.TransponderTable.Last();
    dm.ChannelTable.Last();
    const int transponderRecNo = dm.TransponderTable.RecNo();
    const int channelRecNo = dm.ChannelTable.RecNo();

    QTemporaryDir dir;
    ExportCsvFolder(dm, dir.path());

    QCOMPARE(dm.TransponderTable.RecNo(), transponderRecNo);
    QCOMPARE(dm.ChannelTable.RecNo(), channelRecNo);
    QCOMPARE(dm.TransponderTable.Filter(), std::string("SatIndex=3"));
    QCOMPARE(dm.ChannelTable.Filter(), std::string("ChTyp=1"));
    QCOMPARE(dm.ChannelTable.RecordCount(), shownChannels);
    QVERIFY(dm.ChannelTable.Sorted());
    const QList<QByteArray> channels = Lines(dir.filePath("channels.csv"));
    QCOMPARE(channels.size(), 1 + dm.ChannelTable.RowCount());
    // The new channel, on the new transponder of the new satellite, with the defaults of a new row.
    // N is its place as sorted: Save numbers it so.
    QVERIFY(channels.contains("3,3,1,0,230,1,1,0,1,\"Say, hi\",3,6,1,\"Comma, sat\",\"12345,H,0\",TV"));

    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), Written(dm));
    QCOMPARE(error, QString());
}

// The bytes themselves: byte-order mark, header, quoting, CRLF, numbers, booleans, UTF-8.
void CsvFolderTest::exportedBytes() {
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    QCOMPARE(Entries(dir.path()), (QStringList{"channels.csv", "satellites.csv", "transponders.csv"}));
    QCOMPARE(FileBytes(dir.filePath("transponders.csv")),
             QByteArray("\xEF\xBB\xBF"
                        "Code,SatIndex,Freq,Symbol,H_V,Fec,Freq_offset,network_name,Name,N,SatName,PolarName,Used\r\n"
                        "0,5,11494,22000,0,5,0,SES ASTRA,\"11494,H,22000\",1,Astra 19.2E,H,1\r\n"
                        "1,3,10992,27500,1,0,0,Eutelsat,\"10992,V,27500\",2,Hotbird 13E,V,1\r\n"
                        "2,3,12380,27500,0,0,0,,\"12380,H,27500\",3,Hotbird 13E,H,1\r\n"));
    const QByteArray satellites = FileBytes(dir.filePath("satellites.csv"));
    QVERIFY(satellites.startsWith("\xEF\xBB\xBF"
                                  "Code,sat_name,LnbType,LnbPower,diseqc10_tone,diseqc10_pos,diseqc12_pos,diseqc12,"
                                  "skewonoff,skewhdata,skewvdata,DiSEqC11_Pos,switch_22k,lnb_low,lnb_high,ModulateType,"
                                  "diseqc12_longitude1,diseqc12_longitude2,diseqc12_longitude3,diseqc12_longitude4,N,"
                                  "LnbType_Name,k22_Name,diseqc10_Name,diseqc11_Name,ModulateName,Used\r\n"
                                  "5,Astra 19.2E,0,1,0,1,0,0,0,0,0,0,0,9750,10600,1,0,0,0,0,1,Universal,Auto,1/4,Off,"
                                  "Satellite,1\r\n"));
    // The columns Save works out (N, SatIndex, ChTyp, Used) among those only there to be read.
    QCOMPARE(Lines(dir.filePath("channels.csv")),
             (QList<QByteArray>{"Code,tpIdx,s_Id,isCas,audio_name,V_Pid,Pcr_Pid,ProgType,A_Pid,prog_name,N,SatIndex,"
                                "ChTyp,SatName,TpName,ChTyp_Name",
                                "0,0,28006,0,0,101,101,0,102,Das Erste,1,5,1,Astra 19.2E,\"11494,H,22000\",TV",
                                "1,1,1501,1,230,511,511,0,512,Первый канал,2,3,1,Hotbird 13E,\"10992,V,27500\",TV",
                                "2,2,7,0,0,0,0,0,450,Radio 1,3,3,0,Hotbird 13E,\"12380,H,27500\",Radio"}));
}

// The loader takes a channel whose transponder does not exist, and Save writes it on the first
// transponder: the export says the same, so the files read back as the saved image reads. A
// reference typed into a file that names no row is refused.
void CsvFolderTest::danglingReferenceIsRefused() {
    QTemporaryDir dir;
    QVERIFY(!Exported(FileBytes(Fixture("small.qds")), dir.path()).isEmpty());
    // Its looked-up names are those of that transponder too.
    QCOMPARE(Lines(dir.filePath("channels.csv")).last(),
             QByteArray("3,0,300,0,0,1,1,0,1,Orphan,4,5,1,Astra 19.2E,\"11494,H,22000\",TV"));
    QString error;
    QVERIFY(!ImportedImage(dir.path(), error).isEmpty());

    SetCell(dir.filePath("channels.csv"), 5, "tpIdx", "7");
    QCOMPARE(ImportedImage(dir.path(), error), QByteArray());
    QCOMPARE(error,
             QStringLiteral("channels.csv, line 5, tpIdx: 7 is not the Code of a transponder in transponders.csv"));
}

void CsvFolderTest::refusedCell_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); // empty: taken
    const QString sat = QStringLiteral("satellites.csv");
    const QString tp = QStringLiteral("transponders.csv");
    const QString ch = QStringLiteral("channels.csv");
    const QString anyInt = QStringLiteral("from -2147483648 to 2147483647");
    QTest::newRow("word too large") << ch << 3 << QByteArray("s_Id") << QByteArray("70000")
                                    << "channels.csv, line 3, s_Id: 70000 is not a number from 0 to 65535";
    QTest::newRow("word negative") << ch << 2 << QByteArray("V_Pid") << QByteArray("-1")
                                   << "channels.csv, line 2, V_Pid: -1 is not a number from 0 to 65535";
    QTest::newRow("byte too large") << sat << 3 << QByteArray("LnbType") << QByteArray("256")
                                    << "satellites.csv, line 3, LnbType: 256 is not a number from 0 to 255";
    QTest::newRow("letters") << tp << 4 << QByteArray("Freq") << QByteArray("12k")
                             << "transponders.csv, line 4, Freq: 12k is not a number from 0 to 65535";
    QTest::newRow("placeholders in the cell") << ch << 2 << QByteArray("s_Id") << QByteArray("%2 %1")
                                              << "channels.csv, line 2, s_Id: %2 %1 is not a number from 0 to 65535";
    QTest::newRow("decimal") << tp << 2 << QByteArray("Symbol") << QByteArray("27500.0")
                             << "transponders.csv, line 2, Symbol: 27500.0 is not a number from 0 to 65535";
    QTest::newRow("blank before") << ch << 4 << QByteArray("A_Pid") << QByteArray(" 450")
                                  << "channels.csv, line 4, A_Pid:  450 is not a number from 0 to 65535";
    QTest::newRow("empty number") << ch << 2 << QByteArray("audio_name") << QByteArray()
                                  << "channels.csv, line 2, audio_name: an empty cell is not a number from 0 to 255";
    QTest::newRow("beyond any int") << sat << 2 << QByteArray("Code") << QByteArray("99999999999999999999")
                                    << "satellites.csv, line 2, Code: 99999999999999999999 is not a number " + anyInt;
    QTest::newRow("unstored beyond int") << ch << 2 << QByteArray("Code") << QByteArray("2147483648")
                                         << "channels.csv, line 2, Code: 2147483648 is not a number " + anyInt;
    // A cell longer than any value of its field is refused as it is read, and quoted in part.
    QTest::newRow("a number of 12 characters") << ch << 2 << QByteArray("s_Id") << QByteArray("000000000007")
                                               << "channels.csv, line 2, s_Id: 000000000007 is not a number from 0 to "
                                                  "65535";
    QTest::newRow("a number of 11 characters, the most a number takes")
        << ch << 2 << QByteArray("s_Id") << QByteArray("00000028006") << QString();
    QTest::newRow("a number of 1000 digits")
        << ch << 3 << QByteArray("s_Id") << QByteArray(1000, '7')
        << "channels.csv, line 3, s_Id: " + QString(40, QLatin1Char('7')) + "… is not a number from 0 to 65535";
    QTest::newRow("a name of 1000 letters")
        << ch << 3 << QByteArray("prog_name") << QByteArray(1000, 'x')
        << "channels.csv, line 3, prog_name: " + QString(40, QLatin1Char('x')) + "… is longer than 14 characters";
    QTest::newRow("satellite number twice") << sat << 3 << QByteArray("Code") << QByteArray("5")
                                            << "satellites.csv, line 3, Code: 5 is already the Code of line 2";
    QTest::newRow("transponder Code twice") << tp << 4 << QByteArray("Code") << QByteArray("0")
                                            << "transponders.csv, line 4, Code: 0 is already the Code of line 2";
    QTest::newRow("channel Code twice") << ch << 3 << QByteArray("Code") << QByteArray("2")
                                        << "channels.csv, line 4, Code: 2 is already the Code of line 3";
    QTest::newRow("satellite that is not there") << tp << 3 << QByteArray("SatIndex") << QByteArray("4")
                                                 << "transponders.csv, line 3, SatIndex: 4 is not the Code of a "
                                                    "satellite in satellites.csv";
    QTest::newRow("transponder that is not there") << ch << 2 << QByteArray("tpIdx") << QByteArray("3")
                                                   << "channels.csv, line 2, tpIdx: 3 is not the Code of a "
                                                      "transponder in transponders.csv";
    // 0 is taken for a row that is not there only when the file before has no row at all (the
    // export writes 0 then: roundTripOfImages); beside rows, none of Code 0, it names nothing.
    QTest::newRow("satellite 0 that is not there") << tp << 3 << QByteArray("SatIndex") << QByteArray("0")
                                                   << "transponders.csv, line 3, SatIndex: 0 is not the Code of a "
                                                      "satellite in satellites.csv";
    QTest::newRow("transponder 0 that is not there") << tp << 2 << QByteArray("Code") << QByteArray("9")
                                                     << "channels.csv, line 2, tpIdx: 0 is not the Code of a "
                                                        "transponder in transponders.csv";
    QTest::newRow("boolean spelled out") << ch << 2 << QByteArray("isCas") << QByteArray("True")
                                         << "channels.csv, line 2, isCas: True is not 0 or 1";
    QTest::newRow("boolean 2") << sat << 2 << QByteArray("LnbPower") << QByteArray("2")
                               << "satellites.csv, line 2, LnbPower: 2 is not 0 or 1";
    QTest::newRow("boolean empty") << ch << 2 << QByteArray("isCas") << QByteArray()
                                   << "channels.csv, line 2, isCas: an empty cell is not 0 or 1";
    QTest::newRow("satellite name of 19") << sat << 2 << QByteArray("sat_name") << QByteArray("ABCDEFGHIJKLMNOPQRS")
                                          << "satellites.csv, line 2, sat_name: ABCDEFGHIJKLMNOPQRS is longer than 18 "
                                             "characters";
    QTest::newRow("Cyrillic channel name of 15")
        << ch << 3 << QByteArray("prog_name") << QByteArray("Первый канал ТВ")
        << "channels.csv, line 3, prog_name: Первый канал ТВ is longer than 14 characters";
    QTest::newRow("network name of 21") << tp << 2 << QByteArray("network_name") << QByteArray("abcdefghijklmnopqrstu")
                                        << "transponders.csv, line 2, network_name: abcdefghijklmnopqrstu is longer "
                                           "than 20 characters";
    QTest::newRow("character the code page lacks")
        << ch << 2 << QByteArray("prog_name") << QByteArray("NHK 日本")
        << "channels.csv, line 2, prog_name: «日» cannot be stored in the receiver";
    // The file says it is UTF-8 by its byte-order mark.
    QTest::newRow("not UTF-8") << sat << 3 << QByteArray("sat_name") << QByteArray("Hot\xE9")
                               << "satellites.csv: not UTF-8 text at line 3";
}

// One cell of a folder the export wrote is spoilt: the import names it and writes nothing. A
// cell just within its limits is taken (no message): the image is the one a resave writes.
void CsvFolderTest::refusedCell() {
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QByteArray image = SmallWithoutOrphan();
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    SetCell(dir.filePath(file), line, field, text);
    QString error;
    const QByteArray imported = ImportedImage(dir.path(), error);
    QCOMPARE(error, message);
    QCOMPARE(imported, message.isEmpty() ? Resaved(image) : QByteArray());
}

void CsvFolderTest::receiverCharacters_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); // empty: taken, and the receiver gives the name back
    const QString sat = QStringLiteral("satellites.csv");
    const QString tp = QStringLiteral("transponders.csv");
    const QString ch = QStringLiteral("channels.csv");
    auto refused = [](const QString& file, const char* field, const char* character) {
        return file + ", line 2, " + field + ": «" + QString::fromUtf8(character) +
               "» cannot be stored in the receiver";
    };
    // What the receiver's encoding would turn into other letters or drop.
    QTest::newRow("ё") << ch << QByteArray("prog_name") << QByteArray("Моё №1") << refused(ch, "prog_name", "ё");
    QTest::newRow("№") << ch << QByteArray("prog_name") << QByteArray("№1") << refused(ch, "prog_name", "№");
    QTest::newRow("»") << ch << QByteArray("prog_name") << QByteArray("«Спорт»") << refused(ch, "prog_name", "»");
    QTest::newRow("°") << sat << QByteArray("sat_name") << QByteArray("Astra 19.2°E") << refused(sat, "sat_name", "°");
    QTest::newRow("±") << sat << QByteArray("sat_name") << QByteArray("±") << refused(sat, "sat_name", "±");
    QTest::newRow("¤") << tp << QByteArray("network_name") << QByteArray("¤") << refused(tp, "network_name", "¤");
    QTest::newRow("§") << tp << QByteArray("network_name") << QByteArray("§ 1") << refused(tp, "network_name", "§");
    QTest::newRow("†") << ch << QByteArray("prog_name") << QByteArray("†") << refused(ch, "prog_name", "†");
    QTest::newRow("‡") << ch << QByteArray("prog_name") << QByteArray("a‡") << refused(ch, "prog_name", "‡");
    QTest::newRow("double quote") << ch << QByteArray("prog_name") << QByteArray("Say \"hi\"")
                                  << refused(ch, "prog_name", "\"");
    QTest::newRow("NUL") << ch << QByteArray("prog_name") << QByteArray("A\0B", 3)
                         << refused(ch, "prog_name", "U+0000");
    // Invisible, they are named by their code.
    QTest::newRow("zero-width space") << ch << QByteArray("prog_name") << QByteArray("A\u200BB")
                                      << refused(ch, "prog_name", "U+200B");
    QTest::newRow("byte-order mark first") << sat << QByteArray("sat_name") << QByteArray("\uFEFFAstra")
                                           << refused(sat, "sat_name", "U+FEFF");
    QTest::newRow("a letter Windows-1251 lacks")
        << ch << QByteArray("prog_name") << QByteArray("Ελλάδα") << refused(ch, "prog_name", "Ε");
    // What it keeps: the letters it places as ISO 8859-5, the rest of the code page as it is.
    QTest::newRow("Ukrainian letters") << ch << QByteArray("prog_name") << QByteArray("ЄІЇєії Ґ") << QString();
    QTest::newRow("Ё") << sat << QByteArray("sat_name") << QByteArray("ЁЖ") << QString();
    QTest::newRow("«") << ch << QByteArray("prog_name") << QByteArray("«Спорт") << QString();
    QTest::newRow("€ and ™") << tp << QByteArray("network_name") << QByteArray("€ ™ ©") << QString();
    QTest::newRow("tab") << ch << QByteArray("prog_name") << QByteArray("a\tb") << QString();
}

// Names are refused, naming the character, where the receiver would not give them back as they
// were; those it keeps come back from an image unchanged.
void CsvFolderTest::receiverCharacters() {
    QFETCH(QString, file);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    SetCell(dir.filePath(file), 2, field, text);
    QString error;
    const QByteArray image = ImportedImage(dir.path(), error);
    QCOMPARE(error, message);
    if (!message.isEmpty())
        return;
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image));
    TMemTable& table = file == "satellites.csv"     ? dm.SatelliteTable
                       : file == "transponders.csv" ? dm.TransponderTable
                                                    : dm.ChannelTable;
    QCOMPARE(Cp1251ToUtf8(TextAt(table, 0, field.constData()).toStdString()), text.toStdString());
}

void CsvFolderTest::workedOutColumns_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("unused");  // the cells not used, as UnusedText gives them
    const QString sat = QStringLiteral("satellites.csv");
    const QString tp = QStringLiteral("transponders.csv");
    const QString ch = QStringLiteral("channels.csv");
    QTest::newRow("a channel's satellite changed") << ch << 4 << QByteArray("SatIndex") << QByteArray("5") << QString()
                                                   << "1: channels.csv, line 4, SatIndex";
    QTest::newRow("a channel's satellite not a number")
        << ch << 2 << QByteArray("SatIndex") << QByteArray("x") << QString() << "1: channels.csv, line 2, SatIndex";
    QTest::newRow("a channel's satellite longer than any number")
        << ch << 2 << QByteArray("SatIndex") << QByteArray(300, '5') << QString()
        << "1: channels.csv, line 2, SatIndex";
    QTest::newRow("a TV channel made radio")
        << ch << 2 << QByteArray("ChTyp") << QByteArray("0") << QString() << "1: channels.csv, line 2, ChTyp";
    QTest::newRow("a satellite unused") << sat << 2 << QByteArray("Used") << QByteArray("0") << QString()
                                        << "1: satellites.csv, line 2, Used";
    QTest::newRow("a transponder unused") << tp << 3 << QByteArray("Used") << QByteArray("0") << QString()
                                          << "1: transponders.csv, line 3, Used";
    QTest::newRow("Used spelled out") << tp << 2 << QByteArray("Used") << QByteArray("yes") << QString()
                                      << "1: transponders.csv, line 2, Used";
    // An empty cell says nothing: it is worked out.
    QTest::newRow("Used emptied") << tp << 2 << QByteArray("Used") << QByteArray() << QString() << QString();
    QTest::newRow("ChTyp emptied") << ch << 3 << QByteArray("ChTyp") << QByteArray() << QString() << QString();
    // The same value again, and the radio channel's kind as V_Pid gives it.
    QTest::newRow("a satellite as it was") << ch << 3 << QByteArray("SatIndex") << QByteArray("3") << QString()
                                           << QString();
    QTest::newRow("radio as it was") << ch << 4 << QByteArray("ChTyp") << QByteArray("0") << QString() << QString();
    // N gives no order of its own: its values need only rise along the rows, and may be left out.
    QTest::newRow("N with a gap") << ch << 4 << QByteArray("N") << QByteArray("10") << QString() << QString();
    QTest::newRow("N emptied") << tp << 2 << QByteArray("N") << QByteArray() << QString() << QString();
    QTest::newRow("N with a leading zero") << sat << 3 << QByteArray("N") << QByteArray("02") << QString()
                                           << QString();
    QTest::newRow("N not a number") << ch << 3 << QByteArray("N") << QByteArray("second") << QString()
                                    << "1: channels.csv, line 3, N";
    QTest::newRow("N against the rows' order")
        << ch << 3 << QByteArray("N") << QByteArray("10")
        << "channels.csv, line 4, N: 3 does not rise after the N 10 of line 3: put the rows in the order of N, or "
           "clear the column"
        << QString();
    QTest::newRow("N twice") << ch << 3 << QByteArray("N") << QByteArray("1")
                             << "channels.csv, line 3, N: 1 does not rise after the N 1 of line 2: put the rows in "
                                "the order of N, or clear the column"
                             << QString();
}

// The columns Save and the loader work out are worked out from the list: a cell that says
// otherwise is not used, and the import says how many there were and where the first was; only
// an N that contradicts the rows' order refuses the folder.
void CsvFolderTest::workedOutColumns() {
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(QString, unused);
    QTemporaryDir dir;
    const QByteArray image = SmallWithoutOrphan();
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    SetCell(dir.filePath(file), line, field, text);
    QString error;
    TCsvWarning warning;
    const QByteArray imported = ImportedImage(dir.path(), error, &warning);
    QCOMPARE(error, message);
    QCOMPARE(imported, message.isEmpty() ? Resaved(image) : QByteArray());
    QCOMPARE(UnusedText(warning), unused);
}

void CsvFolderTest::lookedUpColumns_data() {
    QTest::addColumn<QList<QStringList>>("edits"); // file, line, column, text
    QTest::addColumn<QString>("unused");
    auto edit = [](const char* file, int line, const char* column, const char* text) {
        return QStringList{QString::fromLatin1(file), QString::number(line), QString::fromLatin1(column),
                           QString::fromUtf8(text)};
    };
    QTest::newRow("a channel's satellite name") << QList<QStringList>{edit("channels.csv", 2, "SatName", "Other")}
                                                << "1: channels.csv, line 2, SatName";
    QTest::newRow("a channel's transponder name")
        << QList<QStringList>{edit("channels.csv", 3, "TpName", "1,H,2")} << "1: channels.csv, line 3, TpName";
    QTest::newRow("a channel's kind in words")
        << QList<QStringList>{edit("channels.csv", 2, "ChTyp_Name", "Radio")} << "1: channels.csv, line 2, ChTyp_Name";
    QTest::newRow("a transponder's name") << QList<QStringList>{edit("transponders.csv", 2, "Name", "x")}
                                          << "1: transponders.csv, line 2, Name";
    QTest::newRow("a transponder's polarisation in words")
        << QList<QStringList>{edit("transponders.csv", 3, "PolarName", "H")} << "1: transponders.csv, line 3, PolarName";
    QTest::newRow("a satellite's LNB in words") << QList<QStringList>{edit("satellites.csv", 2, "LnbType_Name", "C")}
                                                << "1: satellites.csv, line 2, LnbType_Name";
    QTest::newRow("a name longer than any, cut as it is read")
        << QList<QStringList>{edit("transponders.csv", 2, "SatName", QByteArray(500, 'x').constData())}
        << "1: transponders.csv, line 2, SatName";
    QTest::newRow("the same again") << QList<QStringList>{edit("transponders.csv", 2, "SatName", "Astra 19.2E")}
                                    << QString();
    QTest::newRow("emptied") << QList<QStringList>{edit("channels.csv", 2, "TpName", "")} << QString();
    // Counted together with the worked-out ones; the first by file, then line, then column.
    QTest::newRow("three, the first in the second file")
        << QList<QStringList>{edit("channels.csv", 2, "TpName", "x"), edit("transponders.csv", 4, "PolarName", "x"),
                              edit("transponders.csv", 4, "Used", "0"), edit("channels.csv", 2, "ChTyp", "0")}
        << "4: transponders.csv, line 4, PolarName";
}

// Edits of the looked-up and calculated columns are not used either, and never pass unsaid.
void CsvFolderTest::lookedUpColumns() {
    QFETCH(QList<QStringList>, edits);
    QFETCH(QString, unused);
    QTemporaryDir dir;
    const QByteArray image = SmallWithoutOrphan();
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    for (const QStringList& e : edits)
        SetCell(dir.filePath(e[0]), e[1].toInt(), e[2].toUtf8(), e[3].toUtf8());
    QString error;
    TCsvWarning warning;
    QCOMPARE(ImportedImage(dir.path(), error, &warning), Resaved(image));
    QCOMPARE(error, QString());
    QCOMPARE(UnusedText(warning), unused);
}

void CsvFolderTest::spreadsheetEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("unused");
    QTest::newRow("a channel deleted: a gap in N, its transponder unused")
        << "delete channel 2"
        << "1: transponders.csv, line 3, Used";
    QTest::newRow("the last channel of a transponder deleted") << "delete channel 3"
                                                               << "1: transponders.csv, line 4, Used";
    QTest::newRow("V_Pid set to 0: ChTyp and its words follow") << "radio"
                                                                << "2: channels.csv, line 2, ChTyp";
    QTest::newRow("a channel added with Code and N empty") << "add channel" << QString();
    QTest::newRow("a satellite added with Code and N empty") << "add satellite" << QString();
}

// What people do to the files in a spreadsheet reads as the same change made in the editor.
void CsvFolderTest::spreadsheetEdits() {
    QFETCH(QString, edit);
    QFETCH(QString, unused);
    QTemporaryDir dir;
    const QByteArray image = SmallWithoutOrphan();
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    const QString channels = dir.filePath("channels.csv");
    TDM_QD_20 expected;
    QVERIFY(Load(expected, image));
    QList<QByteArray> lines = Lines(channels);
    if (edit.startsWith("delete channel")) {
        const int row = edit.right(1).toInt();
        lines.removeAt(row);
        WriteLines(channels, lines);
        expected.ChannelTable.First();
        for (int r = 1; r < row; ++r)
            expected.ChannelTable.Next();
        expected.ChannelTable.Delete();
    } else if (edit == "radio") {
        SetCell(channels, 2, "V_Pid", "0");
        expected.ChannelTable.First();
        expected.ChannelTable.Edit();
        SetField(expected.ChannelTable, "V_Pid", 0);
        expected.ChannelTable.Post();
    } else if (edit == "add channel") {
        lines << ",1,999,1,0,0,0,0,0,New one,,,,,,";
        WriteLines(channels, lines);
        AddRow(expected.ChannelTable, {{"tpIdx", 1},
                                       {"s_Id", 999},
                                       {"isCas", true},
                                       {"audio_name", 0},
                                       {"V_Pid", 0},
                                       {"Pcr_Pid", 0},
                                       {"ProgType", 0},
                                       {"A_Pid", 0},
                                       {"prog_name", QByteArray("New one")}});
    } else {
        const QString satellites = dir.filePath("satellites.csv");
        QList<QByteArray> rows = Lines(satellites);
        QList<QByteArray> cells = SplitLine(rows[1]);
        for (int i = 0; i < cells.size(); ++i) {
            if (i == 0 || SplitLine(rows[0])[i] == "N" || SplitLine(rows[0])[i] == "Used")
                cells[i].clear();
        }
        cells[1] = "New sat";
        rows << JoinLine(cells);
        WriteLines(satellites, rows);
        AddRow(expected.SatelliteTable, {{"sat_name", QByteArray("New sat")}});
        expected.SatelliteTable.Last();
        TDM_QD_20 first;
        QVERIFY(Load(first, image));
        for (const char* field : {"LnbType", "LnbPower", "diseqc10_tone", "diseqc10_pos", "diseqc12_pos", "diseqc12",
                                  "skewonoff", "skewhdata", "skewvdata", "DiSEqC11_Pos", "switch_22k", "lnb_low",
                                  "lnb_high", "ModulateType", "diseqc12_longitude1", "diseqc12_longitude2",
                                  "diseqc12_longitude3", "diseqc12_longitude4"}) {
            expected.SatelliteTable.Edit();
            SetField(expected.SatelliteTable, field, ValueAt(first.SatelliteTable, 0, field));
            expected.SatelliteTable.Post();
        }
    }
    QString error;
    TCsvWarning warning;
    TDM_QD_20 dm;
    QVERIFY2(OpenCsvFolder(dm, dir.path(), error, nullptr, &warning), qPrintable(error));
    QCOMPARE(Written(dm), Written(expected));
    QCOMPARE(UnusedText(warning), unused);
    // A new row gets the Code after the largest.
    if (edit == "add channel")
        QCOMPARE(IntAt(dm.ChannelTable, 3, "Code"), 3);
    if (edit == "add satellite")
        QCOMPARE(IntAt(dm.SatelliteTable, dm.SatelliteTable.RowCount() - 1, "Code"),
                 IntAt(dm.SatelliteTable, 0, "Code") + 1);
}

void CsvFolderTest::formulas_data() {
    QTest::addColumn<QByteArray>("name"); // a satellite's name; the channel's is its first 14 characters
    QTest::addColumn<QByteArray>("cell"); // the satellite's cell as written
    QTest::newRow("=") << QByteArray("=cmd|'/c calc'!A1") << QByteArray("'=cmd|'/c calc'!A1");
    QTest::newRow("+") << QByteArray("+1+2") << QByteArray("'+1+2");
    QTest::newRow("-") << QByteArray("-2") << QByteArray("'-2");
    QTest::newRow("@") << QByteArray("@SUM(1)") << QByteArray("'@SUM(1)");
    QTest::newRow("an apostrophe already") << QByteArray("'quoted") << QByteArray("''quoted");
    QTest::newRow("the characters later in the name") << QByteArray("a=b+c-d@e'f") << QByteArray("a=b+c-d@e'f");
    QTest::newRow("with a comma") << QByteArray("=1,2") << QByteArray("\"'=1,2\"");
}

// A name a spreadsheet would run as a formula is written behind an apostrophe, wherever it
// appears (its own column and those that look it up); the import takes the apostrophe off.
void CsvFolderTest::formulas() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, cell);
    const QByteArray image = ImageBuilder()
                                 .Satellite(0, name)
                                 .Transponder(0, 11766, 27500, 1, name)
                                 .Channel(0, 101, 101, name.left(14))
                                 .Bytes();
    QTemporaryDir dir;
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    const QList<QByteArray> satellites = Lines(dir.filePath("satellites.csv"));
    QVERIFY2(satellites[1].startsWith("0," + cell + ","), satellites[1].constData());
    // network_name and SatName of the transponder
    QCOMPARE(Lines(dir.filePath("transponders.csv"))[1].count("," + cell + ","), 2);
    QString error;
    TCsvWarning unused;
    QCOMPARE(ImportedImage(dir.path(), error, &unused), Resaved(image));
    QCOMPARE(error, QString());
    QCOMPARE(UnusedText(unused), QString());
}

void CsvFolderTest::notARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("a folder") << "folder";
}

// A name that is not a regular file is refused before it is read: a device or a pipe would be
// read until the memory runs out.
void CsvFolderTest::notARegularFile() {
#ifndef Q_OS_UNIX
    QSKIP("devices and named pipes of a Unix system");
#else
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    const QString path = dir.filePath("transponders.csv");
    QVERIFY(QFile::remove(path));
    if (kind == "zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir(dir.path()).mkdir("transponders.csv"));
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), QByteArray());
    QCOMPARE(error, QStringLiteral("transponders.csv: not a regular file"));
#endif
}

void CsvFolderTest::notUtf8_data() {
    QTest::addColumn<bool>("bom");
    QTest::addColumn<int>("line"); // where the bad byte goes, after a Cyrillic name on line 3
    QTest::newRow("with a byte-order mark") << true << 4;
    QTest::newRow("without, on the last line") << false << 4;
    QTest::newRow("without, on the line of the Cyrillic") << false << 3;
    QTest::newRow("without, on the title row") << false << 1;
}

// A UTF-8 file with a byte that is none is named as such, at the line of that byte: not read
// as Windows-1251, whose letters would be blamed on the first line with Cyrillic.
void CsvFolderTest::notUtf8() {
    QFETCH(bool, bom);
    QFETCH(int, line);
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    const QString path = dir.filePath("channels.csv");
    QList<QByteArray> lines = Lines(path);
    QVERIFY(lines[2].contains("Первый канал"));
    lines[line - 1].append("\xE9");
    QByteArray bytes = bom ? Bom : QByteArray();
    for (const QByteArray& l : lines)
        bytes += l + "\r\n";
    QVERIFY(WriteBytes(path, bytes));
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), QByteArray());
    QCOMPARE(error, QStringLiteral("channels.csv: not UTF-8 text at line %1").arg(line));
}

void CsvFolderTest::invisibleCharactersNamed_data() {
    QTest::addColumn<QByteArray>("cell"); // in s_Id of the first channel
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero-width space") << QByteArray("\u200B5") << "<U+200B>5";
    QTest::newRow("byte-order mark") << QByteArray("\uFEFF5") << "<U+FEFF>5";
    QTest::newRow("no-break space") << QByteArray("5\u00A0") << "5<U+00A0>";
    QTest::newRow("line breaks") << QByteArray("1\r\n2\n") << "1<U+000D><U+000A>2<U+000A>";
    QTest::newRow("NUL") << QByteArray("1\0", 2) << "1<U+0000>";
    QTest::newRow("tab") << QByteArray("\t1") << "<U+0009>1";
}

// A quoted cell shows what cannot be seen by its code: no raw NUL, CR or LF reaches a message.
void CsvFolderTest::invisibleCharactersNamed() {
    QFETCH(QByteArray, cell);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    SetCell(dir.filePath("channels.csv"), 2, "s_Id", cell);
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), QByteArray());
    QCOMPARE(error, "channels.csv, line 2, s_Id: " + shown + " is not a number from 0 to 65535");
}

namespace {

// Satellite, transponder and channel names with everything a separator or an encoding could
// spoil: commas, semicolons, tabs, Cyrillic of both halves (line breaks in names: roundTripOfImages).
// tab: false for the name as a Calc sheet keeps it, without its tab.
QByteArray SeparatorImage(bool tab = true) {
    return ImageBuilder()
        .Satellite(4, ReceiverName("Ямал, 402", 18))
        .Satellite(9, ReceiverName("Экспресс; АМУ1", 18))
        .Transponder(4, 11766, 27500, 1, ReceiverName(tab ? "НТВ\tПлюс" : "НТВПлюс", 20))
        .Transponder(9, 12130, 27500, 0, "a, b; c")
        .Channel(0, 101, 101, ReceiverName("Первый канал", 15))
        .Channel(1, 102, 0, ReceiverName("Радио; FM", 15))
        .Channel(1, 103, 33, ReceiverName("Ёлка, ТВ", 15))
        .Bytes();
}

// UTF-8 text in another encoding; a byte-order mark where the name says "bom".
QByteArray Encoded(const QByteArray& utf8, const QString& encoding) {
    if (encoding == "UTF-8 with a byte-order mark")
        return Bom + utf8;
    if (encoding == "UTF-8")
        return utf8;
    if (encoding == "Windows-1251") {
        const std::string windows = Utf8ToCp1251(utf8.toStdString());
        return QByteArray(windows.data(), qsizetype(windows.size()));
    }
    const QString text = QString::fromUtf8(utf8);
    const bool little = encoding == "UTF-16 little-endian";
    QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

} // namespace

void CsvFolderTest::separatorsAndEncodings_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("lineEnd");
    const QStringList encodings{"UTF-8 with a byte-order mark", "UTF-8", "UTF-16 little-endian", "UTF-16 big-endian",
                                "Windows-1251"};
    const std::pair<char, const char*> separators[] = {{',', "comma"}, {';', "semicolon"}, {'\t', "tab"}};
    for (const auto& [separator, name] : separators) {
        for (const QString& encoding : encodings)
            QTest::addRow("%s, %s", name, qPrintable(encoding)) << separator << encoding << QByteArray("\r\n");
    }
    QTest::newRow("semicolon, Windows-1251, LF") << ';' << "Windows-1251" << QByteArray("\n");
}

// What a spreadsheet saves reads as the same list: the separator from the title row, the
// encoding from the bytes.
void CsvFolderTest::separatorsAndEncodings() {
    QFETCH(char, separator);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, lineEnd);
    QTemporaryDir dir;
    const QByteArray image = SeparatorImage();
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    for (const QString& name : FileNames) {
        const QString path = dir.filePath(name);
        QByteArray text;
        for (const QList<QByteArray>& row : Rows(path))
            text += JoinLine(row, separator) + lineEnd;
        QVERIFY(WriteBytes(path, Encoded(text, encoding)));
    }
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), Resaved(image));
    QCOMPARE(error, QString());
}

void CsvFolderTest::notText_data() {
    QTest::addColumn<QByteArray>("channels"); // UTF-8, turned into the file below
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");
    const QString notText =
        QStringLiteral("not a text file: UTF-8, UTF-16 with a byte-order mark or Windows-1251 expected");
    QTest::newRow("UTF-16 without a byte-order mark") << QByteArray() << "utf-16 no bom"
                                                      << "channels.csv: " + notText;
    QTest::newRow("UTF-32") << QByteArray() << "utf-32"
                            << "channels.csv: " + notText;
    QTest::newRow("a workbook under a .csv name") << QByteArray() << "zip"
                                                  << "channels.csv: " + notText;
    QTest::newRow("UTF-16 with half a pair") << QByteArray() << "surrogate"
                                             << "channels.csv, line 3: " + notText;
    QTest::newRow("UTF-16 of an odd length") << QByteArray() << "odd"
                                             << "channels.csv, line 5: " + notText;
}

// A file in none of the encodings is refused, saying what was expected.
void CsvFolderTest::notText() {
    QFETCH(QString, form);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    const QString path = dir.filePath("channels.csv");
    const QByteArray utf8 = FileBytes(path).mid(Bom.size());
    QByteArray bytes;
    if (form == "utf-16 no bom") {
        bytes = Encoded(utf8, "UTF-16 little-endian").mid(2);
    } else if (form == "utf-32") {
        bytes = QByteArray("\xFF\xFE\x00\x00", 4);
        for (char c : utf8.left(100))
            bytes += QByteArray(1, c) + QByteArray(3, '\0');
    } else if (form == "zip") {
        static const char zip[] = "PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00";
        bytes = QByteArray(zip, sizeof zip - 1) + utf8;
    } else if (form == "surrogate") {
        bytes = Encoded(utf8, "UTF-16 little-endian");
        const int line3 = int(bytes.indexOf(QByteArray("\n\0", 2), int(bytes.indexOf(QByteArray("\n\0", 2))) + 2));
        bytes.insert(line3 + 4, QByteArray("\x00\xD8", 2)); // a high half with no low half after it
    } else {
        bytes = Encoded(utf8, "UTF-16 little-endian") + 'x';
    }
    QVERIFY(WriteBytes(path, bytes));
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), QByteArray());
    QCOMPARE(error, message);
}

void CsvFolderTest::spreadsheetFiles_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("tab");
    // LibreOffice Calc 7.4 opened the export of SeparatorImage() and saved it as "Text CSV" with
    // the semicolon and Windows-1251 (Cyrillic); and saved it as its own sheet (.ods, where the
    // tab in a name does not survive), then that sheet as CSV, comma and UTF-8, every cell quoted.
    QTest::newRow("Calc, semicolon, Windows-1251") << "calc-semicolon-1251" << true;
    QTest::newRow("Calc, from its own sheet, UTF-8") << "calc-utf8-from-ods" << false;
}

void CsvFolderTest::spreadsheetFiles() {
    QFETCH(QString, folder);
    QFETCH(bool, tab);
    QString error;
    QCOMPARE(ImportedImage(QStringLiteral(QDS_FIXTURES_DIR "/csv/") + folder, error), Resaved(SeparatorImage(tab)));
    QCOMPARE(error, QString());
}

void CsvFolderTest::refusedFile_data() {
    QTest::addColumn<TSpoil>("spoil");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << TSpoil::Missing << "transponders.csv: cannot be read: ";
    QTest::newRow("empty file") << TSpoil::Empty << "channels.csv: the file is empty, not even a header row";
    QTest::newRow("byte-order mark alone")
        << TSpoil::BomAlone << "satellites.csv: the file is empty, not even a header row";
    QTest::newRow("unknown column") << TSpoil::UnknownColumn
                                    << "channels.csv, line 1, Comment: no such column in this table";
    QTest::newRow("unnamed column") << TSpoil::UnnamedColumn << "channels.csv, line 1: column 17 has no name";
    QTest::newRow("data column missing") << TSpoil::MissingColumn << "channels.csv, line 1: the column s_Id is missing";
    QTest::newRow("column twice") << TSpoil::ColumnTwice << "transponders.csv, line 1, Freq: the column comes twice";
    QTest::newRow("row one cell short") << TSpoil::ShortRow << "channels.csv, line 3: 15 cells where the header has 16";
    // Refused at the cell past the header, however long the row goes on.
    QTest::newRow("row one cell long") << TSpoil::LongRow
                                       << "satellites.csv, line 2: more than the 27 cells the header has";
    QTest::newRow("quote never closed") << TSpoil::UnclosedQuote
                                        << "channels.csv, line 4, prog_name: a quoted cell is not closed";
    QTest::newRow("text after the closing quote")
        << TSpoil::TextAfterQuote << "channels.csv, line 2, prog_name: text after the closing quote of a cell";
    QTest::newRow("quote inside a plain cell")
        << TSpoil::QuoteInside << "channels.csv, line 2, prog_name: a quote inside a cell that does not start with one";
    // The name on lines 2 to 4 moves the next row to line 5.
    QTest::newRow("bad cell after a name of three lines")
        << TSpoil::BadCellAfterMultiLineName << "channels.csv, line 5, s_Id: x is not a number from 0 to 65535";
    QTest::newRow("257 satellites") << TSpoil::TooManySatellites
                                    << "satellites.csv, line 258: more than the 256 satellites the receiver holds";
}

void CsvFolderTest::refusedFile() {
    QFETCH(TSpoil, spoil);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(!Exported(SmallWithoutOrphan(), dir.path()).isEmpty());
    const QString sat = dir.filePath("satellites.csv");
    const QString tp = dir.filePath("transponders.csv");
    const QString ch = dir.filePath("channels.csv");
    QList<QByteArray> lines;
    switch (spoil) {
    case TSpoil::Missing:
        QVERIFY(QFile::remove(tp));
        break;
    case TSpoil::Empty:
        QVERIFY(WriteBytes(ch, QByteArray()));
        break;
    case TSpoil::BomAlone:
        QVERIFY(WriteBytes(sat, Bom + "\r\n\r\n"));
        break;
    case TSpoil::UnknownColumn:
        AddColumn(ch, "Comment", "x");
        break;
    case TSpoil::UnnamedColumn:
        AddColumn(ch, "", "x");
        break;
    case TSpoil::MissingColumn:
        RemoveColumn(ch, "s_Id");
        break;
    case TSpoil::ColumnTwice:
        AddColumn(tp, "Freq", "1");
        break;
    case TSpoil::ShortRow:
        lines = Lines(ch);
        lines[2].truncate(lines[2].lastIndexOf(','));
        WriteLines(ch, lines);
        break;
    case TSpoil::LongRow:
        lines = Lines(sat);
        lines[1] += ",";
        WriteLines(sat, lines);
        break;
    case TSpoil::UnclosedQuote:
        lines = Lines(ch);
        lines[3] = lines[3].left(lines[3].indexOf("Radio 1")) + "\"Radio 1";
        WriteLines(ch, lines);
        break;
    case TSpoil::TextAfterQuote:
        lines = Lines(ch);
        lines[1].replace("Das Erste", "\"Das\" Erste");
        WriteLines(ch, lines);
        break;
    case TSpoil::QuoteInside:
        lines = Lines(ch);
        lines[1].replace("Das Erste", "Das \"Erste\"");
        WriteLines(ch, lines);
        break;
    case TSpoil::BadCellAfterMultiLineName:
        SetCell(ch, 3, "s_Id", "x");
        SetCell(ch, 2, "prog_name", "Das\r\nErste\n");
        break;
    case TSpoil::TooManySatellites:
        lines = Lines(sat);
        for (int code = 100; lines.size() < 258; ++code) {
            QList<QByteArray> cells = SplitLine(lines[1]);
            cells[0] = QByteArray::number(code);
            cells[SplitLine(lines[0]).indexOf("N")] = QByteArray::number(lines.size());
            lines << JoinLine(cells);
        }
        WriteLines(sat, lines);
        break;
    }
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), QByteArray());
    if (message.endsWith(QLatin1String(": ")))
        QVERIFY2(error.startsWith(message) && error.size() > message.size(), qPrintable(error)); // the system's reason
    else
        QCOMPARE(error, message);
}

void CsvFolderTest::acceptedForms_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("no byte-order mark") << "no bom";
    QTest::newRow("LF line ends") << "lf";
    QTest::newRow("CR line ends") << "cr";
    QTest::newRow("no line end after the last row") << "no last";
    QTest::newRow("empty lines after the last row") << "trailing";
    QTest::newRow("columns in another order, read-only ones left out") << "reordered";
    QTest::newRow("header row alone: an empty table") << "header alone";
    QTest::newRow("the worked-out columns left out") << "worked out left out";
}

// Files as spreadsheets and editors save them: read to the same image.
void CsvFolderTest::acceptedForms() {
    QFETCH(QString, form);
    QTemporaryDir dir;
    const QByteArray image = SmallWithoutOrphan();
    QVERIFY(!Exported(image, dir.path()).isEmpty());
    QByteArray expected = Resaved(image);
    for (const QString& name : FileNames) {
        const QString path = dir.filePath(name);
        QByteArray bytes = FileBytes(path);
        if (form == "no bom") {
            bytes.remove(0, Bom.size());
        } else if (form == "lf") {
            bytes.replace("\r\n", "\n");
        } else if (form == "cr") {
            bytes.replace("\r\n", "\r");
        } else if (form == "no last") {
            bytes.chop(2);
        } else if (form == "trailing") {
            bytes += "\r\n\r\n\n";
        } else if (form == "reordered") {
            QList<QByteArray> lines = Lines(path);
            const QList<QByteArray> header = SplitLine(lines[0]);
            TDM_QD_20 layout;
            for (QByteArray& line : lines) {
                QList<QByteArray> cells = SplitLine(line);
                QList<QByteArray> kept;
                for (int i = int(cells.size()) - 1; i >= 0; --i) {
                    TMemTable& table = name == "satellites.csv"     ? layout.SatelliteTable
                                       : name == "transponders.csv" ? layout.TransponderTable
                                                                    : layout.ChannelTable;
                    if (table.FieldByName(header[i].toStdString())->FieldKind() == fkData)
                        kept << cells[i];
                }
                line = JoinLine(kept);
            }
            WriteLines(path, lines);
            continue;
        } else if (form == "header alone") {
            // The satellites and transponders are used no more: their Used columns go too.
            if (name == "channels.csv")
                bytes.truncate(bytes.indexOf("\r\n") + 2);
            else
                RemoveColumn(path, "Used");
            expected = Resaved(Without(image, 3, int(ChannelRecordSize)));
            if (name != "channels.csv")
                continue;
        } else if (form == "worked out left out") {
            const QList<QByteArray> workedOut =
                name == "channels.csv" ? QList<QByteArray>{"N", "SatIndex", "ChTyp"} : QList<QByteArray>{"N", "Used"};
            for (const QByteArray& column : workedOut)
                RemoveColumn(path, column);
            continue;
        }
        QVERIFY(WriteBytes(path, bytes));
    }
    QString error;
    QCOMPARE(ImportedImage(dir.path(), error), expected);
    QCOMPARE(error, QString());
}

// A refused folder leaves the open list as it was: rows, filters, sort and views; the window's
// own steps do not run. A folder read whole replaces it, views attached again.
void CsvFolderTest::refusedImportLeavesTheDatabase() {
    QTemporaryDir good;
    QTemporaryDir bad;
    QVERIFY(!Exported(ImageBuilder().Satellite(1, "Other").Bytes(), good.path()).isEmpty());
    QVERIFY(!Exported(SmallWithoutOrphan(), bad.path()).isEmpty());
    SetCell(bad.filePath("channels.csv"), 4, "s_Id", "65536");

    TDM_QD_20 dm;
    QVERIFY(Load(dm, FileBytes(Fixture("small.qds"))));
    dm.ChannelTable.SetFilter("ChTyp=1");
    dm.SatelliteTable.SortFields = "sat_name";
    dm.SatelliteTable.SortDefault();
    const QByteArray before = Written(dm);
    bool replaced = false;
    QString error;
    QVERIFY(!OpenCsvFolder(dm, bad.path(), error, [&] { replaced = true; }));
    QCOMPARE(error, QStringLiteral("channels.csv, line 4, s_Id: 65536 is not a number from 0 to 65535"));
    QVERIFY(!replaced);
    QCOMPARE(Written(dm), before);
    QCOMPARE(dm.ChannelTable.Filter(), std::string("ChTyp=1"));
    QCOMPARE(dm.ChannelTable.RecordCount(), 3);
    QVERIFY(dm.SatelliteTable.Sorted());
    QCOMPARE(dm.SatelliteTableSource.DataSet(), &dm.SatelliteTable);
    QCOMPARE(dm.SatelliteTable.DisableCount(), 0);

    QVERIFY(OpenCsvFolder(dm, good.path(), error, [&] { replaced = true; }));
    QVERIFY(replaced);
    QCOMPARE(dm.ChannelTable.Filter(), std::string());
    QVERIFY(!dm.SatelliteTable.Sorted());
    QCOMPARE(dm.SatelliteTable.RowCount(), 1);
    QCOMPARE(dm.ChannelTable.RowCount(), 0);
    QCOMPARE(dm.SatelliteTableSource.DataSet(), &dm.SatelliteTable);
    QCOMPARE(dm.ChannelTable.DisableCount(), 0);
    QVERIFY(!dm.History().CanUndo());
    // New rows continue after the largest Code read.
    AddRow(dm.SatelliteTable, {});
    QCOMPARE(IntAt(dm.SatelliteTable, 1, "Code"), 2);
}

void CsvFolderTest::failedExportLeavesTheOldFiles_data() {
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("textStart");
    QTest::newRow("channels.csv is a folder") << "channels.csv"
                                              << "Не удалось записать файл «";
    QTest::newRow("the folder is a file") << ""
                                          << "Не удалось создать папку «";
}

// Nothing is replaced unless all three files can be: the old ones stay whole, no temporary
// file is left beside them.
void CsvFolderTest::failedExportLeavesTheOldFiles() {
    QFETCH(QString, blocked);
    QFETCH(QString, textStart);
    QTemporaryDir dir;
    QString folder = dir.path();
    if (blocked.isEmpty()) {
        folder = dir.filePath("file");
        QVERIFY(WriteBytes(folder, "not a folder"));
    } else {
        for (const QString& name : FileNames) {
            if (name == blocked)
                QVERIFY(QDir(folder).mkdir(name));
            else
                QVERIFY(WriteBytes(QDir(folder).filePath(name), "old " + name.toUtf8()));
        }
    }
    const QStringList entries = Entries(dir.path());
    TDM_QD_20 dm;
    QVERIFY(Load(dm, SmallWithoutOrphan()));
    try {
        ExportCsvFolder(dm, folder);
        QFAIL("a blocked export went through");
    } catch (const EFileError& error) {
        QVERIFY2(error.Text().startsWith(textStart), qPrintable(error.Text()));
    }
    QCOMPARE(Entries(dir.path()), entries);
    for (const QString& name : FileNames) {
        if (!blocked.isEmpty() && name != blocked)
            QCOMPARE(FileBytes(QDir(folder).filePath(name)), "old " + name.toUtf8());
    }
}

void CsvFolderTest::failedRenameLeavesTheOldFiles_data() {
    QTest::addColumn<bool>("old");   // the folder holds the three files of an earlier export
    QTest::addColumn<int>("failing"); // the rename that fails, the first being 1
    // With old files: three moved aside, then three new ones into their places.
    for (int n = 1; n <= 6; ++n)
        QTest::addRow("old files, rename %d of 6 fails", n) << true << n;
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("a new folder, rename %d of 3 fails", n) << false << n;
}

// A rename that fails half-way, as on a disk that goes away or a file another program locks:
// the folder is left as it was, the old three files whole and nothing else beside them.
void CsvFolderTest::failedRenameLeavesTheOldFiles() {
    QFETCH(bool, old);
    QFETCH(int, failing);
    QTemporaryDir dir;
    if (old) {
        for (const QString& name : FileNames)
            QVERIFY(WriteBytes(dir.filePath(name), "old " + name.toUtf8()));
    }
    const QStringList entries = Entries(dir.path());
    TDM_QD_20 dm;
    QVERIFY(Load(dm, SmallWithoutOrphan()));
    int renames = 0;
    SetRenameFile([&](const QString& from, const QString& to) {
        return ++renames != failing && QFile::rename(from, to);
    });
    QString reason;
    try {
        ExportCsvFolder(dm, dir.path());
    } catch (const EFileError& error) {
        reason = error.Text();
    }
    SetRenameFile(nullptr);
    QVERIFY2(reason.startsWith(QStringLiteral("Не удалось записать файл «")), qPrintable(reason));
    QCOMPARE(Entries(dir.path()), entries);
    for (const QString& name : entries)
        QCOMPARE(FileBytes(dir.filePath(name)), "old " + name.toUtf8());

    // The same export without the failure replaces all three.
    ExportCsvFolder(dm, dir.path());
    QCOMPARE(Entries(dir.path()), (QStringList{"channels.csv", "satellites.csv", "transponders.csv"}));
    QVERIFY(FileBytes(dir.filePath("channels.csv")).startsWith(Bom + "Code,"));
}

// The disk fills while the files are written: the export fails with the system's reason and
// every old file stays as it was, whichever file met the limit.
void CsvFolderTest::exportOnAFullDisk() {
#ifndef Q_OS_UNIX
    QSKIP("the file size limit needs a Unix system");
#else
    QTemporaryDir dir;
    for (const QString& name : FileNames)
        QVERIFY(WriteBytes(dir.filePath(name), "old " + name.toUtf8()));
    TDM_QD_20 dm;
    QVERIFY(Load(dm, FileBytes(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds"))));
    QTemporaryDir sizes;
    ExportCsvFolder(dm, sizes.path());
    qint64 largest = 0;
    for (const QString& name : FileNames)
        largest = std::max(largest, QFileInfo(sizes.filePath(name)).size());
    const QString tooLarge = QStringLiteral("файл слишком велик");
    for (qint64 limit = 1; limit < largest; limit += 97) {
        QString reason;
        {
            TFileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.Active());
            try {
                ExportCsvFolder(dm, dir.path());
            } catch (const EFileError& error) {
                reason = error.Reason();
            }
        }
        QCOMPARE(reason, tooLarge);
        QCOMPARE(Entries(dir.path()), (QStringList{"channels.csv", "satellites.csv", "transponders.csv"}));
        for (const QString& name : FileNames)
            QCOMPARE(FileBytes(dir.filePath(name)), "old " + name.toUtf8());
    }
#endif
}

QTEST_GUILESS_MAIN(CsvFolderTest)
#include "CsvFolderTest.moc"
