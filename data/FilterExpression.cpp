/*
 * Reads a filter text in one pass from left to right, one "field = number" term per turn of the
 * loop, with a single cursor that the small lambdas share. Each name is looked up in the table as
 * soon as it is read, so a term carries the field's index rather than its name. The first mistake
 * throws EDatabaseError, so the caller gets the complete list of terms or none.
 */
#include "FilterExpression.h"

#include "MemTable.h"
#include "MemTableRows.h"

#include <cctype>
#include <climits>

std::vector<TFilterTerm> ParseFilterExpression(const TMemTable& table, const std::string& text) {
    std::vector<TFilterTerm> terms;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // Looks ahead without moving the cursor: a whole word is quoted, otherwise a single character,
    // so at "abc = 1" it gives 'abc' and at "= 1" it gives '='.
    auto found = [&]() -> std::string {
        if (i >= n)
            return "nothing";
        std::size_t j = i;
        if (isWordChar(text[j])) {
            while (j < n && isWordChar(text[j]))
                ++j;
        } else {
            ++j;
        }
        return "'" + text.substr(i, j - i) + "'";
    };
    skipBlanks();
    if (i == n)
        return terms; // blanks only: every row
    for (;;) {
        skipBlanks();
        if (i >= n || !(std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            throw EDatabaseError("Field name expected but " + found() + " found");
        const std::size_t nameStart = i;
        while (i < n && isWordChar(text[i]))
            ++i;
        const std::string name = text.substr(nameStart, i - nameStart);
        const TField* field = table.FindField(name);
        if (!field)
            throw EDatabaseError(table.Name() + ": Field '" + name + "' not found");
        if (field->FieldKind() != fkData || field->DataType() == ftString)
            throw EDatabaseError("Field '" + name + "' cannot be used in a filter");
        skipBlanks();
        if (i >= n || text[i] != '=')
            throw EDatabaseError("'=' expected but " + found() + " found");
        ++i;
        skipBlanks();
        if (i >= n || !std::isdigit(static_cast<unsigned char>(text[i])))
            throw EDatabaseError("Expression expected but " + found() + " found");
        long long value = 0;
        // The range is tested after each digit, so value cannot overflow however long the number
        // is: 2147483648 is refused at its tenth digit.
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = value * 10 + (text[i] - '0');
            if (value > INT_MAX)
                throw EDatabaseError("Number out of range in filter expression");
            ++i;
        }
        if (i < n && isWordChar(text[i]))
            throw EDatabaseError("Operator expected but " + found() + " found");
        terms.push_back({field->Index(), static_cast<std::int32_t>(value), -1});
        skipBlanks();
        if (i == n)
            break;
        const std::size_t wordStart = i;
        while (i < n && isWordChar(text[i]))
            ++i;
        if (!MemTableDetail::SameText(text.substr(wordStart, i - wordStart), "and")) {
            // The cursor goes back to the start of the word so that the message quotes all of it.
            i = wordStart;
            throw EDatabaseError("'and' expected but " + found() + " found");
        }
        if (i < n && !std::isspace(static_cast<unsigned char>(text[i])))
            throw EDatabaseError("Blank expected after 'and' but " + found() + " found");
    }
    return terms;
}
