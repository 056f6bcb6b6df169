// A satellite's transponders brought up to date from a file's, without a window and without a
// file: the pairing rules as a table, the one step of the history the import makes, a satellite
// added with its transponders, and the file's satellite picked by the name of ours.
#include "TransponderImport.h"
#include "Cp1251.h"
#include "Dmform.h"

#include <QtTest>

namespace {

// A list of two satellites. Transponders of the first as "Freq:H_V:Symbol[:channels]"; the second
// has one transponder (11000 H 27500 with a channel) that no import of the first may touch.
void Fill(TDM_QD_20& dm, const QStringList& transponders) {
    // The tables start empty here, so a test sees just the rows added below. The tests then name
    // the two satellites by the Codes 0 and 1.
    dm.ResetTables();
    auto set = [](TMemTable& table, const char* field, int value) { table.FieldByName(field)->SetAsInteger(value); };
    for (const char* name : {"Astra 19.2E", "Hot Bird 13E"}) {
        dm.SatelliteTable.Append();
        dm.SatelliteTable.FieldByName("sat_name")->SetAsString(name);
        dm.SatelliteTable.Post();
    }
    // The second satellite is still the current row after the loop, so its Code less one is the
    // first satellite's. This holds only while Codes are given out consecutively, and the loop
    // posts nothing in between.
    const int first = dm.SatFields().Code->AsInteger() - 1;
    // Channels are only noted while transponders are being added and are written afterwards,
    // because each refers to its transponder by Code.
    QList<QPair<int, int>> channels; // transponder's Code, how many
    auto addTransponder = [&](int satellite, const QStringList& p) {
        dm.TransponderTable.Append();
        set(dm.TransponderTable, "SatIndex", satellite);
        set(dm.TransponderTable, "Freq", p[0].toInt());
        set(dm.TransponderTable, "H_V", p[1].toInt());
        set(dm.TransponderTable, "Symbol", p[2].toInt());
        set(dm.TransponderTable, "Fec", 3);
        dm.TransponderTable.FieldByName("network_name")->SetAsString("net");
        // Code is read while the new row is still current and before Post, so Append must already
        // have assigned it.
        const int code = dm.TpFields().Code->AsInteger();
        dm.TransponderTable.Post();
        // The fourth part is optional: "11000:0:27500:2" asks for two channels, while
        // "11000:0:27500" leaves the transponder with none, which is what makes it removable.
        if (p.size() > 3)
            channels.append({code, p[3].toInt()});
    };
    for (const QString& line : transponders)
        addTransponder(first, line.split(':'));
    addTransponder(first + 1, QStringList{"11000", "0", "27500", "1"});
    // Channels of one transponder get s_Id 100, 101 and so on; the same numbers come again under
    // the next transponder, where tpIdx tells them apart.
    for (const auto& [tp, count] : channels) {
        for (int i = 0; i < count; ++i) {
            dm.ChannelTable.Append();
            set(dm.ChannelTable, "tpIdx", tp);
            set(dm.ChannelTable, "s_Id", 100 + i);
            dm.ChannelTable.Post();
        }
    }
    // Building the list leaves steps in the history; clearing them lets the tests count from zero,
    // so one import must read as exactly one step.
    dm.History().ClearHistory();
}

// Entries "kHz:pol:symbols per second[:S2]".
TSourceSatellite Source(const QStringList& entries) {
    TSourceSatellite source;
    source.Name = "Astra 1KR/1L/1M/1N (19.2E)";
    // The position is in tenths of a degree with East positive, so 192 is the 19.2E of the name.
    source.HasPosition = true;
    source.Position = 192;
    for (const QString& entry : entries) {
        const QStringList p = entry.split(':');
        TSourceTransponder tp;
        tp.FrequencyKHz = p[0].toLongLong();
        // Only the first character counts: H and V, or L and R for the circular ones that the plan
        // has to skip. An entry needs all of its first three parts, since they are indexed
        // unchecked.
        tp.Polarisation = p[1].at(0).toLatin1();
        tp.SymbolRate = p[2].toLongLong();
        tp.DvbS2 = p.size() > 3 && p[3] == QLatin1String("S2");
        source.Transponders.push_back(tp);
    }
    return source;
}

// The transponders of a satellite in the table's order: "Freq H_V Symbol Fec network_name
// channels", with each row's Code kept aside.
QStringList Transponders(const TDM_QD_20& dm, int satellite, QList<int>* codes = nullptr) {
    const TTransponderFields& t = dm.TpFields();
    // Channels are counted once for the whole table, keyed by the transponder's Code, before any
    // transponder row is printed.
    QMap<int, int> channels;
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) { ++channels[row.Integer(*dm.ChFields().tpIdx)]; });
    QStringList rows;
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        if (row.Integer(*t.SatIndex) != satellite)
            return;
        const int code = row.Integer(*t.Code);
        if (codes)
            codes->append(code);
        // Any H_V other than zero prints as V. A transponder without channels has no entry in the
        // map, and value() then gives 0, so "11000:0:27500:2" reads back as "11000 H 27500 3 net
        // 2".
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(row.Integer(*t.Freq))
                    .arg(row.Integer(*t.H_V) ? 'V' : 'H')
                    .arg(row.Integer(*t.Symbol))
                    .arg(row.Integer(*t.Fec))
                    .arg(QString::fromStdString(row.Text(*t.network_name)))
                    .arg(channels.value(code));
    });
    return rows;
}

// Packs the sizes of the plan's six lists into one string, so a single comparison checks them all:
// + added, ~ updated, = unchanged, k kept, - removed, s skipped. The first five sort out what
// happens to transponders of the list, and s counts entries of the file that were not taken.
QString Counts(const TImportPlan& plan) {
    return QStringLiteral("+%1 ~%2 =%3 k%4 -%5 s%6")
        .arg(plan.Added.size())
        .arg(plan.Updated.size())
        .arg(plan.Unchanged.size())
        .arg(plan.Kept.size())
        .arg(plan.Removed.size())
        .arg(plan.Skipped.size());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the one named without it. Every test that needs a list builds its own TDM_QD_20, so none
// depends on what another left behind.
class TransponderImportTest : public QObject {
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void oneStepOfTheHistory();
    void channelsAddedSinceThePlanKeepTheirTransponder();
    void satelliteAddedWithItsTransponders();
    void limitsOfTheImage_data();
    void limitsOfTheImage();
    void positionInName_data();
    void positionInName();
    void pickSourceSatellite_data();
    void pickSourceSatellite();
};

// Each row gives the list before, the file's entries, the two options, the expected counts and the
// list after. Fill gives its transponders Fec 3 and the name "net", whereas added ones show Fec 0
// and the name "0", so the last columns tell an old row that was updated from a new one.
void TransponderImportTest::matching_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<bool>("dvbs2");
    QTest::addColumn<bool>("removeUnused");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("after"); // "Freq H_V Symbol Fec network_name channels"

    QTest::newRow("exact") << QStringList{"11000:0:27500:2"} << QStringList{"11000000:H:27500000"} << false << false
                           << "+0 ~0 =1 k0 -0 s0" << QStringList{"11000 H 27500 3 net 2"};
    // 11001500 kHz is 11001.5 MHz and becomes 11002; 21999500 becomes 22000 in the same way. Fec,
    // the network name and both channels must survive the update.
    QTest::newRow("near: the file's frequency and symbol rate, halves up, the rest kept")
        << QStringList{"11000:0:27500:2"} << QStringList{"11001500:H:21999500"} << false << false << "+0 ~1 =0 k0 -0 s0"
        << QStringList{"11002 H 22000 3 net 2"};
    // 11000.499 and 27500.499 round to what the list already holds, so the pair counts as
    // unchanged and not as an update.
    QTest::newRow("just below half rounds down")
        << QStringList{"11000:0:27500"} << QStringList{"11000499:H:27500499"} << false << false << "+0 ~0 =1 k0 -0 s0"
        << QStringList{"11000 H 27500 3 net 0"};
    QTest::newRow("3 MHz away is another one")
        << QStringList{"11000:0:27500"} << QStringList{"11003000:H:27500000"} << false << false << "+1 ~0 =0 k1 -0 s0"
        << QStringList{"11000 H 27500 3 net 0", "11003 H 27500 0 0 0"};
    QTest::newRow("the other polarisation is another one")
        << QStringList{"11000:0:27500"} << QStringList{"11000000:V:27500000"} << false << false << "+1 ~0 =0 k1 -0 s0"
        << QStringList{"11000 H 27500 3 net 0", "11000 V 27500 0 0 0"};
    // The entry at 11002 is 2 MHz from the first transponder and 1 MHz from the second, so the
    // second is updated. The symbol rate, 30000 against 27500, does not prevent pairing.
    QTest::newRow("the closest wins") << QStringList{"11000:0:27500:1", "11003:0:27500:1"}
                                      << QStringList{"11002000:H:30000000"} << false << false << "+0 ~1 =0 k1 -0 s0"
                                      << QStringList{"11000 H 27500 3 net 1", "11002 H 30000 3 net 1"};
    // Both entries lie exactly 2 MHz from 11002, which is still near enough. The first one takes
    // the transponder, and the other, finding it used, is added as new.
    QTest::newRow("a list transponder pairs once, the earlier entry first")
        << QStringList{"11002:0:27500"} << QStringList{"11004000:H:22000000", "11000000:H:30000000"} << false << false
        << "+1 ~1 =0 k0 -0 s0" << QStringList{"11004 H 22000 3 net 0", "11000 H 30000 0 0 0"};
    // 11002 H is dropped as a repeat of 11000 H even though its symbol rate differs. 11002 V has
    // the other polarisation and stays.
    QTest::newRow("a repeat within 2 MHz is skipped")
        << QStringList{} << QStringList{"11000000:H:27500000", "11002000:H:22000000", "11002000:V:22000000"} << false
        << false << "+2 ~0 =0 k0 -0 s1" << QStringList{"11000 H 27500 0 0 0", "11002 V 22000 0 0 0"};
    // 201500 and 70000 exceed 65535, and 499 symbols per second round to 0, so three entries are
    // skipped; 65535499 rounds down to 65535 and just fits. The skipped entry at 11900 does not
    // pair either, so the list's own transponder there counts as kept.
    QTest::newRow("a frequency or symbol rate the list cannot hold is skipped, not cut")
        << QStringList{"11900:0:27500:1"}
        << QStringList{"11900000:H:201500000", "70000000:V:27500000", "11000000:V:499", "12000000:V:65535499"} << false
        << false << "+1 ~0 =0 k1 -0 s3" << QStringList{"11900 H 27500 3 net 1", "12000 V 65535 0 0 0"};
    // DVB-S2 is allowed in this row, so polarisation is the only thing left to cause the skips.
    QTest::newRow("circular ones are skipped")
        << QStringList{} << QStringList{"3600000:L:27500000", "3700000:R:27500000"} << true << false
        << "+0 ~0 =0 k0 -0 s2" << QStringList{};
    // The skipped entry at 11000 must not change the transponder it would otherwise pair with,
    // which therefore counts as kept.
    QTest::newRow("DVB-S2 skipped unless asked")
        << QStringList{"11000:0:27500"} << QStringList{"11000000:H:30000000:S2", "12000000:V:27500000:S2"} << false
        << false << "+0 ~0 =0 k1 -0 s2" << QStringList{"11000 H 27500 3 net 0"};
    QTest::newRow("DVB-S2 when asked") << QStringList{"11000:0:27500"}
                                       << QStringList{"11000000:H:30000000:S2", "12000000:V:27500000:S2"} << true
                                       << false << "+1 ~1 =0 k0 -0 s0"
                                       << QStringList{"11000 H 30000 3 net 0", "12000 V 27500 0 0 0"};
    // The file gives 11000 V before 11000 H, yet H comes first afterwards. Only the added ones are
    // sorted; 12500 keeps its place at the front.
    QTest::newRow("new ones by frequency, H before V, after the list's")
        << QStringList{"12500:1:27500:1"}
        << QStringList{"12000000:H:27500000", "11000000:V:22000000", "11000000:H:22000000"} << false << false
        << "+3 ~0 =0 k1 -0 s0"
        << QStringList{"12500 V 27500 3 net 1", "11000 H 22000 0 0 0", "11000 V 22000 0 0 0", "12000 H 27500 0 0 0"};
    QTest::newRow("missing ones stay") << QStringList{"10700:0:22000", "10800:1:22000:3"}
                                       << QStringList{"11000000:H:27500000"} << false << false << "+1 ~0 =0 k2 -0 s0"
                                       << QStringList{"10700 H 22000 3 net 0", "10800 V 22000 3 net 3",
                                                      "11000 H 27500 0 0 0"};
    // 10700 has no channels and goes, 10800 has three and is kept, and 11000 has none either but
    // is paired, so it is updated instead of removed.
    QTest::newRow("missing ones without channels removed when asked, never one with channels")
        << QStringList{"10700:0:22000", "10800:1:22000:3", "11000:0:22000"} << QStringList{"11000000:H:27500000"}
        << false << true << "+0 ~1 =0 k1 -1 s0" << QStringList{"10800 V 22000 3 net 3", "11000 H 27500 3 net 0"};
}

// What the plan says and what the list holds after it, for the satellite imported into; the other
// satellite's transponder stays as it was.
void TransponderImportTest::matching() {
    QFETCH(QStringList, list);
    QFETCH(QStringList, source);
    QFETCH(bool, dvbs2);
    QFETCH(bool, removeUnused);
    QFETCH(QString, counts);
    QFETCH(QStringList, after);
    TDM_QD_20 dm;
    Fill(dm, list);
    // Taken before the import as the reference for the second satellite, whose Code is 1.
    const QStringList other = Transponders(dm, 1);
    TImportOptions options;
    options.DvbS2 = dvbs2;
    options.RemoveUnused = removeUnused;
    const TImportPlan plan = PlanTransponderImport(dm, 0, Source(source), options);
    QCOMPARE(Counts(plan), counts);
    QCOMPARE(Transponders(dm, 0).size(), list.size()); // planning changes nothing
    ApplyTransponderImport(dm, 0, plan, "import");
    QCOMPARE(Transponders(dm, 0), after);
    QCOMPARE(Transponders(dm, 1), other);
    // A plan without changes, as in the "exact" row, must leave no empty step for the user to
    // undo.
    QCOMPARE(dm.History().StepCount(), plan.Changes() ? std::size_t(1) : std::size_t(0));
}

// The import is one step: undone, the list is as it was, Codes and N included; redone, as after.
void TransponderImportTest::oneStepOfTheHistory() {
    TDM_QD_20 dm;
    Fill(dm, {"10700:0:22000", "10800:1:22000:3", "11000:0:22000"});
    // Takes every stored field of every row, for both satellites, so a wrong Code or N after Undo
    // shows up too. Fields of other kinds than fkData are left out.
    auto everything = [&dm] {
        QStringList rows;
        dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
            QStringList values;
            for (int i = 0; i < dm.TransponderTable.FieldCount(); ++i) {
                const TField& field = *dm.TransponderTable.Fields(i);
                if (field.FieldKind() == fkData)
                    values << (field.DataType() == ftString ? QString::fromStdString(row.Text(field))
                                                            : QString::number(row.Integer(field)));
            }
            rows << values.join('|');
        });
        return rows;
    };
    const QStringList before = everything();
    TImportOptions options;
    options.RemoveUnused = true;
    // This plan mixes all the kinds of change: 11000 is updated to 11001 with 27500, 12000 V is
    // added and 10700 is removed, while 10800 stays because of its channels. One step has to cover
    // them together.
    const TImportPlan plan =
        PlanTransponderImport(dm, 0, Source({"11001000:H:27500000", "12000000:V:27500000"}), options);
    ApplyTransponderImport(dm, 0, plan, "transponders from a file");
    const QStringList after = everything();
    // Without this check the Undo and Redo comparisons would also pass for an import that did
    // nothing.
    QVERIFY(after != before);
    QCOMPARE(dm.History().StepCount(), std::size_t(1));
    QCOMPARE(QString::fromStdString(dm.History().UndoText()), QStringLiteral("transponders from a file"));
    QVERIFY(dm.History().Undo());
    QCOMPARE(everything(), before);
    QVERIFY(dm.History().Redo());
    QCOMPARE(everything(), after);
    // N counts as Save numbers: 1, 2, 3 ... in the table's order
    QStringList n;
    // Four rows are left: 10800, 11001 and 12000 of the first satellite and the second one's
    // 11000. The removed row must leave no gap in the numbers.
    dm.TransponderTable.ForEachStoredRow(
        [&](const TStoredRow& row) { n << QString::number(row.Integer(*dm.TpFields().N)); });
    QCOMPARE(n, (QStringList{"1", "2", "3", "4"}));
}

// A plan shown in a preview may wait while the user adds a channel: the transponder it would
// remove now carries one and stays.
void TransponderImportTest::channelsAddedSinceThePlanKeepTheirTransponder() {
    TDM_QD_20 dm;
    Fill(dm, {"10700:0:22000"});
    TImportOptions options;
    options.RemoveUnused = true;
    const TImportPlan plan = PlanTransponderImport(dm, 0, Source({"12000000:V:27500000"}), options);
    QCOMPARE(plan.Removed.size(), std::size_t(1));
    // The channel is added between planning and applying, so the plan still lists the transponder
    // for removal. Applying has to look at the channels again instead of relying on the plan.
    dm.ChannelTable.Append();
    dm.ChFields().tpIdx->SetAsInteger(plan.Removed.front().Code);
    dm.ChannelTable.Post();
    ApplyTransponderImport(dm, 0, plan, "import");
    QCOMPARE(Transponders(dm, 0), (QStringList{"10700 H 22000 3 net 1", "12000 V 27500 0 0 0"}));
}

// The file's satellite as a new one: the defaults of a satellite added by hand, the name cut to
// the field, every entry taken appended in order; one step.
// A plan is checked against what an image holds: satellites, and records of all three tables.
void TransponderImportTest::limitsOfTheImage_data() {
    QTest::addColumn<bool>("newSatellite");
    QTest::addColumn<int>("satelliteRoom"); // the limits less what the list holds now
    QTest::addColumn<int>("recordRoom");
    QTest::addColumn<QString>("refusal"); // empty: fits; else the limit passed, by one
    // the plan adds 2 transponders, and a satellite when it is a new one
    QTest::newRow("fits exactly") << true << 1 << 3 << QString();
    QTest::newRow("a satellite too many") << true << 0 << 100 << QStringLiteral("satellites");
    // A new satellite with two transponders needs three records, so room for two is one short. The
    // satellite limit has room here, so it cannot be the cause.
    QTest::newRow("a record too many") << true << 1 << 2 << QStringLiteral("records");
    // Without a new satellite only the two transponders count, so no room for satellites is no
    // obstacle.
    QTest::newRow("updating adds no satellite") << false << 0 << 2 << QString();
}

void TransponderImportTest::limitsOfTheImage() {
    QFETCH(bool, newSatellite);
    QFETCH(int, satelliteRoom);
    QFETCH(int, recordRoom);
    QFETCH(QString, refusal);
    TDM_QD_20 dm;
    Fill(dm, {});
    const int satellites = dm.SatelliteTable.RowCount();
    // Fill with no transponders of its own still leaves two satellites, one transponder and one
    // channel, so this is 4, and "fits exactly" sets the limits to 3 satellites and 7 records.
    const int records = satellites + dm.TransponderTable.RowCount() + dm.ChannelTable.RowCount();
    // The same plan serves the updating row as well; the newSatellite flag alone tells ImportFits
    // whether to count a satellite on top of it.
    const TImportPlan plan = PlanNewSatellite(Source({"12000000:V:27500000", "11000000:H:22000000"}), TImportOptions{});
    TMergeResult result;
    const TMergeLimits limits{satellites + satelliteRoom, records + recordRoom};
    QCOMPARE(ImportFits(dm, plan, newSatellite, limits, result), refusal.isEmpty());
    if (refusal.isEmpty())
        return;
    QCOMPARE(result.Refusal == TMergeResult::TRefusal::Satellites ? QStringLiteral("satellites")
                                                                  : QStringLiteral("records"),
             refusal);
    // Each refused row is over its limit by exactly one, so Wanted must be the full total and not
    // just the number being added.
    QCOMPARE(result.Wanted, result.Limit + 1);
}

void TransponderImportTest::satelliteAddedWithItsTransponders() {
    TDM_QD_20 dm;
    Fill(dm, {});
    // An untouched Append and Post gives a satellite with nothing but its defaults, to compare the
    // imported one with. It stays in the list as the third satellite.
    dm.SatelliteTable.Append();
    dm.SatelliteTable.Post();
    TRecordValues handAdded = dm.SatelliteTable.FetchRow(dm.SatelliteTable.CurrentViewIndex());
    dm.History().ClearHistory();

    // The circular entry is skipped, so two of the three entries are expected in the list.
    const TImportPlan plan = PlanNewSatellite(
        Source({"12000000:V:27500000", "11000000:H:22000000", "11000000:R:22000000"}), TImportOptions{});
    const std::int32_t code = AddSourceSatellite(dm, "Astra 1KR/1L/1M/1N (19.2E)", plan, "add");
    QCOMPARE(dm.History().StepCount(), std::size_t(1));
    // Of the 26 characters passed, the first 18 come back: the blank and the position in brackets
    // are gone.
    QCOMPARE(QString::fromStdString(dm.SatName(code)), QStringLiteral("Astra 1KR/1L/1M/1N"));
    QCOMPARE(Transponders(dm, code), (QStringList{"11000 H 22000 0 0 0", "12000 V 27500 0 0 0"}));
    // FetchRow below reads the current row, so the new satellite has to be made current first.
    dm.SatelliteTable.Locate("Code", code);
    const TRecordValues added = dm.SatelliteTable.FetchRow(dm.SatelliteTable.CurrentViewIndex());
    const TSatelliteFields& s = dm.SatFields();
    // The name and Code are left out because they differ between the two satellites by design.
    for (const TField* field : {s.LnbType, s.LnbPower, s.diseqc10_tone, s.diseqc10_pos, s.diseqc12_pos, s.diseqc12,
                                s.skewonoff, s.skewhdata, s.skewvdata, s.DiSEqC11_Pos, s.switch_22k, s.lnb_low,
                                s.lnb_high, s.ModulateType, s.diseqc12_longitude1, s.diseqc12_longitude4})
        QCOMPARE(added.Integer(field->Index()), handAdded.Integer(field->Index()));
    QVERIFY(dm.History().Undo());
    // One Undo takes away the satellite and its transponders together. Fill's two satellites and
    // the one added by hand remain, as does the single transponder of the second satellite.
    QCOMPARE(dm.SatelliteTable.RowCount(), 3);
    QCOMPARE(dm.TransponderTable.RowCount(), 1);
}

void TransponderImportTest::positionInName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tenths"); // 9999: none
    QTest::newRow("19.2E") << "19.2E" << 192;
    QTest::newRow("decimal comma and degree sign") << "19,2°E" << 192;
    QTest::newRow("blank before the side") << "Astra 19.2 E" << 192;
    QTest::newRow("whole West") << "Hispasat 30W" << -300;
    // The hyphen separates the name from the number and is no minus sign; the W makes the result
    // negative, here and for "30W".
    QTest::newRow("scan table file name") << "AMC10_C-135.0W" << -1350;
    // The 2 has no side after it, so the search must go on to 75.0E.
    QTest::newRow("after a model number") << "ABS-2-75.0E" << 750;
    QTest::newRow("lower case") << "hotbird 13e" << 130;
    // 7.25 degrees are 72.5 tenths, and the half goes up to 73.
    QTest::newRow("hundredths rounded") << "Eutelsat 7.25E" << 73;
    QTest::newRow("a word after the number is no side") << "Astra 1KR" << 9999;
    // The E counts as a side only when no further letters follow it.
    QTest::newRow("East as the start of a word") << "Sat 5 East" << 9999;
    QTest::newRow("none") << "New_Sat_3" << 9999;
    QTest::newRow("beyond 180") << "Sat 190E" << 9999;
}

void TransponderImportTest::positionInName() {
    QFETCH(QString, name);
    QFETCH(int, tenths);
    // The preset shows whether a failed call writes to its output: in the rows without a position,
    // found must still be 9999 afterwards.
    int found = 9999;
    const bool has = PositionInName(name.toStdString(), found);
    QCOMPARE(has, tenths != 9999);
    QCOMPARE(found, tenths);
}

void TransponderImportTest::pickSourceSatellite_data() {
    QTest::addColumn<QString>("ours");
    QTest::addColumn<int>("picked");
    // the file: 0 Astra 19.2E (192), 1 Astra 23.5E (235), 2 Hispasat 30.0W (-300), 3 Eutelsat 7.0E (70)
    QTest::newRow("by position") << "Astra 19.2E" << 0;
    // 23.4E is 234, one tenth from the 235 of entry 1.
    QTest::newRow("within 0.1°") << "Astra 23.4E" << 1;
    QTest::newRow("West") << "Hispasat 30W" << 2;
    // 282 is 47 tenths from the nearest position, too far to match, so the name decides; of the
    // two Astra entries the first is expected.
    QTest::newRow("position far from any: the closest name") << "Astra 28.2E" << 0;
    QTest::newRow("no position: the closest name") << "HISPASAT" << 2;
    // The name points to entry 2, but 7E is 70, exactly the position of entry 3.
    QTest::newRow("position beats the name") << "Hispasat 7E" << 3;
}

void TransponderImportTest::pickSourceSatellite() {
    QFETCH(QString, ours);
    QFETCH(int, picked);
    // The size must match the number of rows in sats, since the loop below indexes both with one
    // counter. The order matters too, because the expected results are places in this vector.
    std::vector<TSourceSatellite> sources(4);
    const std::pair<const char*, int> sats[] = {
        {"Astra 1KR/1L/1M/1N (19.2E)", 192}, {"Astra 3B (23.5E)", 235}, {"Hispasat 30W-5", -300}, {"Eutelsat 7B", 70}};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i].Name = sats[i].first;
        sources[i].HasPosition = true;
        sources[i].Position = sats[i].second;
    }
    QCOMPARE(PickSourceSatellite(sources, ours.toStdString()), picked);
}

// The guiless main creates no window system connection, so the tests also run on a machine without
// a display. The moc file is included because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TransponderImportTest)
#include "TransponderImportTest.moc"
