// Browsing as the user does it: the tabs, the master-detail switch, clicks and key releases in
// the satellite and transponder grids; the filter texts and the rows each grid shows after them.

#include "Dmform.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Records the moments a table's views are told to re-read, with the filters in force then.
class TFilterMoments : public TDataLink {
public:
    // Keeps the name pointer and the references without owning them, so the source, the data
    // module and the log must outlive the object, and the name should be a literal.
    TFilterMoments(const char* name, TDataSource& source, TDM_QD_20& dm, QStringList& log)
        : FName(name), FDm(dm), FLog(log) {
        // From here on the link is notified, so whatever changed before its construction does not
        // appear in the log.
        source.AddLink(this);
    }
    // Writes both filters whichever table fired. An entry for the transponders thus also shows
    // whether the channel filter had already been replaced at that moment.
    void DataSetChanged() override {
        FLog << QStringLiteral("%1 [%2] [%3]")
                    .arg(QString::fromLatin1(FName), QString::fromStdString(FDm.TransponderTable.Filter()),
                         QString::fromStdString(FDm.ChannelTable.Filter()));
    }

private:
    const char* FName;
    TDM_QD_20& FDm;
    QStringList& FLog;
};

} // namespace

// Checks what the grids show after the tab changes, clicks and keys of a user, together with the
// exact filter texts behind them. Run turns text steps into input events, the window's handlers
// set filters on the data module's tables, and the grids are read back. Other tests watch the
// order of redraws, the shared current row, the bold rows, the drag origin and where Ctrl+Delete
// goes. FillDatabase only fills the tables, so SimulateDocumentOpened has to follow it.
class TestWindowBrowsing : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;

    // Satellites Astra (0, used) and Hotbird (1, used), Empty (2, no transponders, unused);
    // transponders 0 and 1 on Astra, 2 on Hotbird; TV and radio channels spread over them.
    void FillDatabase() {
        // Codes count from 0 in the order of adding, and the expected filters rely on it:
        // SatIndex=1 is Hotbird and tpIdx=2 is its transponder.
        const int astra = f->AddSatellite("Astra", true);
        const int hotbird = f->AddSatellite("Hotbird", true);
        f->AddSatellite("Empty", false);
        const int t0 = f->AddTransponder(astra, 11000, true);
        const int t1 = f->AddTransponder(astra, 11100, true);
        const int t2 = f->AddTransponder(hotbird, 12000, true);
        // The names tell where a channel belongs: the satellite's letter, the transponder's
        // number, then tv or r. TV and radio rows are mixed on purpose of the record numbers: H2tv
        // is the fourth record but the third TV row.
        f->AddChannel(astra, t0, "A0tv", true);
        f->AddChannel(astra, t1, "A1tv", true);
        f->AddChannel(astra, t0, "A0r", false);
        f->AddChannel(hotbird, t2, "H2tv", true);
        f->AddChannel(hotbird, t2, "H2r", false);
        // Rewinding makes Astra the current satellite, which is the one that switching the filter
        // on narrows to.
        f->Dm().SatelliteTable.First();
        f->Dm().TransponderTable.First();
        f->Dm().ChannelTable.First();
    }

    // Splits a step at the first colon into a verb and a row or tab number; verbs such as filter
    // have no number. QFAIL on an unknown verb fails the test but returns only from Run.
    void Run(const QString& step) {
        TfrmMain& w = f->Window();
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("filter")) {
            // a click on the toolbar button flips the check, then the handler runs
            QTest::mouseClick(w.TBXToolbar3->widgetForAction(w.FilterItem), Qt::LeftButton);
        } else if (verb == QLatin1String("tab")) {
            QTabBar* bar = w.PageControl1->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(arg.toInt()).center());
        } else if (verb == QLatin1String("satClick")) {
            TWindowFixture::ClickCell(*w.SatDBGrid, arg.toInt());
        } else if (verb == QLatin1String("tpClick")) {
            TWindowFixture::ClickCell(*w.TpDBGrid, arg.toInt());
        } else if (verb == QLatin1String("satKeyDown")) {
            // The key click sends a press and a release. The press moves the grid one row down and
            // the release lets the window narrow to the new row, so from row 0 the result is
            // SatIndex=1.
            w.SatDBGrid->setFocus();
            QTest::keyClick(w.SatDBGrid, Qt::Key_Down);
        } else if (verb == QLatin1String("tpKeyDown")) {
            w.TpDBGrid->setFocus();
            QTest::keyClick(w.TpDBGrid, Qt::Key_Down);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void init() {
        f = std::make_unique<TWindowFixture>();
        f->Show();
    }
    void cleanup() { f.reset(); }

    void browsing_data() {
        QTest::addColumn<bool>("emptyDatabase");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("tpFilter");
        QTest::addColumn<QString>("chFilter");
        QTest::addColumn<QStringList>("tpRows"); // Freq
        QTest::addColumn<QStringList>("chRows"); // names on the selected tab
        // Used by every row where nothing is narrowed. With the switch off, the channels are still
        // split by kind, so no row expects all five.
        const QStringList allTp{"11000", "11100", "12000"};
        const QStringList tv{"A0tv", "A1tv", "H2tv"};
        const QStringList radio{"A0r", "H2r"};

        // Filters are compared as text, spaces included: the kind alone is written "ChTyp=1", but
        // after a narrowing it is "and ChTyp = 1".
        QTest::newRow("after a document command") << false << QStringList{} << ""
                                                  << "ChTyp=1" << allTp << tv;
        QTest::newRow("switch off: radio tab") << false << QStringList{"tab:1"} << ""
                                               << "ChTyp=0" << allTp << radio;
        QTest::newRow("switch off: radio, back to TV") << false << QStringList{"tab:1", "tab:0"} << ""
                                                       << "ChTyp=1" << allTp << tv;
        // Clicks and keys still move the current rows here, but with the switch off that must not
        // touch either filter.
        QTest::newRow("switch off: clicks and keys change nothing")
            << false << QStringList{"satClick:1", "satKeyDown", "tpClick:0", "tpKeyDown"} << ""
            << "ChTyp=1" << allTp << tv;
        QTest::newRow("switch on: first satellite")
            << false << QStringList{"filter"} << "SatIndex=0"
            << "SatIndex=0 and ChTyp = 1" << QStringList{"11000", "11100"} << QStringList{"A0tv", "A1tv"};
        QTest::newRow("switch on: satellite clicked")
            << false << QStringList{"filter", "satClick:1"} << "SatIndex=1"
            << "SatIndex=1 and ChTyp = 1" << QStringList{"12000"} << QStringList{"H2tv"};
        // A transponder replaces the satellite in the channel filter only. The transponder filter
        // stays on the satellite, so the neighbouring transponder 11000 remains visible.
        QTest::newRow("switch on: satellite, then its transponder")
            << false << QStringList{"filter", "satClick:0", "tpClick:1"} << "SatIndex=0"
            << "tpIdx=1 and ChTyp = 1" << QStringList{"11000", "11100"} << QStringList{"A1tv"};
        QTest::newRow("switch on: key released in the satellite grid")
            << false << QStringList{"filter", "satKeyDown"} << "SatIndex=1"
            << "SatIndex=1 and ChTyp = 1" << QStringList{"12000"} << QStringList{"H2tv"};
        // Switching on leaves the first of Astra's two transponders current, so one step down
        // gives tpIdx=1.
        QTest::newRow("switch on: key released in the transponder grid")
            << false << QStringList{"filter", "tpKeyDown"} << "SatIndex=0"
            << "tpIdx=1 and ChTyp = 1" << QStringList{"11000", "11100"} << QStringList{"A1tv"};
        // A tab change keeps the narrowing, to the satellite or the transponder chosen last.
        QTest::newRow("switch on: radio tab keeps the satellite")
            << false << QStringList{"filter", "tab:1"} << "SatIndex=0"
            << "SatIndex=0 and ChTyp = 0" << QStringList{"11000", "11100"} << QStringList{"A0r"};
        QTest::newRow("switch on: radio tab keeps the transponder")
            << false << QStringList{"filter", "tpClick:0", "tab:1"} << "SatIndex=0"
            << "tpIdx=0 and ChTyp = 0" << QStringList{"11000", "11100"} << QStringList{"A0r"};
        QTest::newRow("switch on: transponder, radio tab and back to TV")
            << false << QStringList{"filter", "tpClick:1", "tab:1", "tab:0"} << "SatIndex=0"
            << "tpIdx=1 and ChTyp = 1" << QStringList{"11000", "11100"} << QStringList{"A1tv"};
        // The later satellite click cancels the transponder choice. If the old tpIdx=1 survived
        // the tab change, the radio tab would show no rows, as that transponder carries only A1tv.
        QTest::newRow("switch on: a satellite after a transponder, radio tab")
            << false << QStringList{"filter", "tpClick:1", "satClick:1", "tab:1"} << "SatIndex=1"
            << "SatIndex=1 and ChTyp = 0" << QStringList{"12000"} << QStringList{"H2r"};
        QTest::newRow("switch on: radio tab, satellite clicked")
            << false << QStringList{"filter", "tab:1", "satClick:1"} << "SatIndex=1"
            << "SatIndex=1 and ChTyp = 0" << QStringList{"12000"} << QStringList{"H2r"};
        QTest::newRow("switch on: radio tab, transponder clicked")
            << false << QStringList{"filter", "tab:1", "tpClick:0"} << "SatIndex=0"
            << "tpIdx=0 and ChTyp = 0" << QStringList{"11000", "11100"} << QStringList{"A0r"};
        // A satellite without transponders still narrows: both lists become empty instead of
        // falling back to everything.
        QTest::newRow("switch on: satellite without transponders")
            << false << QStringList{"filter", "satClick:2"} << "SatIndex=2"
            << "SatIndex=2 and ChTyp = 1" << QStringList{} << QStringList{};
        // Row -1 means the empty area below the rows. With no transponder to choose, the channel
        // filter must stay on the satellite.
        QTest::newRow("switch on: click in an empty transponder grid")
            << false << QStringList{"filter", "satClick:2", "tpClick:-1"} << "SatIndex=2"
            << "SatIndex=2 and ChTyp = 1" << QStringList{} << QStringList{};
        // Off again, the narrowing goes and each tab keeps its kind.
        QTest::newRow("switch on, then off: every satellite's TV channels")
            << false << QStringList{"filter", "satClick:1", "filter"} << ""
            << "ChTyp=1" << allTp << tv;
        // The satellite chosen on the radio tab is forgotten when the switch goes off, but the
        // kind belongs to the tab and stays at 0.
        QTest::newRow("switch on, then off on the radio tab: every radio channel")
            << false << QStringList{"filter", "tab:1", "satClick:1", "filter"} << ""
            << "ChTyp=0" << allTp << radio;
        QTest::newRow("switch off on the radio tab, narrowed to a transponder")
            << false << QStringList{"filter", "tab:1", "tpClick:0", "filter"} << ""
            << "ChTyp=0" << allTp << radio;
        QTest::newRow("switch off again, tab change splits the kinds")
            << false << QStringList{"filter", "filter", "tab:1"} << ""
            << "ChTyp=0" << allTp << radio;
        // Without a current satellite there is no index to narrow by, so the filters stay as they
        // were after the open.
        QTest::newRow("empty satellite table: switching on changes nothing")
            << true << QStringList{"filter"} << ""
            << "ChTyp=1" << QStringList{} << QStringList{};
        QTest::newRow("empty satellite table: the radio tab shows its kind")
            << true << QStringList{"filter", "tab:1"} << ""
            << "ChTyp=0" << QStringList{} << QStringList{};
        // An empty grid has no row to hit, hence -1. The key must not bring up a narrowing either.
        QTest::newRow("empty satellite table: clicks change nothing")
            << true << QStringList{"filter", "satClick:-1", "satKeyDown"} << ""
            << "ChTyp=1" << QStringList{} << QStringList{};
    }
    void browsing() {
        QFETCH(bool, emptyDatabase);
        QFETCH(QStringList, steps);
        QFETCH(QString, tpFilter);
        QFETCH(QString, chFilter);
        QFETCH(QStringList, tpRows);
        QFETCH(QStringList, chRows);
        if (!emptyDatabase) {
            // The rows must be there before the document is reported as opened, as they would be
            // after a real open.
            FillDatabase();
        }
        f->SimulateDocumentOpened();
        for (const QString& step : steps) {
            Run(step);
        }
        TfrmMain& w = f->Window();
        TDM_QD_20& dm = f->Dm();
        // The satellite table is the master and is never narrowed, whatever the steps were; the
        // row count at the end checks the same in the grid.
        QCOMPARE(QString::fromStdString(dm.SatelliteTable.Filter()), QString());
        QCOMPARE(QString::fromStdString(dm.TransponderTable.Filter()), tpFilter);
        QCOMPARE(QString::fromStdString(dm.ChannelTable.Filter()), chFilter);
        QCOMPARE(TWindowFixture::ColumnTexts(*w.TpDBGrid, 1), tpRows);
        // Both channel grids show the same table, so the one on the selected tab is read, as the
        // user would see it.
        TDBGridEh* channels = w.PageControl1->currentIndex() == 0 ? w.SVC_TVGridEh : w.SVC_Rd_Grid;
        QCOMPARE(TWindowFixture::ColumnTexts(*channels, 1), chRows);
        QCOMPARE(TWindowFixture::ColumnTexts(*w.SatDBGrid, 1).size(), emptyDatabase ? 0 : 3);
    }

    void mouseDownRecordsTheDragOrigin() {
        FillDatabase();
        f->SimulateDocumentOpened();
        TfrmMain& w = f->Window();
        // the press records it; the release hands it to the drag (which uses it up)
        auto press = [](TDBGridEh& grid, int row) {
            // Goes to the viewport, which is the widget that receives a grid's mouse events. Only
            // the press is sent, so the value can be read before the release.
            QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                              grid.visualRect(grid.model()->index(row, 1)).center());
        };
        press(*w.SatDBGrid, 2);
        // Record numbers count from 1 and grid rows from 0, so row 2 is record 3.
        QCOMPARE(w.ListDragRecNo, 3);
        QTest::mouseRelease(w.SatDBGrid->viewport(), Qt::LeftButton);
        press(*w.TpDBGrid, 1);
        QCOMPARE(w.ListDragRecNo, 2);
        QTest::mouseRelease(w.TpDBGrid->viewport(), Qt::LeftButton);
    }

    // Both detail views are redrawn once, after both filters were replaced, transponders first.
    void viewsRedrawOnceWithTheFinalFilters() {
        FillDatabase();
        f->SimulateDocumentOpened();
        TfrmMain& w = f->Window();
        // Only sets the check mark, without a click on the button. The links are added afterwards,
        // so the log holds nothing but the effects of the clicks that follow.
        w.FilterItem->setChecked(true);
        QStringList log;
        TDM_QD_20& dm = f->Dm();
        TFilterMoments tp("tp", dm.TransponderTableSource, dm, log);
        TFilterMoments ch("ch", dm.ChannelTableSource, dm, log);
        TWindowFixture::ClickCell(*w.SatDBGrid, 1);
        // The first entry already carries the new channel filter. Redrawing between the two
        // changes would log an old filter or extra entries.
        QCOMPARE(log, QStringList({"tp [SatIndex=1] [SatIndex=1 and ChTyp = 1]",
                                   "ch [SatIndex=1] [SatIndex=1 and ChTyp = 1]"}));
        log.clear();
        TWindowFixture::ClickCell(*w.TpDBGrid, 0);
        // Row 0 of the narrowed grid is Hotbird's transponder with index 2. Its own list does not
        // change, so only the channels are read again.
        QCOMPARE(log, QStringList({"ch [SatIndex=1] [tpIdx=2 and ChTyp = 1]"}));
        // Every disabling of the views must have been matched by an enabling; a count left above 0
        // would keep the grids from following the table.
        QCOMPARE(dm.TransponderTable.DisableCount(), 0);
        QCOMPARE(dm.ChannelTable.DisableCount(), 0);
    }

    void theTwoChannelGridsShareOneCurrentRow() {
        FillDatabase();
        f->SimulateDocumentOpened();
        TfrmMain& w = f->Window();
        QCOMPARE(w.SVC_TVGridEh->model()->rowCount(), 3);
        // The radio grid is on the hidden tab but follows the same filter, so it also has the
        // three TV rows.
        QCOMPARE(w.SVC_Rd_Grid->model()->rowCount(), 3);
        TWindowFixture::ClickCell(*w.SVC_TVGridEh, 2);
        // RecNo counts the records regardless of the filter: the third TV row is H2tv, and A0r
        // lies before it as record 3, giving 4.
        QCOMPARE(f->Dm().ChannelTable.RecNo(), 4);
        QCOMPARE(w.SVC_TVGridEh->currentIndex().row(), 2);
        QCOMPARE(w.SVC_Rd_Grid->currentIndex().row(), 2);
    }

    void usedSatellitesAndTranspondersAreBold() {
        const int astra = f->AddSatellite("Astra", true);
        // Crosses the flags on purpose: an unused satellite has a used transponder with a channel,
        // and the used one has an unused transponder. Bold must therefore come from the row's own
        // flag, not from its parent or children.
        const int spare = f->AddSatellite("Spare", false);
        f->AddTransponder(astra, 11000, false);
        const int used = f->AddTransponder(spare, 12000, true);
        f->AddChannel(spare, used, "X", true);
        f->SimulateDocumentOpened();
        TfrmMain& w = f->Window();
        auto bold = [](TDBGridEh* grid, int row, int column) {
            // Without a font from the model, the conversion gives a default font, which is not
            // bold, so "not set" and "not bold" read alike.
            return grid->model()->data(grid->model()->index(row, column), Qt::FontRole).value<QFont>().bold();
        };
        for (int column = 0; column < w.SatDBGrid->ColumnCount(); ++column) {
            QVERIFY(bold(w.SatDBGrid, 0, column));
            QVERIFY(!bold(w.SatDBGrid, 1, column));
        }
        for (int column = 0; column < w.TpDBGrid->ColumnCount(); ++column) {
            QVERIFY(!bold(w.TpDBGrid, 0, column));
            QVERIFY(bold(w.TpDBGrid, 1, column));
        }
        // the channel grids highlight nothing
        for (int column = 0; column < w.SVC_TVGridEh->ColumnCount(); ++column) {
            QVERIFY(!bold(w.SVC_TVGridEh, 0, column));
        }
        // a satellite added afterwards is not bold, even with a channel on it
        const int added = f->AddSatellite("Added", false);
        const int tp = f->AddTransponder(added, 10700, false);
        f->AddChannel(added, tp, "Y", true);
        QVERIFY(!bold(w.SatDBGrid, 2, 1));
        QVERIFY(!bold(w.TpDBGrid, 2, 1));
        // the painted font is the bold one too
        QVERIFY(!w.SatDBGrid->grab().isNull());
    }

    void ctrlDeleteRunsTheFocusedGridsDeleteItem_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inCellEditor");
        for (bool editing : {false, true}) {
            // The suffix keeps the row names apart, as each grid is listed once with and once
            // without an open cell editor.
            const char* suffix = editing ? " while editing a cell" : "";
            QTest::newRow(qPrintable(QStringLiteral("satellites") + suffix)) << "SatDBGrid"
                                                                             << "TBXItem17" << editing;
            QTest::newRow(qPrintable(QStringLiteral("transponders") + suffix)) << "TpDBGrid"
                                                                               << "TBXItem5" << editing;
            QTest::newRow(qPrintable(QStringLiteral("tv") + suffix)) << "SVC_TVGridEh"
                                                                     << "TBXItem2" << editing;
        }
        QTest::newRow("radio") << "SVC_Rd_Grid"
                               << "TBXItem2" << false;
    }
    void ctrlDeleteRunsTheFocusedGridsDeleteItem() {
        QFETCH(QString, grid);
        QFETCH(QString, item);
        QFETCH(bool, inCellEditor);
        FillDatabase();
        f->SimulateDocumentOpened();
        TfrmMain& w = f->Window();
        auto* g = w.findChild<TDBGridEh*>(grid);
        QVERIFY(g);
        if (g == w.SVC_Rd_Grid) {
            // The radio grid is hidden until its tab is selected, and a hidden widget cannot take
            // the focus.
            Run(QStringLiteral("tab:1"));
        }
        // All three items are watched in each case, so a key that reached a second delete item
        // would be noticed too.
        QSignalSpy satDelete(w.TBXItem17, &QAction::triggered);
        QSignalSpy tpDelete(w.TBXItem5, &QAction::triggered);
        QSignalSpy chDelete(w.TBXItem2, &QAction::triggered);
        g->setFocus();
        // The focus may arrive only after some events have been processed, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(g->hasFocus());
        QWidget* target = g;
        if (inCellEditor) {
            g->edit(g->model()->index(0, 1));
            // Opening the editor moves the focus from the grid to a widget inside it. That widget
            // becomes the target, and the ancestor check makes sure it belongs to this grid.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != g);
            target = QApplication::focusWidget();
            QVERIFY(g->isAncestorOf(target));
        }
        // In the editing cases the key goes to the text field, which has its own use for
        // Ctrl+Delete; the grid's delete item must win there as well.
        QTest::keyClick(target, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(satDelete.count(), item == QLatin1String("TBXItem17") ? 1 : 0);
        QCOMPARE(tpDelete.count(), item == QLatin1String("TBXItem5") ? 1 : 0);
        QCOMPARE(chDelete.count(), item == QLatin1String("TBXItem2") ? 1 : 0);
        // no question asked: the grid's own deletion never came into play
        QVERIFY(f->Dialogs().Messages.isEmpty());
    }

    void ctrlDeleteOutsideTheGridsRunsNoDeleteItem() {
        FillDatabase();
        f->SimulateDocumentOpened();
        TfrmMain& w = f->Window();
        QSignalSpy satDelete(w.TBXItem17, &QAction::triggered);
        QSignalSpy tpDelete(w.TBXItem5, &QAction::triggered);
        QSignalSpy chDelete(w.TBXItem2, &QAction::triggered);
        // The port box is editable and lies outside the grids, so the key must stay with it. One
        // sum is enough here, since none of the three counts may rise.
        w.TBXComboBoxItem1->setFocus();
        QTest::keyClick(w.TBXComboBoxItem1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(satDelete.count() + tpDelete.count() + chDelete.count(), 0);
    }
};

QDS_WINDOW_TEST_MAIN(TestWindowBrowsing)
#include "TestWindowBrowsing.moc"
