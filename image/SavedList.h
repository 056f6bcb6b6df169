#pragma once
// The list as Save writes it and the loader reads it back. Save numbers every row by its place in
// its table: a satellite's number is its position, a transponder's number its position among the
// transponders, and every row's N is NOfPosition of its place (TableFields.h, where the table's
// NumberRows reaches it too). A reference is written as the place of the row it names, or as
// place 0 when no row has that Code. The loader then works out what no record holds: a channel's
// satellite and kind, and which satellites and transponders are used. The writer, the loader, the
// comparison, the CSV files, the PDF and the upload all take these from here, so a file, its
// comparison, its spreadsheet and its paper cannot disagree.

#include "CodeIndex.h"
#include "ListMerge.h"
#include "ListOrder.h"
#include "TableFields.h"

#include <cstdint>
#include <vector>

class TDM_QD_20;
class TField;

// The fields Save and the loader work out themselves, whatever a row held: N (the row's place),
// a channel's SatIndex (its transponder's satellite) and ChTyp (from its video PID), and the used
// marks of satellites and transponders. No is every other field.
enum class TWorkedOut { No, Position, ChannelSatellite, ChannelKind, Used };
TWorkedOut WorkedOutField(const TField& field);

// What the loader works out from the records it reads, in the order it reads them: a channel's
// satellite is the satellite of the transponder record of its number read before it (0 when
// there was none), its kind follows its video PID, and a satellite or transponder is used when a
// channel names it.
class TLoadedLinks {
public:
    struct TChannel {
        int Satellite = 0; // SatIndex: a satellite number
        int Kind = 0;      // ChTyp: 1 TV, 0 radio
    };

    // The next transponder record, with the satellite number it holds.
    void AddTransponder(int satelliteNumber);
    // The next channel record, with its transponder number and video PID as stored.
    TChannel AddChannel(int transponderNumber, int videoPid);

    bool SatelliteUsed(int satelliteNumber) const;
    bool TransponderUsed(int transponderNumber) const;

private:
    std::vector<std::uint8_t> FTransponderSatellite; // by transponder number
    std::vector<std::uint8_t> FUsedSatellites = std::vector<std::uint8_t>(0x100, 0);
    std::vector<std::uint8_t> FUsedTransponders;
};

// The three tables as Save writes them. Rows come satellites first, then transponders, then
// channels, each table in the order Save writes it; every satellite must be in before the first
// transponder and every transponder before the first channel, as in an image.
class TSavedList {
public:
    enum class TRows {
        EveryRow,   // whatever the filters: what Save writes once it has cleared them
        CurrentView // the rows each table's filter shows: the writer's own walk
    };
    struct TChannel {
        int Transponder = 0; // the transponder number written
        int Satellite = 0;   // SatIndex as the loader works it out: a satellite number
        int Kind = 0;        // ChTyp as the loader works it out
    };

    TSavedList() = default;
    // Reads the tables in the order each shows, without moving a cursor or touching a row.
    explicit TSavedList(const TDM_QD_20& dm, TRows rows = TRows::EveryRow);

    // Adding rows by hand, for readers of lists that are not in a data module yet (a CSV folder).
    // Each returns what Save writes of the row: the satellite's number; the number of the
    // transponder's satellite; the channel's transponder number and what the loader works out.
    int AddSatellite(int code);
    int AddTransponder(int code, int satIndex);
    TChannel AddChannel(int code, int tpIdx, int videoPid);
    // Off: AddChannel answers but keeps nothing of the channel (Channel() and ChannelCode() are
    // then not asked), for a reader that checks each channel as it comes.
    void KeepChannels(bool keep) { FKeepChannels = keep; }

    int SatelliteCount() const { return FSatellites.Count(); }
    int TransponderCount() const { return FTransponders.Count(); }
    int ChannelCount() const { return static_cast<int>(FChannelCodes.size()); }

    int SatelliteCode(int position) const { return FSatellites.CodeAt(position); }
    int TransponderCode(int position) const { return FTransponders.CodeAt(position); }
    int ChannelCode(int position) const { return FChannelCodes[static_cast<std::size_t>(position)]; }
    int SatellitePosition(int code) const { return FSatellites.PositionOf(code); }
    int TransponderPosition(int code) const { return FTransponders.PositionOf(code); }

    // The numbers written: a satellite's own, a transponder's satellite, a channel's transponder.
    int SatelliteNumber(int position) const;
    int TransponderSatellite(int position) const { return FTransponderSatellite[static_cast<std::size_t>(position)]; }
    const TChannel& Channel(int position) const { return FChannels[static_cast<std::size_t>(position)]; }
    bool SatelliteUsed(int position) const { return FLoaded.SatelliteUsed(SatelliteNumber(position)); }
    bool TransponderUsed(int position) const { return FLoaded.TransponderUsed(position); }

    // Back to the Codes of this list: the Code of the row a written number lands on. Only where
    // the table has no row at all does a number land on none; it then stays the number.
    int SatelliteCodeOf(int number) const;
    int TransponderCodeOf(int number) const;
    // The place of the row a written number lands on as the loader reads it, -1 for none: a
    // satellite number or a transponder number past the rows of its table names no row.
    int SatelliteAt(int number) const { return number >= 0 && number < SatelliteCount() ? number : -1; }
    int TransponderAt(int number) const { return number >= 0 && number < TransponderCount() ? number : -1; }
    // A channel's transponder and satellite as the loaded list has them: places, -1 for none.
    int ChannelTransponder(int position) const { return TransponderAt(Channel(position).Transponder); }
    int ChannelSatellite(int position) const { return SatelliteAt(Channel(position).Satellite); }

    // Whether a reference read from outside (a CSV file) is taken: it names a row of the table
    // before, or is 0 when that table has none, which is where Save points a missing reference.
    bool AcceptsSatelliteReference(int code) const;
    bool AcceptsTransponderReference(int code) const;

private:
    TCodePositions FSatellites, FTransponders;
    std::vector<int> FTransponderSatellite;
    std::vector<int> FChannelCodes;
    std::vector<TChannel> FChannels;
    TLoadedLinks FLoaded;
    bool FKeepChannels = true;
};

// What Save makes of the links of dm's rows, for pairing them with another list's (ListOrder.h).
TSavedLinks SavedLinksOf(const TDM_QD_20& dm);

// The rows of dm take the order of their pairs in reference, both lists taken as Save writes them
// (ListOrder.h says how rows pair): `apply-order L L` leaves L as `resave L` writes it.
TReferenceOrder ApplyReferenceOrder(TDM_QD_20& dm, const TDM_QD_20& reference);

// What other has of the selection and dm lacks, added to dm (ListMerge.h), both lists taken as
// Save writes them; refused before any change when the list would pass what an image holds
// (ImageFormat::MaxSatelliteCount satellites, MaxRecordCount records).
TMergeResult MergeList(TDM_QD_20& dm, const TDM_QD_20& other, const TMergeSelection& selection);
TMergeLimits ImageLimits();
// The Codes of other's rows that dm has already.
TPresentRows PresentRows(const TDM_QD_20& dm, const TDM_QD_20& other);

// The record count of an image: what its header announces (header: the image's first
// ImageFormat::HeaderSize bytes), and the header Save writes for that many records.
int ImageRecordCount(const std::uint8_t* header);
void WriteImageHeader(std::uint8_t* header, int records);
