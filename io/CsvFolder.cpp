#include "CsvFolder.h"

#include "CsvColumns.h"
#include "CsvReader.h"
#include "CsvWriter.h"
#include "WholeFile.h"

#include <Cp1251.h>
#include <Dmform.h>
#include <ImageFormat.h>
#include <ReceiverText.h>
#include <SavedList.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace ImageFormat;

const char* const TrueText = "1";
const char* const FalseText = "0";

// Texts the user sees when a folder is refused: "<file>, line <n>, <field>: <what>".
const char* const FileMessageText = QT_TRANSLATE_NOOP("CsvFolder", "%1: %2");
const char* const LineMessageText = QT_TRANSLATE_NOOP("CsvFolder", "%1, line %2: %3");
const char* const CellMessageText = QT_TRANSLATE_NOOP("CsvFolder", "%1, line %2, %3: %4");
const char* const CannotReadText = QT_TRANSLATE_NOOP("CsvFolder", "cannot be read: %1");
const char* const NotTextText =
    QT_TRANSLATE_NOOP("CsvFolder", "not a text file: UTF-8, UTF-16 with a byte-order mark or Windows-1251 expected");
const char* const EmptyFileText = QT_TRANSLATE_NOOP("CsvFolder", "the file is empty, not even a header row");
const char* const ColumnTwiceText = QT_TRANSLATE_NOOP("CsvFolder", "the column comes twice");
const char* const UnnamedColumnText = QT_TRANSLATE_NOOP("CsvFolder", "column %1 has no name");
const char* const UnknownColumnText = QT_TRANSLATE_NOOP("CsvFolder", "no such column in this table");
const char* const TooManyColumnsText = QT_TRANSLATE_NOOP("CsvFolder", "more than the %1 columns this table has");
const char* const MissingColumnText = QT_TRANSLATE_NOOP("CsvFolder", "the column %1 is missing");
const char* const ShortRowText = QT_TRANSLATE_NOOP("CsvFolder", "%1 cells where the header has %2");
const char* const LongRowText = QT_TRANSLATE_NOOP("CsvFolder", "more than the %1 cells the header has");
const char* const TooManySatellitesText =
    QT_TRANSLATE_NOOP("CsvFolder", "more than the %1 satellites the receiver holds");
const char* const TooManyRowsText =
    QT_TRANSLATE_NOOP("CsvFolder", "more than the %1 rows an image holds in the three files");
const char* const UnclosedQuoteText = QT_TRANSLATE_NOOP("CsvFolder", "a quoted cell is not closed");
const char* const TextAfterQuoteText = QT_TRANSLATE_NOOP("CsvFolder", "text after the closing quote of a cell");
const char* const QuoteInsideText =
    QT_TRANSLATE_NOOP("CsvFolder", "a quote inside a cell that does not start with one");
const char* const EmptyCellText = QT_TRANSLATE_NOOP("CsvFolder", "an empty cell");
const char* const NotANumberText = QT_TRANSLATE_NOOP("CsvFolder", "%1 is not a number from %2 to %3");
const char* const CodeTwiceText = QT_TRANSLATE_NOOP("CsvFolder", "%1 is already the Code of line %2");
const char* const NotReferredText = QT_TRANSLATE_NOOP("CsvFolder", "%1 is not the Code of %2 in %3");
const char* const NotABooleanText = QT_TRANSLATE_NOOP("CsvFolder", "%1 is not %2 or %3");
const char* const NotUtf8Text = QT_TRANSLATE_NOOP("CsvFolder", "%1 is not UTF-8 text");
const char* const CannotStoreText = QT_TRANSLATE_NOOP("CsvFolder", "«%1» cannot be stored in the receiver");
const char* const TooLongText = QT_TRANSLATE_NOOP("CsvFolder", "%1 is longer than %2 characters");
const char* const NotRegularText = QT_TRANSLATE_NOOP("CsvFolder", "not a regular file");
const char* const NotUtf8LineText = QT_TRANSLATE_NOOP("CsvFolder", "not UTF-8 text at line %1");
const char* const NotRisingText = QT_TRANSLATE_NOOP(
    "CsvFolder", "%1 does not rise after the N %2 of line %3: put the rows in the order of N, or clear the column");

// A column name in a title row is never longer than this; a longer cell is no column's name.
constexpr std::size_t HeaderCellBytes = 64;

// The editor shows these in the language of its interface; qdstool, which loads no
// translation, as they are written.
QString Tr(const char* text) {
    return QCoreApplication::translate("CsvFolder", text);
}

QString Number(long long value) {
    return QString::number(value);
}

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The characters of UTF-8 text, each with its bytes; a byte that starts none stands for U+FFFD.
// (QString::fromUtf8 would drop a byte-order mark at the start, which a message must name.)
template <class TVisit> void ForEachCharacter(const std::string& utf8, TVisit visit) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (length == 0) {
            visit(char32_t(0xFFFD), utf8.substr(i, 1));
            ++i;
            continue;
        }
        visit(c, utf8.substr(i, length));
        i += length;
    }
}

// Characters a message cannot show as themselves: controls (NUL, tab, line breaks), blanks
// other than the space, and the invisible ones (U+200B, U+FEFF).
bool IsInvisible(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    switch (QChar::category(static_cast<uint>(c))) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return c != ' ';
    default:
        return false;
    }
}

QString CodeName(char32_t c) {
    return QStringLiteral("U+%1").arg(QString::number(static_cast<uint>(c), 16).toUpper(), 4, QLatin1Char('0'));
}

// Text for a message, each invisible character named by its code in angle brackets.
QString Visible(const std::string& utf8) {
    QString text;
    ForEachCharacter(utf8, [&](char32_t c, const std::string& bytes) {
        text += IsInvisible(c) ? QLatin1Char('<') + CodeName(c) + QLatin1Char('>') : Utf8(bytes);
    });
    return text;
}

// A cell in a message: at most 40 characters of it.
QString Shown(const std::string& cell) {
    return cell.empty() ? Tr(EmptyCellText) : Visible(CsvCellForMessage(cell));
}

// A character in a message: itself, or U+XXXX where it would not show (NUL, a line break, U+200B).
QString CharacterName(const std::string& utf8) {
    QString name;
    ForEachCharacter(utf8, [&](char32_t c, const std::string& bytes) {
        if (name.isEmpty())
            name = IsInvisible(c) ? CodeName(c) : Utf8(bytes);
    });
    return name.isEmpty() ? CodeName(0) : name;
}

// ---------------------------------------------------------------------------------------------
// Export

// Every row for the export: a narrowed table shows all its rows meanwhile, then its filter and
// its current row come back however the export ends (a new filter puts the cursor on the first row).
class TFiltersCleared {
public:
    explicit TFiltersCleared(TDM_QD_20& dm)
        : FTables{{TNarrowed(dm.SatelliteTable, *dm.SatFields().Code),
                   TNarrowed(dm.TransponderTable, *dm.TpFields().Code),
                   TNarrowed(dm.ChannelTable, *dm.ChFields().Code)}} {
        for (TNarrowed& t : FTables) {
            t.Filter = t.Table->Filter();
            if (t.Filter.empty())
                continue;
            t.HadRow = t.Table->CurrentViewIndex() >= 0;
            if (t.HadRow)
                t.Code = t.CodeField->AsInteger();
            t.Table->SetFilter("");
        }
    }
    ~TFiltersCleared() {
        for (TNarrowed& t : FTables) {
            if (t.Filter.empty())
                continue;
            try {
                t.Table->SetFilter(t.Filter); // taken before, taken again
                if (t.HadRow)
                    t.Table->Locate(t.CodeField->FieldName(), t.Code);
            } catch (...) {
            }
        }
    }
    TFiltersCleared(const TFiltersCleared&) = delete;
    TFiltersCleared& operator=(const TFiltersCleared&) = delete;

private:
    struct TNarrowed {
        TNarrowed(TMemTable& table, TField& codeField) : Table(&table), CodeField(&codeField) {}
        TMemTable* Table;
        TField* CodeField;
        std::string Filter;
        bool HadRow = false;
        int Code = 0;
    };
    std::array<TNarrowed, 3> FTables;
};

std::string ValueText(const TRecordValues& row, const TCsvColumn& column) {
    switch (column.Kind) {
    case TCsvKind::Boolean:
        return row.Boolean(column.FieldIndex) ? TrueText : FalseText;
    case TCsvKind::Text:
        return Cp1251ToUtf8(row.Text(column.FieldIndex));
    default:
        return std::to_string(row.Integer(column.FieldIndex));
    }
}

// One table's file: its rows in Save's order, every value as Save writes it. lookups: the same
// rows as an import of the files fills them, for the looked-up columns; none: the table's own.
QByteArray TableText(const TCsvTable& layout, std::size_t index, const TSavedList& saved, TMemTable* lookups) {
    TCsvWriter out;
    for (const TCsvColumn& column : layout.Columns)
        out.Cell(column.Name);
    out.EndRow();

    TMemTable& table = *layout.Table;
    const int rows = table.ViewCount();
    for (int r = 0; r < rows; ++r) {
        // Fetching computes the row, which fills the name caches the later tables read.
        const TRecordValues row = table.FetchRow(r);
        const TRecordValues looked = lookups ? lookups->FetchRow(r) : TRecordValues();
        const TSavedList::TChannel channel = index == 2 ? saved.Channel(r) : TSavedList::TChannel();
        for (const TCsvColumn& column : layout.Columns) {
            if (column.Role == TCsvRole::WorkedOut) {
                out.Cell(std::to_string(WorkedOutValue(column.WorkedOut, index, saved, r, channel)));
            } else if (column.IsReference) {
                // Where Save points it: at the row named, or at the first row when none has the Code.
                out.Cell(std::to_string(index == 1 ? saved.SatelliteCodeOf(saved.TransponderSatellite(r))
                                                   : saved.TransponderCodeOf(channel.Transponder)));
            } else if (column.Kind == TCsvKind::Integer && column.Role == TCsvRole::Data) {
                out.Cell(std::to_string(column.Limits.AsStored(row.Integer(column.FieldIndex))));
            } else if (column.Kind == TCsvKind::Text) {
                out.TextCell(ValueText(column.Role == TCsvRole::ReadOnly && lookups ? looked : row, column));
            } else {
                out.Cell(ValueText(column.Role == TCsvRole::ReadOnly && lookups ? looked : row, column));
            }
        }
        out.EndRow();
    }
    const std::string& text = out.Text();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// ---------------------------------------------------------------------------------------------
// Import: rows as they are kept while the folder is read

// The rows of one table as read, in a compact form: each row's line and its numbers in a record of
// fixed width, its texts one after the other, each behind its length. Both in blocks, so that a
// growing table never copies what it holds.
class TCsvRows {
public:
    explicit TCsvRows(int numberBytes = 0) : FWidth(static_cast<std::size_t>(numberBytes) + sizeof(std::int32_t)) {}

    std::size_t Count() const { return FCount; }

    // A new row: its numbers (zero) to fill in.
    std::uint8_t* Add(int line) {
        const std::size_t perBlock = RecordsPerBlock();
        if (FCount % perBlock == 0)
            FRecords.push_back(std::make_unique<std::uint8_t[]>(perBlock * FWidth));
        std::uint8_t* record = Record(FCount++);
        std::memset(record, 0, FWidth);
        const std::int32_t value = line;
        std::memcpy(record, &value, sizeof value);
        return record + sizeof(std::int32_t);
    }
    void AddText(const std::string& text) { // less than EmptyMark bytes: the longest cell is 61
        const std::size_t size = 1 + text.size();
        if (FTexts.empty() || BlockBytes - FTextUsed.back() < size) {
            FTexts.push_back(std::make_unique<std::uint8_t[]>(BlockBytes));
            FTextUsed.push_back(0);
        }
        std::uint8_t* at = FTexts.back().get() + FTextUsed.back();
        at[0] = static_cast<std::uint8_t>(text.size());
        std::memcpy(at + 1, text.data(), text.size());
        FTextUsed.back() += size;
    }
    // In place of a text: a cell that was empty, or cut.
    static constexpr std::uint8_t EmptyMark = 0xFE, CutMark = 0xFF;
    void AddMark(std::uint8_t mark) {
        AddText(std::string());
        FTexts.back()[FTextUsed.back() - 1] = mark;
    }

    int Line(std::size_t row) const {
        std::int32_t value;
        std::memcpy(&value, Record(row), sizeof value);
        return value;
    }
    const std::uint8_t* Numbers(std::size_t row) const { return Record(row) + sizeof(std::int32_t); }
    std::uint8_t* Numbers(std::size_t row) { return Record(row) + sizeof(std::int32_t); }

    // The texts in the order they were added.
    class TTexts {
    public:
        explicit TTexts(const TCsvRows& rows) : FRows(rows) {}
        // mark: 0, or the mark added in place of the text.
        std::string Next(std::uint8_t* mark = nullptr) {
            while (FAt >= FRows.FTextUsed[FBlock]) {
                ++FBlock;
                FAt = 0;
            }
            const std::uint8_t* at = FRows.FTexts[FBlock].get() + FAt;
            const bool marked = at[0] >= EmptyMark;
            if (mark)
                *mark = marked ? at[0] : 0;
            FAt += 1u + (marked ? 0u : at[0]);
            return marked ? std::string() : std::string(reinterpret_cast<const char*>(at + 1), at[0]);
        }

    private:
        const TCsvRows& FRows;
        std::size_t FBlock = 0;
        std::size_t FAt = 0;
    };

private:
    static constexpr std::size_t BlockBytes = 64 * 1024;

    std::size_t RecordsPerBlock() const { return BlockBytes / FWidth; }
    std::uint8_t* Record(std::size_t row) const {
        const std::size_t perBlock = RecordsPerBlock();
        return FRecords[row / perBlock].get() + (row % perBlock) * FWidth;
    }

    std::size_t FWidth;
    std::size_t FCount = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> FRecords;
    std::vector<std::unique_ptr<std::uint8_t[]>> FTexts;
    std::vector<std::size_t> FTextUsed;
};

std::int32_t ReadNumber(const std::uint8_t* numbers, const TCsvColumn& column) {
    switch (column.Width) {
    case 1:
        return numbers[column.Offset];
    case 2:
        return numbers[column.Offset] | (numbers[column.Offset + 1] << 8);
    default: {
        std::int32_t value;
        std::memcpy(&value, numbers + column.Offset, sizeof value);
        return value;
    }
    }
}

void WriteNumber(std::uint8_t* numbers, const TCsvColumn& column, std::int32_t value) {
    switch (column.Width) {
    case 1:
        numbers[column.Offset] = static_cast<std::uint8_t>(value);
        break;
    case 2:
        numbers[column.Offset] = static_cast<std::uint8_t>(value & 0xFF);
        numbers[column.Offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        break;
    default:
        std::memcpy(numbers + column.Offset, &value, sizeof value);
        break;
    }
}

// Decimal digits with an optional minus sign; false for anything else or beyond any int.
bool ParseInteger(const std::string& text, long long& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9' || v > 100000000000LL)
            return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// The worked-out cells of satellites and transponders that follow the channels, checked once they
// are read: 0 for no cell or an empty one, else 1 + what the cell said (0 or 1), 3 for anything else.
using TUsedCells = std::vector<std::uint8_t>;

// The cells not used: how many, and the first by file, line and column.
struct TUnusedCells {
    int Count = 0;
    std::size_t Table = 0;
    int Line = 0;
    std::size_t Column = 0; // in the file
    std::string Name;

    void Add(std::size_t table, int line, std::size_t column, const std::string& name) {
        if (Count++ == 0 || std::make_tuple(table, line, column) < std::make_tuple(Table, Line, Column)) {
            Table = table;
            Line = line;
            Column = column;
            Name = name;
        }
    }
};

// A looked-up column the file has: the table's column and where it stands in the file.
struct TLookedUpColumn {
    std::size_t Column;
    std::size_t FileColumn;
};

// One table as read: its rows, with the looked-up cells after each row's texts.
struct TTableData {
    TCsvRows Rows;
    std::vector<TLookedUpColumn> LookedUp;
};

} // namespace

struct TCsvImport::TData {
    std::array<TTableData, 3> Tables;
    TUnusedCells Unused; // those found while reading
};

namespace {

// Reads one table's file into rows; false with the message.
class TTableRead {
public:
    // saved: the list so far, this table's rows are added to it; used: where the file's Used
    // cells are kept for the check after the channels; recordsSoFar: rows of the files before;
    // unused: the cells not used so far.
    TTableRead(const TCsvTable& layout, std::size_t index, TTableData& data, TSavedList& saved, TUsedCells& used,
               std::size_t& recordsSoFar, TUnusedCells& unused)
        : FLayout(layout), FIndex(index), FData(data), FRows(data.Rows), FSaved(saved), FUsed(used),
          FRecordsSoFar(recordsSoFar), FUnused(unused) {}

    // The file of the table in the folder, read whole; false with the message.
    static bool ReadFile(const QString& folder, const TCsvTable& layout, QByteArray& bytes, QString& error) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(layout.File));
        const QString file = QString::fromLatin1(layout.File);
        // A device or a pipe under the name would be read until the memory runs out.
        const QFileInfo info(path);
        if (info.exists() && !info.isFile()) {
            error = Tr(FileMessageText).arg(file, Tr(NotRegularText));
            return false;
        }
        try {
            bytes = ReadWholeFile(path);
        } catch (const EFileError& e) {
            error = Tr(FileMessageText).arg(file, Tr(CannotReadText).arg(e.Reason()));
            return false;
        }
        return true;
    }

    bool Read(const QByteArray& bytes, QString& error) {
        TCsvReader reader(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (reader.NotUtf8Line() > 0) {
            error = FileMessage(Tr(NotUtf8LineText).arg(Number(reader.NotUtf8Line())));
            return false;
        }
        reader.ChooseSeparator([this](const std::string& cell) { return FLayout.Find(cell) != nullptr; });
        // One cell past the table's columns is read: the header is then refused for it by name.
        reader.SetLimits(FLayout.Columns.size() + 1, [](std::size_t) { return HeaderCellBytes; });
        std::vector<TCsvCell> cells;
        std::size_t count = 0;

        TCsvReader::TResult result = reader.Next(cells, count);
        if (result == TCsvReader::TResult::End) {
            error = FileMessage(Tr(EmptyFileText));
            return false;
        }
        if (result == TCsvReader::TResult::Error) {
            error = HeaderError(reader, cells);
            return false;
        }
        if (!MapHeader(cells, count, error))
            return false;

        FRows = TCsvRows(FLayout.NumberBytes);
        // A cell the list works out is only compared: one past its limit is cut, not refused.
        reader.SetLimits(
            FColumnOf.size(), [this](std::size_t cell) { return Column(cell).MaxCellBytes(); },
            [this](std::size_t cell) { return Column(cell).Role != TCsvRole::Data; });
        while ((result = reader.Next(cells, count)) == TCsvReader::TResult::Record) {
            const std::size_t complete = FRows.Count();
            if (count != FColumnOf.size()) {
                error =
                    Earlier(complete,
                            LineMessage(cells[0].Line,
                                        Tr(ShortRowText).arg(Number(qint64(count)), Number(qint64(FColumnOf.size())))));
                return false;
            }
            if (!CountRow(cells[0].Line, error) || !ReadRow(cells, error)) {
                error = Earlier(complete, error);
                return false;
            }
        }
        if (result == TCsvReader::TResult::Error) {
            error = Earlier(FRows.Count(), RowError(reader, cells));
            return false;
        }
        error = Earlier(FRows.Count(), QString());
        if (!error.isEmpty())
            return false;
        NewCodes();
        // The rows are all there: each later file refers to them.
        for (std::size_t r = 0; r < FRows.Count(); ++r) {
            const std::uint8_t* numbers = FRows.Numbers(r);
            if (FIndex == 0)
                FSaved.AddSatellite(ReadNumber(numbers, *FCode));
            else if (FIndex == 1)
                FSaved.AddTransponder(ReadNumber(numbers, *FCode), ReadNumber(numbers, *FReference));
        }
        return true;
    }

    // The satellites' or transponders' Used cells against the list read whole.
    static void CheckUsed(std::size_t index, const TCsvRows& rows, const TSavedList& saved, const TUsedCells& used,
                          std::size_t usedColumn, TUnusedCells& unused) {
        for (std::size_t r = 0; r < used.size(); ++r) {
            if (used[r] == 0)
                continue;
            const int expected = WorkedOutValue(TWorkedOut::Used, index, saved, static_cast<int>(r), {});
            if (used[r] != 1 + expected)
                unused.Add(index, rows.Line(r), usedColumn, "Used");
        }
    }

    std::size_t UsedColumn() const { return FUsedColumn; }

private:
    const TCsvColumn& Column(std::size_t cell) const {
        return FLayout.Columns[static_cast<std::size_t>(FColumnOf[cell])];
    }

    QString FileMessage(const QString& text) const {
        return Tr(FileMessageText).arg(QString::fromLatin1(FLayout.File), text);
    }
    // Each in one pass: what the cell said may hold "%1" itself.
    QString LineMessage(int line, const QString& text) const {
        return Tr(LineMessageText).arg(QString::fromLatin1(FLayout.File), Number(line), text);
    }
    QString CellMessage(int line, const std::string& field, const QString& text) const {
        return Tr(CellMessageText).arg(QString::fromLatin1(FLayout.File), Number(line), Shown(field), text);
    }

    QString ReaderError(const TCsvReader& reader) const {
        switch (reader.Error()) {
        case TCsvReader::TError::NotText:
            return reader.ErrorLine() <= 1 ? FileMessage(Tr(NotTextText))
                                           : LineMessage(reader.ErrorLine(), Tr(NotTextText));
        case TCsvReader::TError::UnclosedQuote:
            return Tr(UnclosedQuoteText);
        case TCsvReader::TError::TextAfterQuote:
            return Tr(TextAfterQuoteText);
        default:
            return Tr(QuoteInsideText);
        }
    }

    QString HeaderError(const TCsvReader& reader, const std::vector<TCsvCell>& cells) const {
        const int line = reader.ErrorLine();
        switch (reader.Error()) {
        case TCsvReader::TError::NotText:
            return ReaderError(reader);
        case TCsvReader::TError::TooManyCells:
            return LineMessage(line, Tr(TooManyColumnsText).arg(Number(qint64(FLayout.Columns.size()))));
        case TCsvReader::TError::CellTooLong:
            return CellMessage(line, cells[reader.ErrorCell()].Text, Tr(UnknownColumnText));
        default:
            return LineMessage(line, ReaderError(reader));
        }
    }

    QString RowError(const TCsvReader& reader, const std::vector<TCsvCell>& cells) const {
        const int line = reader.ErrorLine();
        const std::size_t cell = reader.ErrorCell();
        switch (reader.Error()) {
        case TCsvReader::TError::NotText:
            return ReaderError(reader);
        case TCsvReader::TError::TooManyCells:
            return LineMessage(line, Tr(LongRowText).arg(Number(qint64(FColumnOf.size()))));
        case TCsvReader::TError::CellTooLong: {
            const TCsvColumn& column = Column(cell);
            return CellMessage(line, column.Name, CellRefusal(column, cells[cell].Text));
        }
        default:
            return CellMessage(line, Column(cell).Name, ReaderError(reader));
        }
    }

    // Why a cell that is not what its column takes is refused.
    static QString CellRefusal(const TCsvColumn& column, const std::string& text) {
        switch (column.Kind) {
        case TCsvKind::Integer:
            return Tr(NotANumberText).arg(Shown(text), Number(column.Limits.Min), Number(column.Limits.Max));
        case TCsvKind::Boolean:
            return Tr(NotABooleanText).arg(Shown(text), QString::fromLatin1(FalseText), QString::fromLatin1(TrueText));
        default:
            return Tr(TooLongText).arg(Shown(text), Number(column.Limits.MaxLength));
        }
    }

    bool MapHeader(const std::vector<TCsvCell>& cells, std::size_t count, QString& error) {
        FColumnOf.assign(count, -1);
        FData.LookedUp.clear();
        std::vector<bool> seen(FLayout.Columns.size(), false);
        const int line = count > 0 ? cells[0].Line : 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& name = cells[i].Text;
            const TCsvColumn* column = FLayout.Find(name);
            if (!column) {
                error = name.empty() ? LineMessage(line, Tr(UnnamedColumnText).arg(Number(qint64(i) + 1)))
                                     : CellMessage(line, name, Tr(UnknownColumnText));
                return false;
            }
            const auto at = static_cast<std::size_t>(column - FLayout.Columns.data());
            if (seen[at]) {
                error = CellMessage(line, name, Tr(ColumnTwiceText));
                return false;
            }
            seen[at] = true;
            FColumnOf[i] = static_cast<int>(at);
            if (column->IsCode)
                FCode = column;
            if (column->IsReference)
                FReference = column;
            if (column->Name == "V_Pid")
                FVideoPid = column;
            if (column->Role == TCsvRole::ReadOnly)
                FData.LookedUp.push_back({at, i});
            if (column->WorkedOut == TWorkedOut::Used)
                FUsedColumn = i;
        }
        for (std::size_t j = 0; j < FLayout.Columns.size(); ++j) {
            if (FLayout.Columns[j].Role == TCsvRole::Data && !seen[j]) {
                error = LineMessage(line, Tr(MissingColumnText).arg(Utf8(FLayout.Columns[j].Name)));
                return false;
            }
        }
        FUsed.clear();
        return true;
    }

    // The image's own limits on rows, so that what is read can be saved.
    bool CountRow(int line, QString& error) {
        if (FIndex == 0 && FRows.Count() >= MaxSatelliteCount) {
            error = LineMessage(line, Tr(TooManySatellitesText).arg(Number(qint64(MaxSatelliteCount))));
            return false;
        }
        if (FRecordsSoFar >= MaxRecordCount) {
            error = LineMessage(line, Tr(TooManyRowsText).arg(Number(qint64(MaxRecordCount))));
            return false;
        }
        ++FRecordsSoFar;
        return true;
    }

    bool ReadRow(const std::vector<TCsvCell>& cells, QString& error) {
        const int position = static_cast<int>(FRows.Count());
        std::uint8_t* numbers = FRows.Add(cells[0].Line);
        std::vector<std::string>& texts = FTexts;
        texts.assign(static_cast<std::size_t>(FLayout.Texts), std::string());
        // The data cells first: the worked-out ones follow them. A row added in a spreadsheet may
        // leave its Code empty: it gets a new one once the file is read.
        for (std::size_t i = 0; i < FColumnOf.size(); ++i) {
            const TCsvColumn& column = Column(i);
            if (column.Role != TCsvRole::Data)
                continue;
            if (column.IsCode && cells[i].Text.empty()) {
                FNewRows.push_back(static_cast<std::uint32_t>(position));
                continue;
            }
            if (!ReadCell(column, cells[i], numbers, error))
                return false;
        }
        for (const std::string& text : texts)
            FRows.AddText(text);
        // The looked-up cells, compared once a data module has the list (Fill).
        for (const TLookedUpColumn& lookedUp : FData.LookedUp) {
            const TCsvCell& cell = cells[lookedUp.FileColumn];
            if (cell.Cut)
                FRows.AddMark(TCsvRows::CutMark);
            else if (cell.Text.empty())
                FRows.AddMark(TCsvRows::EmptyMark);
            else
                FRows.AddText(FLayout.Columns[lookedUp.Column].Kind == TCsvKind::Text ? CsvTextOf(cell.Text)
                                                                                       : cell.Text);
        }

        // A channel's worked-out cells follow the transponders, all read already; a satellite's and a
        // transponder's Used cells follow the channels, read later.
        TSavedList::TChannel channel;
        if (FIndex == 2)
            channel = FSaved.AddChannel(ReadNumber(numbers, *FCode), ReadNumber(numbers, *FReference),
                                        ReadNumber(numbers, *FVideoPid));
        if (FIndex < 2)
            FUsed.push_back(0);
        for (std::size_t i = 0; i < FColumnOf.size(); ++i) {
            const TCsvColumn& column = Column(i);
            if (column.Role != TCsvRole::WorkedOut)
                continue;
            const TCsvCell& cell = cells[i];
            const std::string& text = cell.Text;
            if (column.WorkedOut == TWorkedOut::Position) {
                if (!CheckPosition(cell, i, error))
                    return false;
                continue;
            }
            if (column.WorkedOut == TWorkedOut::Used) {
                FUsed.back() = cell.Cut ? 3 : text.empty() ? 0 : text == FalseText ? 1 : text == TrueText ? 2 : 3;
                continue;
            }
            if (!text.empty() &&
                (cell.Cut || text != std::to_string(WorkedOutValue(column.WorkedOut, FIndex, FSaved, position, channel))))
                FUnused.Add(FIndex, cell.Line, i, column.Name);
        }
        return true;
    }

    // N gives the rows' order, which is the file's: its values, where given, must rise along the
    // rows, whatever the gaps a deleted row leaves. A cell that is no number is not used.
    bool CheckPosition(const TCsvCell& cell, std::size_t fileColumn, QString& error) {
        if (cell.Text.empty())
            return true;
        long long value = 0;
        if (cell.Cut || !ParseInteger(cell.Text, value)) {
            FUnused.Add(FIndex, cell.Line, fileColumn, Column(fileColumn).Name);
            return true;
        }
        if (FLastPositionLine > 0 && value <= FLastPosition) {
            error = CellMessage(cell.Line, Column(fileColumn).Name,
                                Tr(NotRisingText).arg(Number(value), Number(FLastPosition), Number(FLastPositionLine)));
            return false;
        }
        FLastPosition = value;
        FLastPositionLine = cell.Line;
        return true;
    }

    // Codes for the rows that came without one: above the largest of the file, as the tables give
    // a new row; where that runs past what a Code holds, the smallest free ones.
    void NewCodes() {
        if (FNewRows.empty() || !FCode)
            return;
        std::vector<std::int32_t> codes;
        codes.reserve(FRows.Count() - FNewRows.size());
        for (std::size_t r = 0, n = 0; r < FRows.Count(); ++r) {
            if (n < FNewRows.size() && FNewRows[n] == r) {
                ++n;
                continue;
            }
            codes.push_back(ReadNumber(FRows.Numbers(r), *FCode));
        }
        std::sort(codes.begin(), codes.end());
        long long next = codes.empty() ? 0 : static_cast<long long>(codes.back()) + 1;
        bool free = false;
        for (std::uint32_t row : FNewRows) {
            if (!free && next > FCode->Limits.Max) {
                next = 0;
                free = true;
            }
            while (free && std::binary_search(codes.begin(), codes.end(), static_cast<std::int32_t>(next)))
                ++next;
            WriteNumber(FRows.Numbers(row), *FCode, static_cast<std::int32_t>(next++));
        }
        FNewRows.clear();
    }

    bool ReadCell(const TCsvColumn& column, const TCsvCell& cell, std::uint8_t* numbers, QString& error) {
        switch (column.Kind) {
        case TCsvKind::Integer: {
            long long value = 0;
            if (!ParseInteger(cell.Text, value) || value < column.Limits.Min || value > column.Limits.Max) {
                error = CellMessage(cell.Line, column.Name, CellRefusal(column, cell.Text));
                return false;
            }
            const auto number = static_cast<std::int32_t>(value);
            if (column.IsReference && !Referred(number)) {
                error =
                    CellMessage(cell.Line, column.Name,
                                Tr(NotReferredText)
                                    .arg(Number(number), Tr(FReferred->RowName), QString::fromLatin1(FReferred->File)));
                return false;
            }
            WriteNumber(numbers, column, number);
            return true;
        }
        case TCsvKind::Boolean:
            if (cell.Text != TrueText && cell.Text != FalseText) {
                error = CellMessage(cell.Line, column.Name, CellRefusal(column, cell.Text));
                return false;
            }
            WriteNumber(numbers, column, cell.Text == TrueText ? 1 : 0);
            return true;
        default: {
            // Every character must come back from the receiver as it went: none the code page
            // lacks, none the receiver's encoding turns into another or drops.
            const std::string cellText = CsvTextOf(cell.Text);
            std::size_t offset = 0, length = 0;
            if (column.Limits.ReceiverText && FindUnstorable(cellText, offset, length)) {
                const std::string character = cellText.substr(offset, length);
                if (length == 1 && static_cast<unsigned char>(character[0]) >= 0x80)
                    error = CellMessage(cell.Line, column.Name, Tr(NotUtf8Text).arg(Shown(cell.Text)));
                else
                    error = CellMessage(cell.Line, column.Name, Tr(CannotStoreText).arg(CharacterName(character)));
                return false;
            }
            std::string text = Utf8ToCp1251(cellText);
            if (column.Limits.MaxLength > 0 && text.size() > static_cast<std::size_t>(column.Limits.MaxLength)) {
                error = CellMessage(cell.Line, column.Name, CellRefusal(column, cell.Text));
                return false;
            }
            FTexts[static_cast<std::size_t>(column.TextIndex)] = std::move(text);
            return true;
        }
        }
    }

    bool Referred(int code) const {
        return FIndex == 1 ? FSaved.AcceptsSatelliteReference(code) : FSaved.AcceptsTransponderReference(code);
    }

    // The first refusal in the file's order: a Code that an earlier row has already, among the
    // rows complete before the refusal given (none: every row read). Codes are checked once a
    // file is read: a sort then costs less than a set of every Code while reading.
    QString Earlier(std::size_t complete, const QString& refusal) const {
        if (!FCode)
            return refusal;
        // Each Code with its row, sorted: rows of one Code stand together, the earliest first.
        // Rows without a Code have none twice.
        std::vector<std::pair<std::int32_t, std::uint32_t>> order;
        order.reserve(complete);
        for (std::uint32_t r = 0, n = 0; r < complete; ++r) {
            if (n < FNewRows.size() && FNewRows[n] == r) {
                ++n;
                continue;
            }
            order.push_back({ReadNumber(FRows.Numbers(r), *FCode), r});
        }
        std::sort(order.begin(), order.end());
        constexpr std::size_t None = static_cast<std::size_t>(-1);
        std::size_t repeat = None, first = 0;
        for (std::size_t i = 1, group = 0; i < order.size(); ++i) {
            if (order[i].first != order[i - 1].first) {
                group = i;
                continue;
            }
            // The second row of a Code: the first repeat of it in the file.
            if (i == group + 1 && order[i].second < repeat) {
                repeat = order[i].second;
                first = order[group].second;
            }
        }
        if (repeat == None)
            return refusal;
        return CellMessage(
            FRows.Line(repeat), FCode->Name,
            Tr(CodeTwiceText).arg(Number(ReadNumber(FRows.Numbers(repeat), *FCode)), Number(FRows.Line(first))));
    }

public:
    const TCsvTable* FReferred = nullptr; // the table before, for messages about references

private:
    const TCsvTable& FLayout;
    std::size_t FIndex;
    TTableData& FData;
    TCsvRows& FRows;
    TSavedList& FSaved;
    TUsedCells& FUsed;
    std::size_t& FRecordsSoFar;
    TUnusedCells& FUnused;
    std::vector<std::uint32_t> FNewRows; // rows read without a Code, in order
    long long FLastPosition = 0;         // the last N given, and its line (0: none yet)
    int FLastPositionLine = 0;
    std::size_t FUsedColumn = 0;
    std::vector<int> FColumnOf; // by file column: the table's column
    const TCsvColumn* FCode = nullptr;
    const TCsvColumn* FReference = nullptr;
    const TCsvColumn* FVideoPid = nullptr;
    std::vector<std::string> FTexts;
};

} // namespace

void ExportCsvFolder(TDM_QD_20& dm, const QString& folder) {
    const std::array<TCsvTable, 3> layouts = CsvTablesOf(dm);
    std::vector<std::pair<QString, QByteArray>> files;
    {
        TDetachedViews views(dm);
        const TFiltersCleared everyRow(dm);
        const TSavedList saved(dm);
        std::array<QByteArray, 3> texts;
        for (std::size_t i = 0; i < layouts.size(); ++i)
            texts[i] = TableText(layouts[i], i, saved, nullptr);
        // The looked-up columns as an import of these files gives them (a channel's satellite
        // follows its transponder there, whatever the table holds), so that they read back as
        // they are. Files an import refuses keep the table's own.
        TCsvImport import;
        TDM_QD_20 lookups;
        if (import.Read(texts)) {
            import.Fill(lookups);
            const std::array<TCsvTable, 3> looked = CsvTablesOf(lookups);
            for (std::size_t i = 0; i < layouts.size(); ++i)
                texts[i] = TableText(layouts[i], i, saved, looked[i].Table);
        }
        for (std::size_t i = 0; i < layouts.size(); ++i)
            files.emplace_back(QString::fromLatin1(layouts[i].File), texts[i]);
    }
    if (!QDir().mkpath(folder))
        throw EFileError(FileTextTr(FileText::CannotCreateFolder).arg(QDir::toNativeSeparators(folder)));
    for (auto& file : files)
        file.first = QDir(folder).filePath(file.first);
    SaveWholeFiles(files);
}

TCsvImport::TCsvImport() : FData(std::make_unique<TData>()) {}

TCsvImport::~TCsvImport() = default;

bool TCsvImport::Read(const QString& folder) {
    TDM_QD_20 fields; // the fields of the tables, nothing more
    const std::array<TCsvTable, 3> layouts = CsvTablesOf(fields);
    return ReadTables([&](std::size_t table, QByteArray& bytes, QString& error) {
        return TTableRead::ReadFile(folder, layouts[table], bytes, error);
    });
}

bool TCsvImport::Read(const std::array<QByteArray, 3>& files) {
    return ReadTables([&](std::size_t table, QByteArray& bytes, QString&) {
        bytes = files[table];
        return true;
    });
}

bool TCsvImport::ReadTables(const std::function<bool(std::size_t, QByteArray&, QString&)>& bytesOf) {
    FError.clear();
    FData->Unused = TUnusedCells();
    TDM_QD_20 fields; // the fields of the tables, nothing more
    const std::array<TCsvTable, 3> layouts = CsvTablesOf(fields);
    TSavedList saved;
    saved.KeepChannels(false); // each channel is checked as it comes
    std::array<TUsedCells, 2> used;
    std::array<std::size_t, 2> usedColumns{};
    std::size_t records = 0;
    TUsedCells noUsed;
    bool read = true;
    for (std::size_t i = 0; i < layouts.size() && read; ++i) {
        TTableRead table(layouts[i], i, FData->Tables[i], saved, i < 2 ? used[i] : noUsed, records, FData->Unused);
        table.FReferred = i > 0 ? &layouts[i - 1] : nullptr;
        QByteArray bytes; // one file at a time
        read = bytesOf(i, bytes, FError) && table.Read(bytes, FError);
        if (i < 2)
            usedColumns[i] = table.UsedColumn();
    }
    // What the channels make of the satellites and transponders, once every channel is read.
    for (std::size_t i = 0; i < 2 && read; ++i)
        TTableRead::CheckUsed(i, FData->Tables[i].Rows, saved, used[i], usedColumns[i], FData->Unused);
    if (!read) {
        for (TTableData& table : FData->Tables)
            table = TTableData();
        FData->Unused = TUnusedCells();
    }
    return read;
}

TCsvWarning TCsvImport::Fill(TDM_QD_20& dm) const {
    const std::array<TCsvTable, 3> layouts = CsvTablesOf(dm);
    // A new document: no step, and the history starts afresh (ResetTables clears it).
    const TUndoJournal::TSuspended unrecorded(dm.History());
    dm.ResetTables();
    const TInsertDefaultsSkipped defaults({&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable});
    const TTransponderFields& tp = dm.TpFields();
    TSavedList saved;
    saved.KeepChannels(false);
    for (std::size_t t = 0; t < layouts.size(); ++t) {
        const TCsvTable& layout = layouts[t];
        const TCsvRows& rows = FData->Tables[t].Rows;
        const std::size_t lookedUp = FData->Tables[t].LookedUp.size();
        TMemTable& table = *layout.Table;
        TCsvRows::TTexts texts(rows);
        std::vector<std::string> rowTexts(static_cast<std::size_t>(layout.Texts));
        const TCsvColumn* code = nullptr;
        const TCsvColumn* reference = nullptr;
        const TCsvColumn* videoPid = layout.Find("V_Pid");
        for (const TCsvColumn& column : layout.Columns) {
            if (column.IsCode)
                code = &column;
            if (column.IsReference)
                reference = &column;
        }
        for (std::size_t r = 0; r < rows.Count(); ++r) {
            const std::uint8_t* numbers = rows.Numbers(r);
            for (std::string& text : rowTexts)
                text = texts.Next();
            for (std::size_t k = 0; k < lookedUp; ++k)
                texts.Next(); // compared below
            TSavedList::TChannel channel;
            if (t == 0)
                saved.AddSatellite(ReadNumber(numbers, *code));
            else if (t == 1)
                saved.AddTransponder(ReadNumber(numbers, *code), ReadNumber(numbers, *reference));
            else
                channel = saved.AddChannel(ReadNumber(numbers, *code), ReadNumber(numbers, *reference),
                                           ReadNumber(numbers, *videoPid));
            table.Append();
            for (const TCsvColumn& column : layout.Columns) {
                TField* field = table.Fields(column.FieldIndex);
                if (column.Role == TCsvRole::WorkedOut) {
                    if (column.WorkedOut != TWorkedOut::Used) // known once the channels are in
                        field->SetAsInteger(WorkedOutValue(column.WorkedOut, t, saved, static_cast<int>(r), channel));
                    continue;
                }
                if (column.Role != TCsvRole::Data)
                    continue;
                switch (column.Kind) {
                case TCsvKind::Integer:
                    field->SetAsInteger(ReadNumber(numbers, column));
                    break;
                case TCsvKind::Boolean:
                    field->SetAsBoolean(ReadNumber(numbers, column) != 0);
                    break;
                case TCsvKind::Text:
                    field->SetAsString(rowTexts[static_cast<std::size_t>(column.TextIndex)]);
                    break;
                }
            }
            if (t == 1)
                dm.SetTpSatNo(tp.Code->AsInteger(), static_cast<std::uint16_t>(tp.SatIndex->AsInteger()));
            table.Post();
        }
    }
    // The used marks, as the loader sets them once every channel is in.
    for (std::size_t t = 0; t < 2; ++t) {
        TMemTable& table = *layouts[t].Table;
        TField* used = table.FieldByName("Used");
        int position = 0;
        for (table.First(); !table.Eof(); table.Next(), ++position) {
            table.Edit();
            used->SetAsBoolean(WorkedOutValue(TWorkedOut::Used, t, saved, position, {}) != 0);
            table.Post();
        }
    }
    // The looked-up cells against what the tables now give, fetched in the export's order (a
    // row's lookups read the rows of the tables before).
    TUnusedCells unused = FData->Unused;
    for (std::size_t t = 0; t < layouts.size(); ++t) {
        const TTableData& data = FData->Tables[t];
        if (data.LookedUp.empty())
            continue;
        const TCsvTable& layout = layouts[t];
        TCsvRows::TTexts texts(data.Rows);
        for (std::size_t r = 0; r < data.Rows.Count(); ++r) {
            for (int k = 0; k < layout.Texts; ++k)
                texts.Next();
            const TRecordValues row = layout.Table->FetchRow(static_cast<int>(r));
            for (const TLookedUpColumn& lookedUp : data.LookedUp) {
                std::uint8_t mark = 0;
                const std::string text = texts.Next(&mark);
                const TCsvColumn& column = layout.Columns[lookedUp.Column];
                if (mark == TCsvRows::EmptyMark || (mark == 0 && text == ValueText(row, column)))
                    continue;
                unused.Add(t, data.Rows.Line(r), lookedUp.FileColumn, column.Name);
            }
        }
    }
    TCsvWarning warning;
    warning.Cells = unused.Count;
    if (unused.Count > 0) {
        warning.File = QString::fromLatin1(layouts[unused.Table].File);
        warning.Line = unused.Line;
        warning.Column = Utf8(unused.Name);
    }
    return warning;
}

bool OpenCsvFolder(TDM_QD_20& dm, const QString& folder, QString& error, const std::function<void()>& beforeReplace,
                   TCsvWarning* warning) {
    TCsvImport import;
    if (!import.Read(folder)) {
        error = import.ErrorString();
        return false;
    }
    if (beforeReplace)
        beforeReplace();
    TDetachedViews views(dm);
    const TCsvWarning unused = import.Fill(dm);
    if (warning)
        *warning = unused;
    return true;
}
