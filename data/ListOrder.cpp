#include "ListOrder.h"

#include "CodeIndex.h"
#include "Cp1251.h"
#include "Dmform.h"
#include "NameFold.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

// ---------------------------------------------------------------------------------------------
// Reading a list

struct TSatRow {
    std::int32_t Code;
    std::string Name; // folded
};

struct TTpRow {
    std::int32_t Code, SatIndex, Freq, HV, Symbol;
    int Satellite; // the place of its satellite as Save writes it, -1 for none (pairing only)
};

struct TChRow {
    std::int32_t Code, TpIdx, SatIndex, SId, Kind;
    int Transponder; // the place of its transponder as Save writes it, -1 for none (pairing only)
    std::string Name; // as stored: most channels find their pair without it
};

struct TRows {
    std::vector<TSatRow> Satellites;
    std::vector<TTpRow> Transponders;
    std::vector<TChRow> Channels;
};

// A name as the matching compares it: blanks around it gone, every letter in lower case.
std::string Folded(const std::string& name) {
    std::size_t begin = 0, end = name.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    std::string folded;
    folded.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
        folded += Cp1251Lower(name[i]);
    return folded;
}

// Every row of the three tables in their order, whatever the filters; links: what Save makes of
// them, where the rows are paired. Names are read where the pairing asks for them: satellites'
// always, channels' only where channels without a pair fall back on them.
TRows ReadRows(const TDM_QD_20& dm, bool names, const TSavedLinks* links = nullptr, bool channelNames = true) {
    TRows rows;
    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    rows.Satellites.reserve(static_cast<std::size_t>(dm.SatelliteTable.RowCount()));
    rows.Transponders.reserve(static_cast<std::size_t>(dm.TransponderTable.RowCount()));
    rows.Channels.reserve(static_cast<std::size_t>(dm.ChannelTable.RowCount()));
    dm.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
        rows.Satellites.push_back({row.Integer(*s.Code), names ? Folded(row.Text(*s.sat_name)) : std::string()});
    });
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        rows.Transponders.push_back({row.Integer(*t.Code), row.Integer(*t.SatIndex), row.Integer(*t.Freq),
                                     row.Integer(*t.H_V), row.Integer(*t.Symbol), -1});
    });
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        rows.Channels.push_back({row.Integer(*c.Code), row.Integer(*c.tpIdx), row.Integer(*c.SatIndex),
                                 row.Integer(*c.s_Id), row.Integer(*c.ChTyp), -1,
                                 names && channelNames ? row.Text(*c.prog_name) : std::string()});
    });
    if (links) {
        for (std::size_t i = 0; i < rows.Transponders.size() && i < links->TransponderSatellite.size(); ++i)
            rows.Transponders[i].Satellite = links->TransponderSatellite[i];
        for (std::size_t i = 0; i < rows.Channels.size() && i < links->ChannelTransponder.size(); ++i) {
            rows.Channels[i].Transponder = links->ChannelTransponder[i];
            rows.Channels[i].Kind = i < links->ChannelKind.size() ? links->ChannelKind[i] : rows.Channels[i].Kind;
        }
    }
    return rows;
}

// A few integers as one key of a hash map.
struct TKey {
    std::int32_t A = 0, B = 0, C = 0, D = 0, E = 0;
    bool operator==(const TKey& other) const {
        return A == other.A && B == other.B && C == other.C && D == other.D && E == other.E;
    }
};

std::uint64_t Mixed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t Pair(std::int32_t a, std::int32_t b) {
    return (std::uint64_t(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// Frequencies and service ids run in steps: every bit of the key must reach the bucket.
struct TKeyHash {
    std::size_t operator()(const TKey& key) const {
        std::uint64_t h = Mixed(Pair(key.A, key.B));
        h = Mixed(h ^ Pair(key.C, key.D));
        return static_cast<std::size_t>(Mixed(h ^ static_cast<std::uint32_t>(key.E)));
    }
};

// The reference rows of one identity, in the reference's order, handed out first to first.
struct TQueue {
    std::vector<int> Rows;
    std::size_t Next = 0;
    int Take() { return Next < Rows.size() ? Rows[Next++] : -1; }
};

// ---------------------------------------------------------------------------------------------
// Pairs: for each row of the list, the index of its pair in the reference, or -1

std::vector<int> PairSatellites(const std::vector<TSatRow>& list, const std::vector<TSatRow>& ref, TPairing pairing) {
    std::unordered_map<std::string, TQueue> byName;
    for (std::size_t j = 0; j < ref.size(); ++j)
        byName[ref[j].Name].Rows.push_back(static_cast<int>(j));
    std::vector<int> pairs(list.size(), -1);
    std::vector<std::uint8_t> used(ref.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto it = byName.find(list[i].Name);
        if (it == byName.end())
            continue;
        const int j = it->second.Take();
        if (j >= 0) {
            pairs[i] = j;
            used[static_cast<std::size_t>(j)] = 1;
        }
    }
    // renamed satellites: the one at the same place, when that has no pair either
    for (std::size_t i = 0; pairing == TPairing::Order && i < list.size() && i < ref.size(); ++i) {
        if (pairs[i] < 0 && !used[i]) {
            pairs[i] = static_cast<int>(i);
            used[i] = 1;
        }
    }
    return pairs;
}

// Rows of the two lists by one identity: sorted by it, the list's rows still without a pair and
// the reference's still free are paired first to first within each identity in one merge.
template <class TIdentity> struct TKeyed {
    TIdentity Key;
    int Index; // in its list, which orders rows of one identity
    bool operator<(const TKeyed& other) const { return Key < other.Key || (!(other.Key < Key) && Index < other.Index); }
};

template <class TIdentity>
void PairByKey(std::vector<TKeyed<TIdentity>>& list, std::vector<TKeyed<TIdentity>>& ref, std::vector<int>& pairs,
               std::vector<std::uint8_t>& used) {
    std::sort(list.begin(), list.end());
    std::sort(ref.begin(), ref.end());
    std::size_t r = 0;
    for (std::size_t l = 0; l < list.size(); ++l) {
        while (r < ref.size() && ref[r].Key < list[l].Key)
            ++r;
        if (r < ref.size() && !(list[l].Key < ref[r].Key)) {
            pairs[static_cast<std::size_t>(list[l].Index)] = ref[r].Index;
            used[static_cast<std::size_t>(ref[r].Index)] = 1;
            ++r;
        }
    }
}

// A re-scan may find a transponder a megahertz or two off: the same frequency is taken first,
// then one off, then two, so that a near one never takes the pair of an exact one.
constexpr int FrequencyTolerance = 2;

std::vector<int> PairTransponders(const TRows& list, const TRows& ref, const std::vector<int>& satPairs) {
    std::vector<int> listRefSat(list.Transponders.size(), -1);
    for (std::size_t i = 0; i < list.Transponders.size(); ++i) {
        const int sat = list.Transponders[i].Satellite;
        listRefSat[i] = sat >= 0 && static_cast<std::size_t>(sat) < satPairs.size()
                            ? satPairs[static_cast<std::size_t>(sat)]
                            : -1;
    }
    std::vector<int> pairs(list.Transponders.size(), -1);
    std::vector<std::uint8_t> used(ref.Transponders.size(), 0);
    using TPlace = std::tuple<int, int, int>; // satellite, polarisation, frequency
    for (int distance = 0; distance <= FrequencyTolerance; ++distance) {
        // The reference's free rows by place, each place's in the reference's order.
        std::map<TPlace, TQueue> free;
        for (std::size_t j = 0; j < ref.Transponders.size(); ++j) {
            const TTpRow& tp = ref.Transponders[j];
            if (!used[j] && tp.Satellite >= 0)
                free[TPlace(tp.Satellite, tp.HV, tp.Freq)].Rows.push_back(static_cast<int>(j));
        }
        if (free.empty())
            break;
        // First to first: each row in the list's order takes the first free row at this distance,
        // below or above alike.
        for (std::size_t i = 0; i < list.Transponders.size(); ++i) {
            const TTpRow& tp = list.Transponders[i];
            if (pairs[i] >= 0 || listRefSat[i] < 0)
                continue;
            TQueue* best = nullptr;
            for (int frequency : {tp.Freq - distance, tp.Freq + distance}) {
                const auto it = free.find(TPlace(listRefSat[i], tp.HV, frequency));
                if (it == free.end() || it->second.Next == it->second.Rows.size())
                    continue;
                if (!best || it->second.Rows[it->second.Next] < best->Rows[best->Next])
                    best = &it->second;
            }
            if (!best)
                continue;
            const int j = best->Take();
            pairs[i] = j;
            used[static_cast<std::size_t>(j)] = 1;
        }
    }
    return pairs;
}

std::vector<int> PairChannels(const TRows& list, const TRows& ref, const std::vector<int>& tpPairs, TPairing pairing) {
    std::vector<int> pairs(list.Channels.size(), -1);
    std::vector<std::uint8_t> used(ref.Channels.size(), 0);
    {
        // the reference's transponder index and the service, as one number
        auto key = [](int tp, std::int32_t sid) {
            return (std::uint64_t(static_cast<std::uint32_t>(tp)) << 32) | static_cast<std::uint32_t>(sid);
        };
        std::vector<TKeyed<std::uint64_t>> wanted, free;
        wanted.reserve(list.Channels.size());
        free.reserve(ref.Channels.size());
        for (std::size_t i = 0; i < list.Channels.size(); ++i) {
            const int tp = list.Channels[i].Transponder;
            const int refTp = tp >= 0 && static_cast<std::size_t>(tp) < tpPairs.size()
                                  ? tpPairs[static_cast<std::size_t>(tp)]
                                  : -1;
            if (refTp >= 0)
                wanted.push_back({key(refTp, list.Channels[i].SId), static_cast<int>(i)});
        }
        for (std::size_t j = 0; j < ref.Channels.size(); ++j) {
            const int tp = ref.Channels[j].Transponder;
            if (tp >= 0)
                free.push_back({key(tp, ref.Channels[j].SId), static_cast<int>(j)});
        }
        PairByKey(wanted, free, pairs, used);
    }
    if (pairing == TPairing::Identity)
        return pairs;
    // moved to another transponder, or its transponder re-scanned beyond pairing: by name
    using TName = std::pair<int, std::string>; // kind, folded name
    std::vector<TKeyed<TName>> wanted, free;
    for (std::size_t i = 0; i < list.Channels.size(); ++i) {
        if (pairs[i] < 0)
            wanted.push_back({{list.Channels[i].Kind != 0, Folded(list.Channels[i].Name)}, static_cast<int>(i)});
    }
    for (std::size_t j = 0; j < ref.Channels.size() && !wanted.empty(); ++j) {
        if (!used[j])
            free.push_back({{ref.Channels[j].Kind != 0, Folded(ref.Channels[j].Name)}, static_cast<int>(j)});
    }
    PairByKey(wanted, free, pairs, used);
    return pairs;
}

TListPairs PairRows(const TRows& list, const TRows& ref, TPairing pairing) {
    TListPairs pairs;
    pairs.Satellites = PairSatellites(list.Satellites, ref.Satellites, pairing);
    pairs.Transponders = PairTransponders(list, ref, pairs.Satellites);
    pairs.Channels = PairChannels(list, ref, pairs.Transponders, pairing);
    return pairs;
}

// The rows with a pair in their pairs' order, then the others as they stand; the codes of the
// others go to unmatched. Returns the codes in the new order.
template <class TRow>
std::vector<std::int32_t> NewOrder(const std::vector<TRow>& rows, const std::vector<int>& pairs, std::size_t refCount,
                                   int& matched, std::vector<std::int32_t>& unmatched) {
    std::vector<int> byRef(refCount, -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (pairs[i] >= 0)
            byRef[static_cast<std::size_t>(pairs[i])] = static_cast<int>(i);
    }
    std::vector<std::int32_t> order;
    order.reserve(rows.size());
    for (int i : byRef) {
        if (i >= 0)
            order.push_back(rows[static_cast<std::size_t>(i)].Code);
    }
    matched = static_cast<int>(order.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (pairs[i] < 0) {
            order.push_back(rows[i].Code);
            unmatched.push_back(rows[i].Code);
        }
    }
    return order;
}

template <class TRow> std::vector<std::int32_t> CodesOf(const std::vector<TRow>& rows) {
    std::vector<std::int32_t> codes;
    codes.reserve(rows.size());
    for (const TRow& row : rows)
        codes.push_back(row.Code);
    return codes;
}

// The table's rows in the order given; a sort goes, as it would hide the order. N follows.
bool Arrange(TMemTable& table, const TField& n, const std::vector<std::int32_t>& order,
             const std::vector<std::int32_t>& present) {
    if (order == present)
        return false;
    table.TakeSortAsOrder();
    table.ArrangeRows(order);
    table.NumberRows(n);
    return true;
}

void PostPending(TDM_QD_20& dm) {
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
    }
}

} // namespace

std::string FoldedName(const std::string& name) {
    return Folded(name);
}

bool SortRows(TMemTable& table, const TField& n) {
    if (!table.SortDefault())
        return false;
    const std::string& fields = table.SortedBy();
    std::size_t start = 0;
    while (start <= fields.size()) {
        const std::size_t end = std::min(fields.find(';', start), fields.size());
        if (fields.compare(start, end - start, n.FieldName()) == 0) {
            table.TakeSortAsOrder();
            break;
        }
        start = end + 1;
    }
    table.NumberRows(n);
    return true;
}

TListPairs PairRows(const TDM_QD_20& list, const TSavedLinks& links, const TDM_QD_20& reference,
                    const TSavedLinks& referenceLinks, TPairing pairing) {
    const bool channelNames = pairing == TPairing::Order;
    return PairRows(ReadRows(list, true, &links, channelNames), ReadRows(reference, true, &referenceLinks, channelNames),
                    pairing);
}

TReferenceOrder ApplyReferenceOrder(TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& reference,
                                    const TSavedLinks& referenceLinks) {
    PostPending(dm);
    const TRows list = ReadRows(dm, true, &links);
    const TRows ref = ReadRows(reference, true, &referenceLinks);
    const TListPairs pairs = PairRows(list, ref, TPairing::Order);
    const std::vector<int>& satPairs = pairs.Satellites;
    const std::vector<int>& tpPairs = pairs.Transponders;
    const std::vector<int>& chPairs = pairs.Channels;

    TReferenceOrder result;
    result.Satellites = static_cast<int>(list.Satellites.size());
    result.Transponders = static_cast<int>(list.Transponders.size());
    result.Channels = static_cast<int>(list.Channels.size());
    const auto satOrder = NewOrder(list.Satellites, satPairs, ref.Satellites.size(), result.SatellitesMatched,
                                   result.UnmatchedSatellites);
    const auto tpOrder = NewOrder(list.Transponders, tpPairs, ref.Transponders.size(), result.TranspondersMatched,
                                  result.UnmatchedTransponders);
    const auto chOrder =
        NewOrder(list.Channels, chPairs, ref.Channels.size(), result.ChannelsMatched, result.UnmatchedChannels);

    const TUndoJournal::TStep step(dm.History(), std::string());
    const bool sat = Arrange(dm.SatelliteTable, *dm.SatFields().N, satOrder, CodesOf(list.Satellites));
    const bool tp = Arrange(dm.TransponderTable, *dm.TpFields().N, tpOrder, CodesOf(list.Transponders));
    const bool ch = Arrange(dm.ChannelTable, *dm.ChFields().N, chOrder, CodesOf(list.Channels));
    result.Changed = sat || tp || ch;
    return result;
}

TDuplicates FindDuplicates(const TDM_QD_20& dm) {
    const TRows rows = ReadRows(dm, false);
    TDuplicates duplicates;
    std::unordered_map<TKey, std::int32_t, TKeyHash> firstTp;
    firstTp.reserve(rows.Transponders.size());
    std::unordered_map<std::int32_t, const TTpRow*> tpOfCode;
    tpOfCode.reserve(rows.Transponders.size());
    for (const TTpRow& tp : rows.Transponders) {
        tpOfCode.emplace(tp.Code, &tp);
        const auto placed = firstTp.emplace(TKey{tp.SatIndex, tp.Freq, tp.HV, tp.Symbol}, tp.Code);
        if (!placed.second) {
            duplicates.Transponders.push_back(tp.Code);
            duplicates.Firsts.push_back(placed.first->second);
        }
    }
    std::unordered_set<TKey, TKeyHash> seen;
    seen.reserve(rows.Channels.size());
    for (const TChRow& ch : rows.Channels) {
        const auto tp = tpOfCode.find(ch.TpIdx);
        // a channel whose transponder is missing repeats only one that names the same code
        const TKey key = tp != tpOfCode.end() ? TKey{0, tp->second->SatIndex, tp->second->Freq, tp->second->HV, ch.SId}
                                              : TKey{1, ch.TpIdx, 0, 0, ch.SId};
        if (!seen.insert(key).second)
            duplicates.Channels.push_back(ch.Code);
    }
    return duplicates;
}

void RemoveDuplicates(TDM_QD_20& dm, const TDuplicates& duplicates) {
    if (duplicates.Empty())
        return;
    PostPending(dm);
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    // each repeated transponder's first, and that one's satellite
    std::unordered_map<std::int32_t, std::int32_t> firstOf;
    for (std::size_t i = 0; i < duplicates.Transponders.size() && i < duplicates.Firsts.size(); ++i)
        firstOf.emplace(duplicates.Transponders[i], duplicates.Firsts[i]);
    std::unordered_map<std::int32_t, std::int32_t> satelliteOf;
    dm.TransponderTable.ForEachStoredRow(
        [&](const TStoredRow& row) { satelliteOf.emplace(row.Integer(*t.Code), row.Integer(*t.SatIndex)); });
    const std::unordered_set<std::int32_t> doomed(duplicates.Channels.begin(), duplicates.Channels.end());
    std::vector<TMemTable::TRowInteger> moves;
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        const std::int32_t code = row.Integer(*c.Code);
        const auto first = firstOf.find(row.Integer(*c.tpIdx));
        if (first == firstOf.end() || doomed.count(code))
            return;
        moves.push_back({code, c.tpIdx, first->second});
        const auto satellite = satelliteOf.find(first->second);
        if (satellite != satelliteOf.end())
            moves.push_back({code, c.SatIndex, satellite->second});
    });

    const TUndoJournal::TStep step(dm.History(), std::string());
    dm.ChannelTable.AssignIntegers(moves);
    dm.ChannelTable.DeleteRows(duplicates.Channels);
    dm.TransponderTable.DeleteRows(duplicates.Transponders);
    dm.TransponderTable.NumberRows(*t.N);
    dm.ChannelTable.NumberRows(*c.N);
}
