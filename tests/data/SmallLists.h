#pragma once
// Small lists for the tests of the list's order and of taking rows from another list: a list
// written in a few lines, a field of every row, and the image Save writes.

#include "Cp1251.h"
#include "Dmform.h"
#include "MemoryStream.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// A list in a few lines. Satellites by name; transponders "satellite's place:Freq:H_V:Symbol";
// channels "transponder's place:s_Id:name", with ":r" after it a radio channel.
struct TSpec {
    QStringList Satellites, Transponders, Channels;
};

inline void Fill(TDM_QD_20& dm, const TSpec& spec) {
    dm.ResetTables();
    auto set = [](TMemTable& table, const char* field, int value) { table.FieldByName(field)->SetAsInteger(value); };
    auto text = [](TMemTable& table, const char* field, const QString& value) {
        table.FieldByName(field)->SetAsString(Utf8ToCp1251(value.toStdString()));
    };
    for (const QString& name : spec.Satellites) {
        dm.SatelliteTable.Append();
        text(dm.SatelliteTable, "sat_name", name);
        dm.SatelliteTable.Post();
    }
    for (const QString& line : spec.Transponders) {
        const QStringList p = line.split(':');
        dm.TransponderTable.Append();
        set(dm.TransponderTable, "SatIndex", p[0].toInt());
        set(dm.TransponderTable, "Freq", p[1].toInt());
        set(dm.TransponderTable, "H_V", p[2].toInt());
        set(dm.TransponderTable, "Symbol", p[3].toInt());
        dm.TransponderTable.Post();
    }
    for (const QString& line : spec.Channels) {
        const QStringList p = line.split(':');
        const int tp = p[0].toInt();
        const bool radio = p.size() > 3 && p[3] == QLatin1String("r");
        int satellite = 0;
        if (tp < spec.Transponders.size())
            satellite = spec.Transponders[tp].split(':')[0].toInt();
        dm.ChannelTable.Append();
        set(dm.ChannelTable, "tpIdx", tp);
        set(dm.ChannelTable, "SatIndex", satellite);
        set(dm.ChannelTable, "s_Id", p[1].toInt());
        set(dm.ChannelTable, "V_Pid", radio ? 0 : 101);
        set(dm.ChannelTable, "ChTyp", radio ? 0 : 1);
        text(dm.ChannelTable, "prog_name", p[2]);
        dm.ChannelTable.Post();
    }
    dm.History().ClearHistory();
}

// A field of every row in the table's order (its sort, else the natural order), whatever the filter.
inline QStringList Column(const TMemTable& table, const char* field) {
    const TField& f = *table.FieldByName(field);
    QStringList values;
    table.ForEachStoredRow([&](const TStoredRow& row) {
        values << (f.DataType() == ftString ? QString::fromStdString(Cp1251ToUtf8(row.Text(f)))
                                            : QString::number(row.Integer(f)));
    });
    return values;
}

inline QString Joined(const TMemTable& table, const char* field) {
    return Column(table, field).join(' ');
}

// The image as Save writes it: filters cleared, every row in the order each table shows.
inline std::vector<std::uint8_t> Saved(TDM_QD_20& dm) {
    const std::string channelFilter = dm.ChannelTable.Filter();
    const std::string transponderFilter = dm.TransponderTable.Filter();
    dm.ClearFilters();
    TMemoryStream stream;
    {
        const TDetachedViews detached(dm);
        dm.WriteImage(stream);
    }
    dm.TransponderTable.SetFilter(transponderFilter);
    dm.ChannelTable.SetFilter(channelFilter);
    return stream.Bytes();
}
