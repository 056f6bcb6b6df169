#include "ListDiff.h"

#include "Cp1251.h"
#include "Dmform.h"
#include "ImageFormat.h"
#include "ReceiverText.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// A number as its bytes keep it: the low 8 or 16 bits, a flag as 1 or 0.
int AsStored(TCoding coding, int value) {
    switch (coding) {
    case TCoding::Byte:
        return value & 0xFF;
    case TCoding::Word:
        return value & 0xFFFF;
    case TCoding::Flag:
        return value != 0 ? 1 : 0;
    default:
        return value;
    }
}

// A name as the loader reads back what the writer put into its window.
std::string NameAsStored(const std::string& text, std::size_t width) {
    const std::vector<std::uint8_t> window = EncodeReceiverText(text, width);
    return DecodeReceiverText(window.data(), window.size());
}

// Reads every row of a table in its order: the stored fields, the Code, and the raw value of the
// field that holds the row's number or reference (refField).
template <class TFields>
void ReadTable(const TMemTable& table, const TFields& fields, const TStoredFields<TFields>& stored, const TField& code,
               const TField& refField, bool asWritten, TListTable& out) {
    out.FieldCount = static_cast<int>(stored.Fields.size());
    const std::size_t rows = static_cast<std::size_t>(table.RowCount());
    out.Codes.reserve(rows);
    out.Refs.reserve(rows);
    out.Values.reserve(rows * stored.Fields.size());
    out.Names.reserve(rows);
    table.ForEachStoredRow([&](const TStoredRow& row) {
        out.Codes.push_back(row.Integer(code));
        out.Refs.push_back(row.Integer(refField));
        for (const TRecordField<TFields>* entry : stored.Fields) {
            const TField& field = *(fields.*(entry->Field));
            if (entry->Coding == TCoding::Name) {
                out.Values.push_back(0);
                out.Names.push_back(asWritten ? NameAsStored(row.Text(field), entry->Width) : row.Text(field));
            } else {
                const int value = row.Integer(field);
                out.Values.push_back(asWritten ? AsStored(entry->Coding, value) : value);
            }
        }
    });
}

std::unordered_map<int, int> IndexByCode(const TListTable& table) {
    std::unordered_map<int, int> index;
    index.reserve(table.Codes.size());
    for (int i = 0; i < table.RowCount(); ++i)
        index.emplace(table.Codes[static_cast<std::size_t>(i)], i);
    return index;
}

TListImage ReadList(const TDM_QD_20& dm, bool asWritten) {
    TListImage list;
    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    ReadTable(dm.SatelliteTable, s, SatelliteStored(), *s.Code, *s.Code, asWritten, list.Satellites);
    ReadTable(dm.TransponderTable, t, TransponderStored(), *t.Code, *t.SatIndex, asWritten, list.Transponders);
    ReadTable(dm.ChannelTable, c, ChannelStored(), *c.Code, *c.tpIdx, asWritten, list.Channels);

    if (asWritten) {
        // As the writer numbers them: a satellite by its position, a reference by the position
        // of the row it names, 0 when no row has that Code.
        const std::unordered_map<int, int> satellites = IndexByCode(list.Satellites);
        for (int i = 0; i < list.Satellites.RowCount(); ++i)
            list.Satellites.Refs[static_cast<std::size_t>(i)] = i;
        for (int& ref : list.Transponders.Refs) {
            const auto it = satellites.find(ref);
            ref = AsStored(TCoding::Byte, it == satellites.end() ? 0 : it->second);
        }
    }
    // A channel's reference becomes its transponder's index in the list; the loader takes a
    // transponder number as the position of the record, which the loaded Code is.
    const std::unordered_map<int, int> transponders = IndexByCode(list.Transponders);
    const int transponderCount = list.Transponders.RowCount();
    for (int& ref : list.Channels.Refs) {
        const auto it = transponders.find(ref);
        if (asWritten) {
            const int written = AsStored(TCoding::Word, it == transponders.end() ? 0 : it->second);
            ref = written < transponderCount ? written : -1;
        } else {
            ref = it == transponders.end() ? -1 : it->second;
        }
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// Matching

struct TMatch {
    std::vector<int> AtoB, BtoA; // -1: no partner
};

// Rows of equal keys pair up in their order: the first with the first, and so on.
template <class TKey> TMatch MatchKeys(const std::vector<TKey>& a, const std::vector<TKey>& b) {
    TMatch match;
    match.AtoB.assign(a.size(), -1);
    match.BtoA.assign(b.size(), -1);
    auto sorted = [](const std::vector<TKey>& keys) {
        std::vector<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int x, int y) {
            return keys[static_cast<std::size_t>(x)] < keys[static_cast<std::size_t>(y)];
        });
        return order;
    };
    const std::vector<int> oa = sorted(a);
    const std::vector<int> ob = sorted(b);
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
    return match;
}

// The matched rows whose order relative to the other matched rows changed: those outside a
// longest run of matched rows that keeps its order in both lists. A row that only shifted
// because rows were added or removed before it is not among them. By A's index.
std::vector<char> MovedRows(const TMatch& match) {
    std::vector<int> rows; // matched A rows in A's order
    for (std::size_t a = 0; a < match.AtoB.size(); ++a) {
        if (match.AtoB[a] >= 0)
            rows.push_back(static_cast<int>(a));
    }
    // Longest increasing run of B positions: tails[k] ends the best run of length k + 1.
    std::vector<int> tails;
    std::vector<int> previous(rows.size(), -1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int b = match.AtoB[static_cast<std::size_t>(rows[k])];
        const auto at = std::lower_bound(tails.begin(), tails.end(), b, [&](int tail, int value) {
            return match.AtoB[static_cast<std::size_t>(rows[static_cast<std::size_t>(tail)])] < value;
        });
        if (at != tails.begin())
            previous[k] = *(at - 1);
        if (at == tails.end())
            tails.push_back(static_cast<int>(k));
        else
            *at = static_cast<int>(k);
    }
    std::vector<char> moved(match.AtoB.size(), 0);
    for (int row : rows)
        moved[static_cast<std::size_t>(row)] = 1;
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[static_cast<std::size_t>(k)])
        moved[static_cast<std::size_t>(rows[static_cast<std::size_t>(k)])] = 0;
    return moved;
}

// ---------------------------------------------------------------------------------------------
// Texts of the lines

const char* const SatelliteWord = "Спутник";
const char* const TransponderWord = "Транспондер";
const char* const ChannelWord = "Канал";
const char* const AddedText = "добавлен";
const char* const RemovedText = "удалён";
const char* const MovedText = "перемещён";
const char* const TranspondersCountText = "транспондеров: ";
const char* const ChannelsCountText = "каналов: ";
const char* const NoTransponderText = "без транспондера";
const char* const SatelliteNumberText = "спутник ";
const char* const YesText = "да";
const char* const NoText = "нет";
const char* const Arrow = " → ";
const char* const OpenQuote = "«";
const char* const CloseQuote = "»";

std::string Quoted(const std::string& cp1251) {
    return OpenQuote + Cp1251ToUtf8(cp1251) + CloseQuote;
}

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
    // "Astra 19.2E", or "спутник 7" where the list has no satellite of that number.
    std::string SatelliteName(int number) const {
        const auto it = FSatelliteByNumber.find(number);
        if (it == FSatelliteByNumber.end())
            return SatelliteNumberText + std::to_string(number);
        return Cp1251ToUtf8(List.Satellites.Names[static_cast<std::size_t>(it->second)]);
    }
    int SatelliteIndex(int number) const {
        const auto it = FSatelliteByNumber.find(number);
        return it == FSatelliteByNumber.end() ? -1 : it->second;
    }

    std::string SatelliteRow(int s) const {
        return std::string(SatelliteWord) + " " + std::to_string(List.Satellites.Refs[static_cast<std::size_t>(s)]) +
               " " + Quoted(List.Satellites.Names[static_cast<std::size_t>(s)]);
    }
    std::string TransponderRow(int t) const {
        return std::string(TransponderWord) + " " + TransponderName(t) + " (" +
               SatelliteName(List.Transponders.Refs[static_cast<std::size_t>(t)]) + ")";
    }
    std::string ChannelRow(int c) const {
        static const int serviceId = ChannelStored().IndexOf("s_Id");
        const int t = List.Channels.Refs[static_cast<std::size_t>(c)];
        std::string text = std::string(ChannelWord) + " " + Quoted(List.Channels.Names[static_cast<std::size_t>(c)]) +
                           " (SID " + std::to_string(List.Channels.Value(c, serviceId)) + ", ";
        if (t < 0)
            return text + NoTransponderText + ")";
        return text + TransponderName(t) + ", " + SatelliteName(List.Transponders.Refs[static_cast<std::size_t>(t)]) +
               ")";
    }

    std::string RowText(TDiffTable table, int row) const {
        switch (table) {
        case TDiffTable::Satellites:
            return SatelliteRow(row);
        case TDiffTable::Transponders:
            return TransponderRow(row);
        default:
            return ChannelRow(row);
        }
    }
    std::string RowName(TDiffTable table, int row) const {
        switch (table) {
        case TDiffTable::Satellites:
            return Cp1251ToUtf8(List.Satellites.Names[static_cast<std::size_t>(row)]);
        case TDiffTable::Transponders:
            return TransponderName(row);
        default:
            return Cp1251ToUtf8(List.Channels.Names[static_cast<std::size_t>(row)]);
        }
    }

private:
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
            SetCounts(entry, counts ? (*counts)[static_cast<std::size_t>(a)] : std::pair<int, int>(), RemovedText);
            FOut.push_back({{anchor, 1, a, 0}, std::move(entry)});
        }
    }
    void Added(const std::vector<char>* folded, const std::vector<std::pair<int, int>>* counts) {
        for (int b = 0; b < FTb.RowCount(); ++b) {
            if (FMatch.BtoA[static_cast<std::size_t>(b)] >= 0 || (folded && (*folded)[static_cast<std::size_t>(b)]))
                continue;
            TDiffEntry entry = NewEntry(TDiffKind::Added, FB, -1, b);
            SetCounts(entry, counts ? (*counts)[static_cast<std::size_t>(b)] : std::pair<int, int>(), AddedText);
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
                entry.Old = std::to_string(a + 1);
                entry.New = std::to_string(b + 1);
                entry.Text = entry.Row + ": " + MovedText + ", N " + entry.Old + Arrow + entry.New;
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
                    before = Quoted(x);
                    after = Quoted(y);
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
                entry.Text = entry.Row + ": " + entry.Field + ": " + entry.Old + Arrow + entry.New;
                FOut.push_back({{b, 0, 0, f}, std::move(entry)});
            }
        }
    }

private:
    static std::string ValueText(TCoding coding, int value) {
        if (coding == TCoding::Flag)
            return value != 0 ? YesText : NoText;
        return std::to_string(value);
    }

    // The row named from the side given: B's names for a row B has, A's for a removed one.
    TDiffEntry NewEntry(TDiffKind kind, const TSide& namedBy, int a, int b) const {
        TDiffEntry entry;
        entry.Table = FTable;
        entry.Kind = kind;
        const int row = &namedBy == &FA ? a : b;
        entry.Row = namedBy.RowText(FTable, row);
        entry.Name = namedBy.RowName(FTable, row);
        entry.IndexA = a;
        entry.IndexB = b;
        entry.CodeA = a >= 0 ? FTa.Codes[static_cast<std::size_t>(a)] : -1;
        entry.CodeB = b >= 0 ? FTb.Codes[static_cast<std::size_t>(b)] : -1;
        return entry;
    }

    void SetCounts(TDiffEntry& entry, std::pair<int, int> counts, const char* what) const {
        entry.Transponders = counts.first;
        entry.Channels = counts.second;
        entry.Text = entry.Row + ": " + what;
        if (FTable == TDiffTable::Satellites && (counts.first > 0 || counts.second > 0))
            entry.Text += std::string(" (") + TranspondersCountText + std::to_string(counts.first) + ", " +
                          ChannelsCountText + std::to_string(counts.second) + ")";
        else if (FTable == TDiffTable::Transponders && counts.second > 0)
            entry.Text += std::string(" (") + ChannelsCountText + std::to_string(counts.second) + ")";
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

} // namespace

TListImage ListAsLoaded(const TDM_QD_20& dm) {
    return ReadList(dm, false);
}

TListImage ListAsWritten(const TDM_QD_20& dm) {
    return ReadList(dm, true);
}

std::vector<TDiffEntry> CompareLists(const TListImage& a, const TListImage& b) {
    const TSide sideA(a), sideB(b);

    // Satellites by number.
    const TMatch satellites = MatchKeys(a.Satellites.Refs, b.Satellites.Refs);

    // Transponders by satellite number, frequency and polarisation.
    const int freq = TransponderStored().IndexOf("Freq");
    const int polarisation = TransponderStored().IndexOf("H_V");
    using TTransponderKey = std::array<int, 3>;
    auto transponderKeys = [&](const TListTable& table) {
        std::vector<TTransponderKey> keys(static_cast<std::size_t>(table.RowCount()));
        for (int t = 0; t < table.RowCount(); ++t)
            keys[static_cast<std::size_t>(t)] = {table.Refs[static_cast<std::size_t>(t)], table.Value(t, freq),
                                                 table.Value(t, polarisation)};
        return keys;
    };
    const TMatch transponders = MatchKeys(transponderKeys(a.Transponders), transponderKeys(b.Transponders));

    // Channels by their transponder's match and service id: a transponder of A is known by its
    // index, B's by its partner's index in A, or past A's rows when it has none. Channels
    // without a transponder match among themselves.
    const int serviceId = ChannelStored().IndexOf("s_Id");
    using TChannelKey = std::pair<int, int>;
    auto channelKeys = [&](const TListTable& table, bool sideB) {
        std::vector<TChannelKey> keys(static_cast<std::size_t>(table.RowCount()));
        for (int c = 0; c < table.RowCount(); ++c) {
            int t = table.Refs[static_cast<std::size_t>(c)];
            if (sideB && t >= 0) {
                const int partner = transponders.BtoA[static_cast<std::size_t>(t)];
                t = partner >= 0 ? partner : a.Transponders.RowCount() + t;
            }
            keys[static_cast<std::size_t>(c)] = {t, table.Value(c, serviceId)};
        }
        return keys;
    };
    const TMatch channels = MatchKeys(channelKeys(a.Channels, false), channelKeys(b.Channels, true));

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

std::string DiffText(const std::vector<TDiffEntry>& entries) {
    std::string text;
    for (const TDiffEntry& entry : entries) {
        text += entry.Text;
        text += '\n';
    }
    return text;
}
