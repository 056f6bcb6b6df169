#include "ListDiff.h"

#include "Cp1251.h"
#include "Dmform.h"
#include "ImageFormat.h"
#include "ListDiffTexts.h"
#include "ReceiverText.h"
#include "SavedList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

using namespace ImageFormat;

// ---------------------------------------------------------------------------------------------
// The stored fields of each record: what the image keeps of a row, the number and references aside.

template <class TFields> struct TStoredFields {
    std::vector<const TRecordField<TFields>*> Fields;
    int NameField = -1;

    template <std::size_t Count> explicit TStoredFields(const TRecordField<TFields> (&layout)[Count]) {
        for (const TRecordField<TFields>& entry : layout) {
            if (entry.Role != TRole::Plain)
                continue;
            if (entry.Coding == TCoding::Name)
                NameField = static_cast<int>(Fields.size());
            Fields.push_back(&entry);
        }
    }
    int IndexOf(const char* name) const {
        for (std::size_t i = 0; i < Fields.size(); ++i) {
            if (std::string(Fields[i]->Name) == name)
                return static_cast<int>(i);
        }
        return -1;
    }
};

const TStoredFields<TSatelliteFields>& SatelliteStored() {
    static const TStoredFields<TSatelliteFields> fields(SatelliteFields);
    return fields;
}
const TStoredFields<TTransponderFields>& TransponderStored() {
    static const TStoredFields<TTransponderFields> fields(TransponderFields);
    return fields;
}
const TStoredFields<TChannelFields>& ChannelStored() {
    static const TStoredFields<TChannelFields> fields(ChannelFields);
    return fields;
}

// Reads every row of a table in its order, as Save writes it: the stored fields (numbers cut to
// their bytes, names as the loader reads back their windows) and the Code.
template <class TFields>
void ReadTable(const TMemTable& table, const TFields& fields, const TStoredFields<TFields>& stored, const TField& code,
               TListTable& out) {
    out.FieldCount = static_cast<int>(stored.Fields.size());
    const std::size_t rows = static_cast<std::size_t>(table.RowCount());
    out.Codes.reserve(rows);
    out.Refs.reserve(rows);
    out.Values.reserve(rows * stored.Fields.size());
    out.Names.reserve(rows);
    table.ForEachStoredRow([&](const TStoredRow& row) {
        out.Codes.push_back(row.Integer(code));
        for (const TRecordField<TFields>* entry : stored.Fields) {
            const TField& field = *(fields.*(entry->Field));
            if (entry->Coding == TCoding::Name) {
                out.Values.push_back(0);
                out.Names.push_back(ReceiverRoundTrip(row.Text(field), entry->Width));
            } else {
                out.Values.push_back(StoredValue(entry->Coding, row.Integer(field)));
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Matching

struct TMatch {
    std::vector<int> AtoB, BtoA; // -1: no partner
};

TMatch NoMatch(std::size_t a, std::size_t b) {
    TMatch match;
    match.AtoB.assign(a, -1);
    match.BtoA.assign(b, -1);
    return match;
}

// Among the rows still without a partner, rows of equal keys pair up in their order: the first
// with the first, and so on.
template <class TKey> void MatchKeys(TMatch& match, const std::vector<TKey>& a, const std::vector<TKey>& b) {
    auto sorted = [](const std::vector<TKey>& keys, const std::vector<int>& partner) {
        std::vector<int> order;
        order.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (partner[i] < 0)
                order.push_back(static_cast<int>(i));
        }
        std::stable_sort(order.begin(), order.end(), [&keys](int x, int y) {
            return keys[static_cast<std::size_t>(x)] < keys[static_cast<std::size_t>(y)];
        });
        return order;
    };
    const std::vector<int> oa = sorted(a, match.AtoB);
    const std::vector<int> ob = sorted(b, match.BtoA);
    std::size_t i = 0, j = 0;
    while (i < oa.size() && j < ob.size()) {
        const TKey& ka = a[static_cast<std::size_t>(oa[i])];
        const TKey& kb = b[static_cast<std::size_t>(ob[j])];
        if (ka < kb) {
            ++i;
        } else if (kb < ka) {
            ++j;
        } else {
            match.AtoB[static_cast<std::size_t>(oa[i])] = ob[j];
            match.BtoA[static_cast<std::size_t>(ob[j])] = oa[i];
            ++i;
            ++j;
        }
    }
}

// The matched rows whose order relative to the other matched rows changed: those outside a
// longest run of matched rows that keeps its order in both lists. A row that only shifted
// because rows were added or removed before it is not among them. Of runs as long, the one with
// the most rows whose N stays is kept, and a row whose N stays is never said to have moved. By A's
// index.
std::vector<char> MovedRows(const TMatch& match) {
    std::vector<int> rows; // matched A rows in A's order
    for (std::size_t a = 0; a < match.AtoB.size(); ++a) {
        if (match.AtoB[a] >= 0)
            rows.push_back(static_cast<int>(a));
    }
    // The heaviest increasing run of B positions, a row weighing one unit, and one more for a
    // row that keeps its N: a tree over B's positions gives the best run ending below each.
    using TBest = std::pair<long long, int>; // weight, the run's last row (index into rows)
    const long long unit = static_cast<long long>(rows.size()) + 1;
    std::vector<TBest> tree(match.BtoA.size() + 1, TBest(0, -1));
    std::vector<int> previous(rows.size(), -1);
    TBest best(0, -1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int b = match.AtoB[static_cast<std::size_t>(rows[k])];
        TBest before(0, -1);
        for (int i = b; i > 0; i -= i & -i)
            before = std::max(before, tree[static_cast<std::size_t>(i)]);
        const TBest run(before.first + unit + (rows[k] == b ? 1 : 0), static_cast<int>(k));
        previous[k] = before.second;
        for (auto i = static_cast<std::size_t>(b) + 1; i < tree.size(); i += i & (~i + 1))
            tree[i] = std::max(tree[i], run);
        best = std::max(best, run);
    }
    std::vector<char> moved(match.AtoB.size(), 0);
    for (int row : rows)
        moved[static_cast<std::size_t>(row)] = 1;
    for (int k = best.second; k >= 0; k = previous[static_cast<std::size_t>(k)])
        moved[static_cast<std::size_t>(rows[static_cast<std::size_t>(k)])] = 0;
    for (int row : rows) {
        if (match.AtoB[static_cast<std::size_t>(row)] == row)
            moved[static_cast<std::size_t>(row)] = 0;
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------
// Naming the rows

// One side of the comparison, with what its lines need to name rows.
class TSide {
public:
    explicit TSide(const TListImage& list) : List(list) {
        for (int i = 0; i < list.Satellites.RowCount(); ++i)
            FSatelliteByNumber.emplace(list.Satellites.Refs[static_cast<std::size_t>(i)], i);
    }

    const TListImage& List;

    // The transponder's Name as the transponder table gives it: frequency, polarisation, symbol rate.
    std::string TransponderName(int t) const {
        static const TStoredFields<TTransponderFields>& stored = TransponderStored();
        static const int freq = stored.IndexOf("Freq");
        static const int polarisation = stored.IndexOf("H_V");
        static const int symbol = stored.IndexOf("Symbol");
        const TListTable& table = List.Transponders;
        const int hv = table.Value(t, polarisation);
        return std::to_string(table.Value(t, freq)) + "," +
               (hv == 1   ? "V"
                : hv == 0 ? "H"
                          : "") +
               "," + std::to_string(table.Value(t, symbol));
    }
    int SatelliteIndex(int number) const {
        const auto it = FSatelliteByNumber.find(number);
        return it == FSatelliteByNumber.end() ? -1 : it->second;
    }

    // The row's parts of the entry: its name and what the line says to tell it apart.
    void Name(TDiffTable table, int row, TDiffEntry& entry) const {
        const auto r = static_cast<std::size_t>(row);
        switch (table) {
        case TDiffTable::Satellites:
            entry.Name = Cp1251ToUtf8(List.Satellites.Names[r]);
            entry.Number = List.Satellites.Refs[r];
            break;
        case TDiffTable::Transponders:
            entry.Name = TransponderName(row);
            NameSatellite(List.Transponders.Refs[r], entry);
            break;
        default: {
            static const int serviceId = ChannelStored().IndexOf("s_Id");
            entry.Name = Cp1251ToUtf8(List.Channels.Names[r]);
            entry.ServiceId = List.Channels.Value(row, serviceId);
            const int t = List.Channels.Refs[r];
            entry.OnTransponder = t >= 0;
            if (t >= 0) {
                entry.Transponder = TransponderName(t);
                NameSatellite(List.Transponders.Refs[static_cast<std::size_t>(t)], entry);
            }
            break;
        }
        }
    }

private:
    void NameSatellite(int number, TDiffEntry& entry) const {
        const int s = SatelliteIndex(number);
        if (s < 0)
            entry.SatelliteNumber = number;
        else
            entry.Satellite = Cp1251ToUtf8(List.Satellites.Names[static_cast<std::size_t>(s)]);
    }

    std::unordered_map<int, int> FSatelliteByNumber;
};

const TListTable& TableOf(const TListImage& list, TDiffTable table) {
    switch (table) {
    case TDiffTable::Satellites:
        return list.Satellites;
    case TDiffTable::Transponders:
        return list.Transponders;
    default:
        return list.Channels;
    }
}

// An entry and where its line goes: rows of B in B's order, a removed row after the row of B
// that its predecessor in A matched; a row's own lines as moved first, then field by field.
struct TPlaced {
    std::tuple<int, int, int, int> Place;
    TDiffEntry Entry;
};

// The differences of one table, given how its rows matched and which rows went or came together
// with a row of the table above (folded: not listed) or brought rows of the table below.
class TTableDiff {
public:
    TTableDiff(TDiffTable table, const TSide& a, const TSide& b, const TMatch& match, std::vector<TPlaced>& out)
        : FTable(table), FA(a), FB(b), FMatch(match), FOut(out), FTa(TableOf(a.List, table)),
          FTb(TableOf(b.List, table)) {}

    // folded: by row, true where the row went or came with its parent; counts: per row, the
    // transponders and channels that went or came with it. Either may be missing (nullptr).
    void Removed(const std::vector<char>* folded, const std::vector<std::pair<int, int>>* counts) {
        int anchor = -1; // B's index of the last matched row before, in A's order
        for (int a = 0; a < FTa.RowCount(); ++a) {
            const int b = FMatch.AtoB[static_cast<std::size_t>(a)];
            if (b >= 0) {
                anchor = b;
                continue;
            }
            if (folded && (*folded)[static_cast<std::size_t>(a)])
                continue;
            TDiffEntry entry = NewEntry(TDiffKind::Removed, FA, a, -1);
            SetCounts(entry, counts ? (*counts)[static_cast<std::size_t>(a)] : std::pair<int, int>());
            FOut.push_back({{anchor, 1, a, 0}, std::move(entry)});
        }
    }
    void Added(const std::vector<char>* folded, const std::vector<std::pair<int, int>>* counts) {
        for (int b = 0; b < FTb.RowCount(); ++b) {
            if (FMatch.BtoA[static_cast<std::size_t>(b)] >= 0 || (folded && (*folded)[static_cast<std::size_t>(b)]))
                continue;
            TDiffEntry entry = NewEntry(TDiffKind::Added, FB, -1, b);
            SetCounts(entry, counts ? (*counts)[static_cast<std::size_t>(b)] : std::pair<int, int>());
            FOut.push_back({{b, 0, 0, 0}, std::move(entry)});
        }
    }
    template <class TFields> void MovedAndChanged(const TStoredFields<TFields>& stored) {
        const std::vector<char> moved = MovedRows(FMatch);
        for (int a = 0; a < FTa.RowCount(); ++a) {
            const int b = FMatch.AtoB[static_cast<std::size_t>(a)];
            if (b < 0)
                continue;
            if (moved[static_cast<std::size_t>(a)]) {
                TDiffEntry entry = NewEntry(TDiffKind::Moved, FB, a, b);
                entry.Field = "N";
                entry.Old = std::to_string(NOfPosition(a));
                entry.New = std::to_string(NOfPosition(b));
                FOut.push_back({{b, 0, 0, -1}, std::move(entry)});
            }
            for (int f = 0; f < FTa.FieldCount; ++f) {
                const TRecordField<TFields>& field = *stored.Fields[static_cast<std::size_t>(f)];
                std::string before, after;
                if (f == stored.NameField) {
                    const std::string& x = FTa.Names[static_cast<std::size_t>(a)];
                    const std::string& y = FTb.Names[static_cast<std::size_t>(b)];
                    if (x == y)
                        continue;
                    before = Cp1251ToUtf8(x);
                    after = Cp1251ToUtf8(y);
                } else {
                    const int x = FTa.Value(a, f);
                    const int y = FTb.Value(b, f);
                    if (x == y)
                        continue;
                    before = ValueText(field.Coding, x);
                    after = ValueText(field.Coding, y);
                }
                TDiffEntry entry = NewEntry(TDiffKind::Changed, FB, a, b);
                entry.Field = field.Name;
                entry.Old = std::move(before);
                entry.New = std::move(after);
                entry.Values = field.Coding == TCoding::Flag   ? TDiffValue::YesNo
                               : field.Coding == TCoding::Name ? TDiffValue::Name
                                                               : TDiffValue::Number;
                FOut.push_back({{b, 0, 0, f}, std::move(entry)});
            }
        }
    }

private:
    static std::string ValueText(TCoding coding, int value) {
        if (coding == TCoding::Flag)
            return value != 0 ? ListDiffTexts::Yes : ListDiffTexts::No;
        return std::to_string(value);
    }

    // The row named from the side given: B's names for a row B has, A's for a removed one.
    TDiffEntry NewEntry(TDiffKind kind, const TSide& namedBy, int a, int b) const {
        TDiffEntry entry;
        entry.Table = FTable;
        entry.Kind = kind;
        namedBy.Name(FTable, &namedBy == &FA ? a : b, entry);
        entry.IndexA = a;
        entry.IndexB = b;
        entry.CodeA = a >= 0 ? FTa.Codes[static_cast<std::size_t>(a)] : -1;
        entry.CodeB = b >= 0 ? FTb.Codes[static_cast<std::size_t>(b)] : -1;
        return entry;
    }

    void SetCounts(TDiffEntry& entry, std::pair<int, int> counts) const {
        entry.Transponders = counts.first;
        entry.Channels = counts.second;
    }

    TDiffTable FTable;
    const TSide& FA;
    const TSide& FB;
    const TMatch& FMatch;
    std::vector<TPlaced>& FOut;
    const TListTable& FTa;
    const TListTable& FTb;
};

// Which unmatched rows of one side went (or came) with their satellite or transponder, and how
// many rows each unmatched satellite and transponder took along.
struct TFolding {
    std::vector<char> TranspondersFolded, ChannelsFolded;
    std::vector<std::pair<int, int>> SatelliteCounts, TransponderCounts;
};

TFolding Fold(const TSide& side, const std::vector<int>& satPartner, const std::vector<int>& tpPartner,
              const std::vector<int>& chPartner) {
    const TListImage& list = side.List;
    TFolding f;
    f.SatelliteCounts.assign(static_cast<std::size_t>(list.Satellites.RowCount()), {0, 0});
    f.TransponderCounts.assign(static_cast<std::size_t>(list.Transponders.RowCount()), {0, 0});
    f.TranspondersFolded.assign(static_cast<std::size_t>(list.Transponders.RowCount()), 0);
    f.ChannelsFolded.assign(static_cast<std::size_t>(list.Channels.RowCount()), 0);
    std::vector<int> foldedInto(static_cast<std::size_t>(list.Transponders.RowCount()), -1); // satellite
    for (int t = 0; t < list.Transponders.RowCount(); ++t) {
        if (tpPartner[static_cast<std::size_t>(t)] >= 0)
            continue;
        const int s = side.SatelliteIndex(list.Transponders.Refs[static_cast<std::size_t>(t)]);
        if (s >= 0 && satPartner[static_cast<std::size_t>(s)] < 0) {
            f.TranspondersFolded[static_cast<std::size_t>(t)] = 1;
            foldedInto[static_cast<std::size_t>(t)] = s;
            ++f.SatelliteCounts[static_cast<std::size_t>(s)].first;
        }
    }
    for (int c = 0; c < list.Channels.RowCount(); ++c) {
        const int t = list.Channels.Refs[static_cast<std::size_t>(c)];
        if (chPartner[static_cast<std::size_t>(c)] >= 0 || t < 0 || tpPartner[static_cast<std::size_t>(t)] >= 0)
            continue;
        // Every channel of an unmatched transponder is unmatched: its key holds the transponder's.
        f.ChannelsFolded[static_cast<std::size_t>(c)] = 1;
        const int s = foldedInto[static_cast<std::size_t>(t)];
        if (s >= 0)
            ++f.SatelliteCounts[static_cast<std::size_t>(s)].second;
        else
            ++f.TransponderCounts[static_cast<std::size_t>(t)].second;
    }
    return f;
}

void Place(std::vector<TPlaced>& placed, std::vector<TDiffEntry>& out) {
    std::stable_sort(placed.begin(), placed.end(),
                     [](const TPlaced& x, const TPlaced& y) { return x.Place < y.Place; });
    for (TPlaced& p : placed)
        out.push_back(std::move(p.Entry));
    placed.clear();
}

// Who a row of a lower table hangs on, the same on both sides: a row of A by its index, a row of
// B by its partner's index in A, or past A's rows where it has none; -1 for no row.
std::vector<int> ParentIdentities(const std::vector<int>& parents, const std::vector<int>* partnerInA, int countA) {
    std::vector<int> identities(parents.size());
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const int parent = parents[i];
        if (parent < 0 || !partnerInA) {
            identities[i] = parent;
            continue;
        }
        const int partner = (*partnerInA)[static_cast<std::size_t>(parent)];
        identities[i] = partner >= 0 ? partner : countA + parent;
    }
    return identities;
}

// A pattern of ListDiffTexts.h with %1, %2 ... filled in, in one pass: what is put in is not
// read again, so a name holding "%2" stays as it is.
std::string Fill(const std::string& pattern, std::initializer_list<std::string> parts) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < parts.size()) {
                out += *(parts.begin() + n);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

TListImage ListAsWritten(const TDM_QD_20& dm) {
    const TSavedList saved(dm);
    TListImage list;
    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    ReadTable(dm.SatelliteTable, s, SatelliteStored(), *s.Code, list.Satellites);
    ReadTable(dm.TransponderTable, t, TransponderStored(), *t.Code, list.Transponders);
    ReadTable(dm.ChannelTable, c, ChannelStored(), *c.Code, list.Channels);

    for (int i = 0; i < saved.SatelliteCount(); ++i)
        list.Satellites.Refs.push_back(saved.SatelliteNumber(i));
    for (int i = 0; i < saved.TransponderCount(); ++i)
        list.Transponders.Refs.push_back(saved.TransponderSatellite(i));
    for (int i = 0; i < saved.ChannelCount(); ++i)
        list.Channels.Refs.push_back(saved.ChannelTransponder(i));
    return list;
}

std::vector<TDiffEntry> CompareLists(const TListImage& a, const TListImage& b) {
    const TSide sideA(a), sideB(b);

    // Satellites by name, then the rest by their settings (every stored field but the name), then
    // the rest by number.
    TMatch satellites = NoMatch(a.Satellites.Names.size(), b.Satellites.Names.size());
    MatchKeys(satellites, a.Satellites.Names, b.Satellites.Names);
    auto settings = [](const TListTable& table) {
        std::vector<std::vector<int>> keys(static_cast<std::size_t>(table.RowCount()));
        for (int s = 0; s < table.RowCount(); ++s) {
            const auto first = table.Values.begin() + static_cast<std::ptrdiff_t>(s) * table.FieldCount;
            keys[static_cast<std::size_t>(s)].assign(first, first + table.FieldCount);
        }
        return keys;
    };
    MatchKeys(satellites, settings(a.Satellites), settings(b.Satellites));
    MatchKeys(satellites, a.Satellites.Refs, b.Satellites.Refs);

    // Transponders by their satellite's match, frequency and polarisation.
    const int freq = TransponderStored().IndexOf("Freq");
    const int polarisation = TransponderStored().IndexOf("H_V");
    auto satelliteIndexes = [](const TSide& side) {
        std::vector<int> indexes;
        for (int ref : side.List.Transponders.Refs)
            indexes.push_back(side.SatelliteIndex(ref));
        return indexes;
    };
    using TTransponderKey = std::array<int, 3>;
    auto transponderKeys = [&](const TListTable& table, const std::vector<int>& satellite) {
        std::vector<TTransponderKey> keys(static_cast<std::size_t>(table.RowCount()));
        for (int t = 0; t < table.RowCount(); ++t)
            keys[static_cast<std::size_t>(t)] = {satellite[static_cast<std::size_t>(t)], table.Value(t, freq),
                                                 table.Value(t, polarisation)};
        return keys;
    };
    TMatch transponders = NoMatch(a.Transponders.Codes.size(), b.Transponders.Codes.size());
    MatchKeys(transponders, transponderKeys(a.Transponders, ParentIdentities(satelliteIndexes(sideA), nullptr, 0)),
              transponderKeys(b.Transponders,
                              ParentIdentities(satelliteIndexes(sideB), &satellites.BtoA, a.Satellites.RowCount())));

    // Channels by their transponder's match and service id, two of one service id on one
    // transponder by name first. Channels without a transponder match among themselves.
    const int serviceId = ChannelStored().IndexOf("s_Id");
    const std::vector<int> transponderOfA = ParentIdentities(a.Channels.Refs, nullptr, 0);
    const std::vector<int> transponderOfB =
        ParentIdentities(b.Channels.Refs, &transponders.BtoA, a.Transponders.RowCount());
    using TChannelKey = std::pair<int, int>;
    auto channelKeys = [&](const TListTable& table, const std::vector<int>& transponder) {
        std::vector<TChannelKey> keys(static_cast<std::size_t>(table.RowCount()));
        for (int c = 0; c < table.RowCount(); ++c)
            keys[static_cast<std::size_t>(c)] = {transponder[static_cast<std::size_t>(c)], table.Value(c, serviceId)};
        return keys;
    };
    using TNamedChannelKey = std::tuple<int, int, std::string>;
    auto namedKeys = [&](const TListTable& table, const std::vector<TChannelKey>& keys) {
        std::vector<TNamedChannelKey> named(keys.size());
        for (std::size_t c = 0; c < keys.size(); ++c)
            named[c] = {keys[c].first, keys[c].second, table.Names[c]};
        return named;
    };
    const std::vector<TChannelKey> channelKeysA = channelKeys(a.Channels, transponderOfA);
    const std::vector<TChannelKey> channelKeysB = channelKeys(b.Channels, transponderOfB);
    TMatch channels = NoMatch(channelKeysA.size(), channelKeysB.size());
    MatchKeys(channels, namedKeys(a.Channels, channelKeysA), namedKeys(b.Channels, channelKeysB));
    MatchKeys(channels, channelKeysA, channelKeysB);

    const TFolding removed = Fold(sideA, satellites.AtoB, transponders.AtoB, channels.AtoB);
    const TFolding added = Fold(sideB, satellites.BtoA, transponders.BtoA, channels.BtoA);

    std::vector<TDiffEntry> entries;
    std::vector<TPlaced> placed;
    {
        TTableDiff diff(TDiffTable::Satellites, sideA, sideB, satellites, placed);
        diff.Removed(nullptr, &removed.SatelliteCounts);
        diff.Added(nullptr, &added.SatelliteCounts);
        diff.MovedAndChanged(SatelliteStored());
        Place(placed, entries);
    }
    {
        TTableDiff diff(TDiffTable::Transponders, sideA, sideB, transponders, placed);
        diff.Removed(&removed.TranspondersFolded, &removed.TransponderCounts);
        diff.Added(&added.TranspondersFolded, &added.TransponderCounts);
        diff.MovedAndChanged(TransponderStored());
        Place(placed, entries);
    }
    {
        TTableDiff diff(TDiffTable::Channels, sideA, sideB, channels, placed);
        diff.Removed(&removed.ChannelsFolded, nullptr);
        diff.Added(&added.ChannelsFolded, nullptr);
        diff.MovedAndChanged(ChannelStored());
        Place(placed, entries);
    }
    return entries;
}

std::string DiffLine(const TDiffEntry& entry, const TDiffTranslate& translate) {
    namespace T = ListDiffTexts;
    auto tr = [&translate](const char* text) { return translate ? translate(text) : std::string(text); };
    std::string satellite = entry.Satellite;
    if (entry.SatelliteNumber >= 0)
        satellite = Fill(tr(T::SatelliteByNumber), {std::to_string(entry.SatelliteNumber)});
    std::string row;
    switch (entry.Table) {
    case TDiffTable::Satellites:
        row = Fill(tr(T::SatelliteRow), {std::to_string(entry.Number), entry.Name});
        break;
    case TDiffTable::Transponders:
        row = Fill(tr(T::TransponderRow), {entry.Name, satellite});
        break;
    default:
        row = entry.OnTransponder
                  ? Fill(tr(T::ChannelRow), {entry.Name, std::to_string(entry.ServiceId), entry.Transponder, satellite})
                  : Fill(tr(T::ChannelWithoutTransponderRow), {entry.Name, std::to_string(entry.ServiceId)});
        break;
    }
    const bool added = entry.Kind == TDiffKind::Added;
    switch (entry.Kind) {
    case TDiffKind::Added:
    case TDiffKind::Removed:
        if (entry.Table == TDiffTable::Satellites && (entry.Transponders > 0 || entry.Channels > 0))
            return Fill(tr(added ? T::AddedWithTransponders : T::RemovedWithTransponders),
                        {row, std::to_string(entry.Transponders), std::to_string(entry.Channels)});
        if (entry.Table == TDiffTable::Transponders && entry.Channels > 0)
            return Fill(tr(added ? T::AddedWithChannels : T::RemovedWithChannels),
                        {row, std::to_string(entry.Channels)});
        return Fill(tr(added ? T::Added : T::Removed), {row});
    case TDiffKind::Moved:
        return Fill(tr(T::Moved), {row, entry.Old, entry.New});
    default: {
        std::string before = entry.Old, after = entry.New;
        if (entry.Values == TDiffValue::YesNo) {
            before = tr(before.c_str());
            after = tr(after.c_str());
        } else if (entry.Values == TDiffValue::Name) {
            before = Fill(tr(T::NameValue), {before});
            after = Fill(tr(T::NameValue), {after});
        }
        return Fill(tr(T::Changed), {row, entry.Field, before, after});
    }
    }
}

std::string DiffText(const std::vector<TDiffEntry>& entries, const TDiffTranslate& translate) {
    std::string text;
    for (const TDiffEntry& entry : entries) {
        text += DiffLine(entry, translate);
        text += '\n';
    }
    return text;
}
