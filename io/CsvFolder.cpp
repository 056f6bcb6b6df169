#include "CsvFolder.h"

#include <Cp1251.h>
#include <Dmform.h>
#include <ImageFormat.h>

#include "ImageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using namespace ImageFormat;

const char* const ByteOrderMark = "\xEF\xBB\xBF";
const char* const LineEnd = "\r\n";
const char* const TrueText = "1";
const char* const FalseText = "0";

// Texts the user sees when a folder is refused: "<file>, line <n>, <field>: <what>".
const char* const FileMessageText = QT_TRANSLATE_NOOP("CsvFolder", "%1: %2");
const char* const LineMessageText = QT_TRANSLATE_NOOP("CsvFolder", "%1, line %2: %3");
const char* const CellMessageText = QT_TRANSLATE_NOOP("CsvFolder", "%1, line %2, %3: %4");
const char* const CannotReadText = QT_TRANSLATE_NOOP("CsvFolder", "cannot be read: %1");
const char* const EmptyFileText = QT_TRANSLATE_NOOP("CsvFolder", "the file is empty, not even a header row");
const char* const ColumnTwiceText = QT_TRANSLATE_NOOP("CsvFolder", "the column comes twice");
const char* const UnnamedColumnText = QT_TRANSLATE_NOOP("CsvFolder", "column %1 has no name");
const char* const UnknownColumnText = QT_TRANSLATE_NOOP("CsvFolder", "no such column in this table");
const char* const MissingColumnText = QT_TRANSLATE_NOOP("CsvFolder", "the column %1 is missing");
const char* const RaggedRowText = QT_TRANSLATE_NOOP("CsvFolder", "%1 cells where the header has %2");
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
const char* const NotInCodePageText = QT_TRANSLATE_NOOP("CsvFolder", "%1 has a character that Windows-1251 lacks");
const char* const TooLongText = QT_TRANSLATE_NOOP("CsvFolder", "%1 is longer than %2 characters");

// The editor shows these in the language of its interface; qdstool, which loads no
// translation, as they are written.
QString Tr(const char* text) {
    return QCoreApplication::translate("CsvFolder", text);
}

QString Number(long long value) {
    return QString::number(value);
}

// ---------------------------------------------------------------------------------------------
// What each table's files hold: its data fields with what a cell may hold, its read-only fields.

enum class TKind { Integer, Boolean, Text };

TKind KindOf(const TField& field) {
    switch (field.DataType()) {
    case ftBoolean:
        return TKind::Boolean;
    case ftString:
        return TKind::Text;
    default:
        return TKind::Integer;
    }
}

struct TColumn {
    std::string Name;
    int FieldIndex = 0;
    TKind Kind = TKind::Integer;
    // What the image stores, as the cell editors take it: a field stored as itself holds what its
    // bytes hold, any other keeps the table's own limits.
    long long Min = INT_MIN;
    long long Max = INT_MAX;
    std::size_t MaxLength = 0; // Windows-1251 bytes of a text
    bool Stored = false;       // a number the image stores as itself: exported as stored
    TStoredField StoredAs{};
    bool IsCode = false;      // the primary index: one row per value
    bool IsReference = false; // a Code of the table before (a transponder's satellite, a channel's transponder)
    int Slot = 0;             // in the row's numbers or texts
};

struct TReadOnlyColumn {
    std::string Name;
    int FieldIndex = 0;
    TKind Kind = TKind::Text;
};

struct TTableSpec {
    const char* File = nullptr;
    const char* RowName = nullptr; // "a satellite", for the references to it
    TMemTable* Table = nullptr;
    std::vector<TColumn> Data;
    std::vector<TReadOnlyColumn> ReadOnly;
    int Numbers = 0; // slots per row
    int Texts = 0;
};

template <class TFields, std::size_t Count>
bool IsReferenceIn(const TRecordField<TFields> (&layout)[Count], const std::string& name) {
    const TRecordField<TFields>* entry = FindRecordField(layout, name.c_str());
    return entry && entry->Role == TRole::Reference;
}

TTableSpec SpecOf(TMemTable& table, const char* file, const char* rowName) {
    TTableSpec spec;
    spec.File = file;
    spec.RowName = rowName;
    spec.Table = &table;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TField& field = *table.Fields(i);
        if (field.FieldKind() != fkData) {
            spec.ReadOnly.push_back({field.FieldName(), i, KindOf(field)});
            continue;
        }
        TColumn column;
        column.Name = field.FieldName();
        column.FieldIndex = i;
        column.Kind = KindOf(field);
        column.MaxLength = static_cast<std::size_t>(std::max(field.Size(), 0));
        TStoredField stored{};
        if (FindStoredField(table.Name().c_str(), column.Name.c_str(), stored)) {
            if (stored.Coding == TCoding::Name) {
                column.MaxLength = std::min(column.MaxLength, static_cast<std::size_t>(stored.MaxValue()));
            } else if (column.Kind == TKind::Integer) {
                column.Min = 0;
                column.Max = stored.MaxValue();
                column.Stored = true;
                column.StoredAs = stored;
            }
        }
        column.IsCode = field.DataType() == ftAutoInc;
        column.IsReference = (table.Name() == "TransponderTable" && IsReferenceIn(TransponderFields, column.Name)) ||
                             (table.Name() == "ChannelTable" && IsReferenceIn(ChannelFields, column.Name));
        column.Slot = column.Kind == TKind::Text ? spec.Texts++ : spec.Numbers++;
        spec.Data.push_back(std::move(column));
    }
    return spec;
}

// The three tables in the order of their files; each table's references name the one before.
std::array<TTableSpec, 3> SpecsOf(TDM_QD_20& dm) {
    return {
        SpecOf(dm.SatelliteTable, CsvFolderText::SatellitesFile, QT_TRANSLATE_NOOP("CsvFolder", "a satellite")),
        SpecOf(dm.TransponderTable, CsvFolderText::TranspondersFile, QT_TRANSLATE_NOOP("CsvFolder", "a transponder")),
        SpecOf(dm.ChannelTable, CsvFolderText::ChannelsFile, QT_TRANSLATE_NOOP("CsvFolder", "a channel"))};
}

// The value as the image holds it: what the writer puts into the bytes, read back.
int StoredForm(const TStoredField& stored, int value) {
    std::uint8_t record[LargestRecordSize] = {};
    WriteNumber(record, stored, value);
    return ReadNumber(record, stored);
}

// ---------------------------------------------------------------------------------------------
// Export

void AppendCell(std::string& out, const std::string& utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        out += utf8;
        return;
    }
    out.push_back('"');
    for (char c : utf8) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const TRecordValues& row, int fieldIndex, TKind kind) {
    switch (kind) {
    case TKind::Boolean:
        out += row.Boolean(fieldIndex) ? TrueText : FalseText;
        break;
    case TKind::Text:
        AppendCell(out, Cp1251ToUtf8(row.Text(fieldIndex)));
        break;
    case TKind::Integer:
        out += std::to_string(row.Integer(fieldIndex));
        break;
    }
}

// The Codes a table's file holds, for the references of the table after it.
struct TExportedCodes {
    std::unordered_set<int> Codes;
    std::optional<int> First;
};

// A reference as Save writes it: to a row the file holds, or else, as the image can only point at
// a row it has, to the first row (the writer's position 0). The file then says what the saved
// image would say, and reads back as a reference to a row that is there.
int ReferenceAsSaved(int code, const TExportedCodes* referred) {
    if (!referred || !referred->First || referred->Codes.count(code) != 0)
        return code;
    return *referred->First;
}

std::string TableText(const TTableSpec& spec, const TExportedCodes* referred, TExportedCodes& exported) {
    std::string out = ByteOrderMark;
    bool first = true;
    auto separate = [&] {
        if (!first)
            out.push_back(',');
        first = false;
    };
    for (const TColumn& column : spec.Data) {
        separate();
        AppendCell(out, column.Name);
    }
    for (const TReadOnlyColumn& column : spec.ReadOnly) {
        separate();
        AppendCell(out, column.Name);
    }
    out += LineEnd;

    TMemTable& table = *spec.Table;
    const int rows = table.ViewCount();
    for (int r = 0; r < rows; ++r) {
        // Fetching computes the row, which fills the name caches the later tables read.
        const TRecordValues row = table.FetchRow(r);
        first = true;
        for (const TColumn& column : spec.Data) {
            separate();
            if (column.IsCode) {
                const int code = row.Integer(column.FieldIndex);
                exported.Codes.insert(code);
                if (!exported.First)
                    exported.First = code;
            }
            if (column.IsReference)
                out += std::to_string(ReferenceAsSaved(row.Integer(column.FieldIndex), referred));
            else if (column.Stored)
                out += std::to_string(StoredForm(column.StoredAs, row.Integer(column.FieldIndex)));
            else
                AppendValue(out, row, column.FieldIndex, column.Kind);
        }
        for (const TReadOnlyColumn& column : spec.ReadOnly) {
            separate();
            AppendValue(out, row, column.FieldIndex, column.Kind);
        }
        out += LineEnd;
    }
    return out;
}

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

EFileError FileError(const char* format, const QString& name, const QString& reason) {
    return EFileError(QString::fromUtf8(format).arg(QDir::toNativeSeparators(name), reason), reason);
}

// The device's own reason, taken right where the step failed.
QString Reason(const QFileDevice& file) {
    if (file.error() == QFileDevice::NoError)
        return QString::fromUtf8(ImageFileText::ShortWrite);
    return file.errorString();
}

// Writes the whole text into the open file and flushes it; false when not every byte went out.
bool WriteWhole(QSaveFile& file, const std::string& text) {
    const auto size = static_cast<qint64>(text.size());
    qint64 written = 0;
    while (written < size) {
        const qint64 n = file.write(text.data() + written, size - written);
        if (n <= 0)
            break;
        written += n;
    }
    return written == size && file.flush() && file.size() == size;
}

void WriteFiles(const QString& folder, const std::array<std::pair<QString, std::string>, 3>& files) {
    if (!QDir().mkpath(folder))
        throw EFileError(QString::fromUtf8(CsvFolderText::CannotCreateFolder).arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    // A file another program holds open (a spreadsheet, on Windows) refuses to be replaced. Found
    // only at the end, the files before it would already be new: every old file is tried first.
    for (const auto& file : files) {
        const QString path = dir.filePath(file.first);
        QFile old(path);
        if (old.exists() && !old.open(QIODevice::ReadWrite))
            throw FileError(ImageFileText::CannotWrite, path, old.errorString());
    }
    std::array<std::unique_ptr<QSaveFile>, 3> saves;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(files[i].first);
        saves[i] = std::make_unique<QSaveFile>(path);
        QSaveFile& save = *saves[i];
        // Unbuffered, a refused write brings its own reason back (a full disk, say).
        if (!save.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw FileError(ImageFileText::CannotCreate, path, save.errorString());
        if (!WriteWhole(save, files[i].second)) {
            const QString reason = Reason(save);
            save.cancelWriting();
            throw FileError(ImageFileText::CannotWrite, path, reason);
        }
    }
    // The files not yet committed are dropped with their savers when one fails.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!saves[i]->commit())
            throw FileError(ImageFileText::CannotWrite, dir.filePath(files[i].first), Reason(*saves[i]));
    }
}

// ---------------------------------------------------------------------------------------------
// Import: the files cut into cells

struct TCell {
    std::string Text;
    int Line = 0; // where the cell starts
};

// Records of one file, one at a time. A record is the cells of one row, which a quoted cell
// may carry over several physical lines. Blank lines are skipped.
class TCsvReader {
public:
    enum class TResult { Record, End, Error };

    TCsvReader(const char* begin, const char* end) : FAt(begin), FEnd(end) {
        const std::size_t bom = std::strlen(ByteOrderMark);
        if (static_cast<std::size_t>(FEnd - FAt) >= bom && std::memcmp(FAt, ByteOrderMark, bom) == 0)
            FAt += bom;
    }

    // cells keeps its strings from one record to the next; count says how many this one has.
    TResult Next(std::vector<TCell>& cells, std::size_t& count, int& line) {
        while (FAt < FEnd && (*FAt == '\r' || *FAt == '\n'))
            SkipLineBreak();
        if (FAt == FEnd)
            return TResult::End;
        line = FLine;
        count = 0;
        for (;;) {
            if (count == cells.size())
                cells.emplace_back();
            TCell& cell = cells[count++];
            cell.Text.clear();
            cell.Line = FLine;
            if (FAt < FEnd && *FAt == '"') {
                if (!ReadQuoted(cell))
                    return Fail(cell.Line, count - 1, UnclosedQuoteText);
                if (FAt < FEnd && *FAt != ',' && *FAt != '\r' && *FAt != '\n')
                    return Fail(FLine, count - 1, TextAfterQuoteText);
            } else {
                const char* start = FAt;
                while (FAt < FEnd && *FAt != ',' && *FAt != '\r' && *FAt != '\n') {
                    if (*FAt == '"')
                        return Fail(FLine, count - 1, QuoteInsideText);
                    ++FAt;
                }
                cell.Text.assign(start, FAt);
            }
            if (FAt < FEnd && *FAt == ',') {
                ++FAt;
                continue;
            }
            if (FAt < FEnd)
                SkipLineBreak();
            return TResult::Record;
        }
    }

    int ErrorLine() const { return FErrorLine; }
    std::size_t ErrorCell() const { return FErrorCell; }
    const char* Error() const { return FError; }

private:
    bool ReadQuoted(TCell& cell) {
        ++FAt;
        for (;;) {
            if (FAt == FEnd)
                return false;
            const char c = *FAt;
            if (c == '"') {
                if (FEnd - FAt > 1 && FAt[1] == '"') {
                    cell.Text.push_back('"');
                    FAt += 2;
                    continue;
                }
                ++FAt;
                return true;
            }
            cell.Text.push_back(c);
            ++FAt;
            if (c == '\r') {
                if (FAt < FEnd && *FAt == '\n') {
                    cell.Text.push_back('\n');
                    ++FAt;
                }
                ++FLine;
            } else if (c == '\n') {
                ++FLine;
            }
        }
    }

    // CR LF, LF alone and CR alone each end one line.
    void SkipLineBreak() {
        if (*FAt == '\r' && FEnd - FAt > 1 && FAt[1] == '\n')
            ++FAt;
        ++FAt;
        ++FLine;
    }

    TResult Fail(int line, std::size_t cell, const char* error) {
        FErrorLine = line;
        FErrorCell = cell;
        FError = error;
        return TResult::Error;
    }

    const char* FAt;
    const char* FEnd;
    int FLine = 1;
    int FErrorLine = 0;
    std::size_t FErrorCell = 0;
    const char* FError = "";
};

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

QString Shown(const std::string& cell) {
    return cell.empty() ? Tr(EmptyCellText) : QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

} // namespace

// ---------------------------------------------------------------------------------------------

// The rows of one table as read: numbers and texts by the columns' slots, row after row.
struct TTableRows {
    std::size_t Count = 0;
    std::vector<std::int32_t> Numbers;
    std::vector<std::string> Texts; // Windows-1251
};

struct TCsvImport::TData {
    std::array<TTableRows, 3> Tables;
};

namespace {

using TCodeLines = std::unordered_map<std::int32_t, int>; // each Code read and its line

// Reads one table's file into rows; false with the message.
class TTableRead {
public:
    // codes: filled with each row's Code; referred: the table before, whose Codes references name.
    TTableRead(const TTableSpec& spec, TTableRows& rows, TCodeLines& codes, const TTableSpec* referred,
               const TCodeLines* referredCodes, std::size_t& recordsSoFar)
        : FSpec(spec), FRows(rows), FCodes(codes), FReferred(referred), FReferredCodes(referredCodes),
          FRecordsSoFar(recordsSoFar) {}

    bool Read(const QString& folder, QString& error) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(FSpec.File));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = FileMessage(Tr(CannotReadText).arg(file.errorString()));
            return false;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            error = FileMessage(Tr(CannotReadText).arg(file.errorString()));
            return false;
        }
        TCsvReader reader(bytes.constData(), bytes.constData() + bytes.size());
        std::vector<TCell> cells;
        std::size_t count = 0;
        int line = 0;

        TCsvReader::TResult result = reader.Next(cells, count, line);
        if (result == TCsvReader::TResult::End) {
            error = FileMessage(Tr(EmptyFileText));
            return false;
        }
        if (result == TCsvReader::TResult::Error) {
            error = ReaderMessage(reader, {});
            return false;
        }
        std::vector<std::string> header;
        for (std::size_t i = 0; i < count; ++i)
            header.push_back(cells[i].Text);
        if (!MapHeader(header, line, error))
            return false;

        FRows.Count = 0;
        FRows.Numbers.clear();
        FRows.Texts.clear();
        while ((result = reader.Next(cells, count, line)) == TCsvReader::TResult::Record) {
            if (count != header.size()) {
                error = LineMessage(line, Tr(RaggedRowText).arg(Number(qint64(count)), Number(qint64(header.size()))));
                return false;
            }
            if (!CountRow(line, error) || !ReadRow(cells, error))
                return false;
        }
        if (result == TCsvReader::TResult::Error) {
            error = ReaderMessage(reader, header);
            return false;
        }
        return true;
    }

private:
    QString FileMessage(const QString& text) const {
        return Tr(FileMessageText).arg(QString::fromLatin1(FSpec.File), text);
    }
    // Each in one pass: what the cell said may hold "%1" itself.
    QString LineMessage(int line, const QString& text) const {
        return Tr(LineMessageText).arg(QString::fromLatin1(FSpec.File), Number(line), text);
    }
    QString CellMessage(int line, const std::string& field, const QString& text) const {
        return Tr(CellMessageText)
            .arg(QString::fromLatin1(FSpec.File), Number(line),
                 QString::fromUtf8(field.data(), qsizetype(field.size())), text);
    }
    QString ReaderMessage(const TCsvReader& reader, const std::vector<std::string>& header) const {
        const QString text = Tr(reader.Error());
        if (reader.ErrorCell() < header.size())
            return CellMessage(reader.ErrorLine(), header[reader.ErrorCell()], text);
        return LineMessage(reader.ErrorLine(), text);
    }

    bool MapHeader(const std::vector<std::string>& header, int line, QString& error) {
        FColumnOf.assign(header.size(), -1);
        std::vector<bool> seen(FSpec.Data.size(), false);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string& name = header[i];
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                error = CellMessage(line, name, Tr(ColumnTwiceText));
                return false;
            }
            names.push_back(name);
            const auto data = std::find_if(FSpec.Data.begin(), FSpec.Data.end(),
                                           [&](const TColumn& column) { return column.Name == name; });
            if (data != FSpec.Data.end()) {
                const auto index = data - FSpec.Data.begin();
                FColumnOf[i] = static_cast<int>(index);
                seen[static_cast<std::size_t>(index)] = true;
                continue;
            }
            const bool readOnly = std::any_of(FSpec.ReadOnly.begin(), FSpec.ReadOnly.end(),
                                              [&](const TReadOnlyColumn& column) { return column.Name == name; });
            if (!readOnly) {
                error = name.empty() ? LineMessage(line, Tr(UnnamedColumnText).arg(Number(qint64(i) + 1)))
                                     : CellMessage(line, name, Tr(UnknownColumnText));
                return false;
            }
        }
        for (std::size_t j = 0; j < FSpec.Data.size(); ++j) {
            if (!seen[j]) {
                error = LineMessage(line, Tr(MissingColumnText).arg(QString::fromStdString(FSpec.Data[j].Name)));
                return false;
            }
        }
        return true;
    }

    // The image's own limits on rows, so that what is read can be saved.
    bool CountRow(int line, QString& error) {
        if (FSpec.Table->Name() == "SatelliteTable" && FRows.Count >= MaxSatelliteCount) {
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

    bool ReadRow(const std::vector<TCell>& cells, QString& error) {
        const std::size_t numbersAt = FRows.Numbers.size();
        const std::size_t textsAt = FRows.Texts.size();
        FRows.Numbers.resize(numbersAt + static_cast<std::size_t>(FSpec.Numbers));
        FRows.Texts.resize(textsAt + static_cast<std::size_t>(FSpec.Texts));
        for (std::size_t i = 0; i < FColumnOf.size(); ++i) {
            if (FColumnOf[i] < 0)
                continue; // read-only
            const TColumn& column = FSpec.Data[static_cast<std::size_t>(FColumnOf[i])];
            const TCell& cell = cells[i];
            switch (column.Kind) {
            case TKind::Integer: {
                long long value = 0;
                if (!ParseInteger(cell.Text, value) || value < column.Min || value > column.Max) {
                    error =
                        CellMessage(cell.Line, column.Name,
                                    Tr(NotANumberText).arg(Shown(cell.Text), Number(column.Min), Number(column.Max)));
                    return false;
                }
                const auto number = static_cast<std::int32_t>(value);
                if (column.IsCode) {
                    const auto placed = FCodes.emplace(number, cell.Line);
                    if (!placed.second) {
                        error = CellMessage(cell.Line, column.Name,
                                            Tr(CodeTwiceText).arg(Number(number), Number(placed.first->second)));
                        return false;
                    }
                }
                if (column.IsReference && FReferred && FReferredCodes->find(number) == FReferredCodes->end()) {
                    error = CellMessage(
                        cell.Line, column.Name,
                        Tr(NotReferredText)
                            .arg(Number(number), Tr(FReferred->RowName), QString::fromLatin1(FReferred->File)));
                    return false;
                }
                FRows.Numbers[numbersAt + static_cast<std::size_t>(column.Slot)] = number;
                break;
            }
            case TKind::Boolean:
                if (cell.Text != TrueText && cell.Text != FalseText) {
                    error = CellMessage(
                        cell.Line, column.Name,
                        Tr(NotABooleanText)
                            .arg(Shown(cell.Text), QString::fromLatin1(FalseText), QString::fromLatin1(TrueText)));
                    return false;
                }
                FRows.Numbers[numbersAt + static_cast<std::size_t>(column.Slot)] = cell.Text == TrueText ? 1 : 0;
                break;
            case TKind::Text: {
                std::string text = Utf8ToCp1251(cell.Text);
                // Only a text that comes back as it was holds nothing the code page lacks.
                if (Cp1251ToUtf8(text) != cell.Text) {
                    error = CellMessage(cell.Line, column.Name, Tr(NotInCodePageText).arg(Shown(cell.Text)));
                    return false;
                }
                if (text.size() > column.MaxLength) {
                    error = CellMessage(cell.Line, column.Name,
                                        Tr(TooLongText).arg(Shown(cell.Text), Number(qint64(column.MaxLength))));
                    return false;
                }
                FRows.Texts[textsAt + static_cast<std::size_t>(column.Slot)] = std::move(text);
                break;
            }
            }
        }
        ++FRows.Count;
        return true;
    }

    const TTableSpec& FSpec;
    TTableRows& FRows;
    TCodeLines& FCodes;
    const TTableSpec* FReferred;
    const TCodeLines* FReferredCodes;
    std::size_t& FRecordsSoFar;
    std::vector<int> FColumnOf; // by file column: the data column, or -1 for a read-only one
};

} // namespace

void ExportCsvFolder(TDM_QD_20& dm, const QString& folder) {
    const std::array<TTableSpec, 3> specs = SpecsOf(dm);
    std::array<std::pair<QString, std::string>, 3> files;
    {
        TDetachedViews views(dm);
        const TFiltersCleared everyRow(dm);
        std::array<TExportedCodes, 3> codes;
        for (std::size_t i = 0; i < specs.size(); ++i)
            files[i] = {QString::fromLatin1(specs[i].File),
                        TableText(specs[i], i == 0 ? nullptr : &codes[i - 1], codes[i])};
    }
    WriteFiles(folder, files);
}

TCsvImport::TCsvImport() : FData(std::make_unique<TData>()) {}

TCsvImport::~TCsvImport() = default;

bool TCsvImport::Read(const QString& folder) {
    FError.clear();
    TDM_QD_20 layout; // the fields of the tables, nothing more
    const std::array<TTableSpec, 3> specs = SpecsOf(layout);
    std::array<TCodeLines, 3> codes;
    std::size_t records = 0;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        TTableRead read(specs[i], FData->Tables[i], codes[i], i > 0 ? &specs[i - 1] : nullptr,
                        i > 0 ? &codes[i - 1] : nullptr, records);
        if (!read.Read(folder, FError)) {
            for (TTableRows& rows : FData->Tables)
                rows = TTableRows();
            return false;
        }
    }
    return true;
}

void TCsvImport::Fill(TDM_QD_20& dm) const {
    const std::array<TTableSpec, 3> specs = SpecsOf(dm);
    // A new document: no step, and the history starts afresh (ResetTables clears it).
    const TUndoJournal::TSuspended unrecorded(dm.History());
    dm.ResetTables();
    const TInsertDefaultsSkipped defaults({&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable});
    const TTransponderFields& tp = dm.TpFields();
    for (std::size_t t = 0; t < specs.size(); ++t) {
        const TTableSpec& spec = specs[t];
        const TTableRows& rows = FData->Tables[t];
        TMemTable& table = *spec.Table;
        std::vector<TField*> fields;
        for (const TColumn& column : spec.Data)
            fields.push_back(table.Fields(column.FieldIndex));
        const std::int32_t* numbers = rows.Numbers.data();
        const std::string* texts = rows.Texts.data();
        for (std::size_t r = 0; r < rows.Count; ++r) {
            table.Append();
            for (std::size_t c = 0; c < spec.Data.size(); ++c) {
                const TColumn& column = spec.Data[c];
                switch (column.Kind) {
                case TKind::Integer:
                    fields[c]->SetAsInteger(numbers[column.Slot]);
                    break;
                case TKind::Boolean:
                    fields[c]->SetAsBoolean(numbers[column.Slot] != 0);
                    break;
                case TKind::Text:
                    fields[c]->SetAsString(texts[column.Slot]);
                    break;
                }
            }
            if (&table == &dm.TransponderTable)
                dm.SetTpSatNo(tp.Code->AsInteger(), static_cast<std::uint16_t>(tp.SatIndex->AsInteger()));
            table.Post();
            numbers += spec.Numbers;
            texts += spec.Texts;
        }
    }
}

bool OpenCsvFolder(TDM_QD_20& dm, const QString& folder, QString& error, const std::function<void()>& beforeReplace) {
    TCsvImport import;
    if (!import.Read(folder)) {
        error = import.ErrorString();
        return false;
    }
    if (beforeReplace)
        beforeReplace();
    TDetachedViews views(dm);
    import.Fill(dm);
    return true;
}
