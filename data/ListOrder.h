// The order of the whole list: taken from another list (after a re-scan or a factory reset the
// user puts the channels back into the order of a list kept earlier), and the copies a scan made
// found and removed. Operations on the three tables of a data module as a set; each is one step
// of the history. Standard library only.
#pragma once

#include <cstdint>
#include <vector>

class TDM_QD_20;
class TField;
class TMemTable;

// A sort as a title click makes it: the table sorted by its SortFields and SortDescending, and,
// when that moved rows, its N (the field given) counting as Save will number. A sort on N itself
// cannot go on showing the numbers it changes: its order becomes the table's own and the sort
// goes. True when the rows now stand in another order.
bool SortRows(TMemTable& table, const TField& n);

// What taking a reference's order did. Counts are of the list's rows; the codes of the rows
// without a pair are in the list's new order.
struct TReferenceOrder {
    int Satellites = 0, SatellitesMatched = 0;
    int Transponders = 0, TranspondersMatched = 0;
    int Channels = 0, ChannelsMatched = 0;
    std::vector<std::int32_t> UnmatchedSatellites, UnmatchedTransponders, UnmatchedChannels;
    bool Changed = false; // a table's order changed: the history has a step
};

// The rows of dm take the order of their pairs in reference (read in its tables' order); rows
// without a pair follow them in their present order. Pairs are found, first to first where one
// identity occurs more than once:
// - satellites by sat_name, whatever the case and the blanks around it; the rest by position;
// - transponders by their satellite's pair, H_V and Freq within 2 MHz, the nearest first (of two
//   as near, the first in the reference);
// - channels by their transponder's pair and s_Id; the rest by prog_name, whatever the case,
//   among the channels of the same kind (ChTyp).
// Nothing but the order changes, and N, which then counts as Save will number. A table whose
// order changes loses its sort; a list whose order is the reference's already is left alone,
// with no step.
// links: what Save makes of each list's links (image/SavedList.h: SavedLinksOf), so that rows pair
// as the lists are written: a transponder whose satellite is missing stands on the satellite Save
// writes it on. A list applied to itself is then left as it is.
struct TSavedLinks {
    std::vector<int> TransponderSatellite; // by transponder row: the place of its satellite, -1 for none
    std::vector<int> ChannelTransponder;   // by channel row: the place of its transponder, -1 for none
    std::vector<int> ChannelKind;          // by channel row: ChTyp as the loader works it out
};
TReferenceOrder ApplyReferenceOrder(TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& reference,
                                    const TSavedLinks& referenceLinks);

// How rows of two lists pair. Order: as ApplyReferenceOrder pairs them, with its fallbacks (a
// renamed satellite by its place, a channel without a pair by its name). Identity: who a row is,
// and nothing else: a satellite by its name, a transponder by its satellite's pair, H_V and Freq
// within 2 MHz (the nearest first), a channel by its transponder's pair and s_Id.
enum class TPairing { Order, Identity };

// For each row of list, by its place in its table's order: the place of its pair in reference,
// or -1. Rows pair first to first where one identity occurs more than once, and a row whose
// satellite or transponder Save does not write (links: -1) pairs with none.
struct TListPairs {
    std::vector<int> Satellites, Transponders, Channels;
};
TListPairs PairRows(const TDM_QD_20& list, const TSavedLinks& links, const TDM_QD_20& reference,
                    const TSavedLinks& referenceLinks, TPairing pairing);

// The rows that repeat an earlier one in their table's order. A channel repeats one of the same
// transponder (the same satellite, Freq and H_V, whatever the row) and the same s_Id; a
// transponder repeats one of the same satellite, Freq, H_V and Symbol.
struct TDuplicates {
    std::vector<std::int32_t> Channels;     // codes, in the table's order
    std::vector<std::int32_t> Transponders; // codes, in the table's order
    std::vector<std::int32_t> Firsts;       // for each of Transponders, the code of the one it repeats
    bool Empty() const { return Channels.empty() && Transponders.empty(); }
};
TDuplicates FindDuplicates(const TDM_QD_20& dm);

// Keeps the first of each: the channels of a repeated transponder move to the first one (the
// repeated channels among them go with the others), then the repeated channels and transponders
// are deleted, and N counts as Save will number. One step of the history.
void RemoveDuplicates(TDM_QD_20& dm, const TDuplicates& duplicates);
