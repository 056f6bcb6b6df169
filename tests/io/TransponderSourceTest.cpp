// The readers of transponder files: one satellite written in every form reads as the same list,
// Debian's dtv-scan-tables (written by others) read in both of their forms alike, and hostile
// files refused with the file, the line and what was expected, whatever their size.
#include "TransponderSource.h"
#include "Cp1251.h"

#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "position name | kHz pol symbols/s S|S2, ..." for comparing lists.
QString Described(const std::vector<TSourceSatellite>& satellites) {
    // The satellite's name is left out of the text, because the forms don't agree on it: some give
    // it inside, others take it from the file name. A test that cares about the name compares it
    // apart.
    QStringList described;
    for (const TSourceSatellite& satellite : satellites) {
        QStringList tps;
        // Transponders keep the order of the list, so two lists with the same entries in another
        // order compare as different.
        for (const TSourceTransponder& tp : satellite.Transponders)
            tps << QStringLiteral("%1 %2 %3 %4")
                       .arg(tp.FrequencyKHz)
                       .arg(QLatin1Char(tp.Polarisation))
                       .arg(tp.SymbolRate)
                       .arg(tp.DvbS2 ? "S2" : "S");
        // A missing position is written as "?", so that it can't be mistaken for position 0.
        // Satellites are parted by line feeds, transponders within one by a comma and a blank.
        described << QStringLiteral("%1 | %2")
                         .arg(satellite.HasPosition ? QString::number(satellite.Position) : QStringLiteral("?"))
                         .arg(tps.join(QStringLiteral(", ")));
    }
    return described.join(QLatin1Char('\n'));
}

// What each of the four samples below must read as, in kHz and symbols per second. The position is
// in tenths of a degree, west negative: 30.0W is -300. The first two entries share a frequency and
// differ in polarisation, so a reader that merged by frequency alone would fail.
const QString Expected =
    QStringLiteral("-300 | 10730000 H 27500000 S, 10730000 V 22000000 S2, 11766500 L 3200000 S, 12015000 R 27500000 S");

// The units are already those of the list, so nothing is scaled. Polarization 0, 1, 2, 3 must read
// as H, V, L, R and system 1 as S2. The third transponder has no system attribute and must still
// read as S.
const QByteArray Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<satellites>
	<sat name="Hispasat 30.0W" flags="1" position="-300">
		<transponder frequency="10730000" symbol_rate="27500000" polarization="0" fec_inner="3" system="0" modulation="1"/>
		<transponder frequency="10730000" symbol_rate="22000000" polarization="1" fec_inner="9" system="1" modulation="2"/>
		<transponder frequency="11766500" symbol_rate="3200000" polarization="2" fec_inner="3"/>
		<transponder frequency="12015000" symbol_rate="27500000" polarization="3" fec_inner="3" system="0"/>
	</sat>
</satellites>
)";

// Windows-1251, CRLF, a Cyrillic name, 30.0W written as 3300, decimal MHz.
QByteArray Ini() {
    // This form needs converting: 3300 is past 1800 and stands for 3300 - 3600 = -300, 11766.5 MHz
    // becomes 11766500 kHz, and 27500 becomes 27500000 symbols/s. An entry is S2 only if its fifth
    // field says so; the first and third have no such field.
    const std::string text = "[SATTYPE]\r\n1=3300\r\n2=Испасат 30.0W\r\n\r\n[DVB]\r\n0=4\r\n"
                             "1=10730,H,27500,34\r\n2=10730,V,22000,910,DVB-S2,8PSK\r\n"
                             "3=11766.5,L,3200,34\r\n4=12015,R,27500,34,DVB-S\r\n";
    // The literal is UTF-8 in the source, so it has to be turned into Windows-1251 bytes here. The
    // UTF-8 rows of the test turn these bytes back.
    return QByteArray::fromStdString(Utf8ToCp1251(text));
}

// No block holds the satellite's position, so a reader has only the file name for it. The last two
// blocks leave out keys that the first two have (INNER_FEC, INVERSION, MODULATION) and must be
// accepted all the same.
const QByteArray ScanTable = R"(# Hispasat 30.0W
[CHANNEL]
	DELIVERY_SYSTEM = DVBS
	FREQUENCY = 10730000
	POLARIZATION = HORIZONTAL
	SYMBOL_RATE = 27500000
	INNER_FEC = 3/4
	INVERSION = AUTO

[CHANNEL]
	DELIVERY_SYSTEM = DVBS2
	FREQUENCY = 10730000
	POLARIZATION = VERTICAL
	SYMBOL_RATE = 22000000
	INNER_FEC = 9/10
	MODULATION = PSK/8

[CHANNEL]
	DELIVERY_SYSTEM = DVBS
	FREQUENCY = 11766500
	POLARIZATION = LEFT
	SYMBOL_RATE = 3200000

[CHANNEL]
	DELIVERY_SYSTEM = DVBS
	FREQUENCY = 12015000
	POLARIZATION = RIGHT
	SYMBOL_RATE = 27500000
)";

// The first word gives the system: S and S1 both read as S, S2 as S2. Lines end after the fec or
// carry more words, and the "#" lines must be skipped.
const QByteArray Legacy = "# Hispasat 30.0W\n"
                          "# freq pol sr fec\n"
                          "S 10730000 H 27500000 3/4\n"
                          "S2 10730000 V 22000000 9/10 AUTO 8PSK\n"
                          "S 11766500 L 3200000 3/4\n"
                          "S1 12015000 R 27500000 AUTO\n";

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test: it
// fills the table for the slot of the same name without the ending, which then runs once for each
// row.
class TransponderSourceTest : public QObject {
    Q_OBJECT
private slots:
    void everyFormReadsTheSame_data();
    void everyFormReadsTheSame();
    void severalSatellites();
    void dtvScanTablesInBothForms();
    void refused_data();
    void refused();
    void fileOfAHundredMebibytes();
    void lastLineWithoutLineEnd();
};

// Each row gives the bytes, the file name handed to the parser and the satellite name expected
// back. The list expected is the same for all rows.
void TransponderSourceTest::everyFormReadsTheSame_data() {
    // Column names and types must match the QFETCH lines of the test, which look them up by name
    // at run time.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("satellite");
    QTest::newRow("satellites.xml") << Xml << "satellites.xml"
                                    << "Hispasat 30.0W";
    // The file name holds 0300, yet the position must come out as -300, from the 3300 inside the
    // file.
    QTest::newRow(".ini, Windows-1251, CRLF") << Ini() << "0300.ini"
                                              << "Испасат 30.0W";
    // Decoded first and then stripped of its carriage returns, so this row differs from the one
    // before in both encoding and line ends.
    QTest::newRow(".ini, UTF-8, LF")
        << QByteArray::fromStdString(Cp1251ToUtf8(Ini().toStdString())).replace("\r\n", "\n") << "hispasat.txt"
        << "Испасат 30.0W";
    // The three bytes of the mark stand before "[SATTYPE]", so a reader that didn't skip them
    // would miss the first section. The CRLF line ends stay.
    QTest::newRow(".ini, UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(Cp1251ToUtf8(Ini().toStdString())) << "bom.ini"
        << "Испасат 30.0W";
    // The name expected is the file name with its hyphen, not the "Hispasat 30.0W" of the comment
    // inside the table.
    QTest::newRow("scan table") << ScanTable << "Hispasat-30.0W"
                                << "Hispasat-30.0W";
    QTest::newRow("legacy scan table") << Legacy << "Hispasat-30.0W"
                                       << "Hispasat-30.0W";
    // the form is told by the content, not by the name
    QTest::newRow("scan table named .xml") << ScanTable << "Hispasat-30.0W.xml"
                                           << "Hispasat-30.0W.xml";
    // The XML carries its own name, so the file name leaves no trace in the result.
    QTest::newRow("xml named .ini") << Xml << "Hispasat.ini"
                                    << "Hispasat 30.0W";
}

void TransponderSourceTest::everyFormReadsTheSame() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, satellite);
    const TTransponderSource source = ParseTransponderSource(bytes, name);
    // Checked first: QCOMPARE leaves the test when it fails, so a refused sample shows the
    // refusal's text instead of a puzzling difference between lists.
    QCOMPARE(source.Refusal, QString());
    QCOMPARE(Described(source.Satellites), Expected);
    // front() is valid here, because the comparison above has already shown that there is exactly
    // one satellite.
    QCOMPARE(QString::fromStdString(source.Satellites.front().Name), satellite);
}

// A satellites.xml holds many: each in the file's order; one without transponders is left out.
void TransponderSourceTest::severalSatellites() {
    // The é is the single byte E9, as the declared iso-8859-1 has it. It needs an ordinary literal
    // of its own, since escapes mean nothing inside a raw one.
    const QByteArray xml =
        R"(<?xml version="1.0" encoding="iso-8859-1"?>
<satellites>
<sat name="Eutelsat 7E" position="70"><transponder frequency="10721000" symbol_rate="22000000" polarization="0"/></sat>
<sat name="Empty &amp; unused" position="90"></sat>
<sat name="Caf)"
        "\xE9"
        R"( 0.8W" position="-8"><transponder frequency="10722000" symbol_rate="27500000" polarization="1"/></sat>
</satellites>)";
    const TTransponderSource source = ParseTransponderSource(xml, QStringLiteral("satellites.xml"));
    QCOMPARE(source.Refusal, QString());
    // Position 90 is the one missing, and 0.8W reads as -8.
    QCOMPARE(Described(source.Satellites), QStringLiteral("70 | 10721000 H 22000000 S\n-8 | 10722000 V 27500000 S"));
    // Index 1 is the third satellite of the file, as the empty one takes no place. fromStdString
    // decodes UTF-8, so the name must have been converted from the file's encoding.
    QCOMPARE(QString::fromStdString(source.Satellites[1].Name), QStringLiteral("Café 0.8W"));
}

// A short file is told by all of it: its one line with no line end after it, words apart by a tab.
void TransponderSourceTest::lastLineWithoutLineEnd() {
    const TTransponderSource source =
        ParseTransponderSource("# Astra\nS1\t11727000 V 27500000 3/4", QStringLiteral("Astra-19.2E"));
    QCOMPARE(source.Refusal, QString());
    // 192 comes from the 19.2E of the file name; the comment inside says only "Astra".
    QCOMPARE(Described(source.Satellites), QStringLiteral("192 | 11727000 V 27500000 S"));
}

// Every satellite of Debian's dtv-scan-tables: the table and its legacy form read as one list,
// at the position the file's name holds.
void TransponderSourceTest::dtvScanTablesInBothForms() {
    const QDir tables(QStringLiteral("/usr/share/dvb/dvb-s"));
    const QDir legacy(QStringLiteral("/usr/share/dvb/dvb-legacy/dvb-s"));
    if (!tables.exists())
        QSKIP("dtv-scan-tables is not installed (scripts/install-deps.sh installs it)");
    const QStringList names = tables.entryList(QDir::Files);
    // Guards against a directory that exists but is nearly empty, where the loop below would pass
    // without testing much.
    QVERIFY(names.size() > 300);
    int compared = 0;
    for (const QString& name : names) {
        const TTransponderSource source = ReadTransponderSource(tables.filePath(name));
        QVERIFY2(source.Refusal.isEmpty(), qPrintable(source.Refusal));
        // The size is cast because QCOMPARE wants both sides to be of one type.
        QCOMPARE(source.Satellites.size(), std::size_t(1));
        QVERIFY2(source.Satellites.front().HasPosition, qPrintable(name));
        // A table without a legacy twin has still been read and checked by itself; it just isn't
        // counted as compared.
        if (!legacy.exists(name))
            continue;
        const TTransponderSource old = ReadTransponderSource(legacy.filePath(name));
        QVERIFY2(old.Refusal.isEmpty(), qPrintable(old.Refusal));
        QCOMPARE(Described(old.Satellites), Described(source.Satellites));
        ++compared;
    }
    // Without this count, a missing legacy directory would skip each comparison and the test would
    // still pass.
    QVERIFY(compared > 300);
    // one known satellite read to the number
    const TTransponderSource hispasat = ReadTransponderSource(tables.filePath(QStringLiteral("Hispasat-30.0W")));
    QCOMPARE(hispasat.Satellites.front().Position, -300);
    QVERIFY(hispasat.Satellites.front().Transponders.size() > 10);
}

// Each message is only the beginning of the refusal expected, so some stop in the middle of a
// phrase. The file is named "f" throughout. Rows that end without a line number's column are
// refused for something not tied to one place in a line.
void TransponderSourceTest::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("broken XML") << QByteArray(
                                       "<satellites>\n<sat name=\"A\" position=\"10\">\n<transponder frequency=\"1\"\n")
                                << "«f», строка 4: ожидалось правильный XML (Premature end of document.)";
    QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
                                               " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n]>\n"
                                               "<satellites><sat name=\"&lol2;\" position=\"1\"/></satellites>\n")
                                 << "«f», строка 5, столбец 2: ожидалось XML без DTD и объявлений сущностей";
    // For XML the column is that of the tag's end, not its start: "<channels/>" is 11 characters
    // long.
    QTest::newRow("another root") << QByteArray("<channels/>")
                                  << "«f», строка 1, столбец 11: ожидалось элемент <satellites>";
    // Twenty digits don't fit in 64 bits, so the number must be refused as out of range and not
    // wrap round to something that looks valid.
    QTest::newRow("XML frequency out of range")
        << QByteArray("<satellites>\n<sat name=\"A\" position=\"10\">\n<transponder frequency=\"99999999999999999999\" "
                      "symbol_rate=\"27500000\" polarization=\"0\"/>\n</sat></satellites>")
        << "«f», строка 3, столбец 87: ожидалось frequency: число от 1 до 100000000";
    // One below the lowest position allowed.
    QTest::newRow("XML position out of range")
        << QByteArray("<satellites><sat name=\"A\" position=\"-1801\"/></satellites>")
        << "«f», строка 1, столбец 44: ожидалось position: число от -1800 до 3600";
    QTest::newRow("XML polarisation") << QByteArray("<satellites><sat position=\"1\"><transponder frequency=\"1\" "
                                                    "symbol_rate=\"1\" polarization=\"4\"/></sat></satellites>")
                                      << "«f», строка 1, столбец 91: ожидалось polarization: 0, 1, 2 или 3";
    QTest::newRow("XML attribute missing")
        << QByteArray(
               "<satellites><sat position=\"1\"><transponder frequency=\"1\" polarization=\"1\"/></sat></satellites>")
        << "«f», строка 1, столбец 75: ожидалось атрибут symbol_rate";
    QTest::newRow("XML without transponders") << QByteArray("<satellites>\n<sat position=\"1\"/>\n</satellites>\n")
                                              << "«f», строка 4: ожидалось хотя бы один транспондер";
    // In an .ini the column is where the faulty field starts: 3 is the first character after "1=".
    QTest::newRow("ini frequency out of range")
        << QByteArray("[SATTYPE]\n1=0192\n2=Astra\n[DVB]\n0=1\n1=200000,H,27500,34\n")
        << "«f», строка 6, столбец 3: ожидалось MHz: число от 1 до 100000";
    // The last character of 27.5O is a letter, not a zero; the field starts at column 11, after
    // "1=11000,H,".
    QTest::newRow("ini symbol rate not a number")
        << QByteArray("[SATTYPE]\n1=0192\n[DVB]\n1=11000,H,27.5O,34\n")
        << "«f», строка 4, столбец 11: ожидалось kSym/s: число от 1 до 1000000";
    QTest::newRow("ini entry of three fields") << QByteArray("[SATTYPE]\n1=0192\n[DVB]\n1=11000,H,27500\n")
                                               << "«f», строка 4, столбец 3: ожидалось частота,поляризация";
    // Column 9 is the blank before the X: a field begins right after its comma, blanks included.
    QTest::newRow("ini polarisation") << QByteArray("[SATTYPE]\n1=0192\n[DVB]\n1=11000, X ,27500,34\n")
                                      << "«f», строка 4, столбец 9: ожидалось поляризация H, V, L или R";
    QTest::newRow("ini without [DVB]") << QByteArray("[SATTYPE]\r\n1=0192\r\n2=Astra\r\n")
                                       << "«f», строка 4: ожидалось раздел [DVB]";
    QTest::newRow("ini without position") << QByteArray("[SATTYPE]\n2=Astra\n[DVB]\n1=11000,H,27500,34\n")
                                          << "«f», строка 5: ожидалось раздел [SATTYPE] 1=";
    // The tab counts as one column, which puts the minus sign at column 14.
    QTest::newRow("scan table frequency out of range")
        << QByteArray("[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS\n\tFREQUENCY = -5\n")
        << "«f», строка 3, столбец 14: ожидалось FREQUENCY: число от 1 до 100000000";
    QTest::newRow("scan table of another system")
        << QByteArray("[CHANNEL]\n\tDELIVERY_SYSTEM = DVBT\n\tFREQUENCY = 474000000\n")
        << "«f», строка 2, столбец 20: ожидалось DELIVERY_SYSTEM = DVBS или DVBS2";
    // A missing key has no line of its own, so the refusal points at the [CHANNEL] line that
    // opened the block.
    QTest::newRow("scan table block without a frequency")
        << QByteArray("[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS\n\tPOLARIZATION = HORIZONTAL\n\tSYMBOL_RATE = 27500000\n")
        << "«f», строка 1: ожидалось FREQUENCY: число от 1 до 100000000";
    // The good first line doesn't save the file: one bad line refuses it whole.
    QTest::newRow("legacy line") << QByteArray("S 11000000 H 27500000 3/4\nT 474000000 8MHz 2/3\n")
                                 << "«f», строка 2, столбец 1: ожидалось строка «S|S2 частота";
    QTest::newRow("no known form") << QByteArray("hello\nworld\n")
                                   << "«f», строка 1: ожидалось файл satellites.xml, файл транспондеров .ini или "
                                      "таблица сканирования DVB";
    QTest::newRow("empty") << QByteArray() << "«f», строка 1: ожидалось файл satellites.xml";
    // Column 4097 is the first byte past the longest line allowed.
    QTest::newRow("a line of 10,000 bytes") << QByteArray("S 11000000 H ") + QByteArray(10000, '7') + "\n"
                                            << "«f», строка 1, столбец 4097: ожидалось строка не длиннее 4096 байт";
    // At 3002 bytes the line is within the length limit, so it is the check of the entry itself
    // that must refuse it.
    QTest::newRow("ini entry of many commas")
        << QByteArray("[SATTYPE]\n1=0192\n[DVB]\n1=") + QByteArray(3000, ',') + "\n"
        << "«f», строка 4, столбец 3: ожидалось частота,поляризация";
    {
        // The loop runs to 100000 inclusive and so makes 100001 lines, one too many. Each is valid
        // by itself, with the lowest numbers allowed.
        QByteArray many;
        for (int i = 0; i <= 100000; ++i)
            many += "S 1 H 1\n";
        QTest::newRow("more than 100,000 transponders")
            << many << "«f», строка 100001: ожидалось не больше 100000 транспондеров в файле";
    }
    // The length is given (4 bytes and the 12 of "<satellites>") because the data starts with a
    // zero byte, at which a plain literal would end.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xFF<satellites>", 16) << "«f», строка 1: ожидалось файл";
}

// A refusal names the file, the line (and column) and what was expected; no satellite is given.
void TransponderSourceTest::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const TTransponderSource source = ParseTransponderSource(bytes, QStringLiteral("f"));
    // Only the beginning is compared; on failure the whole refusal is printed.
    QVERIFY2(source.Refusal.startsWith(message), qPrintable(source.Refusal));
    // Holds also where good transponders came before the fault, as in "legacy line": nothing half
    // read is handed out.
    QVERIFY(source.Satellites.empty());
}

// A file far above the limit is refused before a byte of it is read: a sparse file of 100 MiB
// takes no room on disk, and reading it whole would take 100 MiB of memory.
void TransponderSourceTest::fileOfAHundredMebibytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("satellites.xml"));
    {
        // The block closes the file before it is read, so that the buffered start has reached the
        // disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("<satellites>") == 12);
        // Growing the file leaves zero bytes after "<satellites>".
        QVERIFY(file.resize(qint64(100) * 1024 * 1024));
    }
    const TTransponderSource source = ReadTransponderSource(path);
    QVERIFY(source.Satellites.empty());
    QCOMPARE(source.Refusal,
             QStringLiteral("Не удалось прочитать файл «%1»: файл больше 16 МиБ").arg(QDir::toNativeSeparators(path)));
    // one byte below the limit is read (and refused for what it holds, not for its size)
    QVERIFY(QFile(path).resize(TransponderSourceLimit));
    // A file of exactly TransponderSourceLimit bytes passes the size check. What is left is
    // "<satellites>" and zero bytes, which XML doesn't allow, so this message shows that the
    // parser was reached.
    QVERIFY(ReadTransponderSource(path).Refusal.contains(QStringLiteral("ожидалось правильный XML")));
}

// Runs the tests under a QCoreApplication, with no need of a display. The .moc file has to be
// included after it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TransponderSourceTest)
#include "TransponderSourceTest.moc"
