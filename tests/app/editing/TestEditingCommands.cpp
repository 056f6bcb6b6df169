// Adding and deleting from the grids' menus and with Ctrl+Del, as the user does it: which rows
// each table keeps, which filters the grids are left with, and what reaches the error box.

#include "Dmform.h"
#include "MemTable.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Drives the main window's add and delete commands over a small known set of satellites,
// transponders and channels, then compares tables, filters and grids with expected lists. init
// gives each data row a new window; the slot fills it and passes step strings to the fixture,
// which turns them into clicks, keys and menu items. Deleting a satellite or transponder takes its
// dependent rows along, so a data row names what all three tables keep. Grids can be cut off from
// their tables while a delete runs, so the delete tests also check that they are attached again
// afterwards.
const QStringList AllSats{"Astra", "Hotbird", "Sirius", "Thor", "Amos"};
const QStringList AllTps{"11000", "11100", "11200", "11300", "11400"};
// TV and radio share one table, so a grid row is not a position in this list: row 2 of the TV grid
// is C, the fourth channel here, because r1 is filtered out.
const QStringList AllChannels{"A", "B", "r1", "C", "D", "r2", "E"};
// Compared as a whole with the error box's text, so a change to the table's name or to the wording
// fails the check.
const QString EmptyChannelsError = QStringLiteral("ChannelTable: Cannot perform this operation on an empty dataset");

} // namespace

class TestEditingCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;

    // The views are back on their tables and follow them again.
    void VerifyViewsAttached() {
        // A failed QCOMPARE returns from this helper alone: the calling slot runs on, although the
        // test is already recorded as failed. A disable count above 0 would mean that a disable
        // was not matched by an enable and the table's views are still cut off.
        TDM_QD_20& dm = f->Dm();
        for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
            QCOMPARE(table->DisableCount(), 0);
        }
        TfrmMain& w = f->Window();
        QCOMPARE(w.SatDBGrid->Table(), &dm.SatelliteTable);
        QCOMPARE(w.TpDBGrid->Table(), &dm.TransponderTable);
        // Both channel grids stand on the same table; the ChTyp part of its filter decides which
        // kind of channel is showing.
        QCOMPARE(w.SVC_TVGridEh->Table(), &dm.ChannelTable);
        QCOMPARE(w.SVC_Rd_Grid->Table(), &dm.ChannelTable);
    }

    // The expected channel rows belong to the selected tab, so the grid is looked up after the
    // steps have run, when a "tab:1" step has already taken effect.
    TDBGridEh& ChannelGrid() const {
        TfrmMain& w = f->Window();
        return w.PageControl1->currentIndex() == 0 ? *w.SVC_TVGridEh : *w.SVC_Rd_Grid;
    }

private slots:
    // Qt Test calls init and cleanup around each data row, not once per slot, so deletions,
    // filters and the selected tab never carry over from one row to the next.
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
    }
    void cleanup() { f.reset(); }

    // Filter texts are compared character by character, so the spacing counts: the channel filter
    // is "ChTyp=1" with the switch off but "SatIndex=0 and ChTyp = 1" with it on. Row numbers in
    // the steps refer to what the grid shows at that moment, after the earlier steps.
    void deletes_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("sats"); // what each table keeps, natural order
        QTest::addColumn<QStringList>("tps");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QString>("tpFilter"); // the filters the grids are left with
        QTest::addColumn<QString>("chFilter");
        QTest::addColumn<QStringList>("tpShown"); // what the transponder grid and the channel grid
        QTest::addColumn<QStringList>("chShown"); // of the selected tab show

        // Row 1 of the TV grid (A, B, C, D, E) is B. The radio channels stay in the table, though
        // this grid does not show them.
        QTest::newRow("channel") << QStringList{"click:tv:1", "item:TBXItem2"} << AllSats << AllTps
                                 << QStringList{"A", "r1", "C", "D", "r2", "E"} << ""
                                 << "ChTyp=1" << AllTps << QStringList{"A", "C", "D", "E"};
        QTest::newRow("channel on the radio tab") << QStringList{"tab:1", "click:radio:1", "item:TBXItem2"} << AllSats
                                                  << AllTps << QStringList{"A", "B", "r1", "C", "D", "E"} << ""
                                                  << "ChTyp=0" << AllTps << QStringList{"r1"};
        // With the switch on and Astra current, the TV grid holds A, B and E, so row 0 is A. The
        // filter still goes by satellite afterwards, since no transponder was clicked.
        QTest::newRow("channel, switch on")
            << QStringList{"filter", "click:tv:0", "item:TBXItem2"} << AllSats << AllTps
            << QStringList{"B", "r1", "C", "D", "r2", "E"} << "SatIndex=0"
            << "SatIndex=0 and ChTyp = 1" << QStringList{"11000", "11200", "11400"} << QStringList{"B", "E"};
        // Transponder 11000 has code 0 and carries A and r1. Both go with it, the radio channel
        // too, although the TV tab is showing.
        QTest::newRow("transponder, switch off")
            << QStringList{"click:tp:0", "item:TBXItem5"} << AllSats << QStringList{"11100", "11200", "11300", "11400"}
            << QStringList{"B", "C", "D", "r2", "E"} << ""
            << "ChTyp=1" << QStringList{"11100", "11200", "11300", "11400"} << QStringList{"B", "C", "D", "E"};
        // The transponder grid shows 11000, 11200, 11400, so row 1 is 11200 and its channel B
        // goes. The row that moves up is 11400 with code 4, hence tpIdx=4 and only E in the
        // channel grid.
        QTest::newRow("transponder, switch on: the next one narrows the channels")
            << QStringList{"filter", "click:tp:1", "item:TBXItem5"} << AllSats
            << QStringList{"11000", "11100", "11300", "11400"} << QStringList{"A", "r1", "C", "D", "r2", "E"}
            << "SatIndex=0"
            << "tpIdx=4 and ChTyp = 1" << QStringList{"11000", "11400"} << QStringList{"E"};
        // Row 2 is 11400, and nothing follows it. The current row falls back to 11200 with code 2,
        // so the channel filter becomes tpIdx=2 and shows B.
        QTest::newRow("last transponder of the list, switch on: the one before")
            << QStringList{"filter", "click:tp:2", "item:TBXItem5"} << AllSats
            << QStringList{"11000", "11100", "11200", "11300"} << QStringList{"A", "B", "r1", "C", "D", "r2"}
            << "SatIndex=0"
            << "tpIdx=2 and ChTyp = 1" << QStringList{"11000", "11200"} << QStringList{"B"};
        // The first delete takes 11100 with C, the second 11300 (code 3) with D and r2. No
        // transponder of Hotbird is left to build a new filter from, so the channel filter keeps
        // tpIdx=3 without a ChTyp part, and no channel matches it.
        QTest::newRow("only transponder of the list, switch on: channels stay empty")
            << QStringList{"filter", "click:sat:1", "click:tp:0", "item:TBXItem5", "item:TBXItem5"} << AllSats
            << QStringList{"11000", "11200", "11400"} << QStringList{"A", "B", "r1", "E"} << "SatIndex=1"
            << "tpIdx=3" << QStringList{} << QStringList{};
        // Astra's code 0 reaches two levels down: transponders 11000, 11200 and 11400 go, and so
        // do the channels A, B, r1 and E.
        QTest::newRow("satellite, switch off")
            << QStringList{"click:sat:0", "item:TBXItem17"} << QStringList{"Hotbird", "Sirius", "Thor", "Amos"}
            << QStringList{"11100", "11300"} << QStringList{"C", "D", "r2"} << ""
            << "ChTyp=1" << QStringList{"11100", "11300"} << QStringList{"C", "D"};
        QTest::newRow("satellite, switch off, radio tab")
            << QStringList{"tab:1", "click:sat:1", "item:TBXItem17"} << QStringList{"Astra", "Sirius", "Thor", "Amos"}
            << QStringList{"11000", "11200", "11400"} << QStringList{"A", "B", "r1", "E"} << ""
            << "ChTyp=0" << QStringList{"11000", "11200", "11400"} << QStringList{"r1"};
        // Hotbird (code 1) becomes current once Astra is gone, and both lists are filtered by
        // SatIndex=1. Codes are not renumbered after a delete, or this would be SatIndex=0.
        QTest::newRow("satellite, switch on: the next one narrows the lists")
            << QStringList{"filter", "click:sat:0", "item:TBXItem17"}
            << QStringList{"Hotbird", "Sirius", "Thor", "Amos"} << QStringList{"11100", "11300"}
            << QStringList{"C", "D", "r2"} << "SatIndex=1"
            << "SatIndex=1 and ChTyp = 1" << QStringList{"11100", "11300"} << QStringList{"C", "D"};
        QTest::newRow("satellite, switch on, radio tab")
            << QStringList{"filter", "tab:1", "click:sat:0", "item:TBXItem17"}
            << QStringList{"Hotbird", "Sirius", "Thor", "Amos"} << QStringList{"11100", "11300"}
            << QStringList{"C", "D", "r2"} << "SatIndex=1"
            << "SatIndex=1 and ChTyp = 0" << QStringList{"11100", "11300"} << QStringList{"r2"};
        // Five deletes use up the satellites from Astra (code 0) to Amos (code 4), so both filters
        // keep the last code, 4. The sixth finds no current row and must leave the filters as they
        // are and raise no error.
        QTest::newRow("every satellite, switch on: the lists stay empty, one more does nothing")
            << QStringList{"filter",         "item:TBXItem17", "item:TBXItem17", "item:TBXItem17",
                           "item:TBXItem17", "item:TBXItem17", "item:TBXItem17"}
            << QStringList{} << QStringList{} << QStringList{} << "SatIndex=4"
            << "SatIndex=4" << QStringList{} << QStringList{};
        // The command goes by satellite and not by channel type: r1 is deleted with A, B and E,
        // while Astra and its transponders stay.
        QTest::newRow("satellite's channels, switch off: both kinds go")
            << QStringList{"click:sat:0", "item:TBXItem4"} << AllSats << AllTps << QStringList{"C", "D", "r2"} << ""
            << "ChTyp=1" << AllTps << QStringList{"C", "D"};
        // C, D and r2 go. The channel filter stays at SatIndex=1 with no ChTyp part, unlike the
        // case with the switch off, where the tab's filter is back afterwards.
        QTest::newRow("satellite's channels, switch on: channel grid stays empty")
            << QStringList{"filter", "click:sat:1", "item:TBXItem4"} << AllSats << AllTps
            << QStringList{"A", "B", "r1", "E"} << "SatIndex=1"
            << "SatIndex=1" << QStringList{"11100", "11300"} << QStringList{};
        QTest::newRow("transponder's channels, switch off, radio tab")
            << QStringList{"tab:1", "click:tp:0", "item:TBXItem19"} << AllSats << AllTps
            << QStringList{"B", "C", "D", "r2", "E"} << ""
            << "ChTyp=0" << AllTps << QStringList{"r2"};
        // Here the filter left behind names the transponder, tpIdx=0, because its channels A and
        // r1 were the ones deleted.
        QTest::newRow("transponder's channels, switch on: channel grid stays empty")
            << QStringList{"filter", "click:tp:0", "item:TBXItem19"} << AllSats << AllTps
            << QStringList{"B", "C", "D", "r2", "E"} << "SatIndex=0"
            << "tpIdx=0" << QStringList{"11000", "11200", "11400"} << QStringList{};
        // Sirius has code 2 and no transponders. The channel filter keeps its ChTyp part, which
        // shows that neither command got as far as setting a filter of its own.
        QTest::newRow("satellite without transponders: transponder items do nothing")
            << QStringList{"filter", "click:sat:2", "item:TBXItem5", "item:TBXItem19"} << AllSats << AllTps
            << AllChannels << "SatIndex=2"
            << "SatIndex=2 and ChTyp = 1" << QStringList{} << QStringList{};
    }
    // The order of the checks matters: filters and shown rows are read first, since NaturalNames
    // moves a table's current row to the first one. Both dialog lists must be empty, so a delete
    // that asks a question or reports an error fails here.
    void deletes() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, sats);
        QFETCH(QStringList, tps);
        QFETCH(QStringList, channels);
        QFETCH(QString, tpFilter);
        QFETCH(QString, chFilter);
        QFETCH(QStringList, tpShown);
        QFETCH(QStringList, chShown);
        f->FillLists();
        f->RunAll(steps);
        TDM_QD_20& dm = f->Dm();
        TfrmMain& w = f->Window();
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->Dialogs().Messages, QStringList());
        VerifyViewsAttached();
        // The satellite list is the top level and is not narrowed by anything, so its grid and its
        // natural order are compared with the same expected list.
        QCOMPARE(QString::fromStdString(dm.SatelliteTable.Filter()), QString());
        QCOMPARE(QString::fromStdString(dm.TransponderTable.Filter()), tpFilter);
        QCOMPARE(QString::fromStdString(dm.ChannelTable.Filter()), chFilter);
        QCOMPARE(TEditingFixture::Shown(*w.TpDBGrid), tpShown);
        QCOMPARE(TEditingFixture::Shown(ChannelGrid()), chShown);
        QCOMPARE(TEditingFixture::Shown(*w.SatDBGrid), sats);
        QCOMPARE(TEditingFixture::NaturalNames(dm.SatelliteTable), sats);
        QCOMPARE(TEditingFixture::NaturalNames(dm.TransponderTable), tps);
        QCOMPARE(TEditingFixture::NaturalNames(dm.ChannelTable), channels);
    }

    // Rows referring to nothing (no satellite at all) stay: with an empty grid the commands that
    // act on its current row do nothing, not even build a filter.
    void emptyMasterGridsDoNothing_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("Удалить спутник") << "TBXItem17";
        QTest::newRow("Удалить каналы (satellites)") << "TBXItem4";
        QTest::newRow("Удалить транспондер") << "TBXItem5";
        QTest::newRow("Удалить каналы (transponders)") << "TBXItem19";
    }
    void emptyMasterGridsDoNothing() {
        QFETCH(QString, item);
        // FillLists is not called, so Orphan is the one row there is, and the two numbers 0 refer
        // to nothing. A command that read a missing row's code as 0 could match it and delete it.
        f->AddChannel(0, 0, "Orphan", true);
        f->SimulateDocumentOpened();
        f->Run(QStringLiteral("item:") + item);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        VerifyViewsAttached();
        TDM_QD_20& dm = f->Dm();
        QCOMPARE(QString::fromStdString(dm.TransponderTable.Filter()), QString());
        // The tab's own filter must survive. A command that started its work and then found
        // nothing would leave a filter by SatIndex or tpIdx here.
        QCOMPARE(QString::fromStdString(dm.ChannelTable.Filter()), QStringLiteral("ChTyp=1"));
        QCOMPARE(TEditingFixture::Shown(*f->Window().SVC_TVGridEh), QStringList{"Orphan"});
    }

    void deletingFromAnEmptyChannelGridReportsTheTablesError_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu item") << false;
        QTest::newRow("Ctrl+Del") << true;
    }
    // Unlike the satellite and transponder commands, which do nothing on an empty grid, deleting a
    // channel lets the table's error through. The menu item and the key must both give that one
    // error, and no channel may be lost.
    void deletingFromAnEmptyChannelGridReportsTheTablesError() {
        QFETCH(bool, byKey);
        f->FillLists();
        f->RunAll({"filter", "click:sat:2"}); // a satellite without channels
        TfrmMain& w = f->Window();
        QCOMPARE(w.SVC_TVGridEh->model()->rowCount(), 0);
        if (byKey) {
            w.SVC_TVGridEh->setFocus();
            // A widget gets the focus only once its window is active, which can take a few turns
            // of the event loop, so this waits instead of testing once.
            QTRY_VERIFY(w.SVC_TVGridEh->hasFocus());
            QTest::keyClick(w.SVC_TVGridEh, Qt::Key_Delete, Qt::ControlModifier);
        } else {
            f->Run(QStringLiteral("item:TBXItem2"));
        }
        QCOMPARE(f->Dialogs().Errors, QStringList{EmptyChannelsError});
        VerifyViewsAttached();
        QCOMPARE(TEditingFixture::NaturalNames(f->Dm().ChannelTable), AllChannels);
    }

    // An error in the middle of a delete reaches the error box, and the views come back all the same.
    void aFailingDeleteStillAttachesTheViews() {
        f->FillLists();
        f->Run(QStringLiteral("click:tp:0"));
        TMemTable& channels = f->Dm().ChannelTable;
        // a pending edit that cannot be posted: the bulk delete's filter change posts it first
        channels.Edit();
        // FillLists left A (code 0) current, and code 1 already belongs to B, so posting this edit
        // breaks the unique index.
        channels.FieldByName("Code")->SetAsInteger(1);
        f->Run(QStringLiteral("item:TBXItem5"));
        QCOMPARE(f->Dialogs().Errors, QStringList{QString::fromLatin1(DuplicateIndexText)});
        VerifyViewsAttached();
        // The failed post leaves the edit pending, so it is dropped here before the tables are
        // read further.
        channels.Cancel();
        // The error stops the command while it is still busy with the channels, so transponder
        // 11000 keeps its row.
        QCOMPARE(TEditingFixture::NaturalNames(f->Dm().TransponderTable), AllTps);
    }

    // Row 1 of each grid is deleted: Hotbird with two transponders and C, D, r2; transponder 11100
    // with C; channel B; channel r2. The key must take dependent rows along just as the menu items
    // do.
    void ctrlDeleteDeletesWithoutAQuestion_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("sats");
        QTest::addColumn<QStringList>("tps");
        QTest::addColumn<QStringList>("channels");
        QTest::newRow("satellites") << "sat" << QStringList{"Astra", "Sirius", "Thor", "Amos"}
                                    << QStringList{"11000", "11200", "11400"} << QStringList{"A", "B", "r1", "E"};
        QTest::newRow("transponders") << "tp" << AllSats << QStringList{"11000", "11200", "11300", "11400"}
                                      << QStringList{"A", "B", "r1", "D", "r2", "E"};
        QTest::newRow("TV channels") << "tv" << AllSats << AllTps << QStringList{"A", "r1", "C", "D", "r2", "E"};
        QTest::newRow("radio channels") << "radio" << AllSats << AllTps << QStringList{"A", "B", "r1", "C", "D", "E"};
    }
    void ctrlDeleteDeletesWithoutAQuestion() {
        QFETCH(QString, grid);
        QFETCH(QStringList, sats);
        QFETCH(QStringList, tps);
        QFETCH(QStringList, channels);
        f->FillLists();
        // The radio grid is hidden until its tab is selected, and a hidden widget can take neither
        // the click nor the focus below.
        if (grid == QLatin1String("radio")) {
            f->Run(QStringLiteral("tab:1"));
        }
        f->Run(QStringLiteral("click:%1:1").arg(grid));
        TDBGridEh& g = f->Grid(grid);
        g.setFocus();
        QTRY_VERIFY(g.hasFocus());
        QTest::keyClick(&g, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f->Dialogs().Messages, QStringList());
        QCOMPARE(f->Dialogs().Errors, QStringList());
        TDM_QD_20& dm = f->Dm();
        QCOMPARE(TEditingFixture::NaturalNames(dm.SatelliteTable), sats);
        QCOMPARE(TEditingFixture::NaturalNames(dm.TransponderTable), tps);
        QCOMPARE(TEditingFixture::NaturalNames(dm.ChannelTable), channels);
    }

    // A new row gets the next Code, 5 after 0 to 4 and 7 after 0 to 6, and refers to the rows that
    // are current when the command runs. With the switch off, transponder row 1 is 11100 with code
    // 1, hence tpIdx=1 and SatIndex=1.
    void adding_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("values");                      // fields of the new row
        QTest::addColumn<int>("shownChange");                     // rows more in the grid that shows the table
        const QStringList onHotbird{"click:sat:1", "click:tp:1"}; // transponder 11100
        QTest::newRow("satellite") << onHotbird << "TBXItem16"
                                   << "sat"
                                   << "Code=5 N=6 sat_name=New_Sat_5" << 1;
        QTest::newRow("transponder, satellite menu") << onHotbird << "TBXItem11"
                                                     << "tp"
                                                     << "Code=5 SatIndex=1 Freq=0 network_name=0" << 1;
        QTest::newRow("transponder, transponder menu") << onHotbird << "TBXItem7"
                                                       << "tp"
                                                       << "Code=5 SatIndex=1 Freq=0 network_name=0" << 1;
        QTest::newRow("channel, transponder menu") << onHotbird << "TBXItem12"
                                                   << "tv"
                                                   << "Code=7 tpIdx=1 SatIndex=1 ChTyp=1 prog_name=New_Channal" << 1;
        QTest::newRow("channel, channel menu") << onHotbird << "TBXItem15"
                                               << "tv"
                                               << "Code=7 tpIdx=1 SatIndex=1 ChTyp=1 prog_name=New_Channal" << 1;
        // The new channel has ChTyp=1 whatever tab is open. The radio grid's filter ChTyp=0 hides
        // it, so the table grows by one row while the grid does not.
        QTest::newRow("channel on the radio tab is TV and stays out of sight")
            << QStringList{"tab:1", "click:tp:1"} << "TBXItem15"
            << "radio"
            << "Code=7 tpIdx=1 SatIndex=1 ChTyp=1 prog_name=New_Channal" << 0;
        // The new transponder carries SatIndex=1 and so passes the filter that is already set; it
        // shows up without the filter being built again.
        QTest::newRow("transponder, switch on: the filter is not applied again")
            << QStringList{"filter", "click:sat:1", "click:tp:1"} << "TBXItem7"
            << "tp"
            << "Code=5 SatIndex=1" << 1;
        // With no transponder to read from, both references come out as 0, although Sirius has
        // code 2. The filter on SatIndex=2 therefore hides the new row.
        QTest::newRow("channel, switch on, empty transponder grid: tpIdx 0, out of sight")
            << QStringList{"filter", "click:sat:2"} << "TBXItem12"
            << "tv"
            << "Code=7 tpIdx=0 SatIndex=0 ChTyp=1" << 0;
    }
    void adding() {
        QFETCH(QStringList, steps);
        QFETCH(QString, item);
        QFETCH(QString, table);
        QFETCH(QString, values);
        QFETCH(int, shownChange);
        f->FillLists();
        f->RunAll(steps);
        TDM_QD_20& dm = f->Dm();
        TDBGridEh& grid = f->Grid(table);
        TMemTable& t = table == QLatin1String("sat")  ? dm.SatelliteTable
                       : table == QLatin1String("tp") ? dm.TransponderTable
                                                      : dm.ChannelTable;
        const std::string tpFilter = dm.TransponderTable.Filter();
        const std::string chFilter = dm.ChannelTable.Filter();
        const int shownBefore = grid.model()->rowCount();
        // NaturalNames moves the current row of this table only. The satellite or transponder that
        // the new row will refer to is current in another table, so the rows clicked in the steps
        // still count.
        const int rowsBefore = TEditingFixture::NaturalNames(t).size();
        f->Run(QStringLiteral("item:") + item);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(t.State(), dsBrowse); // posted at once
        QCOMPARE(grid.model()->rowCount(), shownBefore + shownChange);
        QCOMPARE(dm.TransponderTable.Filter(), tpFilter);
        QCOMPARE(dm.ChannelTable.Filter(), chFilter);
        QCOMPARE(TEditingFixture::NaturalNames(t).size(), rowsBefore + 1);
        // the new row is the last of the natural order
        dm.ClearFilters();
        // Last goes by the rows in view, which is why the filters are cleared first: on the radio
        // tab the new TV channel would otherwise be out of reach.
        t.Last();
        // Pairs are split at spaces, so a value in the data must not contain one. Each field is
        // compared as text: "Code=5" gives the name Code and the value "5".
        for (const QString& pair : values.split(QLatin1Char(' '))) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            QCOMPARE(QString::fromStdString(t.FieldByName(name.toStdString())->AsString()), value);
        }
    }

    // N shows the numbers Save will write (1, 2, 3 … in each table's order) after every add and
    // delete, and one undo takes the rows and their numbers back.
    void numbersFollowAddsAndDeletes_data() {
        QTest::addColumn<QStringList>("before"); // steps before the command
        QTest::addColumn<QString>("command");
        QTest::newRow("channel") << QStringList{"click:tv:1"} << "item:TBXItem2";
        // Rows 0 and 2 of the TV grid are A and C; one command deletes both, so one undo has to
        // bring both back.
        QTest::newRow("several channels") << QStringList{"click:tv:0", "ctrl:tv:2"} << "item:TBXItem2";
        QTest::newRow("channel by Ctrl+Del") << QStringList{"click:tv:1"} << "keys:tv:Ctrl+Del";
        QTest::newRow("transponder with its channels") << QStringList{"click:tp:0"} << "item:TBXItem5";
        QTest::newRow("satellite with its transponders and channels") << QStringList{"click:sat:0"} << "item:TBXItem17";
        QTest::newRow("a satellite's channels") << QStringList{"click:sat:0"} << "item:TBXItem4";
        QTest::newRow("a transponder's channels") << QStringList{"click:tp:0"} << "item:TBXItem19";
        QTest::newRow("channel added after a delete")
            << QStringList{"click:tv:0", "item:TBXItem2", "click:tp:1"} << "item:TBXItem15";
        QTest::newRow("transponder added after a delete")
            << QStringList{"click:tp:0", "item:TBXItem5", "click:sat:1"} << "item:TBXItem7";
        QTest::newRow("satellite added after a delete")
            << QStringList{"click:sat:2", "item:TBXItem17"} << "item:TBXItem16";
    }
    void numbersFollowAddsAndDeletes() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        f->FillLists();
        f->RunAll(before);
        TDM_QD_20& dm = f->Dm();
        TMemTable* tables[] = {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable};
        // The numbers are collected in the table's stored order, and comparing lists is sensitive
        // to order, so the right numbers on the wrong rows would fail too.
        auto numbers = [](TMemTable& table) {
            QList<int> n;
            const TField& field = *table.FieldByName("N");
            table.ForEachStoredRow([&](const TStoredRow& row) { n << row.Integer(field); });
            return n;
        };
        // Taken after the preparing steps and just before the command, so this is the state that a
        // single undo must restore.
        QList<int> was[3];
        for (int i = 0; i < 3; ++i)
            was[i] = numbers(*tables[i]);

        f->Run(command);

        QCOMPARE(f->Dialogs().Errors, QStringList());
        for (TMemTable* table : tables) {
            // The expected list follows the table's own row count: with B deleted, six channels
            // are left and N must run from 1 to 6 without a gap. A table that the command did not
            // touch is checked the same way.
            QList<int> counting;
            for (int i = 1; i <= table->RowCount(); ++i)
                counting << i;
            QCOMPARE(numbers(*table), counting);
        }
        // the grids show them
        QCOMPARE(TWindowFixture::ColumnTexts(*f->Window().SatDBGrid, 0).value(0), QStringLiteral("1"));
        f->Window().UndoItem->trigger();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(numbers(*tables[i]), was[i]);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it; Qt Test finds the slots to run through that code.
QDS_WINDOW_TEST_MAIN(TestEditingCommands)
#include "TestEditingCommands.moc"
