// What the find bar looks for among the channels, apart from the window that asks: the grids,
// qdstool and the tests all match a channel by the same rule. Standard library only.
#pragma once

#include "TableFields.h"

#include <string>

class TMemTable;
class TRecordValues;

// A text matches a channel whose name holds it anywhere, whatever the case of its Latin and
// Cyrillic letters; a text of decimal digits alone also matches a channel with that number as its
// SID or as any of its PIDs. The text comes as typed (UTF-8, trimmed); a character the names'
// code page lacks can be in no name.
class TChannelSearch {
public:
    TChannelSearch(const std::string& utf8Text, const TChannelFields& fields);

    bool Matches(const TRecordValues& row) const;
    // The first row of the table's view that matches, going from `from` to `to` forward (from up)
    // or backward (from down); -1 when none does. Positions outside the view are not looked at.
    int FindInView(TMemTable& table, int from, int to, bool forward) const;

    bool IsNumber() const { return FIsNumber; }

private:
    const TChannelFields& FFields;
    std::string FFolded; // the text in the names' code page, in lower case
    bool FNameCanMatch = true;
    bool FIsNumber = false;
    int FNumber = 0;
};
