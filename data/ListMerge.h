// Rows of another list taken into ours: satellites, transponders and channels a friend's list or
// an old backup has and ours lacks. Rows are who they are by the identity the reference order
// uses (ListOrder.h, TPairing::Identity), so what ours has already is never added twice and a
// list merged with itself stays as it was. Standard library only.
#pragma once

#include "ListOrder.h"
#include "Translate.h"

#include <cstdint>
#include <string>
#include <vector>

class TDM_QD_20;

// The names of the history's steps (context "UndoStep"): rows added from another list, and lines
// of a comparison taken.
namespace MergeTexts {
constexpr const char* StepContext = "UndoStep";
constexpr const char* MergeStep = QT_TRANSLATE_NOOP("UndoStep", "добавление из другого списка");
constexpr const char* TakeStep = QT_TRANSLATE_NOOP("UndoStep", "изменения из другого списка");
} // namespace MergeTexts

// What to take from the other list: every row, or the rows named by their Codes there. A
// satellite brings its transponders and their channels; a transponder its channels and, where
// ours lacks it, its satellite; a channel its transponder and satellite where ours lacks them.
struct TMergeSelection {
    bool Everything = false;
    std::vector<std::int32_t> Satellites, Transponders, Channels;
};

// What the list may hold after the merge; 0 for no limit.
struct TMergeLimits {
    int Satellites = 0;
    int Records = 0; // satellites, transponders and channels together
};

struct TMergeResult {
    enum class TRefusal { None, Satellites, Records };
    TRefusal Refusal = TRefusal::None;                  // nothing was changed when set
    int Limit = 0, Wanted = 0;                          // refused: the limit and the count the list would have had
    int Satellites = 0, Transponders = 0, Channels = 0; // rows added
    int Present = 0;                                    // rows taken along that ours had already, so not added
    // Our Codes of the rows added, in our tables' order.
    std::vector<std::int32_t> AddedSatellites, AddedTransponders, AddedChannels;
    bool Added() const { return Satellites + Transponders + Channels > 0; }
};

// Whether a list of that many satellites and records (satellites, transponders and channels
// together) fits limits; when it does not, result's Refusal, Limit and Wanted say why.
bool FitsLimits(int satellites, int records, const TMergeLimits& limits, TMergeResult& result);
// A refusal in the editor's language (ReportTexts.h): the count the list would have had, the limit.
std::string MergeRefusalText(const TMergeResult& result);

// Adds to dm what other has of the selection and dm lacks: at the end of dm's tables' natural
// order, in other's order, with dm's new Codes and the N those places give; every stored field as
// other has it (a satellite's LNB and DiSEqC settings too), the links to dm's own rows where dm
// has them. Nothing of dm changes. One step of the history, none when nothing is added; refused
// before any change when the list would pass limits. links, otherLinks: what Save makes of each
// list's links (image/SavedList.h: SavedLinksOf). Rows of other that hang on no row Save writes (a
// transponder without its satellite, a channel without its transponder) have nowhere to go in
// dm and are not taken.
TMergeResult MergeRows(TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other, const TSavedLinks& otherLinks,
                       const TMergeSelection& selection, const TMergeLimits& limits = {});

// What MergeRows would add and find present, without a change and without limits: the counts only.
TMergeResult PlanMerge(const TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other,
                       const TSavedLinks& otherLinks, const TMergeSelection& selection);

// Codes of other's rows that dm has already, by the same identity: what a merge would not add.
struct TPresentRows {
    std::vector<std::int32_t> Satellites, Transponders, Channels;
};
TPresentRows PresentRows(const TDM_QD_20& dm, const TSavedLinks& links, const TDM_QD_20& other,
                         const TSavedLinks& otherLinks);
