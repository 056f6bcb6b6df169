/*
 * Builds the satellite, transponder and channel tables with their lookup vocabularies, and carries
 * out the changes that span them. Names flow down through two caches: computing a satellite row
 * stores its name, a transponder row reads that and stores its own, and a channel row reads both.
 * Rows refer to each other by Code, which new rows take from the current row of the table above.
 * Deleting a satellite or transponder takes its dependent rows along in one undo step, with the
 * views detached meanwhile.
 */
#include "Dmform.h"

#include "Cp1251.h"
#include "Translate.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Name is a bare pointer and owns nothing; its text must stay alive until FillVocabulary has read
// the row.
struct TVocabularyRow {
    int Code;
    const char* Name;
};

// label empty: the field name is the title; width 0: the type's default width
TField* Shown(TField* field, const char* label, int width, bool visible) {
    if (label && *label)
        field->SetDisplayLabel(label);
    field->SetDisplayWidth(width);
    field->SetVisible(visible);
    return field;
}

// Makes a two-column table and opens it empty; FillVocabulary adds the rows later. Lookup fields
// are given the table's address, so defining it is enough for DefineTables to refer to it.
void DefineVocabulary(TMemTable& table, int nameSize) {
    table.AddField("Code", ftInteger);
    table.AddField("Name", ftString, nameSize);
    table.Open();
}

// The two field pointers are fetched once and serve every row, as they write to whichever row
// Append has just begun; Post completes it.
void FillVocabulary(TMemTable& table, const std::vector<TVocabularyRow>& rows) {
    TField* code = table.FieldByName("Code");
    TField* name = table.FieldByName("Name");
    for (const TVocabularyRow& row : rows) {
        table.Append();
        code->SetAsInteger(row.Code);
        name->SetAsString(row.Name);
        table.Post();
    }
}

// The steps the data module names itself: a bulk delete, and a change to one row, named by the
// kind of change and the table ("удаление спутника", then the row's name).
const char* const StepContext = "UndoStep";
// The macro only marks the text for Qt's translation tools. The translation itself is made by
// TranslateText when a step is named, so the context written here must equal StepContext.
const char* const DeleteChannelsText = QT_TRANSLATE_NOOP("UndoStep", "удаление каналов");
const char* const DeleteTranspondersText = QT_TRANSLATE_NOOP("UndoStep", "удаление транспондеров");
const char* const SortStepText = QT_TRANSLATE_NOOP("UndoStep", "сортировка");
const char* const RenumberStepText = QT_TRANSLATE_NOOP("UndoStep", "нумерация");
// By change (insert, edit, delete, move), then satellite, transponder and channel.
const char* const RowStepTexts[4][3] = {
    {QT_TRANSLATE_NOOP("UndoStep", "добавление спутника"), QT_TRANSLATE_NOOP("UndoStep", "добавление транспондера"),
     QT_TRANSLATE_NOOP("UndoStep", "добавление канала")},
    {QT_TRANSLATE_NOOP("UndoStep", "изменение спутника"), QT_TRANSLATE_NOOP("UndoStep", "изменение транспондера"),
     QT_TRANSLATE_NOOP("UndoStep", "изменение канала")},
    {QT_TRANSLATE_NOOP("UndoStep", "удаление спутника"), QT_TRANSLATE_NOOP("UndoStep", "удаление транспондера"),
     QT_TRANSLATE_NOOP("UndoStep", "удаление канала")},
    {QT_TRANSLATE_NOOP("UndoStep", "перемещение спутника"), QT_TRANSLATE_NOOP("UndoStep", "перемещение транспондера"),
     QT_TRANSLATE_NOOP("UndoStep", "перемещение канала")},
};

// Gives the first index into RowStepTexts. Sort and Renumber are answered by StepText before it
// gets here; they share the last index with Move, which keeps the result within the four rows.
int ChangeIndex(TUndoJournal::TChange change) {
    switch (change) {
    case TUndoJournal::TChange::Insert:
        return 0;
    case TUndoJournal::TChange::Edit:
        return 1;
    case TUndoJournal::TChange::Delete:
        return 2;
    case TUndoJournal::TChange::Move:
    case TUndoJournal::TChange::Sort: // whole-table steps, named by StepText itself
    case TUndoJournal::TChange::Renumber:
        break;
    }
    return 3;
}

// N of a new row: its place, the last of the table's own order (a sorted table numbers its rows
// again once the row is posted).
int NewRowN(const TMemTable& table) {
    // The new row is already counted, so in a table that now holds five rows its position is 4.
    return NOfPosition(table.RowCount() - 1);
}

} // namespace

// The order matters: the tables need their fields before a data source or a vocabulary row can use
// them, and the history is attached last, once the vocabularies are filled.
TDM_QD_20::TDM_QD_20() {
    DefineTables();
    SatelliteTableSource.SetDataSet(&SatelliteTable);
    TransponderTableSource.SetDataSet(&TransponderTable);
    ChannelTableSource.SetDataSet(&ChannelTable);
    DataModuleCreate();
    FHistory.Attach(
        {&SatelliteTable, &TransponderTable, &ChannelTable},
        [this](TMemTable& table, TUndoJournal::TChange change, const TRecordValues& row) {
            return StepText(change, table, row);
        },
        [this](int cache, int code, const std::string& name) {
            // An id other than SatNameCacheId is taken to mean the transponder cache, so a third
            // cache would need a branch of its own.
            if (cache == SatNameCacheId)
                FSatNameCache.Entry(code) = name;
            else
                FTpNameCache.Entry(code).Name = name;
        });
    // N shows the numbers Save writes after every row added or deleted, as after a move or a
    // sort, and the same undo takes the rows and their numbers back.
    // A row added to a table in its own order took its place's N when it was added (AfterInsert),
    // and the rows before it keep theirs: only a delete, or an add into a sorted table, moves rows
    // to other places, and only then is the whole table numbered again.
    FHistory.SetStepEnding([this](const std::vector<TMemTable*>& inserted, const std::vector<TMemTable*>& deleted) {
        // Each table is judged by itself at the end of the step, so a satellite deleted with many
        // channels has the channels numbered once, not once per deleted row.
        for (TMemTable* table : {&SatelliteTable, &TransponderTable, &ChannelTable}) {
            const bool added = std::find(inserted.begin(), inserted.end(), table) != inserted.end();
            const bool removed = std::find(deleted.begin(), deleted.end(), table) != deleted.end();
            // a row still being typed is numbered when it is posted, which ends a step of its own
            if ((removed || (added && table->Sorted())) && table->Active() && table->State() == dsBrowse)
                table->NumberRows(*table->FieldByName("N"));
        }
    });
}

// Keeps the pointer of each field in FSat, FTp or FCh, and the rest of the module works through
// these instead of searching by name. The strings matter all the same: lookup fields, the primary
// index and the delete filters name their fields by them.
void TDM_QD_20::DefineTables() {
    DefineVocabulary(PolarName, 1);
    DefineVocabulary(ChMode, 10);
    DefineVocabulary(k22Mode, 10);
    DefineVocabulary(PositionerMode, 10);
    DefineVocabulary(DiSEqC_10Mode, 10);
    DefineVocabulary(DiSEqC_11Mode, 10);
    DefineVocabulary(TypLNBMode, 10);
    DefineVocabulary(ModulateType, 10);

    TMemTable& s = SatelliteTable;
    FSat.Code = Shown(s.AddField("Code", ftAutoInc), "", 0, false);
    FSat.N = Shown(s.AddField("N", ftInteger), "", 5, true);
    FSat.sat_name = Shown(s.AddField("sat_name", ftString, 18), "Name", 18, true);
    // A lookup field shows the vocabulary's Name for the number in its key field: LnbType 1
    // appears as "Ku 9750". The number is kept in a hidden field, the text in a visible one.
    FSat.LnbType_Name = Shown(s.AddLookupField("LnbType_Name", 10, "LnbType", &TypLNBMode), "", 10, true);
    FSat.LnbType = Shown(s.AddField("LnbType", ftInteger), "", 10, false);
    FSat.LnbPower = Shown(s.AddField("LnbPower", ftBoolean), "", 5, true);
    FSat.diseqc10_tone = Shown(s.AddField("diseqc10_tone", ftInteger), "", 10, false);
    FSat.diseqc10_pos = Shown(s.AddField("diseqc10_pos", ftInteger), "", 10, false);
    FSat.diseqc12_pos = Shown(s.AddField("diseqc12_pos", ftInteger), "", 10, false);
    FSat.diseqc12 = Shown(s.AddField("diseqc12", ftInteger), "", 8, false);
    FSat.skewonoff = Shown(s.AddField("skewonoff", ftInteger), "", 0, false);
    FSat.skewhdata = Shown(s.AddField("skewhdata", ftInteger), "", 0, false);
    FSat.skewvdata = Shown(s.AddField("skewvdata", ftInteger), "", 0, false);
    FSat.DiSEqC11_Pos = Shown(s.AddField("DiSEqC11_Pos", ftInteger), "", 10, false);
    FSat.switch_22k = Shown(s.AddField("switch_22k", ftInteger), "", 10, false);
    FSat.lnb_low = Shown(s.AddField("lnb_low", ftInteger), "", 9, true);
    FSat.lnb_high = Shown(s.AddField("lnb_high", ftInteger), "", 8, true);
    FSat.ModulateType = Shown(s.AddField("ModulateType", ftInteger), "", 10, false);
    FSat.diseqc12_longitude1 = Shown(s.AddField("diseqc12_longitude1", ftInteger), "", 0, false);
    FSat.diseqc12_longitude2 = Shown(s.AddField("diseqc12_longitude2", ftInteger), "", 0, false);
    FSat.diseqc12_longitude3 = Shown(s.AddField("diseqc12_longitude3", ftInteger), "", 0, false);
    FSat.diseqc12_longitude4 = Shown(s.AddField("diseqc12_longitude4", ftInteger), "", 0, false);
    FSat.k22_Name = Shown(s.AddLookupField("k22_Name", 10, "switch_22k", &k22Mode), "", 10, true);
    FSat.diseqc10_Name =
        Shown(s.AddLookupField("diseqc10_Name", 5, "diseqc10_pos", &DiSEqC_10Mode), "DiSEqC 1.0", 8, true);
    FSat.diseqc11_Name =
        Shown(s.AddLookupField("diseqc11_Name", 5, "DiSEqC11_Pos", &DiSEqC_11Mode), "DiSEqC 1.1", 10, true);
    FSat.ModulateName =
        Shown(s.AddLookupField("ModulateName", 10, "ModulateType", &ModulateType), "Modulate", 14, true);
    FSat.Used = Shown(s.AddField("Used", ftBoolean), "", 0, true);
    // Code identifies a row for the other tables: SatIndex and tpIdx hold Codes, not the N shown
    // to the user, so numbering the rows again breaks no reference.
    s.SetPrimaryIndex("Code");

    TMemTable& t = TransponderTable;
    FTp.Code = Shown(t.AddField("Code", ftAutoInc), "", 0, false);
    FTp.Name = Shown(t.AddCalculatedField("Name", ftString, 20), "", 0, false);
    FTp.N = Shown(t.AddField("N", ftInteger), "", 6, true);
    FTp.SatIndex = Shown(t.AddField("SatIndex", ftInteger), "", 0, false);
    FTp.Freq = Shown(t.AddField("Freq", ftInteger), "", 10, true);
    FTp.Symbol = Shown(t.AddField("Symbol", ftInteger), "", 10, true);
    FTp.H_V = Shown(t.AddField("H_V", ftInteger), "", 0, false);
    FTp.Fec = Shown(t.AddField("Fec", ftInteger), "", 0, false);
    FTp.Freq_offset = Shown(t.AddField("Freq_offset", ftInteger), "", 0, false);
    FTp.network_name = Shown(t.AddField("network_name", ftString, 20), "", 0, false);
    // As wide as sat_name, 18 characters, so a copied satellite name fits whole. TpName in the
    // channel table matches the 20 of Name in the same way; change such sizes together.
    FTp.SatName = Shown(t.AddCalculatedField("SatName", ftString, 18), "", 18, true);
    FTp.PolarName = Shown(t.AddLookupField("PolarName", 1, "H_V", &PolarName), "Polar", 1, true);
    FTp.Used = Shown(t.AddField("Used", ftBoolean), "", 0, true);
    t.SetPrimaryIndex("Code");

    TMemTable& c = ChannelTable;
    FCh.Code = Shown(c.AddField("Code", ftAutoInc), "", 10, true);
    FCh.N = Shown(c.AddField("N", ftInteger), "", 5, true);
    FCh.SatIndex = Shown(c.AddField("SatIndex", ftInteger), "", 10, true);
    FCh.tpIdx = Shown(c.AddField("tpIdx", ftInteger), "", 10, true);
    FCh.s_Id = Shown(c.AddField("s_Id", ftInteger), "SID", 10, true);
    FCh.isCas = Shown(c.AddField("isCas", ftBoolean), "", 0, true);
    FCh.audio_name = Shown(c.AddField("audio_name", ftInteger), "", 0, true);
    FCh.V_Pid = Shown(c.AddField("V_Pid", ftInteger), "", 10, true);
    FCh.Pcr_Pid = Shown(c.AddField("Pcr_Pid", ftInteger), "", 12, true);
    FCh.ProgType = Shown(c.AddField("ProgType", ftInteger), "", 11, true);
    FCh.A_Pid = Shown(c.AddField("A_Pid", ftInteger), "", 10, true);
    FCh.prog_name = Shown(c.AddField("prog_name", ftString, 14), "Name", 14, true);
    FCh.ChTyp = Shown(c.AddField("ChTyp", ftInteger), "", 0, true);
    FCh.SatName = Shown(c.AddCalculatedField("SatName", ftString, 18), "", 18, true);
    FCh.TpName = Shown(c.AddCalculatedField("TpName", ftString, 20), "", 20, true);
    FCh.ChTyp_Name = Shown(c.AddLookupField("ChTyp_Name", 10, "ChTyp", &ChMode), "", 10, true);
    c.SetPrimaryIndex("Code");

    // The handlers are set before the tables open, so the first row added already gets its
    // defaults and computed names. They capture this, and so depend on the module staying at its
    // address.
    s.OnCalcFields = [this](TMemTable& sender) { SatelliteTableCalcFields(sender); };
    t.OnCalcFields = [this](TMemTable& sender) { TransponderTableCalcFields(sender); };
    c.OnCalcFields = [this](TMemTable& sender) { ChannelTableCalcFields(sender); };
    s.AfterInsert = [this](TMemTable& sender) { SatelliteTableAfterInsert(sender); };
    t.AfterInsert = [this](TMemTable& sender) { TransponderTableAfterInsert(sender); };
    c.AfterInsert = [this](TMemTable& sender) { ChannelTableAfterInsert(sender); };

    s.Open();
    t.Open();
    c.Open();
}

// The codes are the values stored in the tables' integer fields, so changing one here would change
// what existing rows show. For example, H_V 0 reads as H and 1 as V.
void TDM_QD_20::DataModuleCreate() {
    FillVocabulary(PolarName, {{1, "V"}, {0, "H"}});
    FillVocabulary(ChMode, {{0, "Radio"}, {1, "TV"}});
    FillVocabulary(k22Mode, {{0, "Auto"}, {1, "On"}, {2, "Off"}});
    FillVocabulary(PositionerMode, {{0, "Off"}, {1, "DiSEqC 1.2"}, {2, "USALS"}});
    FillVocabulary(DiSEqC_10Mode, {{0, "Off"}, {1, "1/4"}, {2, "2/4"}, {3, "3/4"}, {4, "4/4"}});
    // The rows built below keep pointers into these strings, so all sixteen are added before the
    // first c_str() is taken: a later push_back could move the strings and leave the pointers
    // dangling. Port 3 is ports[2], giving the row 3, "3/16".
    std::vector<std::string> ports;
    std::vector<TVocabularyRow> diseqc11{{0, "Off"}};
    for (int i = 1; i <= 16; ++i)
        ports.push_back(std::to_string(i) + "/16");
    for (int i = 1; i <= 16; ++i)
        diseqc11.push_back({i, ports[static_cast<std::size_t>(i - 1)].c_str()});
    FillVocabulary(DiSEqC_11Mode, diseqc11);
    FillVocabulary(
        TypLNBMode,
        {{0, "Universal"}, {1, "Ku 9750"}, {2, "Ku 10750"}, {3, "Ku 11300"}, {4, "Ku 10600"}, {5, "C 5150"}});
    FillVocabulary(ModulateType, {{0, "NOT USE"}, {1, "Satellite"}, {2, "DVB-T"}, {3, "DVB-C"}});
}

// ---------------------------------------------------------------------------------------------
// Computed fields: names come from the caches by code, never by searching another table.

void TDM_QD_20::SatelliteTableCalcFields(TMemTable&) {
    // No field is computed here. The handler is used to publish the satellite's name under its
    // Code, where the transponder and channel handlers look it up.
    SetSatName(FSat.Code->AsInteger(), FSat.sat_name->AsString());
}

void TDM_QD_20::TransponderTableCalcFields(TMemTable&) {
    FTp.SatName->SetAsString(SatNameRef(FTp.SatIndex->AsInteger()));
    // Frequency 11778, H_V 1 and symbol rate 27500 give "11778,V,27500". The letter comes from the
    // lookup field, so it follows the PolarName vocabulary.
    FTp.Name->SetAsString(std::to_string(FTp.Freq->AsInteger()) + "," + FTp.PolarName->AsString() + "," +
                          std::to_string(FTp.Symbol->AsInteger()));
    // Must follow the assignment of Name, since it stores that text for the channels that refer to
    // this transponder.
    SetTpName(FTp.Code->AsInteger(), FTp.Name->AsString());
}

// Reads the caches and stores nothing, as no other table takes names from channels. The satellite
// is found by the channel's own SatIndex, not by way of its transponder.
void TDM_QD_20::ChannelTableCalcFields(TMemTable&) {
    FCh.SatName->SetAsString(SatNameRef(FCh.SatIndex->AsInteger()));
    FCh.TpName->SetAsString(TpEntryRef(FCh.tpIdx->AsInteger()).Name);
}

// ---------------------------------------------------------------------------------------------
// Defaults of new rows

void TDM_QD_20::SatelliteTableAfterInsert(TMemTable&) {
    // Code is already assigned when this handler runs, so it can go into the default name: Code 7
    // gives "New_Sat_7". The prefix has 8 characters, which leaves 10 of the field's 18, enough
    // for the largest int.
    const int c = FSat.Code->AsInteger();
    FSat.N->SetAsInteger(NewRowN(SatelliteTable));
    FSat.LnbType->SetAsInteger(0);
    FSat.LnbPower->SetAsBoolean(true);
    for (TField* field : {FSat.diseqc10_tone, FSat.diseqc10_pos, FSat.diseqc12_pos, FSat.diseqc12, FSat.skewonoff,
                          FSat.skewhdata, FSat.skewvdata, FSat.DiSEqC11_Pos, FSat.switch_22k})
        field->SetAsInteger(0);
    // These are the two local oscillator frequencies, in MHz, of a universal LNB, in agreement
    // with LnbType 0 above, which the vocabulary calls "Universal".
    FSat.lnb_low->SetAsInteger(9750);
    FSat.lnb_high->SetAsInteger(10600);
    FSat.sat_name->SetAsString("New_Sat_" + std::to_string(c));
    FSat.ModulateType->SetAsInteger(1);
    for (TField* field :
         {FSat.diseqc12_longitude1, FSat.diseqc12_longitude2, FSat.diseqc12_longitude3, FSat.diseqc12_longitude4})
        field->SetAsInteger(0);
}

// With these zeros the computed name of a new transponder is "0,H,0" until the user fills in its
// values.
void TDM_QD_20::TransponderTableAfterInsert(TMemTable&) {
    FTp.N->SetAsInteger(NewRowN(TransponderTable));
    // the current satellite's Code; an empty satellite view reads 0
    FTp.SatIndex->SetAsInteger(FSat.Code->AsInteger());
    FTp.Freq->SetAsInteger(0);
    FTp.Symbol->SetAsInteger(0);
    FTp.H_V->SetAsInteger(0);
    FTp.Fec->SetAsInteger(0);
    FTp.Freq_offset->SetAsInteger(0);
    FTp.network_name->SetAsString("0");
}

void TDM_QD_20::ChannelTableAfterInsert(TMemTable&) {
    FCh.N->SetAsInteger(NewRowN(ChannelTable));
    // The Code of the current transponder, so a new channel belongs to whichever one the
    // transponder table stands on.
    FCh.tpIdx->SetAsInteger(FTp.Code->AsInteger());
    FCh.s_Id->SetAsInteger(1);
    FCh.audio_name->SetAsInteger(-26);
    FCh.V_Pid->SetAsInteger(1);
    FCh.Pcr_Pid->SetAsInteger(1);
    FCh.ProgType->SetAsInteger(0);
    FCh.A_Pid->SetAsInteger(1);
    FCh.prog_name->SetAsString("New_Channal");
    // the current transponder's satellite, not the current satellite
    FCh.SatIndex->SetAsInteger(FTp.SatIndex->AsInteger());
    // Reads V_Pid back, so it must come after that field is set. With the default of 1 the result
    // is 1, which ChMode shows as "TV"; a default of 0 would give "Radio".
    FCh.ChTyp->SetAsInteger(FCh.V_Pid->AsInteger() > 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Table-set operations

void TDM_QD_20::ResetTables() {
    // The filters are dropped between closing and opening, so that each table comes back
    // unfiltered. The history is cleared last, which also discards anything recorded on the way.
    ChannelTable.Close();
    TransponderTable.Close();
    SatelliteTable.Close();
    ChannelTable.SetFilter("");
    TransponderTable.SetFilter("");
    SatelliteTable.SetFilter("");
    SatelliteTable.Open();
    TransponderTable.Open();
    ChannelTable.Open();
    FHistory.ClearHistory(); // a new document starts a fresh history
}

// Calls may nest, and each needs its own AttachViews. An inner call only raises the tables'
// counts, because SetDataSet returns at once when the source is already unhooked.
void TDM_QD_20::DetachViews() {
    SatelliteTable.DisableControls();
    SatelliteTableSource.SetDataSet(nullptr);
    TransponderTable.DisableControls();
    TransponderTableSource.SetDataSet(nullptr);
    ChannelTable.DisableControls();
    ChannelTableSource.SetDataSet(nullptr);
}

void TDM_QD_20::AttachViews() {
    // The binding is not counted: the first AttachViews hooks the views again; only the last
    // one, bringing the counts to 0, lets them follow changes.
    SatelliteTable.EnableControls();
    SatelliteTableSource.SetDataSet(&SatelliteTable);
    TransponderTable.EnableControls();
    TransponderTableSource.SetDataSet(&TransponderTable);
    ChannelTable.EnableControls();
    ChannelTableSource.SetDataSet(&ChannelTable);
}

// Unlike ResetTables, this leaves the tables open and the undo history as it was.
void TDM_QD_20::ClearFilters() {
    ChannelTable.SetFilter("");
    TransponderTable.SetFilter("");
    SatelliteTable.SetFilter("");
}

// Deletes the rows of one table that match the expression; rows of other tables that refer to them
// are left to the caller.
void TDM_QD_20::DeleteByFilter(TMemTable& table, const std::string& expr) {
    // one step, or part of the caller's: a satellite goes with its transponders and channels; it
    // ends (the rows numbered again) before the views come back, which then read the rows once
    TDetachedViews views(*this);
    // Declared after views on purpose: C++ destroys locals in reverse order, so the step ends
    // first and the views return second.
    const TUndoJournal::TStep step(
        FHistory, TranslateText(StepContext, &table == &ChannelTable ? DeleteChannelsText : DeleteTranspondersText));
    // Narrows the view to the rows to be deleted, so the loop below can simply empty it. When
    // nothing matches, Eof holds at once and no row is touched.
    table.SetFilter(expr);
    table.First();
    // There is no call to move on, as Delete itself makes the following row current; stepping
    // further would skip rows.
    while (!table.Eof())
        table.Delete();
}

void TDM_QD_20::DeleteChannelsByFilter(const std::string& expr) {
    DeleteByFilter(ChannelTable, expr);
}

// Channels that refer to these transponders stay, so a caller has to delete them within the same
// step, as DeleteCurrentSatellite does.
void TDM_QD_20::DeleteTranspondersByFilter(const std::string& expr) {
    DeleteByFilter(TransponderTable, expr);
}

// Returns false, with no step begun, when the view shows no transponder.
bool TDM_QD_20::DeleteCurrentTransponder() {
    if (TransponderTable.IsEmpty())
        return false;
    const TDetachedViews views(*this);
    // The text is composed before anything is deleted, while the row that supplies the name is
    // still current. The step opened by the inner delete becomes part of this one, so a single
    // undo brings back the transponder and its channels.
    const TUndoJournal::TStep step(FHistory, StepText(TUndoJournal::TChange::Delete, TransponderTable));
    // Channels go first, while the transponder's Code can still be read from its row: Code 12
    // gives the filter "tpIdx=12".
    DeleteChannelsByFilter("tpIdx=" + std::to_string(FTp.Code->AsInteger()));
    // The transponder after it, or else the one before it, becomes current.
    TransponderTable.Delete();
    return true;
}

bool TDM_QD_20::DeleteCurrentSatellite() {
    if (SatelliteTable.IsEmpty())
        return false;
    const TDetachedViews views(*this);
    const TUndoJournal::TStep step(FHistory, StepText(TUndoJournal::TChange::Delete, SatelliteTable));
    // Read once and kept as text for both filters: Code 3 gives "SatIndex=3" for transponders and
    // channels alike.
    const std::string code = std::to_string(FSat.Code->AsInteger());
    DeleteTranspondersByFilter("SatIndex=" + code);
    // Channels carry the satellite's Code themselves, so they are found directly, without going
    // through the transponders deleted above.
    DeleteChannelsByFilter("SatIndex=" + code);
    SatelliteTable.Delete();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Texts of the history's steps

std::string TDM_QD_20::StepText(TUndoJournal::TChange change, TMemTable& table) {
    // Names the step after the view's current row; a negative index means there is none, and an
    // empty record is passed on instead.
    const int row = table.CurrentViewIndex();
    return StepText(change, table, row >= 0 ? table.FetchRow(row) : TRecordValues());
}

// Builds the text shown for a step: the kind of change, then the row's name if it has one. The row
// is passed in, so the text does not depend on which row is current.
std::string TDM_QD_20::StepText(TUndoJournal::TChange change, TMemTable& table, const TRecordValues& row) {
    // Of a whole table, no row.
    if (change == TUndoJournal::TChange::Sort)
        return TranslateText(StepContext, SortStepText);
    if (change == TUndoJournal::TChange::Renumber)
        return TranslateText(StepContext, RenumberStepText);
    // The second index into RowStepTexts. It stays 2, for channels, unless the table is one of the
    // other two.
    int kind = 2;
    std::string name;
    if (&table == &SatelliteTable) {
        kind = 0;
        name = row.Text(FSat.sat_name->Index());
    } else if (&table == &TransponderTable) {
        kind = 1;
        name = row.Text(FTp.Name->Index());
    } else {
        name = row.Text(FCh.prog_name->Index());
    }
    // Editing a satellite gives indexes 1 and 0, which is "изменение спутника" before translation.
    std::string text = TranslateText(StepContext, RowStepTexts[ChangeIndex(change)][kind]);
    // Names are stored in Windows-1251 while the step's text is UTF-8, so the name is converted
    // before it is joined on. An empty name adds nothing, not even the space.
    if (!name.empty())
        text += " " + Cp1251ToUtf8(name);
    return text;
}
