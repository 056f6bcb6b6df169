// Filter expressions of the tables: comparisons of an integer data field with an unsigned decimal
// number, joined by "and". Parsed once when a filter is set; the terms are then tested per row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMemTable;

struct TFilterTerm {
    int Field;          // index of the field in its table
    std::int32_t Value; // a row matches when the field equals this
    int Column;         // the table's kept column of the field's values, set by the table
};

// Blanks only give no terms (every row). Anything else that does not parse is refused with
// EDatabaseError, in the wording of the table component ("Expression expected but nothing found").
std::vector<TFilterTerm> ParseFilterExpression(const TMemTable& table, const std::string& text);
