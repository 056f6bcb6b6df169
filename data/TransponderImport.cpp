/*
 * Brings the transponders of a source satellite into the list in two stages. Planning only reads
 * the tables and sorts entries and rows into added, updated, unchanged, kept, removed and skipped;
 * applying writes such a plan as one undo step. Both planning functions go through Plan, a new
 * satellite simply having no rows to pair. ImportFits and the report functions work from the plan
 * alone and the tables' row counts, so they can be asked before anything is written. The list may
 * change between the stages, so applying checks again which transponders carry channels.
 */
#include "TransponderImport.h"

#include "Dmform.h"
#include "ReportTexts.h"
#include "Translate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace {

constexpr int MatchMHz = 2; // a pair, and a repeat, lie within 2 MHz
// In tenths of a degree: a name with 19.2E accepts a source from 19.1E to 19.3E.
constexpr int SameTenths = 1;

// Anything but V gives 0, so Plan refuses polarisations other than H and V before calling this.
int HvOf(char polarisation) {
    return polarisation == 'V' ? 1 : 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string LowerAscii(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The longest stretch two names share, whatever the ASCII case.
std::size_t CommonStretch(const std::string& a, const std::string& b) {
    const std::string x = LowerAscii(a), y = LowerAscii(b);
    // Two rows of a table are enough: current[j] is the length of the common run ending at x[i -
    // 1] and y[j - 1], built from the cell diagonally before it. Element 0 stays 0 in both, so the
    // swap needs no clearing. "Astra 1" and "ASTRA" give 5.
    std::vector<std::size_t> previous(y.size() + 1, 0), current(y.size() + 1, 0);
    std::size_t best = 0;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        for (std::size_t j = 1; j <= y.size(); ++j) {
            current[j] = x[i - 1] == y[j - 1] ? previous[j - 1] + 1 : 0;
            best = std::max(best, current[j]);
        }
        std::swap(previous, current);
    }
    return best;
}

// Posts rows still being edited or inserted. The callers do this before they open their undo step,
// so these posts are not made inside it.
void PostPending(TDM_QD_20& dm) {
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
    }
}

// The rows go in one by one in the plan's order. The caller opens the undo step and detaches the
// views first.
void AppendTransponders(TDM_QD_20& dm, std::int32_t satelliteCode, const std::vector<TImportPlan::TNew>& added) {
    const TTransponderFields& t = dm.TpFields();
    for (const TImportPlan::TNew& row : added) {
        dm.TransponderTable.Append(); // the defaults of a transponder added by hand
        t.SatIndex->SetAsInteger(satelliteCode);
        t.Freq->SetAsInteger(row.Freq);
        t.Symbol->SetAsInteger(row.Symbol);
        t.H_V->SetAsInteger(row.H_V);
        dm.TransponderTable.Post();
    }
}

} // namespace

// Rounds to the nearest, halves upward: 11727500 gives 11728, 1500 gives 2, -1500 gives -1 and
// -1501 gives -2. Clamping comes before the cast, so a huge figure ends at the limit of int
// instead of wrapping.
int RoundedMHz(std::int64_t kHz) {
    const std::int64_t mhz = kHz >= 0 ? (kHz + 500) / 1000 : -((-kHz + 499) / 1000);
    return static_cast<int>(
        std::clamp<std::int64_t>(mhz, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int RoundedKSymbols(std::int64_t symbolsPerSecond) {
    // The same division by 1000 turns symbols into thousands: 27500000 becomes 27500.
    return RoundedMHz(symbolsPerSecond);
}

namespace {
// Freq and Symbol are two bytes each in the list as Save writes it.
bool FitsTheList(int value) {
    // The extremes RoundedMHz clamps to fall outside as well, so an oversized figure is skipped as
    // out of range.
    return value >= 1 && value <= 65535;
}
} // namespace

// Finds the first number in the name that reads as an orbital position and gives it in tenths of a
// degree, west negative: "Astra 1G 19.2E" passes over the 1, which no E or W follows, and gives
// 192. Without a match tenths is left as it was.
bool PositionInName(const std::string& name, int& tenths) {
    const std::string degree = "\xC2\xB0";
    for (std::size_t start = 0; start < name.size(); ++start) {
        // A number must start here: digits inside a longer number, after a letter or after a
        // decimal mark are passed over.
        if (!IsDigit(name[start]) || (start > 0 && (IsDigit(name[start - 1]) || IsAsciiLetter(name[start - 1]) ||
                                                    name[start - 1] == '.' || name[start - 1] == ',')))
            continue;
        std::size_t i = start;
        int whole = 0;
        // Stopping once whole exceeds 1800 keeps a long run of digits from overflowing int. Digits
        // left over then stand where E or W is expected, and the number is refused.
        while (i < name.size() && IsDigit(name[i]) && whole <= 1800)
            whole = whole * 10 + (name[i++] - '0');
        int tenth = 0;
        if (i + 1 < name.size() && (name[i] == '.' || name[i] == ',') && IsDigit(name[i + 1])) {
            tenth = name[i + 1] - '0';
            i += 2;
            if (i < name.size() && IsDigit(name[i]) && name[i] >= '5')
                ++tenth; // 19.25E is 19.3E
            while (i < name.size() && IsDigit(name[i]))
                ++i;
        }
        if (name.compare(i, degree.size(), degree) == 0)
            i += degree.size();
        while (i < name.size() && name[i] == ' ')
            ++i;
        if (i >= name.size())
            continue;
        const char side = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        // The side must be a single letter, so "5 East" is not taken for a position.
        if ((side != 'E' && side != 'W') || (i + 1 < name.size() && IsAsciiLetter(name[i + 1])))
            continue;
        // A tenth rounded up to 10 carries by itself: 19.95 has whole 19 and tenth 10, which makes
        // 200, or 20.0.
        const int value = whole * 10 + tenth;
        if (value > 1800)
            continue;
        tenths = side == 'W' ? -value : value;
        return true;
    }
    return false;
}

std::string PositionText(int tenths) {
    // The sign becomes the letter, so the digits come from the absolute value: -8 gives "0.8W",
    // where dividing -8 by 10 would lose the sign.
    const int value = std::abs(tenths);
    return std::to_string(value / 10) + "." + std::to_string(value % 10) + (tenths < 0 ? "W" : "E");
}

// A position in the name decides first; names are compared only when there is none or no source
// lies close enough. With no shared text either, the first source is chosen, so -1 means only that
// there are no sources.
int PickSourceSatellite(const std::vector<TSourceSatellite>& sources, const std::string& name) {
    if (sources.empty())
        return -1;
    int position = 0;
    if (PositionInName(name, position)) {
        int best = -1, bestDistance = 0;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (!sources[i].HasPosition)
                continue;
            int distance = std::abs(sources[i].Position - position);
            // The circle has 3600 tenths: 1800 and -1799 are 3599 apart one way and 1 the other,
            // which is a match.
            distance = std::min(distance, 3600 - distance); // 180E and 180W are one place
            if (distance <= SameTenths && (best < 0 || distance < bestDistance)) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        if (best >= 0)
            return best;
    }
    int best = 0;
    std::size_t bestShared = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::size_t shared = CommonStretch(name, sources[i].Name);
        if (shared > bestShared) {
            best = static_cast<int>(i);
            bestShared = shared;
        }
    }
    return best;
}

std::string ImportReportText(const TImportPlan& plan) {
    // The order of the arguments is that of %1 to %6 in the pattern.
    return FormatText(TranslateText(ReportText::Context, ReportText::TranspondersImported),
                      {std::to_string(plan.Added.size()), std::to_string(plan.Updated.size()),
                       std::to_string(plan.Unchanged.size()), std::to_string(plan.Kept.size()),
                       std::to_string(plan.Removed.size()), std::to_string(plan.Skipped.size())});
}

std::string ImportSkippedText(const TImportPlan& plan) {
    if (plan.Skipped.empty())
        return std::string();
    // Indexed by the value of TSkip, so its order must stay that of the labels: circular, DVB-S2,
    // repeats, out of range. A further reason needs a larger array and another label.
    std::size_t by[4] = {0, 0, 0, 0};
    for (const TImportPlan::TSkipped& skipped : plan.Skipped)
        ++by[static_cast<std::size_t>(skipped.Why)];
    return FormatText(TranslateText(ReportText::Context, ReportText::TranspondersSkipped),
                      {std::to_string(by[0]), std::to_string(by[1]), std::to_string(by[2]), std::to_string(by[3])});
}

namespace {

// rows: the satellite's transponders with their channel counts, in the table's order
TImportPlan Plan(const std::vector<TImportPlan::TListRow>& rows, const TSourceSatellite& source,
                 const TImportOptions& options) {
    TImportPlan plan;

    // the entries taken, rounded as the list will hold them
    struct TTaken {
        int Freq, Symbol, H_V;
    };
    std::vector<TTaken> taken;
    for (const TSourceTransponder& entry : source.Transponders) {
        TImportPlan::TSkipped skipped{entry.FrequencyKHz, entry.SymbolRate, entry.Polarisation,
                                      TImportPlan::TSkip::Circular};
        // The order of the tests decides the reason reported: an entry both circular and DVB-S2
        // counts as circular.
        if (entry.Polarisation != 'H' && entry.Polarisation != 'V') {
            plan.Skipped.push_back(skipped);
            continue;
        }
        if (entry.DvbS2 && !options.DvbS2) {
            skipped.Why = TImportPlan::TSkip::DvbS2;
            plan.Skipped.push_back(skipped);
            continue;
        }
        const TTaken candidate{RoundedMHz(entry.FrequencyKHz), RoundedKSymbols(entry.SymbolRate),
                               HvOf(entry.Polarisation)};
        if (!FitsTheList(candidate.Freq) || !FitsTheList(candidate.Symbol)) {
            skipped.Why = TImportPlan::TSkip::OutOfRange;
            plan.Skipped.push_back(skipped);
            continue;
        }
        // Compared only with entries already taken, so a skipped DVB-S2 entry does not block a
        // DVB-S one beside it. The first wins, whatever the symbol rates: of 11000, 11002 and
        // 11004 with one polarisation, 11002 is a repeat and 11004 is taken, being 4 MHz from
        // 11000.
        const bool repeat = std::any_of(taken.begin(), taken.end(), [&](const TTaken& earlier) {
            return earlier.H_V == candidate.H_V && std::abs(earlier.Freq - candidate.Freq) <= MatchMHz;
        });
        if (repeat) {
            skipped.Why = TImportPlan::TSkip::Repeat;
            plan.Skipped.push_back(skipped);
            continue;
        }
        taken.push_back(candidate);
    }

    // every possible pair, the closest first
    struct TPair {
        int Distance;
        std::size_t Entry, Row;
    };
    std::vector<TPair> pairs;
    for (std::size_t e = 0; e < taken.size(); ++e) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int distance = std::abs(rows[r].Freq - taken[e].Freq);
            if (rows[r].H_V == taken[e].H_V && distance <= MatchMHz)
                pairs.push_back({distance, e, r});
        }
    }
    // Entry and row break ties, so the same input gives the same plan.
    std::sort(pairs.begin(), pairs.end(), [](const TPair& a, const TPair& b) {
        return std::tie(a.Distance, a.Entry, a.Row) < std::tie(b.Distance, b.Entry, b.Row);
    });
    std::vector<int> rowOfEntry(taken.size(), -1);
    std::vector<bool> rowTaken(rows.size(), false);
    // Each entry and each row joins one pair at most. With rows 11000 and 11003 and entries 11001
    // and 11004, the two pairs at 1 MHz are made first; 11001 with 11003, at 2, then finds both
    // taken.
    for (const TPair& pair : pairs) {
        if (rowOfEntry[pair.Entry] >= 0 || rowTaken[pair.Row])
            continue;
        rowOfEntry[pair.Entry] = static_cast<int>(pair.Row);
        rowTaken[pair.Row] = true;
    }

    // pairs in the list's order, the new ones by frequency
    std::vector<int> entryOfRow(rows.size(), -1);
    for (std::size_t e = 0; e < taken.size(); ++e) {
        if (rowOfEntry[e] >= 0)
            entryOfRow[static_cast<std::size_t>(rowOfEntry[e])] = static_cast<int>(e);
        else
            plan.Added.push_back({taken[e].Freq, taken[e].Symbol, taken[e].H_V});
    }
    std::stable_sort(plan.Added.begin(), plan.Added.end(), [](const TImportPlan::TNew& a, const TImportPlan::TNew& b) {
        return std::tie(a.Freq, a.H_V) < std::tie(b.Freq, b.H_V);
    });
    // A paired row goes to Unchanged or Updated, never to Removed, even without channels. H_V is
    // not part of the change, since a pair has the same one on both sides.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TImportPlan::TListRow& row = rows[r];
        if (entryOfRow[r] >= 0) {
            const TTaken& entry = taken[static_cast<std::size_t>(entryOfRow[r])];
            const TImportPlan::TChange change{row.Code, row.Freq, row.Symbol, row.H_V, entry.Freq, entry.Symbol};
            (entry.Freq == row.Freq && entry.Symbol == row.Symbol ? plan.Unchanged : plan.Updated).push_back(change);
        } else if (options.RemoveUnused && row.Channels == 0) {
            plan.Removed.push_back(row);
        } else {
            plan.Kept.push_back(row);
        }
    }
    return plan;
}

} // namespace

TImportPlan PlanTransponderImport(const TDM_QD_20& dm, std::int32_t satelliteCode, const TSourceSatellite& source,
                                  const TImportOptions& options) {
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    std::vector<TImportPlan::TListRow> rows;
    std::unordered_map<std::int32_t, std::size_t> rowOf;
    // The satellite's rows must be collected first: the channel pass looks up tpIdx in rowOf and
    // ignores channels of other satellites' transponders.
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        if (row.Integer(*t.SatIndex) != satelliteCode)
            return;
        rowOf.emplace(row.Integer(*t.Code), rows.size());
        rows.push_back({row.Integer(*t.Code), row.Integer(*t.Freq), row.Integer(*t.Symbol), row.Integer(*t.H_V), 0});
    });
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        const auto found = rowOf.find(row.Integer(*c.tpIdx));
        if (found != rowOf.end())
            ++rows[found->second].Channels;
    });
    return Plan(rows, source, options);
}

TImportPlan PlanNewSatellite(const TSourceSatellite& source, const TImportOptions& options) {
    return Plan({}, source, options);
}

void ApplyTransponderImport(TDM_QD_20& dm, std::int32_t satelliteCode, const TImportPlan& plan,
                            const std::string& stepText) {
    // Leaves before PostPending, so a plan without changes neither posts an open row nor makes an
    // undo step.
    if (!plan.Changes())
        return;
    PostPending(dm);
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();

    std::vector<TMemTable::TRowInteger> values;
    // Both fields are written even when only one differs; the plan holds the final value of each.
    for (const TImportPlan::TChange& change : plan.Updated) {
        values.push_back({change.Code, t.Freq, change.NewFreq});
        values.push_back({change.Code, t.Symbol, change.NewSymbol});
    }
    // a plan made earlier never takes a transponder that carries channels now
    std::vector<std::int32_t> removed;
    for (const TImportPlan::TListRow& row : plan.Removed)
        removed.push_back(row.Code);
    if (!removed.empty()) {
        std::vector<std::int32_t> used;
        dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) { used.push_back(row.Integer(*c.tpIdx)); });
        // binary_search below needs the codes sorted; repeats from channels sharing a transponder
        // do no harm.
        std::sort(used.begin(), used.end());
        removed.erase(
            std::remove_if(removed.begin(), removed.end(),
                           [&](std::int32_t code) { return std::binary_search(used.begin(), used.end(), code); }),
            removed.end());
    }

    // These two act by their lifetime, so they need names and must last to the end of the
    // function. They are destroyed in reverse order: detached goes first, while the step is still
    // open.
    const TUndoJournal::TStep step(dm.History(), stepText);
    const TDetachedViews detached(dm);
    if (!values.empty())
        dm.TransponderTable.AssignIntegers(values);
    if (!removed.empty())
        dm.TransponderTable.DeleteRows(removed);
    AppendTransponders(dm, satelliteCode, plan.Added);
    // N: the step's end numbers the rows again (Dmform.cpp, SetStepEnding)
}

std::int32_t AddSourceSatellite(TDM_QD_20& dm, const std::string& name, const TImportPlan& plan,
                                const std::string& stepText) {
    PostPending(dm);
    const TSatelliteFields& s = dm.SatFields();
    const TUndoJournal::TStep step(dm.History(), stepText);
    const TDetachedViews detached(dm);
    dm.SatelliteTable.Append(); // the LNB and DiSEqC defaults of a satellite added by hand
    // Read while the appended row is current, because the transponders need it as their SatIndex.
    const std::int32_t code = s.Code->AsInteger();
    s.sat_name->SetAsString(name); // the field keeps what the receiver stores
    dm.SatelliteTable.Post();
    AppendTransponders(dm, code, plan.Added);
    return code;
}

bool ImportFits(const TDM_QD_20& dm, const TImportPlan& plan, bool newSatellite, const TMergeLimits& limits,
                TMergeResult& refusal) {
    // Counts the list as it would be after the import; updated rows change nothing. With 10
    // satellites, 200 transponders and 1000 channels, a new satellite with 30 transponders gives
    // 11 satellites and 1241 records.
    const int satellites = dm.SatelliteTable.RowCount() + (newSatellite ? 1 : 0);
    const int records = satellites + dm.TransponderTable.RowCount() + static_cast<int>(plan.Added.size()) -
                        static_cast<int>(plan.Removed.size()) + dm.ChannelTable.RowCount();
    return FitsLimits(satellites, records, limits, refusal);
}
