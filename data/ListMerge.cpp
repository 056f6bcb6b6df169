/*
 * Adds chosen rows of one channel list to another, leaving out those the target already has. Rows
 * are handled by place, their position in the stored order, which is also how the saved links and
 * the pairs from PairRows name them. Taken widens the selection to what must come along, Merge
 * counts it against the pairs, checks the limits and only then appends satellites, transponders
 * and channels, in that order because each level needs the new Codes of the one above. Planning
 * and applying share this one path, so a plan counts by the same rules as the merge itself.
 */
#include "ListMerge.h"

#include "Dmform.h"
#include "ReportTexts.h"
#include "TableFields.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <unordered_map>

namespace {

// A table's Codes by place, in its order.
std::vector<std::int32_t> CodesOf(const TMemTable& table, const TField& code) {
    std::vector<std::int32_t> codes;
    codes.reserve(static_cast<std::size_t>(table.RowCount()));
    table.ForEachStoredRow([&](const TStoredRow& row) { codes.push_back(row.Integer(code)); });
    return codes;
}

// When a Code occurs twice the first place wins, since emplace does not overwrite.
std::unordered_map<std::int32_t, int> PlacesOf(const std::vector<std::int32_t>& codes) {
    std::unordered_map<std::int32_t, int> places;
    places.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        places.emplace(codes[i], static_cast<int>(i));
    return places;
}

// A row beyond the end of the links counts as unlinked, the same as a stored -1.
int At(const std::vector<int>& links, std::size_t i) {
    return i < links.size() ? links[i] : -1;
}

// Which of other's rows the selection takes, by place: the rows chosen, what they bring down
// (a satellite its transponders, a transponder its channels) and the rows they hang on.
struct TTaken {
    std::vector<std::uint8_t> Satellites, Transponders, Channels;
};

// Works in two directions, and the marks going down are kept apart from those going up. Say
// transponder 0 has channels 0 and 1 and only channel 1 is chosen: tpDown stays 0, the channel
// then marks transponder 0 and that marks its satellite, but channel 0 stays out. Marking upwards
// into tpDown before the channels are settled would drag in every sibling.
TTaken Taken(const TDM_QD_20& other, const TSavedLinks& links, const TMergeSelection& selection) {
    const std::vector<std::int32_t> satCodes = CodesOf(other.SatelliteTable, *other.SatFields().Code);
    const std::vector<std::int32_t> tpCodes = CodesOf(other.TransponderTable, *other.TpFields().Code);
    const std::vector<std::int32_t> chCodes = CodesOf(other.ChannelTable, *other.ChFields().Code);
    TTaken taken{std::vector<std::uint8_t>(satCodes.size(), 0), std::vector<std::uint8_t>(tpCodes.size(), 0),
                 std::vector<std::uint8_t>(chCodes.size(), 0)};
    auto mark = [](std::vector<std::uint8_t>& marks, const std::vector<std::int32_t>& codes,
                   const std::vector<std::int32_t>& chosen, bool everything) {
        if (everything) {
            std::fill(marks.begin(), marks.end(), std::uint8_t(1));
            return;
        }
        if (chosen.empty())
            return;
        const auto places = PlacesOf(codes);
        // Chosen Codes that other does not have are passed over silently.
        for (std::int32_t code : chosen) {
            const auto it = places.find(code);
            if (it != places.end())
                marks[static_cast<std::size_t>(it->second)] = 1;
        }
    };
    std::vector<std::uint8_t> chosenSats(satCodes.size(), 0), chosenTps(tpCodes.size(), 0);
    mark(chosenSats, satCodes, selection.Satellites, selection.Everything);
    mark(chosenTps, tpCodes, selection.Transponders, selection.Everything);
    mark(taken.Channels, chCodes, selection.Channels, selection.Everything);

    // A row can come only with the rows it hangs on: a transponder needs its satellite, a channel
    // its transponder, as Save writes them.
    auto tpSatellite = [&](std::size_t t) { return At(links.TransponderSatellite, t); };
    std::vector<std::uint8_t> tpPlaced(tpCodes.size(), 0);
    for (std::size_t t = 0; t < tpCodes.size(); ++t)
        tpPlaced[t] = tpSatellite(t) >= 0 && static_cast<std::size_t>(tpSatellite(t)) < satCodes.size();
    // down: a chosen satellite's transponders, a chosen or brought transponder's channels
    std::vector<std::uint8_t> tpDown(tpCodes.size(), 0);
    // tpPlaced has to be tested first: it keeps a satellite place of -1 from being used as an
    // index.
    for (std::size_t t = 0; t < tpCodes.size(); ++t)
        tpDown[t] = tpPlaced[t] && (chosenTps[t] || chosenSats[static_cast<std::size_t>(tpSatellite(t))]);
    for (std::size_t c = 0; c < chCodes.size(); ++c) {
        const int t = At(links.ChannelTransponder, c);
        const bool placed =
            t >= 0 && static_cast<std::size_t>(t) < tpCodes.size() && tpPlaced[static_cast<std::size_t>(t)];
        // Even a channel chosen by itself is dropped when its transponder or that transponder's
        // satellite is not there, so the index taken from the links in the next loop is valid.
        taken.Channels[c] = placed && (taken.Channels[c] || tpDown[static_cast<std::size_t>(t)]);
    }
    // up: a channel's transponder
    taken.Transponders = tpDown;
    for (std::size_t c = 0; c < chCodes.size(); ++c) {
        if (taken.Channels[c])
            taken.Transponders[static_cast<std::size_t>(At(links.ChannelTransponder, c))] = 1;
    }
    // up: a transponder's satellite
    for (std::size_t s = 0; s < satCodes.size(); ++s)
        taken.Satellites[s] = chosenSats[s];
    for (std::size_t t = 0; t < tpCodes.size(); ++t) {
        if (taken.Transponders[t])
            taken.Satellites[static_cast<std::size_t>(tpSatellite(t))] = 1;
    }
    return taken;
}

// The stored fields of a row as other has them, but for those that name rows or places: Code,
// N and the links, which the caller gives in dm's terms.
void CopyFields(TMemTable& table, const TMemTable& otherTable, const TStoredRow& row,
                std::initializer_list<const TField*> skipped) {
    // Source and target fields are matched by index alone, so both tables must define their fields
    // in the same order. Auto-increment fields are left out, so a new row keeps the number its own
    // table gave it.
    for (int i = 0; i < table.FieldCount(); ++i) {
        TField* field = table.Fields(i);
        if (field->FieldKind() != fkData || field->DataType() == ftAutoInc)
            continue;
        bool skip = false;
        for (const TField* s : skipped)
            skip = skip || s == field;
        if (skip)
            continue;
        const TField& source = *otherTable.Fields(i);
        switch (field->DataType()) {
        case ftString:
            field->SetAsString(row.Text(source));
            break;
        case ftBoolean:
            field->SetAsBoolean(row.Boolean(source));
            break;
        default:
            field->SetAsInteger(row.Integer(source));
            break;
        }
    }
}

void PostPending(TDM_QD_20& dm) {
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
    }
}

// With apply false nothing in dm is changed and only the counts and a possible refusal come back.
// With apply true the lists of added Codes are filled as well. The pairs run from other's places
// to dm's places, with a negative value for a row dm does not have.
TMergeResult Merge(TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other, const TSavedLinks& otherLinks,
                   const TMergeSelection& selection, const TMergeLimits& limits, bool apply) {
    if (apply)
        PostPending(dm);
    const TListPairs pairs = PairRows(other, otherLinks, dm, links, TPairing::Identity);
    const TTaken taken = Taken(other, otherLinks, selection);

    TMergeResult result;
    // Present sums all three tables and includes rows that were only brought along: one new
    // channel under a transponder and satellite dm already has gives Channels 1 and Present 2.
    auto count = [&result](const std::vector<std::uint8_t>& marks, const std::vector<int>& paired, int& added) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (!marks[i])
                continue;
            if (At(paired, i) >= 0)
                ++result.Present;
            else
                ++added;
        }
    };
    count(taken.Satellites, pairs.Satellites, result.Satellites);
    count(taken.Transponders, pairs.Transponders, result.Transponders);
    count(taken.Channels, pairs.Channels, result.Channels);

    // What Save and the receiver can hold, checked before anything changes.
    const int satellites = dm.SatelliteTable.RowCount() + result.Satellites;
    // Satellites count as records too. With 2 satellites, 10 transponders and 100 channels here
    // and 1, 2 and 20 to add, satellites is 3 and records is 3 + 12 + 120 = 135.
    const int records = satellites + dm.TransponderTable.RowCount() + result.Transponders + dm.ChannelTable.RowCount() +
                        result.Channels;
    if (!FitsLimits(satellites, records, limits, result)) {
        // A refused merge reports no rows to add, while Present keeps its count.
        result.Satellites = result.Transponders = result.Channels = 0;
        return result;
    }
    if (!apply || !result.Added())
        return result;

    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    // The pairs hold places as they were before the merge, so our Codes are read by place before
    // the first row is appended.
    const std::vector<std::int32_t> ourSats = CodesOf(dm.SatelliteTable, *s.Code);
    const std::vector<std::int32_t> ourTps = CodesOf(dm.TransponderTable, *t.Code);
    std::vector<std::int32_t> ourTpSatellites;
    ourTpSatellites.reserve(ourTps.size());
    dm.TransponderTable.ForEachStoredRow(
        [&](const TStoredRow& row) { ourTpSatellites.push_back(row.Integer(*t.SatIndex)); });

    // Our Code of each of other's rows taken: its pair's, or the new row's.
    std::vector<std::int32_t> satCode(taken.Satellites.size(), 0), tpCode(taken.Transponders.size(), 0),
        tpSatCode(taken.Transponders.size(), 0);

    // These three guards end in reverse order: the history step closes first, then the insert
    // defaults return, and the views are attached last, when the tables are complete. Skipping the
    // defaults relies on the code below assigning the fields itself, through CopyFields and then N
    // and the links.
    const TDetachedViews views(dm);
    const TInsertDefaultsSkipped defaults({&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable});
    const TUndoJournal::TStep step(dm.History(), TranslateText(MergeTexts::StepContext, MergeTexts::MergeStep));
    // Added at the end of the natural order, also while a table is sorted: the sort places them
    // and the step's end numbers the rows as the sort shows them.
    auto append = [](TMemTable& table, TField& n) {
        table.Append();
        n.SetAsInteger(NOfPosition(table.RowCount() - 1));
    };

    std::size_t i = 0;
    other.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
        // Counted before any early return, so that place stays in step with the marks and pairs.
        const std::size_t place = i++;
        if (!taken.Satellites[place])
            return;
        const int pair = At(pairs.Satellites, place);
        if (pair >= 0) {
            satCode[place] = ourSats[static_cast<std::size_t>(pair)];
            return;
        }
        append(dm.SatelliteTable, *s.N);
        CopyFields(dm.SatelliteTable, other.SatelliteTable, row, {s.N});
        // Read while the new row is still the current one; the transponders below need it to link
        // to this satellite.
        satCode[place] = s.Code->AsInteger();
        dm.SatelliteTable.Post();
        result.AddedSatellites.push_back(satCode[place]);
    });
    i = 0;
    other.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        const std::size_t place = i++;
        if (!taken.Transponders[place])
            return;
        const int pair = At(pairs.Transponders, place);
        if (pair >= 0) {
            tpCode[place] = ourTps[static_cast<std::size_t>(pair)];
            // Taken from our own row rather than from other's satellite, so that channels added
            // under this transponder name the same satellite as it does.
            tpSatCode[place] = ourTpSatellites[static_cast<std::size_t>(pair)];
            return;
        }
        // The satellite's Code is already known here: Taken marks the satellite of every
        // transponder it takes, and the pass above filled satCode for each marked one.
        tpSatCode[place] = satCode[static_cast<std::size_t>(otherLinks.TransponderSatellite[place])];
        append(dm.TransponderTable, *t.N);
        CopyFields(dm.TransponderTable, other.TransponderTable, row, {t.N, t.SatIndex});
        t.SatIndex->SetAsInteger(tpSatCode[place]);
        tpCode[place] = t.Code->AsInteger();
        dm.TransponderTable.Post();
        result.AddedTransponders.push_back(tpCode[place]);
    });
    i = 0;
    other.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        const std::size_t place = i++;
        // A channel already present needs no Code noted, because no other row hangs on a channel.
        if (!taken.Channels[place] || At(pairs.Channels, place) >= 0)
            return;
        const auto tp = static_cast<std::size_t>(otherLinks.ChannelTransponder[place]);
        append(dm.ChannelTable, *c.N);
        CopyFields(dm.ChannelTable, other.ChannelTable, row, {c.N, c.tpIdx, c.SatIndex});
        // Both links come from the channel's transponder, new or paired, and not from the SatIndex
        // stored in other's row.
        c.tpIdx->SetAsInteger(tpCode[tp]);
        c.SatIndex->SetAsInteger(tpSatCode[tp]);
        result.AddedChannels.push_back(c.Code->AsInteger());
        dm.ChannelTable.Post();
    });
    return result;
}

} // namespace

TMergeResult MergeRows(TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other, const TSavedLinks& otherLinks,
                       const TMergeSelection& selection, const TMergeLimits& limits) {
    return Merge(dm, links, other, otherLinks, selection, limits, true);
}

TMergeResult PlanMerge(const TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other,
                       const TSavedLinks& otherLinks, const TMergeSelection& selection) {
    // The const_cast holds only as long as Merge with apply false skips PostPending and returns
    // before its first Append. Any write to dm added ahead of that return would break it.
    return Merge(const_cast<TDM_QD_20&>(dm), links, other, otherLinks, selection, {}, false);
}

// Compares the whole of other, without a selection, and returns Codes in other's numbering, not
// dm's.
TPresentRows PresentRows(const TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other,
                         const TSavedLinks& otherLinks) {
    const TListPairs pairs = PairRows(other, otherLinks, dm, links, TPairing::Identity);
    TPresentRows present;
    auto collect = [](const TMemTable& table, const TField& code, const std::vector<int>& paired,
                      std::vector<std::int32_t>& codes) {
        std::size_t i = 0;
        table.ForEachStoredRow([&](const TStoredRow& row) {
            if (At(paired, i++) >= 0)
                codes.push_back(row.Integer(code));
        });
    };
    collect(other.SatelliteTable, *other.SatFields().Code, pairs.Satellites, present.Satellites);
    collect(other.TransponderTable, *other.TpFields().Code, pairs.Transponders, present.Transponders);
    collect(other.ChannelTable, *other.ChFields().Code, pairs.Channels, present.Channels);
    return present;
}

// A limit of zero or less is not checked, and a total equal to the limit still fits: with a limit
// of 100, 100 passes and 101 is refused. Satellites are tested first, so when both limits are
// exceeded only that one is reported. Wanted is the full total after the merge, not the excess.
// The result must come in without a refusal, since an earlier one also makes this return false.
bool FitsLimits(int satellites, int records, const TMergeLimits& limits, TMergeResult& result) {
    if (limits.Satellites > 0 && satellites > limits.Satellites) {
        result.Refusal = TMergeResult::TRefusal::Satellites;
        result.Limit = limits.Satellites;
        result.Wanted = satellites;
    } else if (limits.Records > 0 && records > limits.Records) {
        result.Refusal = TMergeResult::TRefusal::Records;
        result.Limit = limits.Records;
        result.Wanted = records;
    }
    return result.Refusal == TMergeResult::TRefusal::None;
}

// Call it only for a refused result: anything other than a satellite refusal gets the wording for
// records.
std::string MergeRefusalText(const TMergeResult& result) {
    const char* text = result.Refusal == TMergeResult::TRefusal::Satellites ? ReportText::MergeTooManySatellites
                                                                            : ReportText::MergeTooManyRecords;
    return FormatText(TranslateText(ReportText::Context, text),
                      {std::to_string(result.Wanted), std::to_string(result.Limit)});
}
