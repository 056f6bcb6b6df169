#pragma once
// Two channel lists compared as Save writes them (SavedList.h). Rows are matched by who they are,
// not by where they stand: a satellite by its name, then by its settings, then by its number
// among the satellites still unmatched; a transponder by its satellite's match, its frequency and
// polarisation; a channel by its transponder's match, its service id and its name, then by the
// first two alone. Rows of one identity that occur more than once are matched first to first.
//
// A differs from B by rows added (in B only), removed (in A only), moved (their place among the
// matched rows changed) and changed (a stored field differs). A row's N is its place in its table,
// as Save numbers it. A transponder or channel that came or went together with its satellite or
// transponder is counted on that row's line, not listed: a satellite removed with 40 channels is
// one line, not 41.

#include <functional>
#include <string>
#include <vector>

class TDM_QD_20;

enum class TDiffTable { Satellites, Transponders, Channels };
enum class TDiffKind { Added, Removed, Moved, Changed };
enum class TDiffValue { Number, YesNo, Name }; // what a changed field's values are

// One table of a list: its rows in the order the image holds them.
struct TListTable {
    int FieldCount = 0;             // stored fields per row, in record order
    std::vector<int> Codes;         // each row's Code in its data module's table
    std::vector<int> Refs;          // satellites: the number; transponders: their satellite's number;
                                    // channels: their transponder's index in this list, -1 for none
    std::vector<int> Values;        // FieldCount per row; a name field holds 0 here
    std::vector<std::string> Names; // the row's name field (Windows-1251): sat_name, network_name, prog_name

    int RowCount() const { return static_cast<int>(Codes.size()); }
    int Value(int row, int field) const { return Values[static_cast<std::size_t>(row * FieldCount + field)]; }
};

// A list as its image holds it.
struct TListImage {
    TListTable Satellites, Transponders, Channels;
};

// A list as Save would write it and the loader read it back: every row whatever the filters, in
// the tables' order; satellites numbered by position, references to positions (a reference to a
// missing row as 0), numbers cut to their bytes and names to their windows. Reads the tables
// without moving a cursor or touching a row. A list loaded from a file reads as the file's own
// resave, so a file and its resave compare as the same.
TListImage ListAsWritten(const TDM_QD_20& dm);

struct TDiffEntry {
    TDiffTable Table = TDiffTable::Satellites;
    TDiffKind Kind = TDiffKind::Changed;
    // The row as its line names it, from B for a row B has and from A for a removed one (UTF-8).
    std::string Name;                       // sat_name, the transponder's Name ("11766,V,27500"), prog_name
    int Number = 0;                         // satellites: the satellite number
    int ServiceId = 0;                      // channels: s_Id
    bool OnTransponder = true;              // channels: false for a channel the list gives no transponder
    std::string Transponder;                // channels: their transponder's Name
    std::string Satellite;                  // transponders and channels: their satellite's name
    int SatelliteNumber = -1;               // ... or its number, where the list has no satellite of it
    std::string Field;                      // Changed: the field; Moved: "N"
    std::string Old, New;                   // Changed, Moved: the value in A and in B
    TDiffValue Values = TDiffValue::Number; // Changed: YesNo holds the words for yes and no
    // Added, Removed: the transponders and channels that came or went with the row.
    int Transponders = 0, Channels = 0;
    // The row's Code in A's and in B's data module, and its index in each list; -1 on the side
    // that lacks the row.
    int CodeA = -1, CodeB = -1;
    int IndexA = -1, IndexB = -1;
};

// Every difference, satellites first, then transponders, then channels; within a table in B's
// row order, a removed row after the row it followed in A. Empty when the lists are the same.
std::vector<TDiffEntry> CompareLists(const TListImage& a, const TListImage& b);

// Turns a text of ListDiffTexts.h (UTF-8, Russian) into the words to show; none: as it is.
using TDiffTranslate = std::function<std::string(const char* text)>;

// The entry's line, without a line end: "Спутник 1 «Hotbird 13E»: lnb_low: 9750 → 9751".
std::string DiffLine(const TDiffEntry& entry, const TDiffTranslate& translate = nullptr);
// The entries' lines, each ending in a newline.
std::string DiffText(const std::vector<TDiffEntry>& entries, const TDiffTranslate& translate = nullptr);
