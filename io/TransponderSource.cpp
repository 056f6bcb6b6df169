/*
 * Turns the bytes of a transponder file into satellites with their transponders, or into one line
 * of refusal. ReadTransponderSource fetches the bytes for ParseTransponderSource, which has FormOf
 * tell the form from the start of the file and then runs the reader for it. The readers fail in
 * one way: Refuse throws a TRefused with the place and what was expected, and
 * ParseTransponderSource makes the refusal text of it, so no partial list gets out. The line-based
 * readers take their lines from TLines. StoredSatelliteName stands apart and fits a satellite's
 * name to the receiver.
 */
#include "TransponderSource.h"

#include "Cp1251.h"
#include "ReceiverText.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Has to match the context literal in the QT_TRANSLATE_NOOP entries below: Tr looks the texts up
// under it, and a mismatch would leave them untranslated.
constexpr const char* Context = "TransponderSource";

// A refusal: the file, where and what was expected there.
constexpr const char* AtLineColumn =
    QT_TRANSLATE_NOOP("TransponderSource", "«%1», строка %2, столбец %3: ожидалось %4");
constexpr const char* AtLine = QT_TRANSLATE_NOOP("TransponderSource", "«%1», строка %2: ожидалось %3");
// What was expected.
constexpr const char* AnyFormat =
    QT_TRANSLATE_NOOP("TransponderSource", "файл satellites.xml, файл транспондеров .ini или таблица сканирования DVB");
constexpr const char* NoDtd = QT_TRANSLATE_NOOP("TransponderSource", "XML без DTD и объявлений сущностей");
constexpr const char* WellFormed = QT_TRANSLATE_NOOP("TransponderSource", "правильный XML (%1)");
constexpr const char* RootElement = QT_TRANSLATE_NOOP("TransponderSource", "элемент <satellites>");
constexpr const char* Attribute = QT_TRANSLATE_NOOP("TransponderSource", "атрибут %1");
constexpr const char* Number = QT_TRANSLATE_NOOP("TransponderSource", "%1: число от %2 до %3");
constexpr const char* XmlPolarisation = QT_TRANSLATE_NOOP("TransponderSource", "polarization: 0, 1, 2 или 3");
constexpr const char* XmlSystem = QT_TRANSLATE_NOOP("TransponderSource", "system: 0 или 1");
constexpr const char* Transponder = QT_TRANSLATE_NOOP("TransponderSource", "хотя бы один транспондер");
constexpr const char* Section = QT_TRANSLATE_NOOP("TransponderSource", "раздел %1");
constexpr const char* IniKey = QT_TRANSLATE_NOOP("TransponderSource", "строка «номер=значение» или «[раздел]»");
constexpr const char* IniEntry =
    QT_TRANSLATE_NOOP("TransponderSource", "частота,поляризация,символьная скорость,fec[,DVB-S|DVB-S2[,модуляция]]");
constexpr const char* Polarisation = QT_TRANSLATE_NOOP("TransponderSource", "поляризация H, V, L или R");
constexpr const char* IniSystem = QT_TRANSLATE_NOOP("TransponderSource", "DVB-S или DVB-S2");
constexpr const char* ScanKey = QT_TRANSLATE_NOOP("TransponderSource", "строка «КЛЮЧ = значение» или «[CHANNEL]»");
constexpr const char* ScanSystem = QT_TRANSLATE_NOOP("TransponderSource", "DELIVERY_SYSTEM = DVBS или DVBS2");
constexpr const char* ScanPolarisation =
    QT_TRANSLATE_NOOP("TransponderSource", "POLARIZATION = HORIZONTAL, VERTICAL, LEFT или RIGHT");
constexpr const char* LineLength = QT_TRANSLATE_NOOP("TransponderSource", "строка не длиннее %1 байт");
constexpr const char* TooMany = QT_TRANSLATE_NOOP("TransponderSource", "не больше %1 транспондеров в файле");
constexpr const char* LegacyLine =
    QT_TRANSLATE_NOOP("TransponderSource", "строка «S|S2 частота поляризация символьная_скорость fec»");

// What a file may hold.
constexpr qint64 MaxFrequencyKHz = 100'000'000; // 100 GHz
constexpr qint64 MaxSymbolRate = 1'000'000'000;
// Tenths of a degree, a full circle: a position may be counted eastward all the way round, and
// TenthsOf folds the upper half to negative.
constexpr qint64 MaxTenths = 3600;
// Far above any real file (the scan tables hold some 10,000 in all); what a file can make the
// readers hold stays small whatever it is.
constexpr std::size_t MaxTransponders = 100'000;

QString Tr(const char* text) {
    return QCoreApplication::translate(Context, text);
}

// Why a file is refused; thrown inside the readers, caught at their door.
struct TRefused {
    int Line = 0;
    int Column = 0; // 0: none
    QString Expected;
};

// Does not return, so code after a check can rely on it: the readers index "HVLR" and dereference
// optionals right after such checks.
[[noreturn]] void Refuse(int line, int column, const QString& expected) {
    throw TRefused{line, column, expected};
}

QString NumberExpected(const QString& what, qint64 low, qint64 high) {
    return Tr(Number).arg(what).arg(low).arg(high);
}

// A whole number from low to high, nothing else around it.
qint64 WholeNumber(QStringView text, const QString& what, qint64 low, qint64 high, int line, int column) {
    // toLongLong clears ok for an empty text, stray characters and a value past 64 bits, so these
    // end in the same refusal as a number out of range.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < low || value > high)
        Refuse(line, column, NumberExpected(what, low, high));
    return value;
}

// "11766", "11766.5", "27500,0" is no such: a number of thousandths, halves up past the third
// decimal ("11766.5" MHz is 11766500 kHz).
qint64 Thousandths(QStringView text, const QString& what, qint64 high, int line, int column) {
    text = text.trimmed();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QStringView whole = dot < 0 ? text : text.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : text.mid(dot + 1);
    // Twelve digits at most keep the multiplication by 1000 below within 64 bits (under 10^15). A
    // dot needs digits on both sides, so ".5" and "5." are refused.
    bool digits = !whole.isEmpty() && whole.size() <= 12 && (dot < 0 || !fraction.isEmpty());
    // isDigit also takes digits of other scripts; the bound of 128 leaves 0 to 9, so neither a
    // sign nor an exponent passes.
    for (QChar c : whole)
        digits = digits && c.isDigit() && c.unicode() < 128;
    for (QChar c : fraction)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits)
        Refuse(line, column, NumberExpected(what, 1, high / 1000));
    qint64 value = whole.toLongLong() * 1000;
    qint64 scale = 100;
    // The first three decimals add hundreds, tens and ones; the fourth only rounds, and later ones
    // are not used. 27500.1236 gives 27500000 + 100 + 20 + 3, then 1 for the 6: 27500124.
    for (qsizetype i = 0; i < fraction.size() && i < 4; ++i, scale /= 10) {
        const int digit = fraction[i].digitValue();
        if (i == 3)
            value += digit >= 5 ? 1 : 0;
        else
            value += digit * scale;
    }
    // Checked after rounding: 0.0005 becomes 1 and passes, 0.0004 becomes 0 and is refused.
    if (value < 1 || value > high)
        Refuse(line, column, NumberExpected(what, 1, high / 1000));
    return value;
}

// Folds a position into -1800 to 1800, west being negative: 3300 gives -300, 3600 gives 0, while
// 192 and 1800 stay as they are. Callers have already checked the range -1800 to 3600.
int TenthsOf(qint64 value) {
    // 3300 in a .ini is 30.0W
    return static_cast<int>(value > 1800 ? value - 3600 : value);
}

// ---------------------------------------------------------------------------------------------
// satellites.xml

std::vector<TSourceSatellite> ReadXml(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    std::vector<TSourceSatellite> satellites;
    auto here = [&xml] {
        return std::make_pair(static_cast<int>(xml.lineNumber()), static_cast<int>(xml.columnNumber()));
    };
    auto attribute = [&](const char* name, bool required) -> std::optional<QStringView> {
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.name() == QLatin1String(name))
                return a.value();
        }
        if (required)
            Refuse(here().first, here().second, Tr(Attribute).arg(QLatin1String(name)));
        return std::nullopt;
    };
    // A negative absent makes the attribute required and is then not returned, so a position of -1
    // can only have come from the file.
    auto number = [&](const char* name, qint64 low, qint64 high, qint64 absent) {
        const auto text = attribute(name, absent < 0);
        return text ? WholeNumber(*text, QLatin1String(name), low, high, here().first, here().second) : absent;
    };

    // Open elements, the current one included: 1 is the root, 2 a sat, 3 a transponder. Other
    // elements are passed over but still counted.
    int depth = 0;
    bool root = false;
    std::size_t transponders = 0;
    // Points into satellites, whose elements may move when it grows. It grows only at depth 2,
    // where sat is set again at once; the end of that element clears it, so a transponder under
    // another element is skipped.
    TSourceSatellite* sat = nullptr;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The DTD comes before the root element, so reading stops before an entity it declares can
        // be expanded in the content.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            Refuse(here().first, here().second, Tr(NoDtd));
        if (token == QXmlStreamReader::EndElement) {
            if (--depth == 1)
                sat = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = xml.name();
        if (depth == 1) {
            if (name != QLatin1String("satellites"))
                Refuse(here().first, here().second, Tr(RootElement));
            root = true;
        } else if (depth == 2 && name == QLatin1String("sat")) {
            if (satellites.size() >= MaxTransponders)
                Refuse(here().first, here().second, Tr(TooMany).arg(MaxTransponders));
            TSourceSatellite satellite;
            satellite.Name = attribute("name", false).value_or(QStringView()).toString().toStdString();
            satellite.Position = TenthsOf(number("position", -1800, MaxTenths, -1));
            satellite.HasPosition = true;
            satellites.push_back(std::move(satellite));
            sat = &satellites.back();
        } else if (depth == 3 && sat && name == QLatin1String("transponder")) {
            TSourceTransponder tp;
            tp.FrequencyKHz = number("frequency", 1, MaxFrequencyKHz, -1);
            tp.SymbolRate = number("symbol_rate", 1, MaxSymbolRate, -1);
            const auto polarisation = attribute("polarization", true);
            bool ok = false;
            const int p = polarisation->toInt(&ok);
            if (!ok || p < 0 || p > 3)
                Refuse(here().first, here().second, Tr(XmlPolarisation));
            // 0 is H, 1 V, 2 L and 3 R; p was checked above, so the index stays within the
            // literal.
            tp.Polarisation = "HVLR"[p];
            // Optional: without it DvbS2 keeps its default.
            const auto system = attribute("system", false);
            if (system) {
                const int s = system->toInt(&ok);
                if (!ok || s < 0 || s > 1)
                    Refuse(here().first, here().second, Tr(XmlSystem));
                tp.DvbS2 = s == 1;
            }
            // Counted over the whole file, not per satellite.
            if (++transponders > MaxTransponders)
                Refuse(here().first, here().second, Tr(TooMany).arg(MaxTransponders));
            sat->Transponders.push_back(std::move(tp));
        }
    }
    // Malformed or cut XML ends the loop too, since atEnd turns true on an error; this check tells
    // it from a proper end.
    if (xml.hasError())
        Refuse(here().first, here().second, Tr(WellFormed).arg(xml.errorString()));
    if (!root)
        Refuse(here().first, 0, Tr(RootElement));
    return satellites;
}

// ---------------------------------------------------------------------------------------------
// Line-based files: read a line at a time, so that what is held beside the file's bytes is one
// line and what was taken from it.

// UTF-8 throughout, checked a piece at a time.
bool IsUtf8(const QByteArray& bytes) {
    // The decoder carries an unfinished character from one piece to the next, so a letter split at
    // a 64 KiB edge is not an error. Decoding in pieces keeps just one of them in memory as text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    constexpr qsizetype Piece = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += Piece) {
        const QString piece = utf8.decode(QByteArrayView(bytes.constData() + at, std::min(Piece, bytes.size() - at)));
        if (utf8.hasError())
            return false;
    }
    return true;
}

// The lines of a file without their ends (CRLF or LF), counted from 1, decoded as UTF-8 when the
// whole file is, else as Windows-1251 (a .ini written by a Windows program); a byte-order mark
// dropped. A line longer than MaxLine is refused.
class TLines {
public:
    static constexpr qsizetype MaxLine = 4096;

    // Keeps a reference, so the bytes have to outlive this object. The encoding is settled once:
    // one invalid byte makes the whole file Windows-1251.
    explicit TLines(const QByteArray& bytes) : FBytes(bytes), FUtf8(IsUtf8(bytes)) {
        if (FBytes.startsWith("\xEF\xBB\xBF"))
            FPos = 3;
    }
    // Moves to the next line, or gives false past the last. After an unterminated line FPos is one
    // past the end; after a final line break it is at the end and yields one more, empty line, so
    // "a" with LF has two lines. An empty file has one.
    bool Next() {
        if (FPos > FBytes.size())
            return false;
        const qsizetype end = [this] {
            const qsizetype at = FBytes.indexOf('\n', FPos);
            return at < 0 ? FBytes.size() : at;
        }();
        qsizetype length = end - FPos;
        if (length > 0 && FBytes.at(end - 1) == '\r')
            --length;
        ++FNumber;
        if (length > MaxLine)
            Refuse(FNumber, static_cast<int>(MaxLine) + 1, Tr(LineLength).arg(MaxLine));
        const char* data = FBytes.constData() + FPos;
        FLine = FUtf8 ? QString::fromUtf8(data, length)
                      : QString::fromStdString(Cp1251ToUtf8(std::string(data, static_cast<std::size_t>(length))));
        FPos = end + 1;
        return true;
    }
    // Next() replaces it, so views into it hold only until then; the readers copy what they keep.
    const QString& Line() const { return FLine; }
    int Number() const { return FNumber; }

private:
    const QByteArray& FBytes;
    bool FUtf8;
    qsizetype FPos = 0;
    int FNumber = 0;
    QString FLine;
};

// The column of a part of the line, from 1.
int ColumnOf(QStringView line, QStringView part) {
    // Both views have to look into the same string, since their addresses are subtracted; a part
    // taken from a copy would give a meaningless column. For "  1=5" the trimmed line gives 3.
    return static_cast<int>(part.data() - line.data()) + 1;
}

char PolarisationLetter(QStringView text) {
    const QString upper = text.trimmed().toString().toUpper();
    // The size is checked first, as contains would also find a run such as "HV" or an empty text.
    if (upper.size() == 1 && QStringLiteral("HVLR").contains(upper))
        return upper[0].toLatin1();
    return 0;
}

std::vector<TSourceSatellite> ReadIni(const QByteArray& bytes) {
    TLines lines(bytes);
    TSourceSatellite satellite;
    QString section;
    // satType and dvb note that the section was seen, position that key 1 of [SATTYPE] was read.
    // They are checked after the last line, so the sections may come in either order.
    bool satType = false, dvb = false, position = false;
    while (lines.Next()) {
        const int lineNo = lines.Number();
        const QStringView raw = lines.Line();
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Upper-cased, so [SatType] matches too. Lines of other sections still need the
            // key=value form but are not used.
            section = line.mid(1, line.size() - 2).trimmed().toString().toUpper();
            satType = satType || section == QLatin1String("SATTYPE");
            dvb = dvb || section == QLatin1String("DVB");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            Refuse(lineNo, ColumnOf(raw, line), Tr(IniKey));
        const QStringView key = line.left(equals).trimmed();
        const QStringView value = line.mid(equals + 1).trimmed();
        const int valueColumn = ColumnOf(raw, value.isEmpty() ? line.mid(equals) : value);
        if (section == QLatin1String("SATTYPE")) {
            if (key == QLatin1String("1")) {
                satellite.Position =
                    TenthsOf(WholeNumber(value, QStringLiteral("1="), -1800, MaxTenths, lineNo, valueColumn));
                satellite.HasPosition = position = true;
            } else if (key == QLatin1String("2")) {
                satellite.Name = value.toString().toStdString();
            }
        } else if (section == QLatin1String("DVB")) {
            bool ok = false;
            // Checked but not used for the order: entries are kept as they come, repeated numbers
            // too.
            const int n = key.toInt(&ok);
            if (!ok || n < 0)
                Refuse(lineNo, ColumnOf(raw, line), Tr(IniKey));
            // Key 0 is no transponder: its value has to be a number in range but is not used
            // further.
            if (n == 0) {
                WholeNumber(value, QStringLiteral("0="), 0, 1'000'000, lineNo, valueColumn);
                continue;
            }
            // Counted before the split, so a line full of commas does not build a list of
            // thousands of views.
            if (value.count(QLatin1Char(',')) > 5)
                Refuse(lineNo, valueColumn, Tr(IniEntry));
            const QList<QStringView> fields = value.split(QLatin1Char(','));
            if (fields.size() < 4 || fields.size() > 6)
                Refuse(lineNo, valueColumn, Tr(IniEntry));
            // "1=10714,h,22000.5,56,dvb-s2" gives 10714000 kHz, H, 22000500 Sym/s and DvbS2 set.
            // The fec and the sixth field count towards the number of fields, but their contents
            // are not looked at.
            TSourceTransponder tp;
            tp.FrequencyKHz =
                Thousandths(fields[0], QStringLiteral("MHz"), MaxFrequencyKHz, lineNo, ColumnOf(raw, fields[0]));
            tp.Polarisation = PolarisationLetter(fields[1]);
            if (!tp.Polarisation)
                Refuse(lineNo, ColumnOf(raw, fields[1]), Tr(Polarisation));
            tp.SymbolRate =
                Thousandths(fields[2], QStringLiteral("kSym/s"), MaxSymbolRate, lineNo, ColumnOf(raw, fields[2]));
            if (fields.size() > 4) {
                const QString system = fields[4].trimmed().toString().toUpper();
                if (system != QLatin1String("DVB-S") && system != QLatin1String("DVB-S2"))
                    Refuse(lineNo, ColumnOf(raw, fields[4]), Tr(IniSystem));
                tp.DvbS2 = system == QLatin1String("DVB-S2");
            }
            if (satellite.Transponders.size() >= MaxTransponders)
                Refuse(lineNo, 0, Tr(TooMany).arg(MaxTransponders));
            satellite.Transponders.push_back(std::move(tp));
        }
    }
    const int end = lines.Number();
    if (!satType || !position)
        Refuse(end, 0, Tr(Section).arg(satType ? QStringLiteral("[SATTYPE] 1=") : QStringLiteral("[SATTYPE]")));
    if (!dvb)
        Refuse(end, 0, Tr(Section).arg(QStringLiteral("[DVB]")));
    std::vector<TSourceSatellite> satellites;
    satellites.push_back(std::move(satellite));
    return satellites;
}

// A scan table's satellite: named after its file, at the position that name holds.
TSourceSatellite NamedAfter(const QString& fileName) {
    TSourceSatellite satellite;
    satellite.Name = QFileInfo(fileName).fileName().toStdString();
    satellite.HasPosition = PositionInName(satellite.Name, satellite.Position);
    return satellite;
}

std::vector<TSourceSatellite> ReadScanTable(const QByteArray& bytes, const QString& fileName) {
    TLines lines(bytes);
    TSourceSatellite satellite = NamedAfter(fileName);
    struct TBlock {
        int Line = 0;
        QString System, Polarisation;
        std::optional<qint64> Frequency, SymbolRate;
    };
    // The block being read; none before the first header. It holds copies, as views into a line do
    // not survive the next one.
    std::optional<TBlock> block;
    // Checks and stores the open block, then clears it; without one it does nothing. It runs at
    // every header and once after the last line, where no header follows to close the final block.
    // What a block lacks is reported at its header's line.
    auto finish = [&] {
        if (!block)
            return;
        const int line = block->Line;
        if (block->System != QLatin1String("DVBS") && block->System != QLatin1String("DVBS2"))
            Refuse(line, 0, Tr(ScanSystem));
        if (!block->Frequency)
            Refuse(line, 0, NumberExpected(QStringLiteral("FREQUENCY"), 1, MaxFrequencyKHz));
        if (!block->SymbolRate)
            Refuse(line, 0, NumberExpected(QStringLiteral("SYMBOL_RATE"), 1, MaxSymbolRate));
        static const QStringList names{QStringLiteral("HORIZONTAL"), QStringLiteral("VERTICAL"), QStringLiteral("LEFT"),
                                       QStringLiteral("RIGHT")};
        // The order of names follows "HVLR": LEFT is 2 and gives L. Without a POLARIZATION line
        // the string is empty, is not found, and is refused.
        const qsizetype p = names.indexOf(block->Polarisation);
        if (p < 0)
            Refuse(line, 0, Tr(ScanPolarisation));
        TSourceTransponder tp;
        tp.FrequencyKHz = *block->Frequency;
        tp.SymbolRate = *block->SymbolRate;
        tp.Polarisation = "HVLR"[p];
        tp.DvbS2 = block->System == QLatin1String("DVBS2");
        if (satellite.Transponders.size() >= MaxTransponders)
            Refuse(line, 0, Tr(TooMany).arg(MaxTransponders));
        satellite.Transponders.push_back(std::move(tp));
        block.reset();
    };
    while (lines.Next()) {
        const int lineNo = lines.Number();
        const QStringView raw = lines.Line();
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Any line in brackets opens a new block, whatever its name; the one before is stored
            // first, or it would be overwritten.
            finish();
            block = TBlock{lineNo, {}, {}, {}, {}};
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!block || equals <= 0)
            Refuse(lineNo, ColumnOf(raw, line), Tr(ScanKey));
        const QString key = line.left(equals).trimmed().toString().toUpper();
        const QStringView value = line.mid(equals + 1).trimmed();
        const int column = ColumnOf(raw, value.isEmpty() ? line.mid(equals) : value);
        // A key given twice in a block keeps its last value; keys not named here are passed over.
        if (key == QLatin1String("DELIVERY_SYSTEM")) {
            block->System = value.toString().toUpper();
            if (block->System != QLatin1String("DVBS") && block->System != QLatin1String("DVBS2"))
                Refuse(lineNo, column, Tr(ScanSystem));
        } else if (key == QLatin1String("FREQUENCY")) {
            block->Frequency = WholeNumber(value, key, 1, MaxFrequencyKHz, lineNo, column);
        } else if (key == QLatin1String("SYMBOL_RATE")) {
            block->SymbolRate = WholeNumber(value, key, 1, MaxSymbolRate, lineNo, column);
        } else if (key == QLatin1String("POLARIZATION")) {
            // Not checked until finish, so a wrong word is reported at the block's header line.
            block->Polarisation = value.toString().toUpper();
        }
    }
    finish();
    std::vector<TSourceSatellite> satellites;
    satellites.push_back(std::move(satellite));
    return satellites;
}

std::vector<TSourceSatellite> ReadLegacyTable(const QByteArray& bytes, const QString& fileName) {
    TLines lines(bytes);
    TSourceSatellite satellite = NamedAfter(fileName);
    while (lines.Next()) {
        const int lineNo = lines.Number();
        const QStringView raw = lines.Line();
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // the first five words; what follows (modulation, roll-off ...) is not read
        QList<QStringView> fields;
        // Each round takes one word off the front of rest, and runs of spaces or tabs make no
        // empty fields. The words are views into raw, which ColumnOf needs.
        for (QStringView rest = line; fields.size() < 5;) {
            qsizetype start = 0;
            while (start < rest.size() && (rest[start] == QLatin1Char(' ') || rest[start] == QLatin1Char('\t')))
                ++start;
            if (start == rest.size())
                break;
            qsizetype end = start;
            while (end < rest.size() && rest[end] != QLatin1Char(' ') && rest[end] != QLatin1Char('\t'))
                ++end;
            fields.append(rest.mid(start, end - start));
            rest = rest.mid(end);
        }
        // Four words are enough: the fifth may be missing and its contents are not looked at.
        if (fields.size() < 4 ||
            (fields[0] != QLatin1String("S") && fields[0] != QLatin1String("S1") && fields[0] != QLatin1String("S2")))
            Refuse(lineNo, ColumnOf(raw, line), Tr(LegacyLine));
        TSourceTransponder tp;
        tp.DvbS2 = fields[0] == QLatin1String("S2");
        // Whole kHz and Sym/s, unlike the .ini form: "S2 11766500 V 27500000 34" is 11766.5 MHz.
        tp.FrequencyKHz =
            WholeNumber(fields[1], QStringLiteral("kHz"), 1, MaxFrequencyKHz, lineNo, ColumnOf(raw, fields[1]));
        tp.Polarisation = PolarisationLetter(fields[2]);
        if (!tp.Polarisation)
            Refuse(lineNo, ColumnOf(raw, fields[2]), Tr(Polarisation));
        tp.SymbolRate =
            WholeNumber(fields[3], QStringLiteral("Sym/s"), 1, MaxSymbolRate, lineNo, ColumnOf(raw, fields[3]));
        if (satellite.Transponders.size() >= MaxTransponders)
            Refuse(lineNo, 0, Tr(TooMany).arg(MaxTransponders));
        satellite.Transponders.push_back(std::move(tp));
    }
    std::vector<TSourceSatellite> satellites;
    satellites.push_back(std::move(satellite));
    return satellites;
}

// ---------------------------------------------------------------------------------------------
// Telling the forms apart

enum class TForm { Unknown, Xml, Ini, ScanTable, Legacy };

// Decides in a fixed order: a leading "<" means XML, a [SATTYPE] or [DVB] line anywhere in head
// means .ini, a scan key means a scan table, and last comes the legacy form by its first word.
// TLines throws TRefused for a line that is too long, so this has to run inside the caller's try.
TForm FormOf(const QByteArray& head) {
    const QByteArray start = head.startsWith("\xEF\xBB\xBF") ? head.mid(3).trimmed() : head.trimmed();
    if (start.startsWith('<'))
        return TForm::Xml;
    bool scanKeys = false;
    TLines lines(head);
    while (lines.Next()) {
        const QStringView line = QStringView(lines.Line()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        const QString upper = line.toString().toUpper();
        if (upper == QLatin1String("[SATTYPE]") || upper == QLatin1String("[DVB]"))
            return TForm::Ini;
        // Only noted here: an .ini header further on still wins.
        if (upper.startsWith(QLatin1String("DELIVERY_SYSTEM")) || upper.startsWith(QLatin1String("FREQUENCY")))
            scanKeys = true;
    }
    if (scanKeys)
        return TForm::ScanTable;
    TLines again(head);
    while (again.Next()) {
        const QStringView line = QStringView(again.Line()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        qsizetype end = 0;
        while (end < line.size() && !line[end].isSpace())
            ++end;
        const QStringView first = line.left(end); // the first word: S, S1 or S2 in the legacy form
        if (first == QLatin1String("S") || first == QLatin1String("S1") || first == QLatin1String("S2"))
            return first.size() < line.size() ? TForm::Legacy : TForm::Unknown;
        // Only the first line with content is judged.
        break;
    }
    return TForm::Unknown;
}

} // namespace

TTransponderSource ParseTransponderSource(const QByteArray& bytes, const QString& name) {
    TTransponderSource source;
    try {
        // the form is told by the start: the whole file when it is short, else its first 64 KiB
        // without the line cut there (read whole later)
        constexpr qsizetype HeadBytes = 64 * 1024;
        QByteArray head = bytes.left(HeadBytes);
        if (bytes.size() > HeadBytes && head.lastIndexOf('\n') > 0)
            head.truncate(head.lastIndexOf('\n'));
        const TForm form = FormOf(head);
        switch (form) {
        case TForm::Xml:
            source.Satellites = ReadXml(bytes);
            break;
        case TForm::Ini:
            source.Satellites = ReadIni(bytes);
            break;
        case TForm::ScanTable:
            source.Satellites = ReadScanTable(bytes, name);
            break;
        case TForm::Legacy:
            source.Satellites = ReadLegacyTable(bytes, name);
            break;
        case TForm::Unknown:
            Refuse(1, 0, Tr(AnyFormat));
        }
        // A sat element may hold no transponder; such satellites are dropped. A file left with
        // none is refused at its last line, counted as its line breaks plus one.
        std::vector<TSourceSatellite> kept;
        for (TSourceSatellite& satellite : source.Satellites) {
            if (!satellite.Transponders.empty())
                kept.push_back(std::move(satellite));
        }
        source.Satellites = std::move(kept);
        if (source.Satellites.empty())
            Refuse(static_cast<int>(bytes.count('\n')) + 1, 0, Tr(Transponder));
    } catch (const TRefused& refused) {
        source.Satellites.clear();
        source.Refusal = refused.Column > 0
                             ? Tr(AtLineColumn).arg(name).arg(refused.Line).arg(refused.Column).arg(refused.Expected)
                             : Tr(AtLine).arg(name).arg(refused.Line).arg(refused.Expected);
    }
    return source;
}

TTransponderSource ReadTransponderSource(const QString& path) {
    try {
        // The size limit is handed to the read. Only EFileError needs catching here, as
        // ParseTransponderSource turns its own refusals into text.
        return ParseTransponderSource(ReadWholeFile(path, TransponderSourceLimit), QDir::toNativeSeparators(path));
    } catch (const EFileError& error) {
        TTransponderSource source;
        source.Refusal = error.Text();
        return source;
    }
}

std::string StoredSatelliteName(const TSourceSatellite& satellite, std::size_t size) {
    // simplified trims the ends and makes each run of white space one space, so a name of blanks
    // alone ends up empty and takes the position's text below.
    std::string name = Utf8ToCp1251(QString::fromStdString(satellite.Name).simplified().toStdString(), '?');
    if (name.empty() && satellite.HasPosition)
        name = PositionText(satellite.Position);
    // Checked after the conversion, byte by byte; the cast keeps letters above 127 from turning
    // negative where char is signed.
    for (char& c : name) {
        if (!ReceiverCanStore(static_cast<std::uint8_t>(c)))
            c = '?';
    }
    // One byte is one character in Windows-1251, so the cut splits no letter; a shorter name comes
    // back whole.
    return name.substr(0, size);
}
