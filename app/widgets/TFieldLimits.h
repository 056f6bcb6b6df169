// What a cell may hold: exactly what the receiver image stores for its field. A value the image
// cannot hold would be cut when the list is saved, so the editors never take one.
#pragma once

#include <climits>

class TField;

struct TFieldLimits {
    int Min = INT_MIN;
    int Max = INT_MAX;
    int MaxLength = 0; // characters of a text; 0: no limit

    // From the record layout for a field the image stores as itself; fields it does not store
    // (N, references, lookups) keep the table's own limits.
    static TFieldLimits Of(const TField& field);
    bool Accepts(int value) const { return value >= Min && value <= Max; }
};
