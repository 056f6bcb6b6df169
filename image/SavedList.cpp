/*
 * Works out the numbers Save gives rows and references, and what the loader then derives from
 * them. TSavedList takes rows in image order and turns each reference into a place. It hands the
 * stored form to TLoadedLinks, which follows the loader record by record and gathers the used
 * marks. The free functions build such lists from whole data modules for ordering and merging, and
 * two more read and write the record count in an image header.
 */
#include "SavedList.h"

#include "Dmform.h"
#include "ImageFormat.h"

using namespace ImageFormat;

// The field is told by its name and its table's name. A field without a table, or a lookup or
// calculated one, is No whatever it is called.
TWorkedOut WorkedOutField(const TField& field) {
    const TMemTable* table = field.DataSet();
    if (!table || field.FieldKind() != fkData)
        return TWorkedOut::No;
    const std::string& name = field.FieldName();
    // Tested before the table, so N counts as the place in every table.
    if (name == "N")
        return TWorkedOut::Position;
    if (table->Name() == "ChannelTable")
        return name == "SatIndex" ? TWorkedOut::ChannelSatellite
               : name == "ChTyp"  ? TWorkedOut::ChannelKind
                                  : TWorkedOut::No;
    return name == "Used" ? TWorkedOut::Used : TWorkedOut::No;
}

// One byte is kept per transponder, so 261 becomes 5. That bound is what lets AddChannel index the
// 256 entries of FUsedSatellites without a check.
void TLoadedLinks::AddTransponder(int satelliteNumber) {
    FTransponderSatellite.push_back(static_cast<std::uint8_t>(satelliteNumber));
}

TLoadedLinks::TChannel TLoadedLinks::AddChannel(int transponderNumber, int videoPid) {
    TChannel channel;
    const auto transponder = static_cast<std::size_t>(transponderNumber);
    // Only a transponder record read before the channel gives it a satellite.
    if (transponderNumber >= 0 && transponder < FTransponderSatellite.size())
        channel.Satellite = FTransponderSatellite[transponder];
    channel.Kind = videoPid > 0 ? 1 : 0;
    // A channel whose transponder was not read before it still marks a satellite, number 0,
    // because Satellite keeps its default.
    FUsedSatellites[static_cast<std::size_t>(channel.Satellite)] = 1;
    if (transponderNumber >= 0) {
        // The number may lie past the transponder records read, so the marks grow to fit: number 7
        // on an empty vector makes 8 entries. TransponderUsed answers false for a number past the
        // end.
        if (FUsedTransponders.size() <= transponder)
            FUsedTransponders.resize(transponder + 1, 0);
        FUsedTransponders[transponder] = 1;
    }
    return channel;
}

bool TLoadedLinks::SatelliteUsed(int satelliteNumber) const {
    return satelliteNumber >= 0 && static_cast<std::size_t>(satelliteNumber) < FUsedSatellites.size() &&
           FUsedSatellites[static_cast<std::size_t>(satelliteNumber)] != 0;
}

bool TLoadedLinks::TransponderUsed(int transponderNumber) const {
    return transponderNumber >= 0 && static_cast<std::size_t>(transponderNumber) < FUsedTransponders.size() &&
           FUsedTransponders[static_cast<std::size_t>(transponderNumber)] != 0;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A reference as Save writes it: the place of the row named, place 0 when no row has the Code,
// cut to the bytes of its record field.
template <class TEntry> int WrittenReference(const TCodePositions& rows, int code, const TEntry& field) {
    // Only rows already added are found here. A satellite added after its transponder would leave
    // that transponder pointing at place 0.
    const int position = rows.PositionOf(code);
    return StoredValue(field.Coding, position < 0 ? 0 : position);
}

template <class TVisit> void ForEachRow(const TMemTable& table, TSavedList::TRows rows, TVisit visit) {
    if (rows == TSavedList::TRows::EveryRow)
        table.ForEachStoredRow(visit);
    else
        table.ForEachViewRow(visit);
}

} // namespace

// The three walks must keep this order: AddTransponder looks its satellite up in FSatellites, and
// AddChannel its transponder in FTransponders.
TSavedList::TSavedList(const TDM_QD_20& dm, TRows rows) {
    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    ForEachRow(dm.SatelliteTable, rows, [&](const TStoredRow& row) { AddSatellite(row.Integer(*s.Code)); });
    ForEachRow(dm.TransponderTable, rows,
               [&](const TStoredRow& row) { AddTransponder(row.Integer(*t.Code), row.Integer(*t.SatIndex)); });
    ForEachRow(dm.ChannelTable, rows, [&](const TStoredRow& row) {
        AddChannel(row.Integer(*c.Code), row.Integer(*c.tpIdx), row.Integer(*c.V_Pid));
    });
}

int TSavedList::AddSatellite(int code) {
    FSatellites.Add(code);
    return SatelliteNumber(FSatellites.Count() - 1);
}

int TSavedList::AddTransponder(int code, int satIndex) {
    static const TTransponderRecordField& field = RecordField(TransponderFields, "SatIndex");
    FTransponders.Add(code);
    const int satellite = WrittenReference(FSatellites, satIndex, field);
    // Pushed once for each Code added, so one index names the same transponder in FTransponders,
    // in FTransponderSatellite and in FLoaded.
    FTransponderSatellite.push_back(satellite);
    FLoaded.AddTransponder(satellite);
    return satellite;
}

TSavedList::TChannel TSavedList::AddChannel(int code, int tpIdx, int videoPid) {
    static const TChannelRecordField& transponderField = RecordField(ChannelFields, "tpIdx");
    static const TChannelRecordField& videoPidField = RecordField(ChannelFields, "V_Pid");
    TChannel channel;
    channel.Transponder = WrittenReference(FTransponders, tpIdx, transponderField);
    // The loader sees only what the record holds, so the video PID goes in as stored. Should its
    // coding cut a value to 0, Kind is 0 although the row's own PID was not.
    const TLoadedLinks::TChannel loaded =
        FLoaded.AddChannel(channel.Transponder, StoredValue(videoPidField.Coding, videoPid));
    channel.Satellite = loaded.Satellite;
    channel.Kind = loaded.Kind;
    // FLoaded has taken the channel by now, so the used marks are complete even when channels are
    // not kept. ChannelCount then stays 0.
    if (FKeepChannels) {
        FChannelCodes.push_back(code);
        FChannels.push_back(channel);
    }
    return channel;
}

int TSavedList::SatelliteNumber(int position) const {
    static const TSatelliteRecordField& field = RecordField(SatelliteFields, "Code");
    return StoredValue(field.Coding, position);
}

// With satellite Codes 12 and 40, number 1 gives 40. In an empty table the number 0 stays 0, which
// AcceptsSatelliteReference takes back.
int TSavedList::SatelliteCodeOf(int number) const {
    return number >= 0 && number < FSatellites.Count() ? FSatellites.CodeAt(number) : number;
}

int TSavedList::TransponderCodeOf(int number) const {
    return number >= 0 && number < FTransponders.Count() ? FTransponders.CodeAt(number) : number;
}

// With Codes 3 and 8 in the table, 0 is refused like any other Code that no row has. With no
// satellites at all, 0 is taken and 5 is not.
bool TSavedList::AcceptsSatelliteReference(int code) const {
    return SatellitePosition(code) >= 0 || (SatelliteCount() == 0 && code == 0);
}

bool TSavedList::AcceptsTransponderReference(int code) const {
    return TransponderPosition(code) >= 0 || (TransponderCount() == 0 && code == 0);
}

// ---------------------------------------------------------------------------------------------

TSavedLinks SavedLinksOf(const TDM_QD_20& dm) {
    // Built from every row, so a filter set on a table does not change how its rows pair.
    const TSavedList saved(dm);
    TSavedLinks links;
    links.TransponderSatellite.reserve(static_cast<std::size_t>(saved.TransponderCount()));
    // SatelliteAt turns a written number into a place. When there are no satellites the number
    // written is 0, yet the link becomes -1 and not a place that does not exist.
    // ChannelTransponder below does the same for channels.
    for (int i = 0; i < saved.TransponderCount(); ++i)
        links.TransponderSatellite.push_back(saved.SatelliteAt(saved.TransponderSatellite(i)));
    links.ChannelTransponder.reserve(static_cast<std::size_t>(saved.ChannelCount()));
    links.ChannelKind.reserve(static_cast<std::size_t>(saved.ChannelCount()));
    for (int i = 0; i < saved.ChannelCount(); ++i) {
        links.ChannelTransponder.push_back(saved.ChannelTransponder(i));
        links.ChannelKind.push_back(saved.Channel(i).Kind);
    }
    return links;
}

TReferenceOrder ApplyReferenceOrder(TDM_QD_20& dm, const TDM_QD_20& reference) {
    // Both sets of links are worked out before the call begins, so they describe dm's rows at the
    // places they held before any of them moves.
    return ApplyReferenceOrder(dm, SavedLinksOf(dm), reference, SavedLinksOf(reference));
}

TMergeLimits ImageLimits() {
    TMergeLimits limits;
    limits.Satellites = static_cast<int>(MaxSatelliteCount);
    limits.Records = static_cast<int>(MaxRecordCount);
    return limits;
}

TMergeResult MergeList(TDM_QD_20& dm, const TDM_QD_20& other, const TMergeSelection& selection) {
    return MergeRows(dm, SavedLinksOf(dm), other, SavedLinksOf(other), selection, ImageLimits());
}

TPresentRows PresentRows(const TDM_QD_20& dm, const TDM_QD_20& other) {
    return PresentRows(dm, SavedLinksOf(dm), other, SavedLinksOf(other));
}

// ---------------------------------------------------------------------------------------------

int ImageRecordCount(const std::uint8_t* header) {
    // The high byte comes first: 0x01 0x2C is 1 * 256 + 44 = 300 records.
    return header[HeaderCountOffset] * 256 + header[HeaderCountOffset + 1];
}

void WriteImageHeader(std::uint8_t* header, int records) {
    header[0] = HeaderTag;
    header[HeaderVersionOffset] = HeaderVersion;
    // Only the low 16 bits of the count are kept: 70000 would be written as 4464. Callers keep
    // records within that range.
    header[HeaderCountOffset] = static_cast<std::uint8_t>((records >> 8) & 0xFF);
    header[HeaderCountOffset + 1] = static_cast<std::uint8_t>(records & 0xFF);
    // The sum comes last because it is taken over the header bytes before it, so the tag, version
    // and count must already be in place.
    header[HeaderSumOffset] = ByteSum(header, HeaderSumOffset);
}
