// The data module: its tables and fields, vocabularies, defaults of new rows, names through the
// caches, and the table-set operations with the views they detach and attach.
#include "Dmform.h"
#include "ViewLinks.h"

#include <QtTest>

#include <limits>
#include <random>

namespace {

// The bytes are decoded as UTF-8, while tables keep names in a one-byte code page. The names used
// in these tests are plain ASCII, which reads the same in both.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// An empty result means that nothing was thrown. Exceptions other than EDatabaseError pass through
// and fail the test, so they are not mistaken for an expected refusal.
QString ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EDatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString Str(TMemTable& table, const char* field) {
    return Q(table.FieldByName(field)->AsString());
}
int Int(TMemTable& table, const char* field) {
    return table.FieldByName(field)->AsInteger();
}
// Assigns to the row under edit, so callers put Append or Edit before it and Post or Cancel after
// it.
void Set(TMemTable& table, const char* field, int value) {
    table.FieldByName(field)->SetAsInteger(value);
}

// Codes of the rows of a table's current view, "0,1,2".
QString Codes(TMemTable& table) {
    QStringList codes;
    // The position is looked up once, outside the loop. FetchRow counts rows of the view, so a
    // filter or a sort changes what this lists; tests that want every row clear the filters first.
    const int code = table.FieldByName("Code")->Index();
    for (int i = 0; i < table.ViewCount(); ++i)
        codes << QString::number(table.FetchRow(i).Integer(code));
    return codes.join(',');
}

// The number is assigned before the name because the name cache is written under the number the
// row has at that moment. In an empty table AddSatellite(dm, 5, "Astra") therefore leaves the
// default New_Sat_0 in entry 0 and puts Astra in entry 5.
void AddSatellite(TDM_QD_20& dm, int code, const char* name) {
    dm.SatelliteTable.Append();
    Set(dm.SatelliteTable, "Code", code);
    dm.SatelliteTable.FieldByName("sat_name")->SetAsString(name);
    dm.SatelliteTable.Post();
}

// Code is left to the table, so in a new module the transponders are numbered 0, 1, 2 in the order
// added, which the expected lists rely on. With the default frequency and nothing else assigned
// the computed name is 11766,H,0.
void AddTransponder(TDM_QD_20& dm, int satIndex, int freq = 11766) {
    dm.TransponderTable.Append();
    Set(dm.TransponderTable, "SatIndex", satIndex);
    Set(dm.TransponderTable, "Freq", freq);
    dm.TransponderTable.Post();
}

// The references are stored as given and need not name an existing row. Several tests use this to
// see what a channel shows for a satellite or transponder that is not there.
void AddChannel(TDM_QD_20& dm, int satIndex, int tpIdx, int chTyp) {
    dm.ChannelTable.Append();
    Set(dm.ChannelTable, "SatIndex", satIndex);
    Set(dm.ChannelTable, "tpIdx", tpIdx);
    Set(dm.ChannelTable, "ChTyp", chTyp);
    dm.ChannelTable.Post();
}

} // namespace

// Qt Test runs these slots in the order declared and calls a slot's _data partner before it. Every
// test works on a TDM_QD_20 of its own, so none depends on rows left by another. The switch for
// deferred computing is shared by all tables, and TComputesDeferred sets it back to true.
class DataModuleTest : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void vocabularies();
    void newRowsInEmptyViews();
    void newRowsFollowCurrentRows();
    void transponderName_data();
    void transponderName();
    void namesThroughCaches();
    void namesFollowEveryAssignment();
    void editShowsFreshNames();
    void largestCodeNumbersWithoutOverflow();
    void newSatelliteGivenAnotherCode();
    void deferredComputesLookLikeComputingEveryAssignment();
    void cachesReachCodesBeyondTheirFirstSize();
    void resetTables();
    void nestedDetachAndAttach();
    void bulkDelete_data();
    void bulkDelete();
    void bulkDeleteOfManyRows();
    void cascadeDelete_data();
    void cascadeDelete();
    void cascadeDeleteOfNoRow();
    void clearFilters();
};

// The place in the list is the field's index, so the order of the strings is checked too. A string
// is split at blanks, which is why a blank inside a label is written as ~: "diseqc10_Name lookup 5
// DiSEqC~1.0 8 shown" means size 5, label "DiSEqC 1.0", width 8 and visible.
void DataModuleTest::fields_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields"); // name kind size label (~ for a blank) width shown; "-": no width
    QTest::newRow("satellites") << "SatelliteTable"
                                << QStringList{"Code autoinc 0 Code - hidden",
                                               "N integer 0 N 5 shown",
                                               "sat_name text 18 Name 18 shown",
                                               "LnbType_Name lookup 10 LnbType_Name 10 shown",
                                               "LnbType integer 0 LnbType 10 hidden",
                                               "LnbPower boolean 0 LnbPower 5 shown",
                                               "diseqc10_tone integer 0 diseqc10_tone 10 hidden",
                                               "diseqc10_pos integer 0 diseqc10_pos 10 hidden",
                                               "diseqc12_pos integer 0 diseqc12_pos 10 hidden",
                                               "diseqc12 integer 0 diseqc12 8 hidden",
                                               "skewonoff integer 0 skewonoff - hidden",
                                               "skewhdata integer 0 skewhdata - hidden",
                                               "skewvdata integer 0 skewvdata - hidden",
                                               "DiSEqC11_Pos integer 0 DiSEqC11_Pos 10 hidden",
                                               "switch_22k integer 0 switch_22k 10 hidden",
                                               "lnb_low integer 0 lnb_low 9 shown",
                                               "lnb_high integer 0 lnb_high 8 shown",
                                               "ModulateType integer 0 ModulateType 10 hidden",
                                               "diseqc12_longitude1 integer 0 diseqc12_longitude1 - hidden",
                                               "diseqc12_longitude2 integer 0 diseqc12_longitude2 - hidden",
                                               "diseqc12_longitude3 integer 0 diseqc12_longitude3 - hidden",
                                               "diseqc12_longitude4 integer 0 diseqc12_longitude4 - hidden",
                                               "k22_Name lookup 10 k22_Name 10 shown",
                                               "diseqc10_Name lookup 5 DiSEqC~1.0 8 shown",
                                               "diseqc11_Name lookup 5 DiSEqC~1.1 10 shown",
                                               "ModulateName lookup 10 Modulate 14 shown",
                                               "Used boolean 0 Used - shown"};
    QTest::newRow("transponders") << "TransponderTable"
                                  << QStringList{"Code autoinc 0 Code - hidden",
                                                 "Name calculated 20 Name - hidden",
                                                 "N integer 0 N 6 shown",
                                                 "SatIndex integer 0 SatIndex - hidden",
                                                 "Freq integer 0 Freq 10 shown",
                                                 "Symbol integer 0 Symbol 10 shown",
                                                 "H_V integer 0 H_V - hidden",
                                                 "Fec integer 0 Fec - hidden",
                                                 "Freq_offset integer 0 Freq_offset - hidden",
                                                 "network_name text 20 network_name - hidden",
                                                 "SatName calculated 18 SatName 18 shown",
                                                 "PolarName lookup 1 Polar 1 shown",
                                                 "Used boolean 0 Used - shown"};
    QTest::newRow("channels") << "ChannelTable"
                              << QStringList{"Code autoinc 0 Code 10 shown",
                                             "N integer 0 N 5 shown",
                                             "SatIndex integer 0 SatIndex 10 shown",
                                             "tpIdx integer 0 tpIdx 10 shown",
                                             "s_Id integer 0 SID 10 shown",
                                             "isCas boolean 0 isCas - shown",
                                             "audio_name integer 0 audio_name - shown",
                                             "V_Pid integer 0 V_Pid 10 shown",
                                             "Pcr_Pid integer 0 Pcr_Pid 12 shown",
                                             "ProgType integer 0 ProgType 11 shown",
                                             "A_Pid integer 0 A_Pid 10 shown",
                                             "prog_name text 14 Name 14 shown",
                                             "ChTyp integer 0 ChTyp - shown",
                                             "SatName calculated 18 SatName 18 shown",
                                             "TpName calculated 20 TpName 20 shown",
                                             "ChTyp_Name lookup 10 ChTyp_Name 10 shown"};
}

void DataModuleTest::fields() {
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    TDM_QD_20 dm;
    // The reference matters: the checks read the module's own table. Names other than the first
    // two fall through to the channel table, so a new data row for another table needs a branch
    // here.
    TMemTable& t = table == "SatelliteTable"     ? dm.SatelliteTable
                   : table == "TransponderTable" ? dm.TransponderTable
                                                 : dm.ChannelTable;
    // A failed QCOMPARE leaves the function, so the loop below is reached only with equal counts
    // and fields[i] stays in range.
    QCOMPARE(t.FieldCount(), fields.size());
    for (int i = 0; i < t.FieldCount(); ++i) {
        const QStringList want = fields[i].split(' ');
        const TField* f = t.Fields(i);
        // The field kind is asked before the data type because lookup and calculated fields have a
        // data type as well and would otherwise be reported by it. A type not listed ends up as
        // "integer".
        const char* kind = f->FieldKind() == fkLookup       ? "lookup"
                           : f->FieldKind() == fkCalculated ? "calculated"
                           : f->DataType() == ftAutoInc     ? "autoinc"
                           : f->DataType() == ftString      ? "text"
                           : f->DataType() == ftBoolean     ? "boolean"
                                                            : "integer";
        QCOMPARE(Q(f->FieldName()), want[0]);
        QCOMPARE(QString(kind), want[1]);
        QCOMPARE(f->Size(), want[2].toInt());
        QCOMPARE(Q(f->DisplayLabel()), QString(want[3]).replace('~', ' '));
        // A dash leaves the width unchecked, while the label and the visibility of the same field
        // are still compared.
        if (want[4] != "-")
            QCOMPARE(f->DisplayWidth(), want[4].toInt());
        QCOMPARE(f->Visible(), want[5] == "shown");
    }
    // A new module's tables are already open for browsing, hold no rows and have no filter, which
    // the other tests count on when they append at once.
    QCOMPARE(t.State(), dsBrowse);
    QVERIFY(t.IsEmpty());
    QCOMPARE(t.Filter(), std::string());
}

// The rows are compared in their stored order, which need not follow the codes: the polarisations
// list 1 before 0. Lookup fields find their text by Code, so the numbers here are what the data
// tables store.
void DataModuleTest::vocabularies() {
    TDM_QD_20 dm;
    const std::vector<std::pair<TMemTable*, QString>> expected = {
        {&dm.PolarName, "1 V,0 H"},
        {&dm.ChMode, "0 Radio,1 TV"},
        {&dm.k22Mode, "0 Auto,1 On,2 Off"},
        {&dm.PositionerMode, "0 Off,1 DiSEqC 1.2,2 USALS"},
        {&dm.DiSEqC_10Mode, "0 Off,1 1/4,2 2/4,3 3/4,4 4/4"},
        {&dm.DiSEqC_11Mode, "0 Off,1 1/16,2 2/16,3 3/16,4 4/16,5 5/16,6 6/16,7 7/16,8 8/16,9 9/16,10 10/16,11 "
                            "11/16,12 12/16,13 13/16,14 14/16,15 15/16,16 16/16"},
        {&dm.TypLNBMode, "0 Universal,1 Ku 9750,2 Ku 10750,3 Ku 11300,4 Ku 10600,5 C 5150"},
        {&dm.ModulateType, "0 NOT USE,1 Satellite,2 DVB-T,3 DVB-C"}};
    int total = 0;
    for (const auto& [table, rows] : expected) {
        QStringList got;
        // Going through First, Next and Eof moves the vocabulary's current row, which is harmless
        // here because the module is used by this test alone.
        for (table->First(); !table->Eof(); table->Next())
            got << QString::number(Int(*table, "Code")) + " " + Str(*table, "Name");
        QCOMPARE(got.join(','), rows);
        total += table->RecordCount();
    }
    // The eight tables have 2, 2, 3, 3, 5, 17, 6 and 4 rows, which makes 42. A row added to a
    // vocabulary has to be counted here as well as listed above.
    QCOMPARE(total, 42);
    // The size equals that of the transponders' PolarName lookup, which shows this one letter.
    QCOMPARE(dm.PolarName.FieldByName("Name")->Size(), 1);
}

// The channel comes first and the satellite last, so each row is appended while the tables it
// refers to are still empty. That is what makes the references default to 0 instead of following a
// current row. Code counts from 0 and N from 1.
void DataModuleTest::newRowsInEmptyViews() {
    TDM_QD_20 dm;
    dm.ChannelTable.Append();
    dm.ChannelTable.Post();
    TMemTable& c = dm.ChannelTable;
    QCOMPARE(Int(c, "Code"), 0);
    QCOMPARE(Int(c, "N"), 1);
    QCOMPARE(Int(c, "tpIdx"), 0);
    QCOMPARE(Int(c, "SatIndex"), 0);
    QCOMPARE(Int(c, "s_Id"), 1);
    QCOMPARE(Int(c, "audio_name"), -26);
    QCOMPARE(Int(c, "V_Pid"), 1);
    QCOMPARE(Int(c, "Pcr_Pid"), 1);
    QCOMPARE(Int(c, "ProgType"), 0);
    QCOMPARE(Int(c, "A_Pid"), 1);
    QCOMPARE(Str(c, "prog_name"), QString("New_Channal"));
    QCOMPARE(Int(c, "ChTyp"), 1);
    QCOMPARE(Str(c, "ChTyp_Name"), QString("TV"));
    // No default is given to this field, so it stays null. The satellite's Used is checked in the
    // same way further down.
    QVERIFY(c.FieldByName("isCas")->IsNull());
    QVERIFY(!c.Modified());

    dm.TransponderTable.Append();
    dm.TransponderTable.Post();
    TMemTable& t = dm.TransponderTable;
    QCOMPARE(Int(t, "Code"), 0);
    QCOMPARE(Int(t, "N"), 1);
    QCOMPARE(Int(t, "SatIndex"), 0);
    // The name is computed from the defaults: frequency 0, H_V 0, whose letter is H, and symbol
    // rate 0.
    QCOMPARE(Str(t, "Name"), QString("0,H,0"));
    QCOMPARE(Str(t, "network_name"), QString("0"));
    QCOMPARE(Str(t, "PolarName"), QString("H"));
    QCOMPARE(t.FieldByName("Used")->AsBoolean(), false);

    dm.SatelliteTable.Append();
    dm.SatelliteTable.Post();
    TMemTable& s = dm.SatelliteTable;
    QCOMPARE(Int(s, "Code"), 0);
    QCOMPARE(Int(s, "N"), 1);
    QCOMPARE(Str(s, "sat_name"), QString("New_Sat_0"));
    QCOMPARE(Str(s, "LnbType_Name"), QString("Universal"));
    QCOMPARE(s.FieldByName("LnbPower")->AsBoolean(), true);
    QCOMPARE(Int(s, "lnb_low"), 9750);
    QCOMPARE(Int(s, "lnb_high"), 10600);
    QCOMPARE(Str(s, "k22_Name"), QString("Auto"));
    QCOMPARE(Str(s, "diseqc10_Name"), QString("Off"));
    QCOMPARE(Str(s, "diseqc11_Name"), QString("Off"));
    QCOMPARE(Str(s, "ModulateName"), QString("Satellite"));
    QCOMPARE(Int(s, "diseqc12_longitude4"), 0);
    // The value 0 alone does not show whether a default was stored, so the field is also checked
    // not to be null.
    QVERIFY(!s.FieldByName("diseqc12_longitude4")->IsNull());
    QVERIFY(s.FieldByName("Used")->IsNull());
    // The default name reached the cache although the test assigned nothing itself. Other tables
    // read the satellite's name from there.
    QCOMPARE(dm.SatName(0), std::string("New_Sat_0"));
}

// The five satellites get the codes 0 to 4. The test then makes the current satellite (3) differ
// from the one the transponder refers to (7), so that the expected values tell which of the two a
// new row was filled from.
void DataModuleTest::newRowsFollowCurrentRows() {
    TDM_QD_20 dm;
    for (int i = 0; i < 5; ++i) {
        dm.SatelliteTable.Append();
        dm.SatelliteTable.Post();
    }
    QVERIFY(dm.SatelliteTable.Locate("Code", 3));
    QCOMPARE(Str(dm.SatelliteTable, "sat_name"), QString("New_Sat_3"));
    AddTransponder(dm, 7); // its satellite is then set to 7
    dm.TransponderTable.Append();
    QCOMPARE(Int(dm.TransponderTable, "SatIndex"), 3); // the current satellite's Code
    QCOMPARE(Int(dm.TransponderTable, "N"), 2);
    // The unposted row is dropped so that the transponder on satellite 7 is the only one, and
    // First makes it current for the channel that follows.
    dm.TransponderTable.Cancel();
    dm.TransponderTable.First();
    dm.ChannelTable.Append();
    QCOMPARE(Int(dm.ChannelTable, "tpIdx"), 0);
    QCOMPARE(Int(dm.ChannelTable, "SatIndex"), 7); // the transponder's satellite, not the current one
    dm.ChannelTable.Post();
}

// The name joins frequency, polarisation letter and symbol rate with commas and has 20 characters
// at most. In the last row the full text would have 23, so the final three digits of the symbol
// rate are lost. A code without a letter leaves its place empty but keeps both commas.
void DataModuleTest::transponderName_data() {
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("hv");
    QTest::addColumn<int>("symbol");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("polar");
    QTest::newRow("vertical") << 11766 << 1 << 27500 << "11766,V,27500"
                              << "V";
    QTest::newRow("horizontal") << 12000 << 0 << 30000 << "12000,H,30000"
                                << "H";
    QTest::newRow("no such polarisation") << 10000 << 2 << 22000 << "10000,,22000"
                                          << "";
    QTest::newRow("cut to 20") << 1234567890 << 1 << 1234567890 << "1234567890,V,1234567"
                               << "V";
}

void DataModuleTest::transponderName() {
    QFETCH(int, freq);
    QFETCH(int, hv);
    QFETCH(int, symbol);
    QFETCH(QString, name);
    QFETCH(QString, polar);
    TDM_QD_20 dm;
    // The first row of an empty table has code 0, so its cache entry is TpEntry(0) and the channel
    // added at the end can refer to it as 0.
    dm.TransponderTable.Append();
    Set(dm.TransponderTable, "Freq", freq);
    Set(dm.TransponderTable, "H_V", hv);
    Set(dm.TransponderTable, "Symbol", symbol);
    QCOMPARE(Q(dm.TpEntry(0).Name), name); // in the cache before the post
    dm.TransponderTable.Post();
    QCOMPARE(Str(dm.TransponderTable, "Name"), name);
    QCOMPARE(Str(dm.TransponderTable, "PolarName"), polar);
    // The channel stores just the number of the transponder and takes the name from the cache, so
    // it must show the cut text too.
    AddChannel(dm, 0, 0, 1);
    QCOMPARE(Str(dm.ChannelTable, "TpName"), name);
}

void DataModuleTest::namesThroughCaches() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "Astra");
    AddTransponder(dm, 0);
    AddChannel(dm, 0, 0, 1);
    AddChannel(dm, 5, 0, 1); // names a satellite no row has: the cache entry is empty
    QCOMPARE(Str(dm.TransponderTable, "SatName"), QString("Astra"));
    // The two channels are read by their place in the view because Str sees only the current row,
    // which is the one added last.
    const int satName = dm.ChannelTable.FieldByName("SatName")->Index();
    QCOMPARE(Q(dm.ChannelTable.FetchRow(0).Text(satName)), QString("Astra"));
    QCOMPARE(Q(dm.ChannelTable.FetchRow(1).Text(satName)), QString());

    // a rename reaches the cache as soon as the name is assigned, before the post
    dm.SatelliteTable.First();
    dm.SatelliteTable.Edit();
    dm.SatelliteTable.FieldByName("sat_name")->SetAsString("Hot Bird 13E and more");
    // The text assigned has 21 characters and the field holds 18, so the cut happens on assignment
    // and the cache receives what the field keeps.
    QCOMPARE(dm.SatName(0), std::string("Hot Bird 13E and m")); // cut to 18
    // The channel was not touched, yet it shows the unposted name: its satellite name is computed
    // from the cache when the row is fetched.
    QCOMPARE(Q(dm.ChannelTable.FetchRow(0).Text(satName)), QString("Hot Bird 13E and m"));
    dm.SatelliteTable.Cancel();
    // a cancelled rename computes the row again, which writes the old name back
    QCOMPARE(Str(dm.SatelliteTable, "sat_name"), QString("Astra"));
    QCOMPARE(dm.SatName(0), std::string("Astra"));
    QCOMPARE(Q(dm.ChannelTable.FetchRow(0).Text(satName)), QString("Astra"));
}

// Computing a row may be put off after an assignment, but what is read must look as if it had been
// done at once. The test goes through the cases where the order shows: a transponder assigned
// before its satellite is renamed, a cache entry written directly, a view that reads immediately,
// and a cancelled new row.
void DataModuleTest::namesFollowEveryAssignment() {
    TDM_QD_20 dm;
    TMirrorLink names(dm.TransponderTable.FieldByName("Name")->Index());
    dm.TransponderTableSource.AddLink(&names);
    AddSatellite(dm, 0, "Astra");
    AddTransponder(dm, 0, 11766);
    AddTransponder(dm, 0, 12000);
    TMemTable& s = dm.SatelliteTable;
    TMemTable& t = dm.TransponderTable;
    const int tpSatName = t.FieldByName("SatName")->Index();
    t.DisableControls(); // a view would compute each row as soon as it is told of a change

    // a transponder assigned to before the satellite is renamed was computed with the old name
    t.First();
    t.Edit();
    Set(t, "Freq", 10714);
    s.First();
    s.Edit();
    s.FieldByName("sat_name")->SetAsString("Hot Bird");
    QCOMPARE(Str(t, "SatName"), QString("Astra"));
    QCOMPARE(Q(dm.TpEntry(0).Name), QString("10714,H,0"));
    // ... and its next assignment computes it with the new one, before the post
    Set(t, "Symbol", 27500);
    QCOMPARE(Str(t, "SatName"), QString("Hot Bird"));
    QCOMPARE(Q(t.FetchRow(1).Text(tpSatName)), QString("Hot Bird")); // any transponder computed now
    QCOMPARE(dm.SatName(0), std::string("Hot Bird"));
    t.Post();

    // the caches written directly after a pending rename keep what was written last
    s.FieldByName("sat_name")->SetAsString("Eutelsat");
    // The rename to Eutelsat was assigned but read by nobody yet. If its computing took place
    // after this direct write it would replace "Written", so it has to be settled first.
    dm.SetSatName(0, "Written");
    QCOMPARE(dm.SatName(0), std::string("Written"));
    // The rename was never posted, so the satellite goes back to Astra. Computing the restored row
    // writes that name over both Eutelsat and "Written".
    s.Cancel(); // computes the row as it was posted
    QCOMPARE(dm.SatName(0), std::string("Astra"));
    QCOMPARE(Q(t.FetchRow(0).Text(tpSatName)), QString("Astra"));

    // a view told of a change reads the computed values at once
    t.EnableControls();
    t.First();
    t.Edit();
    Set(t, "H_V", 1);
    QCOMPARE(names.Rows, (std::vector<std::string>{"10714,V,27500", "12000,H,0"}));
    t.Cancel();
    QCOMPARE(names.Rows, (std::vector<std::string>{"10714,H,27500", "12000,H,0"}));
    QCOMPARE(Q(dm.TpEntry(0).Name), QString("10714,H,27500"));
    QVERIFY(names.Fault.empty());

    // a cancelled new satellite leaves the last name it was given in the cache
    s.Append();
    s.FieldByName("sat_name")->SetAsString("Gone");
    s.Cancel();
    QCOMPARE(dm.SatName(1), std::string("Gone"));
}

void DataModuleTest::newSatelliteGivenAnotherCode() {
    // The defaults are computed under the number the row got first, the rest under the number
    // assigned: the loader gives every satellite its own number this way.
    TDM_QD_20 dm;
    // The table was empty, so the row began as number 0 and its default name stays in entry 0,
    // though no satellite has that number afterwards.
    AddSatellite(dm, 5, "Astra");
    QCOMPARE(dm.SatName(0), std::string("New_Sat_0"));
    QCOMPARE(dm.SatName(5), std::string("Astra"));
    dm.SatelliteTable.Append();
    // The highest number so far is 5, so the new row started as 6 with the name New_Sat_6.
    // Assigning 3 computes the row under its new number, and the default name then stands in both
    // entries, 6 and 3.
    Set(dm.SatelliteTable, "Code", 3);
    QCOMPARE(dm.SatName(6), std::string("New_Sat_6"));
    QCOMPARE(dm.SatName(3), std::string("New_Sat_6"));
    dm.SatelliteTable.FieldByName("sat_name")->SetAsString("Sirius");
    // By now "Sirius" is in entry 3, written when the name was assigned under that number. The
    // change to 5 writes it into entry 5 as well, on top of the name of the satellite that owns
    // it.
    Set(dm.SatelliteTable, "Code", 5); // a taken number: the post is refused
    // Uniqueness of the number is checked by the post and not by the assignment, so a taken number
    // can be held while the row is under edit.
    QCOMPARE(ErrorOf([&] { dm.SatelliteTable.Post(); }), QString(DuplicateIndexText));
    // the satellite already numbered 5, computed after that assignment, writes its name last
    QCOMPARE(dm.SatelliteTable.FetchRow(0).Text(dm.SatelliteTable.FieldByName("sat_name")->Index()),
             std::string("Astra"));
    // Entry 3 keeps the name although the row has moved on to another number: a change of number
    // does not clear the entry left behind.
    QCOMPARE(dm.SatName(3), std::string("Sirius"));
    QCOMPARE(dm.SatName(5), std::string("Astra"));
    dm.SatelliteTable.Cancel();
    QCOMPARE(dm.SatName(5), std::string("Astra"));
    QCOMPARE(dm.SatName(6), std::string("New_Sat_6"));
}

namespace {

// Computes of all tables put off (or not) for the life of a guard.
struct TComputesDeferred {
    // The switch is static and acts on all tables at once. The destructor sets it to true whatever
    // it was before, also when a test leaves early, so guards cannot be nested: the inner one
    // would end the outer one's mode.
    explicit TComputesDeferred(bool deferred) { TMemTable::SetComputesDeferred(deferred); }
    ~TComputesDeferred() { TMemTable::SetComputesDeferred(true); }
};

// Random editing of the three tables with views on them, every value anyone reads written down.
// Views compute the rows they are told of: some sessions have none, the others detach them at times.
QStringList RandomSession(unsigned seed, bool deferred) {
    // The guard is declared before the module and so is destroyed after it. The tables are built,
    // edited and torn down in one mode.
    TComputesDeferred mode(deferred);
    TDM_QD_20 dm;
    TMirrorLink tpNames(dm.TransponderTable.FieldByName("Name")->Index());
    TMirrorLink chSatNames(dm.ChannelTable.FieldByName("SatName")->Index());
    TMirrorLink satNames(dm.SatelliteTable.FieldByName("sat_name")->Index());
    // Even seeds get views and odd seeds none. Views read rows as soon as they are told of a
    // change and so leave little to put off; without them computing can stay pending over many
    // steps.
    const bool views = seed % 2 == 0;
    if (views) {
        dm.TransponderTableSource.AddLink(&tpNames);
        dm.ChannelTableSource.AddLink(&chSatNames);
        dm.SatelliteTableSource.AddLink(&satNames);
    }
    bool detached = false;
    std::mt19937 random(seed);
    // The generator's output is fixed by the C++ standard, and taking the remainder avoids library
    // distributions whose results may differ. One seed thus gives the same choices in both modes
    // as long as the tables behave alike. The argument must be above zero.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    TMemTable* tables[] = {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable};
    // The lists stand in the same order as the tables above, since one index picks from both.
    // Numbers and references are among the fields, so rows change the cache entry they write and
    // the entries they read.
    const std::vector<std::vector<const char*>> assignable = {{"Code", "sat_name", "LnbType", "switch_22k"},
                                                              {"Code", "SatIndex", "Freq", "H_V", "Symbol"},
                                                              {"Code", "SatIndex", "tpIdx", "ChTyp", "prog_name"}};
    const char* names[] = {"Astra", "Hot Bird", "Sirius", "Amos", "Thor"};
    QStringList trace;
    auto row = [&trace](TMemTable& table, const TRecordValues& values) {
        QStringList cells;
        for (int f = 0; f < table.FieldCount(); ++f)
            cells << Q(values.DisplayText(f));
        trace << table.Name().c_str() + QString(" row ") + cells.join('|');
    };
    // Each step picks a table and one of sixteen cases. Appending has two of them and assigning
    // four, so that rows collect and are edited more often than they are posted, cancelled or
    // deleted.
    for (int step = 0; step < 300; ++step) {
        const int which = pick(3);
        TMemTable& t = *tables[which];
        // Random steps run into refusals, such as posting a number already taken. The message goes
        // into the trace, so both modes must refuse the same step with the same text, and the
        // session goes on.
        try {
            switch (pick(16)) {
            case 0:
            case 1:
                t.Append();
                break;
            case 2:
                t.Edit();
                break;
            case 3:
                t.Post();
                break;
            case 4:
                t.Cancel();
                break;
            case 5:
            case 6:
            case 7:
            case 8: {
                const auto& fields = assignable[std::size_t(which)];
                TField* field = t.FieldByName(fields[std::size_t(pick(int(fields.size())))]);
                // The small ranges make collisions likely: numbers and references are 0 to 5, and
                // frequencies are 10000 to 10002. Most values of H_V in that range have no letter,
                // so names with an empty polarisation turn up too.
                if (field->DataType() == ftString)
                    field->SetAsString(names[pick(5)]);
                else
                    field->SetAsInteger(field->FieldName() == "Freq" ? 10000 + pick(3) : pick(6));
                break;
            }
            // Reads all fields of the current row, including one under edit, where values still
            // waiting to be computed have to be brought up to date.
            case 9: {
                QStringList cells;
                for (int f = 0; f < t.FieldCount(); ++f)
                    cells << Q(t.Fields(f)->AsString());
                trace << t.Name().c_str() + QString(" fields ") + cells.join('|');
                break;
            }
            case 10:
                // An empty view has no row to fetch, and pick(0) would take a remainder by zero.
                if (t.ViewCount() > 0)
                    row(t, t.FetchRow(pick(t.ViewCount())));
                break;
            // The codes read are those the assignments can produce. Reading an entry must first
            // settle any pending row that would write to it.
            case 11:
                for (int code = 0; code < 6; ++code)
                    trace << Q(dm.SatName(code)) + " / " + Q(dm.TpEntry(code).Name);
                break;
            case 12:
                // A direct write competes with names still waiting to be computed, and whichever
                // came later in the session has to win.
                dm.SetSatName(pick(6), "Written");
                break;
            case 13:
                if (pick(2))
                    t.First();
                else
                    t.Next();
                break;
            case 14:
                trace << (t.Locate("Code", pick(6)) ? "found" : "not found");
                break;
            default:
                // One time in eight the tables are emptied, which otherwise happens too seldom to
                // be left to deletes. The views are detached and attached in turn only if there
                // are any; what remains is a plain delete.
                if (pick(8) == 0)
                    dm.ResetTables();
                else if (views && pick(4) == 0) {
                    if (detached)
                        dm.AttachViews();
                    else
                        dm.DetachViews();
                    detached = !detached;
                } else
                    t.Delete();
                break;
            }
        } catch (const EDatabaseError& e) {
            trace << QString("error ") + e.what();
        }
        // The state is recorded after every step, a refused one included, so a step that leaves a
        // table in another mode shows up at once.
        trace << QString::number(t.State());
    }
    // In sessions without views the three mirrors are never linked. Their entries are still
    // written, so all sessions have the same form of trace.
    for (TMirrorLink* view : {&tpNames, &chSatNames, &satNames}) {
        QStringList rows;
        for (const std::string& r : view->Rows)
            rows << Q(r);
        trace << "view " + rows.join('|') + " " + Q(view->Fault);
    }
    // Goes two codes past the assigned range, because an appended row is numbered one above the
    // highest and can reach 6 or more.
    for (int code = 0; code < 8; ++code)
        trace << Q(dm.SatName(code)) + " / " + Q(dm.TpEntry(code).Name);
    return trace;
}

} // namespace

void DataModuleTest::deferredComputesLookLikeComputingEveryAssignment() {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const QStringList plain = RandomSession(seed, false);
        const QStringList deferred = RandomSession(seed, true);
        // The common part is compared first, so a failure names the earliest entry that differs.
        // The lengths are compared last, since a session that took another path may also have
        // written more or fewer entries.
        for (int i = 0; i < std::min(plain.size(), deferred.size()); ++i) {
            if (plain[i] != deferred[i])
                QFAIL(qPrintable(
                    QString("seed %1, entry %2: %3 instead of %4").arg(seed).arg(i).arg(deferred[i], plain[i])));
        }
        QCOMPARE(deferred.size(), plain.size());
    }
}

// The caches start at 1000 satellite names and 10000 transponder names. The test uses 1500 and
// 12000 as row numbers, then 65535 by writing to the cache directly, and reads each one back.
void DataModuleTest::cachesReachCodesBeyondTheirFirstSize() {
    TDM_QD_20 dm;
    QCOMPARE(dm.SatNameCacheCapacity(), std::size_t(1000));
    QCOMPARE(dm.TpNameCacheCapacity(), std::size_t(10000));
    AddSatellite(dm, 1500, "Far");
    dm.SatelliteTable.Append(); // numbered past the old size
    dm.SatelliteTable.Post();
    QCOMPARE(Int(dm.SatelliteTable, "Code"), 1501);
    dm.TransponderTable.Append();
    // The number is assigned first so that everything computed later in this row is written under
    // 12000, where the channel below looks for it.
    Set(dm.TransponderTable, "Code", 12000);
    Set(dm.TransponderTable, "SatIndex", 1500);
    Set(dm.TransponderTable, "Freq", 10714);
    dm.TransponderTable.Post();
    dm.SetTpSatNo(65535, 3);
    AddChannel(dm, 1500, 12000, 1);
    QCOMPARE(Str(dm.ChannelTable, "SatName"), QString("Far"));
    QCOMPARE(Str(dm.ChannelTable, "TpName"), QString("10714,H,0"));
    QCOMPARE(Str(dm.TransponderTable, "SatName"), QString("Far"));
    QCOMPARE(dm.SatName(1501), std::string("New_Sat_1501"));
    QCOMPARE(dm.TpEntry(65535).SatNo, std::uint16_t(3));
    // references far outside any row: empty names, nothing read or written out of bounds
    for (int code : {-1, -2147483647 - 1, 2000000, 2147483647}) {
        AddChannel(dm, code, code, 0);
        QCOMPARE(Str(dm.ChannelTable, "SatName"), QString());
        QCOMPARE(Str(dm.ChannelTable, "TpName"), QString());
        // A satellite may itself have such a number, and its name must still be found under it,
        // negative numbers included.
        AddSatellite(dm, code, "Odd");
        QCOMPARE(dm.SatName(code), std::string("Odd"));
    }
    // The shift binds tighter than the comparison, so the limit is 4194304 entries. With
    // 2147483647 used as a number, a cache that simply grew to the largest number would go far
    // beyond it.
    QVERIFY(dm.SatNameCacheCapacity() < std::size_t(4) << 20);
}

void DataModuleTest::editShowsFreshNames() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "Astra");
    AddTransponder(dm, 0);
    AddChannel(dm, 0, 0, 1);
    dm.SatelliteTable.First();
    dm.SatelliteTable.Edit();
    dm.SatelliteTable.FieldByName("sat_name")->SetAsString("Hot Bird");
    // Posting the satellite changes neither of the other tables. Their stored rows still carry
    // Astra, and only computing them again shows the new name.
    dm.SatelliteTable.Post();
    // The rows below were stored with the old name; put in edit they read what a fetch shows.
    for (TMemTable* table : {&dm.TransponderTable, &dm.ChannelTable}) {
        table->First();
        table->Edit();
        QCOMPARE(Str(*table, "SatName"), QString("Hot Bird"));
        table->Cancel();
    }
}

void DataModuleTest::largestCodeNumbersWithoutOverflow() {
    // Codes grow by one with every row added and are never given back: the last one there is must
    // still be given, and the row its place as N (this runs under UBSan too).
    TDM_QD_20 dm;
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        table->Append();
        // One below the largest int, so the next row takes the very last number. N is the row's
        // place and must be 2, not something derived from the huge code.
        table->FieldByName("Code")->SetAsInteger(std::numeric_limits<int>::max() - 1);
        table->Post();
        table->Append();
        QCOMPARE(table->FieldByName("Code")->AsInteger(), std::numeric_limits<int>::max());
        QCOMPARE(table->FieldByName("N")->AsInteger(), 2);
        table->Post();
    }
}

void DataModuleTest::resetTables() {
    TDM_QD_20 dm;
    AddSatellite(dm, 3, "Sirius");
    AddSatellite(dm, 1, "Amos");
    AddTransponder(dm, 3);
    AddChannel(dm, 3, 0, 1);
    // Amos sorts before Sirius although it was added second, so the sort really changes the order
    // before the reset has to drop it. The filters on the other two tables serve the same purpose.
    dm.SatelliteTable.SortFields = "sat_name";
    dm.SatelliteTable.SortDefault();
    dm.TransponderTable.SetFilter("SatIndex=3");
    dm.ChannelTable.SetFilter("ChTyp=1");
    dm.ResetTables();
    for (TMemTable* t : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        QVERIFY(t->Active());
        QVERIFY(t->IsEmpty());
        QCOMPARE(t->Filter(), std::string());
        // With the highest number back at -1 the next row gets 0. Were it kept, numbering would go
        // on from 4, after satellite 3.
        QCOMPARE(t->HighWaterMark(), -1);
        QVERIFY(!t->Sorted());
    }
    QCOMPARE(dm.SatName(3), std::string("Sirius")); // the caches keep their names
    QCOMPARE(dm.TpEntry(0).Name, std::string("11766,H,0"));
    // The reset empties the three data tables but not the vocabularies, without which lookups
    // would find no text.
    QCOMPARE(dm.PolarName.RecordCount(), 2);
    dm.SatelliteTable.Append();
    dm.SatelliteTable.Post();
    dm.SatelliteTable.Append();
    dm.SatelliteTable.Post();
    QCOMPARE(Codes(dm.SatelliteTable), QString("0,1")); // natural order, numbered from 0
}

// Detaching is counted. The first attach after two detaches connects the views again, but they
// hear of no changes until the second. A function that detaches can thus call another that does
// the same without the views being woken in between.
void DataModuleTest::nestedDetachAndAttach() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "A");
    AddChannel(dm, 0, 0, 1);
    TRecordingLink events;
    TMirrorLink view(dm.ChannelTable.FieldByName("Code")->Index());
    dm.ChannelTableSource.AddLink(&events);
    dm.ChannelTableSource.AddLink(&view);
    view.DataSetChanged();

    dm.DetachViews();
    dm.DetachViews();
    QVERIFY(view.Rows.empty()); // unhooked views show nothing
    QCOMPARE(dm.ChannelTableSource.DataSet(), nullptr);
    AddChannel(dm, 0, 0, 1);
    dm.AttachViews(); // hooks again: the view shows the table as it stands now
    QCOMPARE(dm.ChannelTableSource.DataSet(), &dm.ChannelTable);
    QCOMPARE(view.Rows, (std::vector<std::string>{"0", "1"}));
    // This adds channel 2, and the delete removes channel 0. The table then holds 1 and 2 while
    // the view still shows 0 and 1.
    AddChannel(dm, 0, 0, 1);
    dm.ChannelTable.First();
    dm.ChannelTable.Delete();
    QCOMPARE(view.Rows, (std::vector<std::string>{"0", "1"})); // not told of later changes
    QCOMPARE(events.Events, (std::vector<std::string>{"inactive", "active"}));
    dm.AttachViews(); // the last one: the view re-reads
    QCOMPARE(view.Rows, (std::vector<std::string>{"1", "2"}));
    QCOMPARE(events.Events, (std::vector<std::string>{"inactive", "active", "reread"}));
    QVERIFY(!dm.ChannelTable.ControlsDisabled());
    // The count must not go below zero, or the next detach would be cancelled out and the views
    // would stay attached during a bulk change.
    dm.AttachViews(); // one too many changes nothing
    QCOMPARE(events.Events.size(), std::size_t(3));
    QVERIFY(!dm.SatelliteTable.ControlsDisabled());
    QVERIFY(!dm.TransponderTable.ControlsDisabled());
}

void DataModuleTest::bulkDelete_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("transponders"); // codes left, in natural order
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("error");
    // transponders 0,1 on satellite 0, 2,3 on satellite 1; channel n is on transponder
    // 0 1 2 3 3 0 3 2 (TV TV TV TV radio radio TV radio)
    QTest::newRow("channels of a transponder, both kinds") << "channels"
                                                           << "tpIdx=3"
                                                           << "0,1,2,3"
                                                           << "0,1,2,5,7"
                                                           << "";
    QTest::newRow("channels of a satellite") << "channels"
                                             << "SatIndex=0"
                                             << "0,1,2,3"
                                             << "2,3,4,6,7"
                                             << "";
    QTest::newRow("channels, no match") << "channels"
                                        << "tpIdx=9"
                                        << "0,1,2,3"
                                        << "0,1,2,3,4,5,6,7"
                                        << "";
    // Deleting by an expression works on one table alone. Channels 0, 1 and 5 keep pointing at
    // transponders that are gone; the cascades tested further down remove them as well.
    QTest::newRow("transponders of a satellite, channels stay") << "transponders"
                                                                << "SatIndex=0"
                                                                << "2,3"
                                                                << "0,1,2,3,4,5,6,7"
                                                                << "";
    // The expression cannot be parsed. The error has to reach the caller with no row deleted, the
    // old filter in force and the views attached.
    QTest::newRow("key part without number") << "channels"
                                             << "tpIdx="
                                             << "0,1,2,3"
                                             << "0,1,2,3,4,5,6,7"
                                             << "Expression expected but nothing found";
    QTest::newRow("transponders, key part without number") << "transponders"
                                                           << "SatIndex="
                                                           << "0,1,2,3"
                                                           << "0,1,2,3,4,5,6,7"
                                                           << "Expression expected but nothing found";
}

void DataModuleTest::bulkDelete() {
    QFETCH(QString, which);
    QFETCH(QString, expr);
    QFETCH(QString, transponders);
    QFETCH(QString, channels);
    QFETCH(QString, error);
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "A");
    AddSatellite(dm, 1, "B");
    for (int sat : {0, 0, 1, 1})
        AddTransponder(dm, sat);
    const int tps[] = {0, 1, 2, 3, 3, 0, 3, 2};
    const int kinds[] = {1, 1, 1, 1, 0, 0, 1, 0};
    // Transponders 0 and 1 belong to satellite 0 and the next two to satellite 1, so dividing by
    // two gives the satellite.
    for (int i = 0; i < 8; ++i)
        AddChannel(dm, tps[i] / 2, tps[i], kinds[i]);
    dm.ChannelTable.SetFilter("ChTyp=1"); // the TV tab
    TRecordingLink channelEvents, transponderEvents;
    dm.ChannelTableSource.AddLink(&channelEvents);
    dm.TransponderTableSource.AddLink(&transponderEvents);

    TMemTable& table = which == "channels" ? dm.ChannelTable : dm.TransponderTable;
    // For channels this is ChTyp=1 and for transponders the empty filter. A refused expression
    // must leave it as it is.
    const std::string filterBefore = table.Filter();
    const QString got = ErrorOf([&] {
        if (which == "channels")
            dm.DeleteChannelsByFilter(expr.toStdString());
        else
            dm.DeleteTranspondersByFilter(expr.toStdString());
    });
    QCOMPARE(got, error);
    // the views are attached again in every case, and re-read once
    for (TMemTable* t : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable})
        QVERIFY(!t->ControlsDisabled());
    QCOMPARE(dm.ChannelTableSource.DataSet(), &dm.ChannelTable);
    QCOMPARE(dm.TransponderTableSource.DataSet(), &dm.TransponderTable);
    // The whole delete shows as one disconnect and one reconnect. An entry for each removed row
    // would mean that the views were told of every single delete.
    QCOMPARE(channelEvents.Events, (std::vector<std::string>{"inactive", "active"}));
    if (error.isEmpty()) {
        QCOMPARE(Q(table.Filter()), expr); // left at the expression, which now selects nothing
        QVERIFY(table.IsEmpty());
    } else {
        QCOMPARE(table.Filter(), filterBefore);
    }
    // Codes lists what the view shows, so the filter left by the delete has to go before the
    // remaining rows can be compared.
    dm.ClearFilters();
    QCOMPARE(Codes(dm.TransponderTable), transponders);
    QCOMPARE(Codes(dm.ChannelTable), channels);
}

void DataModuleTest::bulkDeleteOfManyRows() {
    TDM_QD_20 dm;
    // With the views detached, adding 65535 rows does not notify them each time. The delete below
    // then detaches and attaches them on its own.
    dm.DetachViews();
    for (int i = 0; i < 65535; ++i)
        AddChannel(dm, i % 4 == 3 ? 2 : 1, 0, 1);
    dm.AttachViews();
    dm.DeleteChannelsByFilter("SatIndex=1");
    dm.ClearFilters();
    // Every fourth channel, with codes 3, 7 and so on up to 65531, is on satellite 2, which makes
    // 16383 rows. The other 49152 are deleted.
    QCOMPARE(dm.ChannelTable.RecordCount(), 16383);
    QCOMPARE(Int(dm.ChannelTable, "Code"), 3);
    dm.ChannelTable.Last();
    QCOMPARE(Int(dm.ChannelTable, "Code"), 65531);
    dm.ChannelTable.Append();
    // The highest number given was 65534. That row is deleted, but its number is not used again,
    // so the next one is 65535.
    QCOMPARE(Int(dm.ChannelTable, "Code"), 65535);
    dm.ChannelTable.Cancel();
}

// The delete commands' cascades on the current row: what goes with it, what stays, the filters
// (left at what was deleted by, as the bulk deletes leave them) and the current row afterwards,
// one step of the history, and views re-read at the end rather than told of every row.
void DataModuleTest::cascadeDelete_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("code"); // of the row made current
    QTest::addColumn<QString>("tpFilter");
    QTest::addColumn<QString>("tpFilterAfter");
    QTest::addColumn<QString>("chFilterAfter");
    QTest::addColumn<QString>("satellites"); // codes left, in natural order
    QTest::addColumn<QString>("transponders");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<int>("currentCode"); // of the deleted table afterwards
    QTest::addColumn<QString>("step");
    // As bulkDelete: transponders 0,1 on satellite 0 ("A"), 2,3 on satellite 1 ("B"); channel n
    // on transponder 0 1 2 3 3 0 3 2 (TV TV TV TV radio radio TV radio). Satellite 2 ("C") has none.
    QTest::newRow("transponder: its channels of both kinds go, the one before is current")
        << "transponder" << 3 << ""
        << ""
        << "tpIdx=3"
        << "0,1,2"
        << "0,1,2"
        << "0,1,2,5,7" << 2 << "удаление транспондера 11766,H,0";
    // The filter shows transponders 0 and 1. After 0 is deleted 1 is current, and the filter still
    // stands. Channels 0 and 5 go with the transponder.
    QTest::newRow("transponder, lists narrowed: the next one is current")
        << "transponder" << 0 << "SatIndex=0"
        << "SatIndex=0"
        << "tpIdx=0"
        << "0,1,2"
        << "1,2,3"
        << "1,2,3,4,6,7" << 1 << "удаление транспондера 11766,H,0";
    // Satellite 0 takes transponders 0 and 1 and the channels 0, 1 and 5 with it. Both tables are
    // left filtered by the satellite just deleted, so they show nothing until the filters are
    // cleared.
    QTest::newRow("satellite: its transponders and their channels go") << "satellite" << 0 << ""
                                                                       << "SatIndex=0"
                                                                       << "SatIndex=0"
                                                                       << "1,2"
                                                                       << "2,3"
                                                                       << "2,3,4,6,7" << 1 << "удаление спутника A";
    QTest::newRow("satellite narrowed to itself") << "satellite" << 1 << "SatIndex=1"
                                                  << "SatIndex=1"
                                                  << "SatIndex=1"
                                                  << "0,2"
                                                  << "0,1"
                                                  << "0,1,5" << 2 << "удаление спутника B";
    // Nothing refers to satellite 2, yet both filters are set to it all the same. It was the last
    // satellite, so 1 becomes current.
    QTest::newRow("satellite without transponders: only itself") << "satellite" << 2 << ""
                                                                 << "SatIndex=2"
                                                                 << "SatIndex=2"
                                                                 << "0,1"
                                                                 << "0,1,2,3"
                                                                 << "0,1,2,3,4,5,6,7" << 1 << "удаление спутника C";
}

void DataModuleTest::cascadeDelete() {
    QFETCH(QString, which);
    QFETCH(int, code);
    QFETCH(QString, tpFilter);
    QFETCH(QString, tpFilterAfter);
    QFETCH(QString, chFilterAfter);
    QFETCH(QString, satellites);
    QFETCH(QString, transponders);
    QFETCH(QString, channels);
    QFETCH(int, currentCode);
    QFETCH(QString, step);
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "A");
    AddSatellite(dm, 1, "B");
    AddSatellite(dm, 2, "C");
    for (int sat : {0, 0, 1, 1})
        AddTransponder(dm, sat);
    const int tps[] = {0, 1, 2, 3, 3, 0, 3, 2};
    const int kinds[] = {1, 1, 1, 1, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        AddChannel(dm, tps[i] / 2, tps[i], kinds[i]);
    // Setting up the rows may have recorded steps of its own. They are dropped so that the count
    // below covers the delete alone.
    dm.History().ClearHistory();
    dm.TransponderTable.SetFilter(tpFilter.toStdString());
    dm.ChannelTable.SetFilter("ChTyp=1");
    TMemTable& table = which == "satellite" ? dm.SatelliteTable : dm.TransponderTable;
    // The row is located after the filter is set, since the row to delete has to be one that the
    // narrowed view shows.
    QVERIFY(table.Locate("Code", code));
    TRecordingLink channelEvents;
    dm.ChannelTableSource.AddLink(&channelEvents);

    QVERIFY(which == "satellite" ? dm.DeleteCurrentSatellite() : dm.DeleteCurrentTransponder());

    QCOMPARE(Q(dm.TransponderTable.Filter()), tpFilterAfter);
    QCOMPARE(Q(dm.ChannelTable.Filter()), chFilterAfter);
    // This is read before ClearFilters, which makes the first row current and would hide where the
    // delete left off.
    QCOMPARE(Int(table, "Code"), currentCode); // the next row shown, or else the one before
    for (TMemTable* t : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable})
        QVERIFY(!t->ControlsDisabled());
    QCOMPARE(dm.ChannelTableSource.DataSet(), &dm.ChannelTable);
    QVERIFY(!channelEvents.Has("removed"));
    QCOMPARE(channelEvents.Events.front(), std::string("inactive"));
    // Up to three tables lose rows, but one undo has to bring them all back, so a single step is
    // expected. Its text names the deleted row, by the computed name in the case of a transponder.
    QCOMPARE(dm.History().StepCount(), std::size_t(1));
    QCOMPARE(Q(dm.History().UndoText()), step);
    dm.ClearFilters();
    QCOMPARE(Codes(dm.SatelliteTable), satellites);
    QCOMPARE(Codes(dm.TransponderTable), transponders);
    QCOMPARE(Codes(dm.ChannelTable), channels);
}

// A table that shows no row: nothing deleted, no step, the filters untouched.
void DataModuleTest::cascadeDeleteOfNoRow() {
    TDM_QD_20 dm;
    AddSatellite(dm, 0, "A");
    AddTransponder(dm, 0);
    AddChannel(dm, 0, 0, 1);
    dm.History().ClearHistory();
    // The only transponder is on satellite 0, so this filter shows none. The command must answer
    // false and must not fall back on the hidden row.
    dm.TransponderTable.SetFilter("SatIndex=5");
    QVERIFY(!dm.DeleteCurrentTransponder());
    QCOMPARE(Q(dm.TransponderTable.Filter()), QString("SatIndex=5"));
    dm.SatelliteTable.SetFilter("Code=7");
    QVERIFY(!dm.DeleteCurrentSatellite());
    QCOMPARE(dm.History().StepCount(), std::size_t(0));
    dm.ClearFilters();
    // One satellite, one transponder and one channel are still there once the filters no longer
    // hide them.
    QCOMPARE(dm.SatelliteTable.RecordCount() + dm.TransponderTable.RecordCount() + dm.ChannelTable.RecordCount(), 3);
}

void DataModuleTest::clearFilters() {
    TDM_QD_20 dm;
    for (int sat : {0, 1, 1, 0})
        AddTransponder(dm, sat);
    dm.TransponderTable.SetFilter("SatIndex=1");
    // The filter shows transponders 1 and 2, and the last one is made current. The checks below
    // thus tell returning to the first row from keeping the current one.
    dm.TransponderTable.Last();
    QCOMPARE(Int(dm.TransponderTable, "Code"), 2);
    dm.ClearFilters();
    QCOMPARE(Codes(dm.TransponderTable), QString("0,1,2,3"));
    QCOMPARE(Int(dm.TransponderTable, "Code"), 0); // the first row is current
}

// The program runs on QCoreApplication and needs no display. The links stand in for widgets as
// listeners to the tables.
QTEST_GUILESS_MAIN(DataModuleTest)
#include "DataModuleTest.moc"
