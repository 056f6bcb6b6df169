// A satellite's transponders brought up to date from a file users have (satellites.xml, a .ini
// transponder file, a DVB scan table): the file's transponders paired with the list's, the pairs
// taking the file's frequency and symbol rate, the rest appended. What will change is worked out
// first (a plan, for the window to show), then applied as one step of the history. Standard
// library only; the readers of the files are in io/TransponderSource.h.
#pragma once

#include "ListMerge.h"

#include <cstdint>
#include <string>
#include <vector>

class TDM_QD_20;

// One transponder as a file gives it, before any rounding.
struct TSourceTransponder {
    std::int64_t FrequencyKHz = 0;
    std::int64_t SymbolRate = 0; // symbols per second
    char Polarisation = 'H';     // 'H', 'V', 'L' or 'R'
    bool DvbS2 = false;          // the FEC and the modulation are not read: the list keeps its own
};

struct TSourceSatellite {
    bool HasPosition = false;
    int Position = 0; // tenths of a degree, negative for West
    std::string Name; // UTF-8
    std::vector<TSourceTransponder> Transponders;
};

// What the list stores: whole MHz and whole kSym/s, halves up.
int RoundedMHz(std::int64_t kHz);
int RoundedKSymbols(std::int64_t symbolsPerSecond);

// The position written in a satellite's name: "19.2E", "19,2°E", "19.2 E", "30W", "Astra 19.2E";
// in tenths, negative for West. False when the name holds none.
bool PositionInName(const std::string& utf8Name, int& tenths);
// "19.2E", "30.0W", "0.0E": how a position is shown beside a name.
std::string PositionText(int tenths);

// The file's satellite for ours: the one at the position written in our name (within 0.1°, the
// closest of those), else the one whose name is closest to ours (the longest stretch of letters
// in common, whatever the case). -1 when sources is empty.
int PickSourceSatellite(const std::vector<TSourceSatellite>& sources, const std::string& utf8Name);

struct TImportOptions {
    bool DvbS2 = false;        // DVB-S2 transponders too; the list has no field for the system
    bool RemoveUnused = false; // the list's transponders the file lacks go when no channel uses them
};

// What an import will do to one satellite's transponders. Frequencies in MHz, symbol rates in
// kSym/s, H_V 0 for H and 1 for V, as the list stores them.
struct TImportPlan {
    enum class TSkip : std::uint8_t { Circular, DvbS2, Repeat, OutOfRange };
    struct TNew {
        int Freq = 0, Symbol = 0, H_V = 0;
    };
    struct TChange {
        std::int32_t Code = 0;
        int Freq = 0, Symbol = 0, H_V = 0; // as the list has it now
        int NewFreq = 0, NewSymbol = 0;    // as the file has it
    };
    struct TListRow {
        std::int32_t Code = 0;
        int Freq = 0, Symbol = 0, H_V = 0;
        int Channels = 0;
    };
    struct TSkipped {
        std::int64_t FrequencyKHz = 0;
        std::int64_t SymbolRate = 0;
        char Polarisation = 'H';
        TSkip Why = TSkip::Repeat;
    };
    std::vector<TNew> Added;        // in the order they will be appended
    std::vector<TChange> Updated;   // frequency or symbol rate changes
    std::vector<TChange> Unchanged; // matched and already the same
    std::vector<TListRow> Kept;     // the list's, missing from the file, staying (Channels: how many use it)
    std::vector<TListRow> Removed;  // the list's, missing from the file, no channel uses them
    std::vector<TSkipped> Skipped;
    bool Changes() const { return !Added.empty() || !Updated.empty() || !Removed.empty(); }
};

// The report of a plan carried out (ReportTexts.h), in the editor's language: the counts, and
// what was skipped by why (empty when nothing was).
std::string ImportReportText(const TImportPlan& plan);
std::string ImportSkippedText(const TImportPlan& plan);

// The plan for the transponders of the satellite with the given Code. Changes nothing.
// - An entry on L or R is skipped (the receiver knows H and V only), a DVB-S2 one unless asked, one
//   whose frequency or symbol rate, rounded, is not 1 to 65535 (the list keeps each in two bytes:
//   taken, it would be cut to another value), and one on the polarisation of an earlier one taken,
//   within 2 MHz of it, as a repeat.
// - A taken entry pairs with a list transponder on its polarisation within 2 MHz; the closest
//   pairs first (of two as close, the earlier entry and the earlier row), each row pairs once.
// - The unpaired entries are appended in order of frequency, H before V at one frequency.
TImportPlan PlanTransponderImport(const TDM_QD_20& dm, std::int32_t satelliteCode, const TSourceSatellite& source,
                                  const TImportOptions& options);
// The same for a satellite still to be added: every entry taken is appended.
TImportPlan PlanNewSatellite(const TSourceSatellite& source, const TImportOptions& options);

// Whether the list still fits limits with the plan carried out (and the file's satellite added
// when newSatellite), as a merge checks its rows; when not, refusal says why (MergeRefusalText).
bool ImportFits(const TDM_QD_20& dm, const TImportPlan& plan, bool newSatellite, const TMergeLimits& limits,
                TMergeResult& refusal);

// The plan carried out as one step of the history named stepText: the pairs take the file's
// frequency and symbol rate (Code, Fec, network name and channels stay), the new ones are appended
// with the defaults of a transponder added by hand, the removed ones go (never one a channel uses,
// whatever the plan says), and N counts as Save will number. Nothing when the plan changes nothing.
void ApplyTransponderImport(TDM_QD_20& dm, std::int32_t satelliteCode, const TImportPlan& plan,
                            const std::string& stepText);

// A new satellite with the defaults of one added by hand, named name (Windows-1251; the field
// keeps what fits), and the plan's new transponders, in one step of the history. Its Code.
std::int32_t AddSourceSatellite(TDM_QD_20& dm, const std::string& name, const TImportPlan& plan,
                                const std::string& stepText);
