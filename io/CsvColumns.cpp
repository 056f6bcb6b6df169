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

const char* const FollowsPositionText = QT_TRANSLATE_NOOP(
    "CsvFolder", "follows the row's place in the file; move the row to change it, or leave the column out");
const char* const FollowsTransponderText =
    QT_TRANSLATE_NOOP("CsvFolder", "follows tpIdx; change tpIdx to move the channel");
const char* const FollowsVideoPidText =
    QT_TRANSLATE_NOOP("CsvFolder", "follows V_Pid (1 when it is above 0); change V_Pid to change it");
const char* const FollowsSatelliteChannelsText = QT_TRANSLATE_NOOP(
    "CsvFolder", "follows the channels (1 when one is on the satellite); leave the column out to have it worked out");
const char* const FollowsTransponderChannelsText = QT_TRANSLATE_NOOP(
    "CsvFolder", "follows the channels (1 when one is on the transponder); leave the column out to have it worked out");

TCsvKind KindOf(const TField& field) {
    switch (field.DataType()) {
    case ftBoolean:
        return TCsvKind::Boolean;
    case ftString:
        return TCsvKind::Text;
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
        column.IsCode = field.DataType() == ftAutoInc;
        column.IsReference = (table.Name() == "TransponderTable" && IsReferenceIn(TransponderFields, column.Name)) ||
                             (table.Name() == "ChannelTable" && IsReferenceIn(ChannelFields, column.Name));
        if (column.Kind == TCsvKind::Text) {
            column.TextIndex = layout.Texts++;
        } else {
            column.Width = WidthOf(column);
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
    if (Kind != TCsvKind::Text)
        return IntegerCellBytes;
    return static_cast<std::size_t>(std::max(Limits.MaxLength, 1)) * Utf8BytesPerCharacter;
}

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
    return {TableOf(dm.SatelliteTable, "satellites.csv", QT_TRANSLATE_NOOP("CsvFolder", "a satellite")),
            TableOf(dm.TransponderTable, "transponders.csv", QT_TRANSLATE_NOOP("CsvFolder", "a transponder")),
            TableOf(dm.ChannelTable, "channels.csv", QT_TRANSLATE_NOOP("CsvFolder", "a channel"))};
}

int WorkedOutValue(TWorkedOut field, std::size_t table, const TSavedList& saved, int position,
                   const TSavedList::TChannel& channel) {
    switch (field) {
    case TWorkedOut::Position:
        return NOfPosition(position);
    case TWorkedOut::ChannelSatellite:
        return saved.SatelliteCodeOf(channel.Satellite);
    case TWorkedOut::ChannelKind:
        return channel.Kind;
    case TWorkedOut::Used:
        return (table == 0 ? saved.SatelliteUsed(position) : saved.TransponderUsed(position)) ? 1 : 0;
    default:
        return 0;
    }
}

const char* WorkedOutText(TWorkedOut field, std::size_t table) {
    switch (field) {
    case TWorkedOut::Position:
        return FollowsPositionText;
    case TWorkedOut::ChannelSatellite:
        return FollowsTransponderText;
    case TWorkedOut::ChannelKind:
        return FollowsVideoPidText;
    default:
        return table == 0 ? FollowsSatelliteChannelsText : FollowsTransponderChannelsText;
    }
}
