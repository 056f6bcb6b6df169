/*
 * Describes each table's CSV columns from the table's own fields, so that export and import share
 * one layout. TableOf sorts the fields into data, worked-out and read-only columns, and gives each
 * data column its place in the compact row an import keeps. WorkedOutValue supplies the worked-out
 * cells from a TSavedList, both for writing them and for comparing what a file says.
 */
#include "CsvColumns.h"

#include <Dmform.h>

#include <QtGlobal>

#include <algorithm>

namespace {

using namespace ImageFormat;

// The longest decimal text of a 32-bit integer: "-2147483648".
constexpr std::size_t IntegerCellBytes = 11;
// A Windows-1251 character takes at most 3 bytes of UTF-8 (€, №, ...).
constexpr std::size_t Utf8BytesPerCharacter = 3;

TCsvKind KindOf(const TField& field) {
    switch (field.DataType()) {
    case ftBoolean:
        return TCsvKind::Boolean;
    case ftString:
        return TCsvKind::Text;
    // The Codes, of type ftAutoInc, come here and are treated as integers.
    default:
        return TCsvKind::Integer;
    }
}

template <class TFields, std::size_t Count>
bool IsReferenceIn(const TRecordField<TFields> (&layout)[Count], const std::string& name) {
    const TRecordField<TFields>* entry = FindRecordField(layout, name.c_str());
    return entry && entry->Role == TRole::Reference;
}

// The bytes an import keeps a number in: as narrow as the field's limits allow.
int WidthOf(const TCsvColumn& column) {
    if (column.Kind == TCsvKind::Boolean)
        return 1;
    if (column.Limits.Min >= 0 && column.Limits.Max <= 0xFF)
        return 1;
    if (column.Limits.Min >= 0 && column.Limits.Max <= 0xFFFF)
        return 2;
    return 4;
}

TCsvTable TableOf(TMemTable& table, const char* file, const char* rowName) {
    TCsvTable layout;
    layout.File = file;
    layout.RowName = rowName;
    layout.Table = &table;
    // Columns that are not data wait here, so that they follow the data columns and still keep
    // their declared order.
    std::vector<TCsvColumn> others;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TField& field = *table.Fields(i);
        TCsvColumn column;
        column.Name = field.FieldName();
        column.FieldIndex = i;
        column.Kind = KindOf(field);
        column.Limits = LimitsOf(field);
        column.WorkedOut = WorkedOutField(field);
        if (field.FieldKind() != fkData) {
            column.Role = TCsvRole::ReadOnly;
            others.push_back(std::move(column));
            continue;
        }
        if (column.WorkedOut != TWorkedOut::No) {
            column.Role = TCsvRole::WorkedOut;
            others.push_back(std::move(column));
            continue;
        }
        // Only data columns get this far, so a channel's worked-out SatIndex is never marked as a
        // reference.
        column.IsCode = field.DataType() == ftAutoInc;
        column.IsReference = (table.Name() == "TransponderTable" && IsReferenceIn(TransponderFields, column.Name)) ||
                             (table.Name() == "ChannelTable" && IsReferenceIn(ChannelFields, column.Name));
        if (column.Kind == TCsvKind::Text) {
            column.TextIndex = layout.Texts++;
        } else {
            column.Width = WidthOf(column);
            // Numbers are packed without gaps: widths 2, 1 and 4 lie at offsets 0, 2 and 3, and
            // NumberBytes ends at 7. A 4-byte value may therefore be unaligned and has to be
            // copied bytewise.
            column.Offset = layout.NumberBytes;
            layout.NumberBytes += column.Width;
        }
        layout.Columns.push_back(std::move(column));
    }
    for (TCsvColumn& column : others)
        layout.Columns.push_back(std::move(column));
    return layout;
}

} // namespace

std::size_t TCsvColumn::MaxCellBytes() const {
    // Booleans share the integer limit. For text, a MaxLength of 20 gives 20 * 3 + 1 = 61 bytes,
    // and a MaxLength of 0 is counted as 1.
    if (Kind != TCsvKind::Text)
        return IntegerCellBytes;
    // and the apostrophe that keeps a name from being taken for a formula (CsvWriter.h)
    return static_cast<std::size_t>(std::max(Limits.MaxLength, 1)) * Utf8BytesPerCharacter + 1;
}

// The name must match exactly, case included. The pointer leads into Columns, so it holds only
// while that vector is unchanged; the header reader subtracts Columns.data() from it to get the
// index.
const TCsvColumn* TCsvTable::Find(const std::string& name) const {
    const auto it =
        std::find_if(Columns.begin(), Columns.end(), [&](const TCsvColumn& column) { return column.Name == name; });
    return it == Columns.end() ? nullptr : &*it;
}

std::size_t TCsvTable::DataColumns() const {
    return static_cast<std::size_t>(
        std::count_if(Columns.begin(), Columns.end(), [](const TCsvColumn& c) { return c.Role == TCsvRole::Data; }));
}

std::array<TCsvTable, 3> CsvTablesOf(TDM_QD_20& dm) {
    // The row names are only marked for translation here and are translated when a message is
    // made. Each layout points at a table of dm, so dm must outlive it.
    return {TableOf(dm.SatelliteTable, "satellites.csv", QT_TRANSLATE_NOOP("CsvFolder", "a satellite")),
            TableOf(dm.TransponderTable, "transponders.csv", QT_TRANSLATE_NOOP("CsvFolder", "a transponder")),
            TableOf(dm.ChannelTable, "channels.csv", QT_TRANSLATE_NOOP("CsvFolder", "a channel"))};
}

// Position needs only the row's place, and channel matters only to the two channel cases, so other
// callers may pass an empty one. Used is final only once every channel has been added to saved.
int WorkedOutValue(TWorkedOut field, std::size_t table, const TSavedList& saved, int position,
                   const TSavedList::TChannel& channel) {
    switch (field) {
    case TWorkedOut::Position:
        return NOfPosition(position);
    case TWorkedOut::ChannelSatellite:
        // Cells hold Codes, not written numbers: with satellite Codes 7 and 9, number 1 is shown
        // as 9.
        return saved.SatelliteCodeOf(channel.Satellite);
    case TWorkedOut::ChannelKind:
        return channel.Kind;
    case TWorkedOut::Used:
        // Table 2 does not come here, as WorkedOutField gives no channel field the Used kind.
        return (table == 0 ? saved.SatelliteUsed(position) : saved.TransponderUsed(position)) ? 1 : 0;
    default:
        return 0;
    }
}
