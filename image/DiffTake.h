#pragma once
// Lines of a comparison (ListDiff.h) taken into the open list from the other one: a row the other
// list has and ours lacks is added with what it needs, a row only ours has is deleted with what
// depends on it, as the delete commands do, and a changed field takes the other's value. A moved
// line is left alone: the order is the list's own ("Упорядочить по образцу..." takes another's).

#include "ListDiff.h"
#include "ListMerge.h"

#include <vector>

class TDM_QD_20;

struct TTakenDifferences {
    TMergeResult Added; // the rows added; Refusal set: nothing at all was taken
    int Removed = 0;    // rows deleted, those that depended on them included
    int Changed = 0;    // fields that took the other's value
    int Left = 0;       // lines not taken: moves, and rows no longer in either list
    bool Any() const { return Added.Added() || Removed + Changed > 0; }
};

// Takes entries of CompareLists(ListAsWritten(dm), ListAsWritten(other)) into dm: one step of the
// history for all of them, none when nothing changed. Refused before any change, as MergeList is,
// when the rows added would pass what an image holds.
TTakenDifferences TakeDifferences(TDM_QD_20& dm, const TDM_QD_20& other, const std::vector<TDiffEntry>& entries);
