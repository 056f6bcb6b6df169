// Every field of the three main tables, resolved once when the data module builds them: the
// handlers, the image loader and the writer reach a field through these, never by its name.
#pragma once

class TField;

// N, the number a row shows and Save writes: its place in its table's order, counted from 1. The
// one definition, for the table's NumberRows and the saved list (image/SavedList.h) alike.
constexpr int NOfPosition(int position) {
    return position + 1;
}

struct TSatelliteFields {
    TField *Code, *N, *sat_name, *LnbType_Name, *LnbType, *LnbPower, *diseqc10_tone, *diseqc10_pos, *diseqc12_pos,
        *diseqc12, *skewonoff, *skewhdata, *skewvdata, *DiSEqC11_Pos, *switch_22k, *lnb_low, *lnb_high, *ModulateType,
        *diseqc12_longitude1, *diseqc12_longitude2, *diseqc12_longitude3, *diseqc12_longitude4, *k22_Name,
        *diseqc10_Name, *diseqc11_Name, *ModulateName, *Used;
};

struct TTransponderFields {
    TField *Code, *Name, *N, *SatIndex, *Freq, *Symbol, *H_V, *Fec, *Freq_offset, *network_name, *SatName, *PolarName,
        *Used;
};

struct TChannelFields {
    TField *Code, *N, *SatIndex, *tpIdx, *s_Id, *isCas, *audio_name, *V_Pid, *Pcr_Pid, *ProgType, *A_Pid, *prog_name,
        *ChTyp, *SatName, *TpName, *ChTyp_Name;
};
