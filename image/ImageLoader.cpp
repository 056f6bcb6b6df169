// TDM_QD_20::LoadImage: a receiver image into the three tables.

#include "Dmform.h"
#include "ImageFormat.h"
#include "MemoryStream.h"
#include "ReceiverText.h"

#include <cstdint>
#include <vector>

namespace {

using namespace ImageFormat;

int Byte(const std::uint8_t* record, int offset) {
    return record[offset];
}
int Word(const std::uint8_t* record, int offset) {
    return record[offset] | (record[offset + 1] << 8);
}

// One load: the fields it assigns, looked up once, and what it learns on the way.
class TImageLoad {
public:
    explicit TImageLoad(TDM_QD_20& dm)
        : FDm(dm), FSat(dm.SatelliteTable), FTp(dm.TransponderTable), FCh(dm.ChannelTable) {}

    bool AddSatelliteRecord(const std::uint8_t* r) {
        if (r[SatelliteRecordSize - 1] == SkipMark)
            return false;
        TMemTable& t = FDm.SatelliteTable;
        t.Append();
        FSat.Code->SetAsInteger(Byte(r, 2));
        FSat.N->SetAsInteger(Byte(r, 2) + 1);
        FSat.LnbType->SetAsInteger(Byte(r, 3));
        FSat.LnbPower->SetAsBoolean(Byte(r, 4) != 0);
        FSat.diseqc10_tone->SetAsInteger(Byte(r, 5));
        FSat.diseqc10_pos->SetAsInteger(Byte(r, 6));
        FSat.diseqc12_pos->SetAsInteger(Byte(r, 7));
        FSat.diseqc12->SetAsInteger(Byte(r, 8));
        FSat.skewonoff->SetAsInteger(Byte(r, 9));
        FSat.skewhdata->SetAsInteger(Byte(r, 10));
        FSat.skewvdata->SetAsInteger(Byte(r, 11));
        FSat.DiSEqC11_Pos->SetAsInteger(Byte(r, 12));
        FSat.switch_22k->SetAsInteger(Byte(r, 13));
        FSat.lnb_low->SetAsInteger(Word(r, 14));
        FSat.lnb_high->SetAsInteger(Word(r, 16));
        FSat.sat_name->SetAsString(DecodeReceiverText(r + 18, SatelliteNameWindow));
        FSat.ModulateType->SetAsInteger(Byte(r, 36));
        for (int i = 0; i < 4; ++i)
            FSat.longitude[i]->SetAsInteger(Byte(r, 37 + i));
        t.Post();
        return true;
    }

    bool AddTransponderRecord(const std::uint8_t* r) {
        TMemTable& t = FDm.TransponderTable;
        t.Append();
        const int code = FTp.Code->AsInteger();
        FTp.N->SetAsInteger(code + 1);
        FTp.SatIndex->SetAsInteger(Byte(r, 2));
        FTp.Freq->SetAsInteger(Word(r, 3));
        FTp.Symbol->SetAsInteger(Word(r, 5));
        FTp.H_V->SetAsInteger(Byte(r, 7));
        FTp.Fec->SetAsInteger(Byte(r, 8));
        FTp.Freq_offset->SetAsInteger(Byte(r, 9));
        FTp.network_name->SetAsString(DecodeReceiverText(r + 10, TransponderNameWindow));
        FDm.SetTpSatNo(code, static_cast<std::uint16_t>(Byte(r, 2)));
        // Transponder numbers are positions in this image; the k-th record got Code k.
        FTransponderSatNo.push_back(static_cast<std::uint16_t>(Byte(r, 2)));
        t.Post();
        return true;
    }

    bool AddChannelRecord(const std::uint8_t* r) {
        TMemTable& t = FDm.ChannelTable;
        t.Append();
        const int code = FCh.Code->AsInteger();
        const int tpIdx = Word(r, 2);
        const int vPid = Word(r, 8);
        // Only a transponder record read earlier in this image gives the channel its satellite;
        // whatever an earlier image left in the cache at that number does not.
        const int satIndex =
            static_cast<std::size_t>(tpIdx) < FTransponderSatNo.size() ? FTransponderSatNo[std::size_t(tpIdx)] : 0;
        FCh.N->SetAsInteger(code + 1);
        FCh.tpIdx->SetAsInteger(tpIdx);
        FCh.s_Id->SetAsInteger(Word(r, 4));
        FCh.isCas->SetAsBoolean(Byte(r, 6) != 0);
        FCh.audio_name->SetAsInteger(Byte(r, 7));
        FCh.V_Pid->SetAsInteger(vPid);
        FCh.Pcr_Pid->SetAsInteger(Word(r, 10));
        FCh.ProgType->SetAsInteger(Word(r, 12));
        FCh.A_Pid->SetAsInteger(Word(r, 14));
        FCh.prog_name->SetAsString(DecodeReceiverText(r + 16, ChannelNameWindow));
        FCh.SatIndex->SetAsInteger(satIndex);
        FCh.ChTyp->SetAsInteger(vPid > 0 ? 1 : 0);
        t.Post();
        // The used marks come from this one pass over the channels instead of a search per row.
        FUsedSatellites[std::size_t(satIndex)] = 1;
        if (FUsedTransponders.size() <= std::size_t(tpIdx))
            FUsedTransponders.resize(std::size_t(tpIdx) + 1, 0);
        FUsedTransponders[std::size_t(tpIdx)] = 1;
        return true;
    }

    // What a search of the channels for each row's Code would find: the tables were reset
    // before the load, so the channel table holds exactly the channels read above.
    void MarkUsed() {
        MarkUsed(FDm.SatelliteTable, FSat.Code, FSat.Used, FUsedSatellites);
        MarkUsed(FDm.TransponderTable, FTp.Code, FTp.Used, FUsedTransponders);
    }

private:
    static void MarkUsed(TMemTable& table, TField* code, TField* used, const std::vector<std::uint8_t>& marks) {
        table.First();
        while (!table.Eof()) {
            const int value = code->AsInteger();
            table.Edit();
            used->SetAsBoolean(value >= 0 && std::size_t(value) < marks.size() && marks[std::size_t(value)] != 0);
            table.Post();
            table.Next();
        }
    }

    struct TSatelliteFields {
        explicit TSatelliteFields(TMemTable& t)
            : Code(t.FieldByName("Code")), N(t.FieldByName("N")), sat_name(t.FieldByName("sat_name")),
              LnbType(t.FieldByName("LnbType")), LnbPower(t.FieldByName("LnbPower")),
              diseqc10_tone(t.FieldByName("diseqc10_tone")), diseqc10_pos(t.FieldByName("diseqc10_pos")),
              diseqc12_pos(t.FieldByName("diseqc12_pos")), diseqc12(t.FieldByName("diseqc12")),
              skewonoff(t.FieldByName("skewonoff")), skewhdata(t.FieldByName("skewhdata")),
              skewvdata(t.FieldByName("skewvdata")), DiSEqC11_Pos(t.FieldByName("DiSEqC11_Pos")),
              switch_22k(t.FieldByName("switch_22k")), lnb_low(t.FieldByName("lnb_low")),
              lnb_high(t.FieldByName("lnb_high")),
              ModulateType(t.FieldByName("ModulateType")), longitude{t.FieldByName("diseqc12_longitude1"),
                                                                     t.FieldByName("diseqc12_longitude2"),
                                                                     t.FieldByName("diseqc12_longitude3"),
                                                                     t.FieldByName("diseqc12_longitude4")},
              Used(t.FieldByName("Used")) {}
        TField *Code, *N, *sat_name, *LnbType, *LnbPower, *diseqc10_tone, *diseqc10_pos, *diseqc12_pos, *diseqc12,
            *skewonoff, *skewhdata, *skewvdata, *DiSEqC11_Pos, *switch_22k, *lnb_low, *lnb_high, *ModulateType,
            *longitude[4], *Used;
    };
    struct TTransponderFields {
        explicit TTransponderFields(TMemTable& t)
            : Code(t.FieldByName("Code")), N(t.FieldByName("N")), SatIndex(t.FieldByName("SatIndex")),
              Freq(t.FieldByName("Freq")), Symbol(t.FieldByName("Symbol")), H_V(t.FieldByName("H_V")),
              Fec(t.FieldByName("Fec")), Freq_offset(t.FieldByName("Freq_offset")),
              network_name(t.FieldByName("network_name")), Used(t.FieldByName("Used")) {}
        TField *Code, *N, *SatIndex, *Freq, *Symbol, *H_V, *Fec, *Freq_offset, *network_name, *Used;
    };
    struct TChannelFields {
        explicit TChannelFields(TMemTable& t)
            : Code(t.FieldByName("Code")), N(t.FieldByName("N")), SatIndex(t.FieldByName("SatIndex")),
              tpIdx(t.FieldByName("tpIdx")), s_Id(t.FieldByName("s_Id")), isCas(t.FieldByName("isCas")),
              audio_name(t.FieldByName("audio_name")), V_Pid(t.FieldByName("V_Pid")), Pcr_Pid(t.FieldByName("Pcr_Pid")),
              ProgType(t.FieldByName("ProgType")), A_Pid(t.FieldByName("A_Pid")), prog_name(t.FieldByName("prog_name")),
              ChTyp(t.FieldByName("ChTyp")) {}
        TField *Code, *N, *SatIndex, *tpIdx, *s_Id, *isCas, *audio_name, *V_Pid, *Pcr_Pid, *ProgType, *A_Pid,
            *prog_name, *ChTyp;
    };

    TDM_QD_20& FDm;
    TSatelliteFields FSat;
    TTransponderFields FTp;
    TChannelFields FCh;
    std::vector<std::uint16_t> FTransponderSatNo;
    // By the 8-bit satellite numbers and the 16-bit transponder numbers that channels name.
    std::vector<std::uint8_t> FUsedSatellites = std::vector<std::uint8_t>(0x100, 0);
    std::vector<std::uint8_t> FUsedTransponders;
};

} // namespace

bool TDM_QD_20::LoadImage(TMemoryStream& stream) {
    ResetTables();
    DetachViews();
    stream.SetPosition(0);

    // A rejected image returns at once and leaves the detach above for the caller to undo.
    std::uint8_t header[HeaderSize];
    if (!stream.ReadExact(header, 1) || header[0] != HeaderTag)
        return false;
    if (!stream.ReadExact(header + 1, HeaderSize - 1))
        return false;
    const int recordCount = header[2] * 256 + header[3];

    TImageLoad load(*this);
    std::uint8_t record[LargestRecordSize];
    for (int i = 0; i < recordCount; ++i) {
        if (!stream.ReadExact(record, 1))
            return false;
        const std::size_t size = RecordSizeForTag(record[0]);
        if (size == 0 || !stream.ReadExact(record + 1, size - 1))
            return false;
        switch (record[0]) {
        case SatelliteTag:
            load.AddSatelliteRecord(record); // a skipped record still counts
            break;
        case TransponderTag:
            load.AddTransponderRecord(record);
            break;
        default:
            load.AddChannelRecord(record);
            break;
        }
    }

    load.MarkUsed();
    AttachViews();
    return true;
}
