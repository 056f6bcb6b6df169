// TDM_QD_20::WriteImage: the three tables into a receiver image, renumbered in the order shown.

#include "Dmform.h"
#include "ImageError.h"
#include "ImageFormat.h"
#include "MemoryStream.h"
#include "ReceiverText.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace ImageFormat;

const char* const TooManySatellitesText = "The receiver holds at most 256 satellites; this list has %d. "
                                          "Delete satellites before saving.";
const char* const TooManyRecordsText = "An image holds at most 65535 satellites, transponders and channels in all; "
                                       "this list has %d. Delete rows before saving.";

std::string Format(const char* pattern, int value) {
    std::string text = pattern;
    const std::size_t at = text.find("%d");
    return text.replace(at, 2, std::to_string(value));
}

void PutByte(std::uint8_t* record, int offset, int value) {
    record[offset] = static_cast<std::uint8_t>(value & 0xFF);
}
void PutWord(std::uint8_t* record, int offset, int value) {
    record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
void PutName(std::uint8_t* record, int offset, const std::string& name, std::size_t window) {
    const std::vector<std::uint8_t> bytes = EncodeReceiverText(name, window);
    std::memcpy(record + offset, bytes.data(), window);
}

// Position written for each Code: a Code no written row has maps to 0.
class TNumberMap {
public:
    void Set(int code, int number) { FNumbers[code] = number; }
    int Get(int code) const {
        const auto it = FNumbers.find(code);
        return it == FNumbers.end() ? 0 : it->second;
    }
    void Reserve(std::size_t count) { FNumbers.reserve(count); }

private:
    std::unordered_map<int, int> FNumbers;
};

// Sets N to 1, 2, 3 ... in the order the rows were written. The order was taken before any N
// changed: a table sorted on N (or on anything else) is walked in its natural order meanwhile,
// so moving rows cannot make the walk skip or repeat one.
void Renumber(TMemTable& table, TField* codeField, TField* nField, const std::vector<int>& codesInOrder) {
    if (!table.Sorted()) {
        table.First();
        for (std::size_t k = 0; k < codesInOrder.size() && !table.Eof(); ++k) {
            table.Edit();
            nField->SetAsInteger(static_cast<int>(k) + 1);
            table.Post();
            table.Next();
        }
        return;
    }
    std::unordered_map<int, int> newN;
    newN.reserve(codesInOrder.size());
    for (std::size_t k = 0; k < codesInOrder.size(); ++k)
        newN[codesInOrder[k]] = static_cast<int>(k) + 1;
    const std::string sortFields = table.SortFields;
    const bool sortDescending = table.SortDescending;
    table.SortFields.clear();
    table.SortDefault();
    table.First();
    while (!table.Eof()) {
        const auto it = newN.find(codeField->AsInteger());
        if (it != newN.end()) {
            table.Edit();
            nField->SetAsInteger(it->second);
            table.Post();
        }
        table.Next();
    }
    table.SortFields = sortFields;
    table.SortDescending = sortDescending;
    table.SortDefault();
}

} // namespace

bool TDM_QD_20::WriteImage(TMemoryStream& stream) {
    const int satellites = SatelliteTable.RecordCount();
    const int transponders = TransponderTable.RecordCount();
    const int channels = ChannelTable.RecordCount();
    const int records = satellites + transponders + channels;
    // Refused before the stream is touched: a 257th satellite would be written as number 0
    // again, and a count past 65535 would not fit the header.
    if (satellites > static_cast<int>(MaxSatelliteCount))
        throw EImageError(Format(TooManySatellitesText, satellites));
    if (records > static_cast<int>(MaxRecordCount))
        throw EImageError(Format(TooManyRecordsText, records));

    TMemTable& sat = SatelliteTable;
    TMemTable& tp = TransponderTable;
    TMemTable& ch = ChannelTable;
    TField* satCode = sat.FieldByName("Code");
    TField* satN = sat.FieldByName("N");
    TField* const satBytes[] = {
        sat.FieldByName("LnbType"),      sat.FieldByName("LnbPower"),     sat.FieldByName("diseqc10_tone"),
        sat.FieldByName("diseqc10_pos"), sat.FieldByName("diseqc12_pos"), sat.FieldByName("diseqc12"),
        sat.FieldByName("skewonoff"),    sat.FieldByName("skewhdata"),    sat.FieldByName("skewvdata"),
        sat.FieldByName("DiSEqC11_Pos"), sat.FieldByName("switch_22k")};
    TField* satLnbLow = sat.FieldByName("lnb_low");
    TField* satLnbHigh = sat.FieldByName("lnb_high");
    TField* satName = sat.FieldByName("sat_name");
    TField* satModulate = sat.FieldByName("ModulateType");
    TField* const satLongitudes[] = {sat.FieldByName("diseqc12_longitude1"), sat.FieldByName("diseqc12_longitude2"),
                                     sat.FieldByName("diseqc12_longitude3"), sat.FieldByName("diseqc12_longitude4")};
    TField* tpCode = tp.FieldByName("Code");
    TField* tpN = tp.FieldByName("N");
    TField* tpSatIndex = tp.FieldByName("SatIndex");
    TField* tpFreq = tp.FieldByName("Freq");
    TField* tpSymbol = tp.FieldByName("Symbol");
    TField* tpHV = tp.FieldByName("H_V");
    TField* tpFec = tp.FieldByName("Fec");
    TField* tpOffset = tp.FieldByName("Freq_offset");
    TField* tpNetwork = tp.FieldByName("network_name");
    TField* chCode = ch.FieldByName("Code");
    TField* chN = ch.FieldByName("N");
    TField* chTpIdx = ch.FieldByName("tpIdx");
    TField* chServiceId = ch.FieldByName("s_Id");
    TField* chIsCas = ch.FieldByName("isCas");
    TField* chAudio = ch.FieldByName("audio_name");
    TField* const chPids[] = {ch.FieldByName("V_Pid"), ch.FieldByName("Pcr_Pid"), ch.FieldByName("ProgType"),
                              ch.FieldByName("A_Pid")};
    TField* chName = ch.FieldByName("prog_name");

    stream.Clear();
    std::vector<std::uint8_t> bytes(HeaderSize + SatelliteRecordSize * std::size_t(satellites) +
                                    TransponderRecordSize * std::size_t(transponders) +
                                    ChannelRecordSize * std::size_t(channels));
    std::uint8_t* p = bytes.data();
    p[0] = HeaderTag;
    p[1] = HeaderVersion;
    p[2] = static_cast<std::uint8_t>(records >> 8);
    p[3] = static_cast<std::uint8_t>(records & 0xFF);
    p[4] = ByteSum(p, 4);
    p += HeaderSize;

    TNumberMap satelliteNumbers;
    TNumberMap transponderNumbers;
    transponderNumbers.Reserve(std::size_t(transponders));
    std::vector<int> satOrder, tpOrder, chOrder;
    satOrder.reserve(std::size_t(satellites));
    tpOrder.reserve(std::size_t(transponders));
    chOrder.reserve(std::size_t(channels));

    // Each walk writes the rows of the table's current view in its current order; nothing
    // changes in the tables until all three are written.
    for (sat.First(); !sat.Eof() && satOrder.size() < std::size_t(satellites); sat.Next()) {
        const int k = static_cast<int>(satOrder.size());
        satOrder.push_back(satCode->AsInteger());
        satelliteNumbers.Set(satOrder.back(), k);
        std::uint8_t* r = p;
        r[0] = SatelliteTag;
        r[1] = SatelliteLengthByte;
        PutByte(r, 2, k);
        for (int i = 0; i < 11; ++i)
            PutByte(r, 3 + i,
                    satBytes[i]->DataType() == ftBoolean ? int(satBytes[i]->AsBoolean()) : satBytes[i]->AsInteger());
        PutWord(r, 14, satLnbLow->AsInteger());
        PutWord(r, 16, satLnbHigh->AsInteger());
        PutName(r, 18, satName->AsString(), SatelliteNameWindow);
        PutByte(r, 36, satModulate->AsInteger());
        for (int i = 0; i < 4; ++i)
            PutByte(r, 37 + i, satLongitudes[i]->AsInteger());
        r[41] = ByteSum(r, 41);
        // The true sum, except where it equals the skip mark: the loader would drop the
        // satellite. 156 (the mark plus one) stands in; the upload recomputes the byte anyway.
        if (r[41] == SkipMark)
            r[41] = SkipMark + 1;
        p += SatelliteRecordSize;
    }
    for (tp.First(); !tp.Eof() && tpOrder.size() < std::size_t(transponders); tp.Next()) {
        const int m = static_cast<int>(tpOrder.size());
        tpOrder.push_back(tpCode->AsInteger());
        transponderNumbers.Set(tpOrder.back(), m);
        std::uint8_t* r = p;
        r[0] = TransponderTag;
        r[1] = TransponderLengthByte;
        PutByte(r, 2, satelliteNumbers.Get(tpSatIndex->AsInteger()));
        PutWord(r, 3, tpFreq->AsInteger());
        PutWord(r, 5, tpSymbol->AsInteger());
        PutByte(r, 7, tpHV->AsInteger());
        PutByte(r, 8, tpFec->AsInteger());
        PutByte(r, 9, tpOffset->AsInteger());
        PutName(r, 10, tpNetwork->AsString(), TransponderNameWindow);
        r[30] = ByteSum(r, 30);
        p += TransponderRecordSize;
    }
    for (ch.First(); !ch.Eof() && chOrder.size() < std::size_t(channels); ch.Next()) {
        chOrder.push_back(chCode->AsInteger());
        std::uint8_t* r = p;
        r[0] = ChannelTag;
        r[1] = ChannelLengthByte;
        PutWord(r, 2, transponderNumbers.Get(chTpIdx->AsInteger()));
        PutWord(r, 4, chServiceId->AsInteger());
        PutByte(r, 6, chIsCas->AsBoolean() ? 1 : 0);
        PutByte(r, 7, chAudio->AsInteger());
        for (int i = 0; i < 4; ++i)
            PutWord(r, 8 + 2 * i, chPids[i]->AsInteger());
        PutName(r, 16, chName->AsString(), ChannelNameWindow);
        r[31] = ByteSum(r, 31);
        p += ChannelRecordSize;
    }
    stream.Write(bytes.data(), bytes.size());

    Renumber(sat, satCode, satN, satOrder);
    Renumber(tp, tpCode, tpN, tpOrder);
    Renumber(ch, chCode, chN, chOrder);
    return true;
}
