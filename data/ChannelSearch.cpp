/*
 * Tests channel rows against a typed text. The constructor does once what depends on the text
 * alone: it tries it as a number, converts it to the names' code page and folds its case. Matches
 * compares one row with these results, and FindInView fetches rows in either direction until
 * Matches accepts one.
 */
#include "ChannelSearch.h"

#include "Cp1251.h"
#include "MemTable.h"

#include <algorithm>
#include <climits>

namespace {

std::string Folded(std::string text) {
    for (char& c : text)
        c = Cp1251Lower(c);
    return text;
}

// Decimal digits alone, within int; a sign, a blank or any other character makes it a name.
bool ParseNumber(const std::string& text, int& number) {
    if (text.empty())
        return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // The limit is checked after every digit, so the long long cannot overflow: 2147483647 is
        // taken, 2147483648 is refused.
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return false;
    }
    number = static_cast<int>(value);
    return true;
}

} // namespace

// The fields are kept by reference and must outlive the search.
TChannelSearch::TChannelSearch(const std::string& utf8Text, const TChannelFields& fields) : FFields(fields) {
    FIsNumber = ParseNumber(utf8Text, FNumber);
    const std::string cp1251 = Utf8ToCp1251(utf8Text);
    // A character the code page lacks came back as the replacement: no name holds the text.
    FNameCanMatch = Cp1251ToUtf8(cp1251) == utf8Text;
    FFolded = Folded(cp1251);
}

// A number found in no field still goes on to the name, so 24 finds "News 24".
bool TChannelSearch::Matches(const TRecordValues& row) const {
    if (FIsNumber) {
        for (const TField* field : {FFields.s_Id, FFields.V_Pid, FFields.Pcr_Pid, FFields.A_Pid}) {
            if (!row.IsNull(field->Index()) && row.Integer(field->Index()) == FNumber)
                return true;
        }
    }
    if (!FNameCanMatch)
        return false;
    const std::string name = row.Text(FFields.prog_name->Index());
    const auto found = std::search(name.begin(), name.end(), FFolded.begin(), FFolded.end(),
                                   [](char a, char b) { return Cp1251Lower(a) == b; });
    // An empty text is found at begin(), which equals end() for an empty name, hence the second
    // test.
    return found != name.end() || FFolded.empty();
}

int TChannelSearch::FindInView(TMemTable& table, int from, int to, bool forward) const {
    const int last = table.ViewCount() - 1;
    if (forward) {
        for (int row = std::max(from, 0); row <= std::min(to, last); ++row) {
            if (Matches(table.FetchRow(row)))
                return row;
        }
    } else {
        for (int row = std::min(from, last); row >= std::max(to, 0); --row) {
            if (Matches(table.FetchRow(row)))
                return row;
        }
    }
    return -1;
}
