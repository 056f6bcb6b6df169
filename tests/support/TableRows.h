#pragma once
// Reading and adding rows in tests, by field name.

#include "Dmform.h"

#include <QByteArray>
#include <QVariant>

// The computed value of a field at a view row: int, bool, or the text's Windows-1251 bytes.
inline QVariant ValueAt(TMemTable& table, int row, const char* field) {
    TField* f = table.FieldByName(field);
    const TRecordValues values = table.FetchRow(row);
    switch (f->DataType()) {
    case ftBoolean:
        return values.Boolean(f->Index());
    case ftString:
        return QByteArray::fromStdString(values.Text(f->Index()));
    default:
        return values.Integer(f->Index());
    }
}
inline int IntAt(TMemTable& table, int row, const char* field) {
    return ValueAt(table, row, field).toInt();
}
inline bool BoolAt(TMemTable& table, int row, const char* field) {
    return ValueAt(table, row, field).toBool();
}
inline QByteArray TextAt(TMemTable& table, int row, const char* field) {
    return ValueAt(table, row, field).toByteArray();
}

// Sets a field of the row being inserted or edited from an int, bool or byte array.
inline void SetField(TMemTable& table, const char* field, const QVariant& value) {
    TField* f = table.FieldByName(field);
    if (value.typeId() == QMetaType::Bool)
        f->SetAsBoolean(value.toBool());
    else if (value.typeId() == QMetaType::QByteArray)
        f->SetAsString(value.toByteArray().toStdString());
    else
        f->SetAsInteger(value.toInt());
}

// Appends a row (the insert defaults apply first), sets the given fields in order and posts it.
inline void AddRow(TMemTable& table, std::initializer_list<std::pair<const char*, QVariant>> fields) {
    table.Append();
    for (const auto& [name, value] : fields)
        SetField(table, name, value);
    table.Post();
}

// Views attached: no suspended updates and every main table hooked to its data source.
inline bool ViewsAttached(const TDM_QD_20& dm) {
    return dm.SatelliteTable.DisableCount() == 0 && dm.TransponderTable.DisableCount() == 0 &&
           dm.ChannelTable.DisableCount() == 0 && dm.SatelliteTableSource.DataSet() == &dm.SatelliteTable &&
           dm.TransponderTableSource.DataSet() == &dm.TransponderTable &&
           dm.ChannelTableSource.DataSet() == &dm.ChannelTable;
}
