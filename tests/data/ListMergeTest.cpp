// Rows taken from another list, without a window: who a row is (the near frequency, the other
// polarisation, the same service on another transponder, the same name on another satellite),
// what a row brings along, what ours keeps, one step of the history, a second merge adding
// nothing, and the limits of an image.
#include "ListMerge.h"
#include "DiffTake.h"
#include "SavedList.h"

#include "SmallLists.h"

#include <QtTest>

#include <map>

namespace {

// The list in words: satellites by name; transponders "satellite:Freq:H_V"; channels
// "satellite:Freq:s_Id:name", each by the rows its links name.
struct TDescribed {
    // Rows stand in table order, separated by blanks, so each string is compared whole; names such
    // as "Astra 2" hold blanks themselves, and splitting it again would not give the rows back.
    QString Satellites, Transponders, Channels;
};

// Walks the tables from the top down, because a transponder is named through the satellites
// already read and a channel through the transponders. A link that names no row gives "?" instead
// of failing, so a broken link shows up in the compared text. takeDifferences() calls this with
// filters set on two tables and still expects the rows outside them.
TDescribed Described(const TDM_QD_20& dm) {
    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    std::map<int, QString> satellites, transponders;
    QStringList sats, tps, chs;
    dm.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
        // The tables keep text in code page 1251, so it has to be converted before it can be
        // compared with the literals here.
        const QString name = QString::fromStdString(Cp1251ToUtf8(row.Text(*s.sat_name)));
        satellites[row.Integer(*s.Code)] = name;
        sats << name;
    });
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        // The count() test comes before the lookup because operator[] on a std::map would insert
        // an empty name for an unknown Code, and later rows would then take that satellite for a
        // known one.
        const QString tp = QStringLiteral("%1:%2:%3")
                               .arg(satellites.count(row.Integer(*t.SatIndex)) ? satellites[row.Integer(*t.SatIndex)]
                                                                               : QStringLiteral("?"))
                               .arg(row.Integer(*t.Freq))
                               .arg(row.Integer(*t.H_V));
        // Channels get the transponder without its polarisation: "Astra:11000:1" is kept as
        // "Astra:11000". Two channels on 11000 of opposite polarisations therefore read alike in
        // Channels, and the Transponders string is what tells them apart.
        transponders[row.Integer(*t.Code)] = tp.section(':', 0, 1);
        tps << tp;
    });
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        // The channel holds two links, tpIdx and its own SatIndex, and both are checked. If they
        // disagree, "(sat?)" lands between frequency and s_Id, as in "Astra:11000(sat?):1:A1", and
        // no expected string matches. A channel without a transponder row reads "?(sat?)".
        const int tp = row.Integer(*c.tpIdx);
        QString where = transponders.count(tp) ? transponders[tp] : QStringLiteral("?");
        // a channel's satellite is its transponder's
        if (!satellites.count(row.Integer(*c.SatIndex)) ||
            where.section(':', 0, 0) != satellites[row.Integer(*c.SatIndex)])
            where += QStringLiteral("(sat?)");
        chs << QStringLiteral("%1:%2:%3")
                   .arg(where)
                   .arg(row.Integer(*c.s_Id))
                   .arg(QString::fromStdString(Cp1251ToUtf8(row.Text(*c.prog_name))));
    });
    return {sats.join(' '), tps.join(' '), chs.join(' ')};
}

// Gives for example "0 0 1; 3": no satellite, no transponder and one channel added, three rows
// found in ours already. The semicolon lets callers cut off the added part with section(';', 0,
// 0).
QString Counts(const TMergeResult& r) {
    return QStringLiteral("%1 %2 %3; %4").arg(r.Satellites).arg(r.Transponders).arg(r.Channels).arg(r.Present);
}

// Ours: Astra with two transponders and three channels, Hotbird with one transponder and one channel.
TSpec Ours() {
    // The first number of a transponder is the position of its satellite, that of a channel the
    // position of its transponder, both from 0. So "2:4:H1" is service 4 on the third transponder,
    // 12000 on Hotbird. Two satellites, three transponders and four channels make the 9 present
    // rows expected when the list is merged with itself.
    return {{"Astra", "Hotbird"},
            {"0:11000:1:27500", "0:11100:0:27500", "1:12000:1:27500"},
            {"0:1:A1", "0:2:A2", "1:3:A3", "2:4:H1"}};
}

// Every data field of every row, in the tables' order.
QStringList Everything(const TDM_QD_20& dm) {
    // Yields one string per data field with the values of all rows joined by '|'. Rows appended to
    // a table lengthen the string and leave its beginning alone, which is what broughtAlong()
    // checks with startsWith().
    QStringList values;
    for (const TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        for (int i = 0; i < table->FieldCount(); ++i) {
            if (table->Fields(i)->FieldKind() == fkData)
                values << QString::fromStdString(table->Name()) + QStringLiteral(".") +
                              QString::fromStdString(table->Fields(i)->FieldName()) + QStringLiteral(": ") +
                              Column(*table, table->Fields(i)->FieldName().c_str()).join('|');
        }
    }
    return values;
}

// Code of the first row whose field has this text, or -1 if there is none. The walk goes on to the
// end of the table, so the test for code < 0 is what keeps a later row of the same name from
// replacing the first.
std::int32_t CodeOfName(const TMemTable& table, const char* field, const QString& name) {
    std::int32_t code = -1;
    const TField& f = *table.FieldByName(field);
    const TField& codeField = *table.FieldByName("Code");
    table.ForEachStoredRow([&](const TStoredRow& row) {
        if (code < 0 && QString::fromStdString(Cp1251ToUtf8(row.Text(f))) == name)
            code = row.Integer(codeField);
    });
    return code;
}

// The same search by a number, for transponders, which are looked up by Freq. Of several rows with
// one value the first counts, so the lists used with it need distinct frequencies.
std::int32_t CodeOfValue(const TMemTable& table, const char* field, int value) {
    std::int32_t code = -1;
    const TField& f = *table.FieldByName(field);
    const TField& codeField = *table.FieldByName("Code");
    table.ForEachStoredRow([&](const TStoredRow& row) {
        if (code < 0 && row.Integer(f) == value)
            code = row.Integer(codeField);
    });
    return code;
}

} // namespace

// Lets QTest carry a TSpec as a column of test data and QFETCH get it back. The macro has to stand
// at global scope, so it cannot move into the unnamed namespace above.
Q_DECLARE_METATYPE(TSpec)

class ListMergeTest : public QObject {
    Q_OBJECT

private slots:
    // Who a row is: what of the other list is added to ours and what ours has already.
    void identity_data() {
        QTest::addColumn<TSpec>("other");
        QTest::addColumn<QString>("counts"); // added satellites, transponders, channels; present
        QTest::addColumn<QString>("transponders");
        QTest::addColumn<QString>("channels");
        // Merged rows are expected behind ours, in the order of the other list, so an expected
        // string is one of these two with the new rows appended.
        const QString ourTps = QStringLiteral("Astra:11000:1 Astra:11100:0 Hotbird:12000:1");
        const QString ourChs = QStringLiteral("Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3 Hotbird:12000:4:H1");
        QTest::newRow("the same list") << Ours() << "0 0 0; 9" << ourTps << ourChs;
        // The three present rows are the satellite, the transponder and the channel, so the match
        // of the satellite's name carries down to the rows below it.
        QTest::newRow("a name in another case, blanks around it")
            << TSpec{{"  astra "}, {"0:11000:1:27500"}, {"0:1:A1"}} << "0 0 0; 3" << ourTps << ourChs;
        // 11002 is taken for our 11000, which keeps its frequency. Service 7 is new and goes on
        // our transponder, hence "Astra:11000:7:A7" and not 11002.
        QTest::newRow("2 MHz off is the same transponder")
            << TSpec{{"Astra"}, {"0:11002:1:27500"}, {"0:1:A1", "0:7:A7"}} << "0 0 1; 3" << ourTps
            << ourChs + " Astra:11000:7:A7";
        // One megahertz more than the row above and the match fails. Service 1 then belongs to a
        // new transponder and is added too, although ours has a service 1 on 11000; Astra alone is
        // present.
        QTest::newRow("3 MHz off is another") << TSpec{{"Astra"}, {"0:11003:1:27500"}, {"0:1:A1"}} << "0 1 1; 1"
                                              << ourTps + " Astra:11003:1" << ourChs + " Astra:11003:1:A1";
        QTest::newRow("the other polarisation is another")
            << TSpec{{"Astra"}, {"0:11000:0:27500"}, {"0:1:A1"}} << "0 1 1; 1" << ourTps + " Astra:11000:0"
            << ourChs + " Astra:11000:1:A1";
        // Both frequencies are 1 MHz from our 11100, and a row of ours can stand for one row of
        // the other list. The expected result pairs 11099, which comes first, with 11100 and adds
        // 11101; the two present rows are Astra and 11099.
        QTest::newRow("the nearest first: 11101 is 11100, 11099 too once that is taken")
            << TSpec{{"Astra"}, {"0:11099:0:27500", "0:11101:0:27500"}, {}} << "0 1 0; 2" << ourTps + " Astra:11101:0"
            << ourChs;
        // Channel "1:1:A1" sits on the second transponder, 11100, where ours has service 3 and no
        // service 1. The same s_Id and name on 11000 do not count.
        QTest::newRow("the same service on another transponder is another channel")
            << TSpec{{"Astra"}, {"0:11000:1:27500", "0:11100:0:27500"}, {"1:1:A1"}} << "0 0 1; 3" << ourTps
            << ourChs + " Astra:11100:1:A1";
        // Satellite names are compared whole: "Astra 2" does not match "Astra", so its transponder
        // is added although frequency and polarisation equal those of ours. Hotbird is the one
        // present row.
        QTest::newRow("the same name on another satellite is another satellite's")
            << TSpec{{"Hotbird", "Astra 2"}, {"1:11000:1:27500"}, {"0:1:A1"}} << "1 1 1; 1"
            << ourTps + " Astra 2:11000:1" << ourChs + " Astra 2:11000:1:A1";
        // Both channels are service 1 on 11000. The first uses up our A1, so the second finds no
        // partner and is added, in spite of the equal s_Id.
        QTest::newRow("two of one identity, ours one: one added")
            << TSpec{{"Astra"}, {"0:11000:1:27500"}, {"0:1:A1", "0:1:A1 again"}} << "0 0 1; 3" << ourTps
            << ourChs + " Astra:11000:1:A1 again";
        // Satellite 5 does not exist, so 11500 goes to satellite 0, Astra. Transponder 7 does not
        // exist either, so "nowhere" goes to transponder 0, which is 11500, next to "on nothing".
        QTest::newRow("a missing satellite or transponder is the first, where Save writes it")
            << TSpec{{"Astra"}, {"5:11500:1:27500"}, {"0:9:on nothing", "7:8:nowhere"}} << "0 1 2; 1"
            << ourTps + " Astra:11500:1" << ourChs + " Astra:11500:9:on nothing Astra:11500:8:nowhere";
        // The fallback to the first satellite needs a first satellite. Without one the transponder
        // and its channel are neither added nor counted as present.
        QTest::newRow("transponders of a list without satellites: nowhere to go")
            << TSpec{{}, {"0:11500:1:27500"}, {"0:9:on nothing"}} << "0 0 0; 0" << ourTps << ourChs;
    }
    // Merges the whole other list into Ours(), then merges it once more to show that rows just
    // added are recognised as ours.
    void identity() {
        QFETCH(TSpec, other);
        QFETCH(QString, counts);
        QFETCH(QString, transponders);
        QFETCH(QString, channels);
        TDM_QD_20 dm, theirs;
        Fill(dm, Ours());
        Fill(theirs, other);
        TMergeSelection all;
        all.Everything = true;
        const TMergeResult result = MergeList(dm, theirs, all);
        QCOMPARE(Counts(result), counts);
        const TDescribed after = Described(dm);
        QCOMPARE(after.Transponders, transponders);
        QCOMPARE(after.Channels, channels);
        // A merge that adds nothing must not leave an empty step in the history, or the user's
        // next undo would seem to do nothing.
        QCOMPARE(dm.History().StepCount(), std::size_t(result.Added() ? 1 : 0));
        // what ours has now, the other list has too: a second merge adds nothing
        const std::vector<std::uint8_t> once = Saved(dm);
        // Only the added part is compared, because the present count grows by what the first merge
        // added: "0 0 1; 3" for 11002 becomes "0 0 0; 4".
        QCOMPARE(Counts(MergeList(dm, theirs, all)).section(';', 0, 0), QStringLiteral("0 0 0"));
        QVERIFY(Saved(dm) == once);
        QCOMPARE(dm.History().StepCount(), std::size_t(result.Added() ? 1 : 0));
    }

    // What a row chosen brings along: its satellite and transponder where ours lacks them, a
    // satellite's or transponder's rows below it.
    void broughtAlong_data() {
        QTest::addColumn<QString>("table"); // of the row chosen: s, t or c
        QTest::addColumn<QString>("name");  // sat_name, the transponder's Freq, prog_name
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("satellites");
        QTest::addColumn<QString>("transponders");
        QTest::addColumn<QString>("channels");
        // The other list, filled in broughtAlong(), has Thor with 10700 and 10800 and Astra with
        // 11000 and 11200. Of these, ours has Astra, 11000 and A1.
        const QString ours = QStringLiteral("Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3 Hotbird:12000:4:H1");
        QTest::newRow("a new satellite: its transponders and channels")
            << "s"
            << "Thor"
            << "1 2 2; 0"
            << "Astra Hotbird Thor"
            << "Astra:11000:1 Astra:11100:0 Hotbird:12000:1 Thor:10700:0 Thor:10800:1"
            << ours + " Thor:10700:31:T1 Thor:10800:32:T2";
        // Present are Astra, 11000 and A1. A21 goes on our own 11000, while A22 needs 11200, which
        // is added first so that the channel has a row to link to.
        QTest::newRow("a satellite ours has: what it lacks of it")
            << "s"
            << "Astra"
            << "0 1 2; 3"
            << "Astra Hotbird"
            << "Astra:11000:1 Astra:11100:0 Hotbird:12000:1 Astra:11200:1"
            << ours + " Astra:11000:21:A21 Astra:11200:22:A22";
        // The choice reaches up to Thor and down to T2 but not sideways: 10700 and its T1 stay
        // out.
        QTest::newRow("a transponder of a new satellite: the satellite, not its other transponder")
            << "t"
            << "10800"
            << "1 1 1; 0"
            << "Astra Hotbird Thor"
            << "Astra:11000:1 Astra:11100:0 Hotbird:12000:1 Thor:10800:1" << ours + " Thor:10800:32:T2";
        // Astra is counted as present although the channel was the row chosen: the rows above a
        // chosen one are looked up in ours too. A21, on the other transponder, is not taken.
        QTest::newRow("a channel of a new transponder on our satellite: the transponder")
            << "c"
            << "A22"
            << "0 1 1; 1"
            << "Astra Hotbird"
            << "Astra:11000:1 Astra:11100:0 Hotbird:12000:1 Astra:11200:1" << ours + " Astra:11200:22:A22";
        QTest::newRow("a channel of a new satellite: the satellite and the transponder")
            << "c"
            << "T1"
            << "1 1 1; 0"
            << "Astra Hotbird Thor"
            << "Astra:11000:1 Astra:11100:0 Hotbird:12000:1 Thor:10700:0" << ours + " Thor:10700:31:T1";
        // The three present rows are A1 itself, its transponder and its satellite.
        QTest::newRow("a channel ours has: nothing") << "c"
                                                     << "A1"
                                                     << "0 0 0; 3"
                                                     << "Astra Hotbird"
                                                     << "Astra:11000:1 Astra:11100:0 Hotbird:12000:1" << ours;
    }
    void broughtAlong() {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(QString, counts);
        QFETCH(QString, satellites);
        QFETCH(QString, transponders);
        QFETCH(QString, channels);
        TDM_QD_20 dm, theirs;
        Fill(dm, Ours());
        Fill(theirs, {{"Thor", "Astra"},
                      {"0:10700:0:28000", "0:10800:1:28000", "1:11000:1:27500", "1:11200:1:27500"},
                      {"0:31:T1", "1:32:T2", "2:1:A1", "2:21:A21", "3:22:A22"}});
        // Thor's LNB and DiSEqC settings as a friend set them up
        theirs.SatelliteTable.First();
        // Edit() works on the current row, which First() has set to Thor. The two values are there
        // to show that a new satellite arrives with its settings and not just its name.
        theirs.SatelliteTable.Edit();
        theirs.SatFields().lnb_low->SetAsInteger(10750);
        theirs.SatFields().diseqc10_pos->SetAsInteger(3);
        theirs.SatelliteTable.Post();

        // A selection holds Codes of the other list, so the lookups go to theirs; the same number
        // in dm names a different row.
        TMergeSelection selection;
        if (table == QLatin1String("s"))
            selection.Satellites = {CodeOfName(theirs.SatelliteTable, "sat_name", name)};
        else if (table == QLatin1String("t"))
            selection.Transponders = {CodeOfValue(theirs.TransponderTable, "Freq", name.toInt())};
        else
            selection.Channels = {CodeOfName(theirs.ChannelTable, "prog_name", name)};
        // Must be read before the merge, as it is the reference for our rows field by field.
        const QStringList before = Everything(dm);
        const TMergeResult result = MergeList(dm, theirs, selection);
        QCOMPARE(Counts(result), counts);
        const TDescribed after = Described(dm);
        QCOMPARE(after.Satellites, satellites);
        QCOMPARE(after.Transponders, transponders);
        QCOMPARE(after.Channels, channels);
        // nothing of ours changed: every field of our rows as it was, the rows added after them
        const QStringList now = Everything(dm);
        QCOMPARE(now.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(now[i].startsWith(before[i]), qPrintable(now[i] + QStringLiteral(" / ") + before[i]));
        // N counts every table as Save numbers it
        for (const TMemTable* t : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
            QStringList n;
            for (int i = 1; i <= t->RowCount(); ++i)
                n << QString::number(i);
            // New rows continue the numbering: two satellites of ours and Thor give 1, 2, 3.
            QCOMPARE(Column(*t, "N"), n);
        }
        // -1 where the row of test data does not bring Thor along; the checks of its settings are
        // then skipped.
        const std::int32_t thor = CodeOfName(dm.SatelliteTable, "sat_name", QStringLiteral("Thor"));
        if (thor >= 0) {
            // AddedSatellites holds the Codes the rows got in our list. Thor is 0 in the other
            // list, a Code that Astra has in ours, so the two must not be mixed up.
            QVERIFY(std::find(result.AddedSatellites.begin(), result.AddedSatellites.end(), thor) !=
                    result.AddedSatellites.end());
            // Locate() also moves the cursor to Thor's row, which the field reads below depend on.
            QVERIFY(dm.SatelliteTable.Locate("Code", thor));
            QCOMPARE(dm.SatFields().lnb_low->AsInteger(), 10750);
            QCOMPARE(dm.SatFields().diseqc10_pos->AsInteger(), 3);
        }
    }

    // One step: undone, the list is as it was to the byte; redone, as merged.
    void oneStepUndoneAndRedone() {
        // Thor is new, while Astra is ours and gains a transponder, so the step covers rows below
        // both a new and an existing satellite, in all three tables.
        TDM_QD_20 dm, theirs;
        Fill(dm, Ours());
        Fill(theirs, {{"Thor", "Astra"}, {"0:10700:0:28000", "1:11200:1:27500"}, {"0:31:T1", "1:22:A22"}});
        const std::vector<std::uint8_t> before = Saved(dm);
        TMergeSelection all;
        all.Everything = true;
        QCOMPARE(Counts(MergeList(dm, theirs, all)), QStringLiteral("1 2 2; 1"));
        const std::vector<std::uint8_t> merged = Saved(dm);
        QCOMPARE(dm.History().StepCount(), std::size_t(1));
        // The text reads "addition from another list" and is part of what is tested, so a change
        // of wording in the merge has to be made here as well.
        QCOMPARE(QString::fromStdString(dm.History().UndoText()), QStringLiteral("добавление из другого списка"));
        QVERIFY(dm.History().Undo());
        // Saved() gives the image as bytes, so leftover links, numbering or order would show here
        // as well as leftover rows.
        QVERIFY(Saved(dm) == before);
        QVERIFY(dm.History().Redo());
        QVERIFY(Saved(dm) == merged);
    }

    // A list that would pass what an image holds is refused before anything changes, the limit named.
    void limitRefused_data() {
        // A satelliteLimit of 0 means the limits of an image; otherwise both limits are passed on.
        // Wanted is the size the merged list would have had, not the number of rows coming in.
        QTest::addColumn<int>("ourSatellites");
        QTest::addColumn<int>("theirSatellites");
        QTest::addColumn<int>("satelliteLimit");
        QTest::addColumn<int>("recordLimit");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("wanted");
        QTest::newRow("257 satellites in an image")
            << 250 << 7 << 0 << 0 << int(TMergeResult::TRefusal::Satellites) << 257;
        // 250 + 6 = 256 is exactly the limit and still allowed; with 7, as in the row above, it is
        // 257 and refused.
        QTest::newRow("256 fit") << 250 << 6 << 0 << 0 << int(TMergeResult::TRefusal::None) << 0;
        // Six satellites pass the limit of 100 but make 3 + 3 = 6 records where 5 are allowed, so
        // the refusal names the records.
        QTest::newRow("records") << 3 << 3 << 100 << 5 << int(TMergeResult::TRefusal::Records) << 6;
    }
    void limitRefused() {
        QFETCH(int, ourSatellites);
        QFETCH(int, theirSatellites);
        QFETCH(int, satelliteLimit);
        QFETCH(int, recordLimit);
        QFETCH(int, refusal);
        QFETCH(int, wanted);
        // "Ours n" and "Theirs n" never match, so the merged size is the plain sum of the two
        // counts.
        TSpec ours, other;
        for (int i = 0; i < ourSatellites; ++i)
            ours.Satellites << QStringLiteral("Ours %1").arg(i);
        for (int i = 0; i < theirSatellites; ++i)
            other.Satellites << QStringLiteral("Theirs %1").arg(i);
        TDM_QD_20 dm, theirs;
        Fill(dm, ours);
        Fill(theirs, other);
        const std::vector<std::uint8_t> before = Saved(dm);
        TMergeSelection all;
        all.Everything = true;
        TMergeResult result;
        if (satelliteLimit == 0) {
            result = MergeList(dm, theirs, all); // an image's own limits
        } else {
            // MergeRows() takes the limits as an argument, along with the links of both lists, so
            // a limit can be reached with a handful of rows.
            TMergeLimits limits;
            limits.Satellites = satelliteLimit;
            limits.Records = recordLimit;
            result = MergeRows(dm, SavedLinksOf(dm), theirs, SavedLinksOf(theirs), all, limits);
        }
        QCOMPARE(int(result.Refusal), refusal);
        // The list that fits ends here; the checks below hold for a refusal, which must leave
        // bytes and history as they were.
        if (refusal == int(TMergeResult::TRefusal::None)) {
            QCOMPARE(dm.SatelliteTable.RowCount(), ourSatellites + theirSatellites);
            return;
        }
        QCOMPARE(result.Wanted, wanted);
        // The one row of test data with limits of its own is refused for its records, so
        // recordLimit is the number to expect there.
        QCOMPARE(result.Limit, satelliteLimit == 0 ? 256 : recordLimit);
        QVERIFY(!result.Added());
        QVERIFY(Saved(dm) == before);
        QCOMPARE(dm.History().StepCount(), std::size_t(0));
    }

    // Lines of a comparison taken from the other list: each kind, all lines of it in one step,
    // undone to the byte; afterwards the comparison has no such line left.
    void takeDifferences_data() {
        // table and kind pick the lines to take from the comparison; they are plain ints so that
        // -1 can mean any.
        QTest::addColumn<TSpec>("other");
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("satellites");
        QTest::addColumn<QString>("channels"); // ours afterwards
        QTest::addColumn<QString>("taken");    // added s t c; removed; changed; left
        const TSpec ours = Ours();
        // Ours plus Thor as satellite 2, 10700 as transponder 3 with T1 on it, and A5 on our
        // 11000.
        TSpec withMore = ours;
        withMore.Satellites << "Thor";
        withMore.Transponders << "2:10700:0:28000";
        withMore.Channels << "3:31:T1"
                          << "0:5:A5";
        // T1 is new as well, yet A5 is the one channel expected: T1 comes with the line of its
        // satellite, as the next row of data shows, and has no added-channel line of its own.
        QTest::newRow("added channel: on our transponder")
            << withMore << int(TDiffTable::Channels) << int(TDiffKind::Added) << "Astra Hotbird"
            << "Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3 Hotbird:12000:4:H1 Astra:11000:5:A5"
            << "0 0 1; 0; 0; 0";
        QTest::newRow("added satellite: with its transponder and channel")
            << withMore << int(TDiffTable::Satellites) << int(TDiffKind::Added) << "Astra Hotbird Thor"
            << "Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3 Hotbird:12000:4:H1 Thor:10700:31:T1"
            << "1 1 1; 0; 0; 0";
        // Without 11100 the transponder 12000 moves up to position 1, so H1 is written "1:4:H1"
        // here. The two rows removed are 11100 and its A3.
        TSpec withoutTp = ours;
        withoutTp.Transponders = QStringList{"0:11000:1:27500", "1:12000:1:27500"};
        withoutTp.Channels = QStringList{"0:1:A1", "0:2:A2", "1:4:H1"};
        QTest::newRow("removed transponder: with its channel")
            << withoutTp << int(TDiffTable::Transponders) << int(TDiffKind::Removed) << "Astra Hotbird"
            << "Astra:11000:1:A1 Astra:11000:2:A2 Hotbird:12000:4:H1"
            << "0 0 0; 2; 0; 0";
        // Three rows removed: Hotbird, its transponder 12000 and H1.
        const TSpec withoutHotbird{{"Astra"}, {"0:11000:1:27500", "0:11100:0:27500"}, {"0:1:A1", "0:2:A2", "1:3:A3"}};
        QTest::newRow("removed satellite: with its transponder and channel")
            << withoutHotbird << int(TDiffTable::Satellites) << int(TDiffKind::Removed) << "Astra"
            << "Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3"
            << "0 0 0; 3; 0; 0";
        // The satellite is renamed too, but only changed channels are chosen, so "Hotbird" has to
        // keep its name.
        TSpec renamed = ours;
        renamed.Satellites[1] = "Hotbird 13E";
        renamed.Channels[1] = "0:2:A2 HD";
        QTest::newRow("changed channel name")
            << renamed << int(TDiffTable::Channels) << int(TDiffKind::Changed) << "Astra Hotbird"
            << "Astra:11000:1:A1 Astra:11000:2:A2 HD Astra:11100:3:A3 Hotbird:12000:4:H1"
            << "0 0 0; 0; 1; 0";
        // The symbol rate is not part of the described strings. The change shows in the count of 1
        // and in the line being gone from the comparison afterwards.
        TSpec symbol = ours;
        symbol.Transponders[2] = "1:12000:1:30000";
        QTest::newRow("changed symbol rate")
            << symbol << int(TDiffTable::Transponders) << int(TDiffKind::Changed) << "Astra Hotbird"
            << "Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3 Hotbird:12000:4:H1"
            << "0 0 0; 0; 1; 0";
        // every line at once (table and kind -1): a satellite removed, a transponder moved by a
        // megahertz (removed 11100, added 11101 with its channel), a channel renamed whose Code is
        // the removed satellite's
        const TSpec mixed{{"Astra"}, {"0:11000:1:27500", "0:11101:0:27500"}, {"0:1:A1", "0:2:A2 HD", "1:3:A3"}};
        // Five rows are removed: Hotbird, 12000, H1, 11100 and A3. A3 comes back on 11101 as a new
        // row. Unlike the merge, which takes 2 MHz off for the same transponder, the comparison
        // keeps 11100 and 11101 apart, so the merge's tolerance must not swallow this line.
        QTest::newRow("every line at once") << mixed << -1 << -1 << "Astra"
                                            << "Astra:11000:1:A1 Astra:11000:2:A2 HD Astra:11101:3:A3"
                                            << "0 1 1; 5; 1; 0";
        // A1 and A2 have changed places, which the comparison reports as one moved line. Order is
        // not taken over: the line is counted as left and our order stays.
        TSpec moved = ours;
        moved.Channels = QStringList{"0:2:A2", "0:1:A1", "1:3:A3", "2:4:H1"};
        QTest::newRow("moved: left") << moved << int(TDiffTable::Channels) << int(TDiffKind::Moved) << "Astra Hotbird"
                                     << "Astra:11000:1:A1 Astra:11000:2:A2 Astra:11100:3:A3 Hotbird:12000:4:H1"
                                     << "0 0 0; 0; 0; 1";
    }
    void takeDifferences() {
        QFETCH(TSpec, other);
        QFETCH(int, table);
        QFETCH(int, kind);
        QFETCH(QString, satellites);
        QFETCH(QString, channels);
        QFETCH(QString, taken);
        TDM_QD_20 dm, theirs;
        Fill(dm, Ours());
        Fill(theirs, other);
        // the window's master-detail filter on, as the comparison window finds it
        dm.TransponderTable.SetFilter("SatIndex=0");
        dm.ChannelTable.SetFilter("tpIdx=0");
        const std::vector<std::uint8_t> before = Saved(dm);
        // Compares the lists afresh at each call, so the same choice serves before the taking and,
        // after it, to prove that no such line remains.
        auto lines = [&] {
            std::vector<TDiffEntry> chosen;
            for (const TDiffEntry& entry : CompareLists(ListAsWritten(dm), ListAsWritten(theirs))) {
                if ((table < 0 || int(entry.Table) == table) && (kind < 0 || int(entry.Kind) == kind))
                    chosen.push_back(entry);
            }
            return chosen;
        };
        const std::vector<TDiffEntry> chosen = lines();
        // Without this a choice that matches no line would let the test pass with nothing taken.
        QVERIFY(!chosen.empty());
        const TTakenDifferences result = TakeDifferences(dm, theirs, chosen);
        QCOMPARE(QStringLiteral("%1; %2; %3; %4")
                     .arg(Counts(result.Added).section(';', 0, 0))
                     .arg(result.Removed)
                     .arg(result.Changed)
                     .arg(result.Left),
                 taken);
        const TDescribed after = Described(dm);
        QCOMPARE(after.Satellites, satellites);
        QCOMPARE(after.Channels, channels);
        // Taking must reach rows the filters hide, such as Hotbird's, and still leave both filters
        // as it found them.
        QCOMPARE(dm.TransponderTable.Filter(), std::string("SatIndex=0"));
        QCOMPARE(dm.ChannelTable.Filter(), std::string("tpIdx=0"));
        // A moved line is left, so it is still in the comparison and there is no step to undo; the
        // checks below would not hold for it.
        if (kind == int(TDiffKind::Moved)) {
            QCOMPARE(dm.History().StepCount(), std::size_t(0));
            return;
        }
        QVERIFY(lines().empty());
        QCOMPARE(dm.History().StepCount(), std::size_t(1));
        const std::vector<std::uint8_t> took = Saved(dm);
        QVERIFY(dm.History().Undo());
        QVERIFY(Saved(dm) == before);
        QVERIFY(dm.History().Redo());
        QVERIFY(Saved(dm) == took);
    }

    // The other list's rows that ours has, for the window that shows it.
    void presentRows() {
        // The Codes returned are those of the other list, where Thor is 0 and Astra 1. 11001
        // matches our 11000 within the tolerance, so transponder 1 is present and with it channel
        // 1, A1; A9 on the same transponder is not.
        TDM_QD_20 dm, theirs;
        Fill(dm, Ours());
        Fill(theirs, {{"Thor", "Astra"}, {"0:10700:0:28000", "1:11001:1:27500"}, {"0:31:T1", "1:1:A1", "1:9:A9"}});
        const TPresentRows present = PresentRows(dm, theirs);
        QCOMPARE(present.Satellites, std::vector<std::int32_t>{1});
        QCOMPARE(present.Transponders, std::vector<std::int32_t>{1});
        QCOMPARE(present.Channels, std::vector<std::int32_t>{1});
    }
};

// Runs the test without a GUI application, so no display is needed. The class with Q_OBJECT is
// defined in a .cpp, which is why moc's output is included below it.
QTEST_GUILESS_MAIN(ListMergeTest)
#include "ListMergeTest.moc"
