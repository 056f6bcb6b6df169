// gui_bench: how fast the main window browses a maximal database (256 satellites, 10,000
// transponders, 55,279 channels), offscreen. Each figure includes the repaint of the grids it
// changes, and is printed beside the same action on a plain QTableView over a plain model of the
// same size, measured in the same run. Goals: 50 ms per action, 16 ms for a screenful of scrolling,
// 200 ms for a command on every row shown at once.

#include "Dmform.h"
#include "ImageOpen.h"
#include "Languages.h"
#include "ShellIntegration.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TRecordingDialogs.h"
#include "TRecovery.h"
#include "Unit1.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QDir>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Runs pairs of timed actions, one on the real main window and one on a plain Qt view, and joins
// them by name into a table of times and goals. main builds the application and its forms, fills
// the data module's tables, lays out the plain widgets in a TScene and registers the pairs. The
// benchmark functions take nothing but the library's state object, so they reach their widgets
// through frmMain, DM_QD_20 and Scene, which must be set before the run. They share those widgets
// and run in turn, so each one sets up or puts back what the next relies on. TSummaryReporter
// keeps the figures as they come in, and main looks them up after the last run.
constexpr int SatelliteCount = 256;
constexpr int TransponderCount = 10000;
constexpr int ChannelCount = 55279;

// The baseline: texts made on the fly, no table behind them.
class TPlainModel : public QAbstractTableModel {
public:
    // Both counts are taken as they are. The columns stay fixed for the model's life, while
    // SetRows changes the rows.
    TPlainModel(int rows, int columns) : FRows(rows), FColumns(columns) {}
    // A valid parent is a cell, and cells of a flat table have no children, so the answer there
    // must be 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        // Views also ask for fonts, colours, alignment and more for each cell they paint. The
        // empty answer makes them use their defaults and keeps the baseline cheap.
        if (role != Qt::DisplayRole) {
            return {};
        }
        return index.column() == 1 ? QStringLiteral("Channel %1").arg(index.row()) : QString::number(index.row());
    }
    // The count changes between the two reset calls, as Qt requires, so that attached views never
    // read a stale size. A reset also drops a view's selection and current cell, and it happens
    // even when the count stays the same.
    void SetRows(int rows) {
        beginResetModel();
        FRows = rows;
        endResetModel();
    }

private:
    int FRows;
    int FColumns;
};

// The widgets and models of the comparison, plus the dialogs object handed to the application. It
// is a local of main declared before the application, so it would outlive it; main therefore
// resets the widgets by hand while the application still exists.
struct TScene {
    // TApplication gets a bare pointer to this object, so it must live as long as the application
    // does. main prints its Errors at the end.
    std::unique_ptr<TRecordingDialogs> Dialogs = std::make_unique<TRecordingDialogs>();
    // baseline widgets, sized as the window's grids
    std::unique_ptr<QTabWidget> PlainTabs;
    // Not owned here: addTab hands both tab views to PlainTabs, which deletes them. The pointers
    // dangle once PlainTabs is reset.
    QTableView* PlainTv = nullptr;
    QTableView* PlainRadio = nullptr;
    // setModel takes no ownership, so the models stay here and must outlive the views that show
    // them.
    std::unique_ptr<TPlainModel> PlainTvModel, PlainRadioModel, PlainTpModel;
    std::unique_ptr<QTableView> PlainTp;
};

// Points to the scene local to main. It is set before any benchmark runs and is not valid after
// main returns.
TScene* Scene = nullptr;

// Fills the three tables by formula, so every run measures the same data. Parents are spread with
// remainders: transponder 300 goes to satellite 300 % 256 = 44, and channel 10,301 to transponder
// 301 and so to satellite 45. The views are attached again only after each table has gone back to
// its first record.
void FillMaximalDatabase(TDM_QD_20& dm) {
    dm.DetachViews();
    TMemTable& sats = dm.SatelliteTable;
    for (int s = 0; s < SatelliteCount; ++s) {
        sats.Append();
        sats.FieldByName("sat_name")->SetAsString("Satellite " + std::to_string(s));
        sats.FieldByName("Used")->SetAsBoolean(s % 3 != 0);
        sats.FieldByName("lnb_low")->SetAsInteger(9750);
        sats.FieldByName("lnb_high")->SetAsInteger(10600);
        sats.Post();
    }
    TMemTable& tps = dm.TransponderTable;
    for (int t = 0; t < TransponderCount; ++t) {
        tps.Append();
        // 10,000 = 39 * 256 + 16, so satellites 0 to 15 get 40 transponders and the others 39.
        tps.FieldByName("SatIndex")->SetAsInteger(t % SatelliteCount);
        // Frequencies run from 10700 to 12699 and then repeat.
        tps.FieldByName("Freq")->SetAsInteger(10700 + t % 2000);
        tps.FieldByName("Symbol")->SetAsInteger(27500);
        tps.FieldByName("H_V")->SetAsInteger(t % 2);
        tps.FieldByName("Used")->SetAsBoolean(t % 2 == 0);
        tps.Post();
    }
    TMemTable& chs = dm.ChannelTable;
    for (int c = 0; c < ChannelCount; ++c) {
        // 55,279 channels over 10,000 transponders give the first 5,279 transponders six channels
        // each and the rest five.
        const int tp = c % TransponderCount;
        // Every fifth channel is radio: 11,056 of them, which leaves 44,223 for TV. As 10,000 is a
        // multiple of 5, c and tp have the same remainder, so no transponder mixes the two kinds.
        const bool tv = c % 5 != 0;
        chs.Append();
        chs.FieldByName("tpIdx")->SetAsInteger(tp);
        // Must follow the same formula as the transponder's own SatIndex above, or a channel would
        // name a satellite other than its transponder's.
        chs.FieldByName("SatIndex")->SetAsInteger(tp % SatelliteCount);
        chs.FieldByName("prog_name")->SetAsString("Channel " + std::to_string(c));
        chs.FieldByName("s_Id")->SetAsInteger(c);
        chs.FieldByName("V_Pid")->SetAsInteger(tv ? 512 : 0);
        chs.FieldByName("ChTyp")->SetAsInteger(tv ? 1 : 0);
        chs.FieldByName("A_Pid")->SetAsInteger(650);
        chs.Post();
    }
    sats.First();
    tps.First();
    chs.First();
    dm.AttachViews();
}

// What a document command leaves: commands enabled, TV tab, kind filter.
void OpenAsDocument(TfrmMain& w) {
    for (QAction* item : {w.SaveItem, w.SaveAsItem, w.FilterItem, w.SendItem}) {
        item->setEnabled(true);
    }
    w.PageControl1->setEnabled(true);
    w.SetActivePage(0);
    w.FilterItem->setChecked(false);
    // Called outright because a tab widget signals no change when the page asked for is already
    // the current one.
    w.PageControl1Change(w.PageControl1);
}

// Page 0 holds the TV grid; any other page is taken as radio. The cast gives both branches the
// common type of the result.
QTableView* CurrentChannelGrid(TfrmMain& w) {
    return w.PageControl1->currentIndex() == 0 ? static_cast<QTableView*>(w.SVC_TVGridEh) : w.SVC_Rd_Grid;
}

void BM_TabChange_Editor(benchmark::State& state) {
    TfrmMain& w = *frmMain;
    for (auto _ : state) {
        // 1 - index flips between pages 0 and 1, so every pass is a real change of tab.
        w.PageControl1->setCurrentIndex(1 - w.PageControl1->currentIndex());
        CurrentChannelGrid(w)->viewport()->repaint();
    }
    // An odd number of passes ends on the radio tab; the benchmarks that follow expect the TV tab.
    w.PageControl1->setCurrentIndex(0);
}

void BM_TabChange_PlainView(benchmark::State& state) {
    QTabWidget& tabs = *Scene->PlainTabs;
    for (auto _ : state) {
        tabs.setCurrentIndex(1 - tabs.currentIndex());
        static_cast<QTableView*>(tabs.currentWidget())->viewport()->repaint();
    }
}

// Checking or unchecking the switch by a click on its toolbar button; the opposite click that
// sets the scene up is not timed.
void FilterClick(benchmark::State& state, bool timeChecking) {
    TfrmMain& w = *frmMain;
    // The toolbar makes its own button for the action, and the click has to go to that widget.
    QWidget* button = w.TBXToolbar3->widgetForAction(w.FilterItem);
    auto click = [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        w.TpDBGrid->viewport()->repaint();
        w.SVC_TVGridEh->viewport()->repaint();
    };
    for (auto _ : state) {
        // The switch must stand opposite to the state being timed. When timing the check, the
        // first pass finds it unchecked and clicks once; later passes find it checked by the pass
        // before and first uncheck it off the clock.
        if (w.FilterItem->isChecked() == timeChecking) {
            state.PauseTiming();
            click();
            state.ResumeTiming();
        }
        click();
    }
    // The last timed click may leave the grids narrowed, so the full lists are put back for the
    // next benchmark.
    OpenAsDocument(w);
}

void BM_FilterCheck_Editor(benchmark::State& state) {
    FilterClick(state, true);
}

void BM_FilterUncheck_Editor(benchmark::State& state) {
    FilterClick(state, false);
}

// The plain views change their row counts as the switch would and repaint.
void PlainFilterClick(benchmark::State& state, bool timeChecking) {
    auto show = [](bool narrowed) {
        // Narrowed means an average satellite's share, rounded down: 10,000 / 256 gives 39
        // transponders, and 55,279 / 256 on the next line gives 215 channels.
        Scene->PlainTpModel->SetRows(narrowed ? TransponderCount / SatelliteCount : TransponderCount);
        Scene->PlainTvModel->SetRows(narrowed ? ChannelCount / SatelliteCount : ChannelCount);
        Scene->PlainTp->viewport()->repaint();
        Scene->PlainTv->viewport()->repaint();
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Brings the views to the opposite state off the clock, so the timed call below always
        // changes the row counts.
        show(!timeChecking);
        state.ResumeTiming();
        show(timeChecking);
    }
}

void BM_FilterCheck_PlainView(benchmark::State& state) {
    // Repainting a hidden widget does nothing, so the TV view's tab has to be the current one. The
    // tab benchmark may have left the other one in front.
    Scene->PlainTabs->setCurrentIndex(0);
    PlainFilterClick(state, true);
}

void BM_FilterUncheck_PlainView(benchmark::State& state) {
    Scene->PlainTabs->setCurrentIndex(0);
    PlainFilterClick(state, false);
}

void BM_SatelliteClick_Editor(benchmark::State& state) {
    TfrmMain& w = *frmMain;
    // With the switch on, a click on a satellite has to narrow the other two grids anew, which is
    // the work being timed.
    w.FilterItem->setChecked(true);
    TDBGridEh& grid = *w.SatDBGrid;
    int row = 0;
    for (auto _ : state) {
        // Goes 1, 2 ... 9, 0, 1, so each click lands on another row than the one before, within
        // the first ten rows.
        row = (row + 1) % 10;
        // visualRect answers in viewport coordinates, which is why the click below goes to the
        // viewport and not to the grid itself.
        const QPoint pos = grid.visualRect(grid.model()->index(row, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        w.TpDBGrid->viewport()->repaint();
        w.SVC_TVGridEh->viewport()->repaint();
    }
    OpenAsDocument(w);
}

void BM_SatelliteClick_PlainView(benchmark::State& state) {
    // The baseline has no satellite view; the transponder view takes the clicks as well as the
    // change of rows.
    QTableView& view = *Scene->PlainTp;
    Scene->PlainTabs->setCurrentIndex(0);
    Scene->PlainTpModel->SetRows(TransponderCount);
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 10;
        const QPoint pos = view.visualRect(view.model()->index(row, 1)).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        // row alternates between odd and even, also when it wraps from 9 to 0, so the counts
        // switch between 39 and 40 here and 215 and 216 below, and no pass sets the size already
        // shown.
        Scene->PlainTpModel->SetRows(TransponderCount / SatelliteCount + row % 2);
        Scene->PlainTvModel->SetRows(ChannelCount / SatelliteCount + row % 2);
        view.viewport()->repaint();
        Scene->PlainTv->viewport()->repaint();
    }
}

// Moves by whole pages and starts over at the top when the next page would pass the end. With a
// maximum of 50 and a page of 20 the bar goes 0, 20, 40, 0, so every pass moves it as long as the
// list is longer than a page.
void ScrollScreenful(QTableView& view, benchmark::State& state) {
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum()) {
            next = 0;
        }
        bar->setValue(next);
        view.viewport()->repaint();
    }
}

void BM_ScrollScreenful_Editor(benchmark::State& state) {
    frmMain->SetActivePage(0);
    frmMain->PageControl1Change(frmMain->PageControl1);
    ScrollScreenful(*frmMain->SVC_TVGridEh, state);
}

void BM_ScrollScreenful_PlainView(benchmark::State& state) {
    Scene->PlainTabs->setCurrentIndex(0);
    // Earlier benchmarks leave this model at a narrowed count; the full list is needed for a
    // scroll of comparable length.
    Scene->PlainTvModel->SetRows(ChannelCount);
    ScrollScreenful(*Scene->PlainTv, state);
}

// Many channels at once on the TV grid (44,223 rows): Ctrl+A and Ctrl+Del, its undo, and every
// row but the first one step up with Ctrl+Up. The window has no focus offscreen: the items the
// keys run are triggered. What is not timed puts the scene back.
void SelectAllShown(TfrmMain& w) {
    QTest::keyClick(w.SVC_TVGridEh, Qt::Key_A, Qt::ControlModifier);
}

// Deletes the current selection and checks that the grid is empty, so a delete that did less is
// not reported as a fast one. On false the run is already marked as failed and the caller must
// leave its loop, since SkipWithError does not end a range-based loop by itself.
bool DeleteSelected(TfrmMain& w, benchmark::State& state) {
    w.TBXItem2->trigger();
    if (w.SVC_TVGridEh->model()->rowCount() != 0) {
        state.SkipWithError("rows left after the delete");
        return false;
    }
    return true;
}

void BM_DeleteAllShown_Editor(benchmark::State& state) {
    TfrmMain& w = *frmMain;
    OpenAsDocument(w);
    for (auto _ : state) {
        SelectAllShown(w);
        if (!DeleteSelected(w, state)) {
            break;
        }
        w.SVC_TVGridEh->viewport()->repaint();
        state.PauseTiming();
        // Brings the rows back off the clock, so that the next pass again has every channel to
        // select and delete.
        w.UndoItem->trigger();
        state.ResumeTiming();
    }
}

void BM_UndoDeleteAllShown_Editor(benchmark::State& state) {
    TfrmMain& w = *frmMain;
    OpenAsDocument(w);
    for (auto _ : state) {
        // Here the delete is the preparation: selecting and deleting stay off the clock, and the
        // undo with its repaint is what counts.
        state.PauseTiming();
        SelectAllShown(w);
        if (!DeleteSelected(w, state)) {
            break;
        }
        state.ResumeTiming();
        w.UndoItem->trigger();
        w.SVC_TVGridEh->viewport()->repaint();
    }
}

void BM_StepAllButFirstUp_Editor(benchmark::State& state) {
    TfrmMain& w = *frmMain;
    OpenAsDocument(w);
    TDBGridEh& grid = *w.SVC_TVGridEh;
    for (auto _ : state) {
        state.PauseTiming();
        // Row 1 must be in view, because the click below needs its rectangle inside the viewport.
        grid.verticalScrollBar()->setValue(0);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid.visualRect(grid.model()->index(1, 1)).center());
        // Extends the selection from the clicked row 1 to the last row. The check below expects
        // 44,222 of the 44,223 rows.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
        if (grid.SelectedCount() != grid.model()->rowCount() - 1) {
            state.SkipWithError("not every row but the first selected");
            break;
        }
        state.ResumeTiming();
        w.ChannelUpItem->trigger();
        grid.viewport()->repaint();
        state.PauseTiming();
        // Takes the step back off the clock, so every pass moves the same rows from the same
        // order.
        w.UndoItem->trigger();
        state.ResumeTiming();
    }
}

// The recovery file's gathered write, the part on the window's thread: the image of the maximal
// list built as Save would write it and handed to the writer's thread. The file is written there,
// after the timed part; each write is waited for, untimed, so that none piles up.
void BM_RecoveryWrite_Editor(benchmark::State& state) {
    TfrmMain& w = *frmMain;
    OpenAsDocument(w);
    TMemTable& channels = DM_QD_20->ChannelTable;
    channels.First();
    channels.Edit();
    channels.FieldByName("prog_name")->SetAsString("Changed");
    channels.Post(); // a step: the list has unsaved changes
    TRecovery& recovery = *w.Recovery();
    // Waits for any write already under way, so that the first timed pass does not overlap with
    // it.
    recovery.WaitForWorker();
    for (auto _ : state) {
        recovery.WriteNow();
        state.PauseTiming();
        recovery.WaitForWorker();
        state.ResumeTiming();
    }
    recovery.Remove();
    recovery.WaitForWorker();
}

// The baseline: the same number of bytes copied once on the window's thread, the least any copy
// handed to another thread costs.
void BM_RecoveryWrite_PlainView(benchmark::State& state) {
    // Built once outside the loop, so the baseline times the copy and not the making of the image.
    const std::vector<std::uint8_t> image = ImageBytesOf(*DM_QD_20, TSavedList::TRows::EveryRow);
    for (auto _ : state) {
        // This constructor makes a deep copy. DoNotOptimize below keeps the compiler from dropping
        // a copy that nothing reads.
        QByteArray copy(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
        benchmark::DoNotOptimize(copy.data());
    }
}

// The plain view selects all of its rows, loses them and shows them again, each a model reset.
void PlainRowsAtOnce(benchmark::State& state, int phase) {
    QTableView& view = *Scene->PlainTv;
    Scene->PlainTabs->setCurrentIndex(0);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    for (auto _ : state) {
        if (phase != 0)
            state.PauseTiming();
        view.selectAll();
        Scene->PlainTvModel->SetRows(0);
        view.viewport()->repaint();
        if (phase == 0)
            state.PauseTiming();
        else
            state.ResumeTiming();
        // 55,279 - 11,055 = 44,224 rows, within one of the editor's TV grid, since the division
        // rounds the radio share down.
        Scene->PlainTvModel->SetRows(ChannelCount - ChannelCount / 5);
        view.viewport()->repaint();
        if (phase == 0)
            state.ResumeTiming();
    }
    view.setSelectionMode(QAbstractItemView::SingleSelection);
}

void BM_DeleteAllShown_PlainView(benchmark::State& state) {
    PlainRowsAtOnce(state, 0);
}

void BM_UndoDeleteAllShown_PlainView(benchmark::State& state) {
    PlainRowsAtOnce(state, 1);
}

// A plain model has no step up of its own, so the baseline is the same as for the undo: one reset
// to the full TV list and its repaint.
void BM_StepAllButFirstUp_PlainView(benchmark::State& state) {
    PlainRowsAtOnce(state, 1);
}

// Collects the mean time per action to print the comparison at the end.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    // Time per pass of the loop, in milliseconds whatever unit the benchmark was registered with.
    struct TFigure {
        double RealMs = 0;
        double CpuMs = 0;
    };
    // Keyed by the registered name, such as "TabChange/editor", which main rebuilds for its
    // lookup. With repetitions the last run replaces the earlier ones.
    std::map<std::string, TFigure> Ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Takes measured runs only. Aggregates such as mean and median come through the same
            // call when repetitions are asked for.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The adjusted times are per iteration in the run's own unit: 2,000 microseconds
                // times 1e-3 gives 2 ms. The last branch is for nanoseconds.
                const double toMs = run.time_unit == benchmark::kSecond        ? 1e3
                                    : run.time_unit == benchmark::kMillisecond ? 1.0
                                    : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                               : 1e-6;
                Ms[run.run_name.function_name] = {run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs};
            }
        }
        // The base class still prints its usual table; this class only listens in.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// The order matters: the platform is chosen before the application object, the hooks are set
// before the forms are created, and the window is filled and shown before the plain widgets copy
// its sizes. At the end the widgets and forms go while the application object still exists.
int main(int argc, char** argv) {
    // Qt reads this variable when the application object is constructed, so it must be set before
    // that. A value from outside wins, which lets the same program be measured on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TScene scene;
    Scene = &scene;
    TApplication app(argc, argv, scene.Dialogs.get());
    // A measurement leaves no trace: no file association, settings in a folder of its own.
    TfrmMain::ShellIntegrationFactory = [](const QString&) { return std::unique_ptr<TShellIntegration>(); };
    // Fixes the locale given to the program, so that a run does not depend on the machine's own
    // settings.
    Languages::SystemLocale = [] { return QLocale(QLocale::Russian, QLocale::Russia); };
    // The folder is deleted with this object at the end of main, after DestroyForms has run.
    QTemporaryDir settingsDir;
    app.CreateForms(settingsDir.path());
    FillMaximalDatabase(*DM_QD_20);
    OpenAsDocument(*frmMain);
    frmMain->show();
    (void)QTest::qWaitForWindowExposed(frmMain);

    scene.PlainTvModel = std::make_unique<TPlainModel>(ChannelCount, 8);
    scene.PlainRadioModel = std::make_unique<TPlainModel>(ChannelCount / 5, 8);
    scene.PlainTpModel = std::make_unique<TPlainModel>(TransponderCount, 5);
    scene.PlainTabs = std::make_unique<QTabWidget>();
    scene.PlainTv = new QTableView;
    scene.PlainTv->setModel(scene.PlainTvModel.get());
    scene.PlainRadio = new QTableView;
    scene.PlainRadio->setModel(scene.PlainRadioModel.get());
    scene.PlainTabs->addTab(scene.PlainTv, QStringLiteral("TV"));
    scene.PlainTabs->addTab(scene.PlainRadio, QStringLiteral("Radio"));
    // Equal sizes make both sides paint about the same area; without them the two repaint times
    // could not be compared.
    scene.PlainTabs->resize(frmMain->PageControl1->size());
    scene.PlainTabs->show();
    scene.PlainTp = std::make_unique<QTableView>();
    scene.PlainTp->setModel(scene.PlainTpModel.get());
    scene.PlainTp->resize(frmMain->TpDBGrid->size());
    scene.PlainTp->show();
    (void)QTest::qWaitForWindowExposed(scene.PlainTabs.get());
    (void)QTest::qWaitForWindowExposed(scene.PlainTp.get());

    auto reg = [](const char* name, void (*fn)(benchmark::State&)) {
        // The library calls a function again with more iterations until the timed part lasts 0.3
        // seconds. The code around a loop can thus run several times and must cope with the state
        // it left itself.
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinTime(0.3);
    };
    // The part before the slash must match a name in the summary table below, and the part after
    // it must be editor or plain_view.
    reg("TabChange/editor", BM_TabChange_Editor);
    reg("TabChange/plain_view", BM_TabChange_PlainView);
    reg("FilterCheck/editor", BM_FilterCheck_Editor);
    reg("FilterCheck/plain_view", BM_FilterCheck_PlainView);
    reg("FilterUncheck/editor", BM_FilterUncheck_Editor);
    reg("FilterUncheck/plain_view", BM_FilterUncheck_PlainView);
    reg("SatelliteClick/editor", BM_SatelliteClick_Editor);
    reg("SatelliteClick/plain_view", BM_SatelliteClick_PlainView);
    reg("ScrollScreenful/editor", BM_ScrollScreenful_Editor);
    reg("ScrollScreenful/plain_view", BM_ScrollScreenful_PlainView);
    reg("DeleteAllShown/editor", BM_DeleteAllShown_Editor);
    reg("DeleteAllShown/plain_view", BM_DeleteAllShown_PlainView);
    reg("UndoDeleteAllShown/editor", BM_UndoDeleteAllShown_Editor);
    reg("UndoDeleteAllShown/plain_view", BM_UndoDeleteAllShown_PlainView);
    reg("StepAllButFirstUp/editor", BM_StepAllButFirstUp_Editor);
    reg("StepAllButFirstUp/plain_view", BM_StepAllButFirstUp_PlainView);
    reg("RecoveryWrite/editor", BM_RecoveryWrite_Editor);
    reg("RecoveryWrite/plain_view", BM_RecoveryWrite_PlainView);

    // Takes the library's own flags, such as a filter, out of the arguments.
    benchmark::Initialize(&argc, argv);
    TSummaryReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Wall time is what the user waits; on a loaded machine the process's CPU time shows the work.
    std::printf("\n%-38s %17s %17s %8s\n", "action (repaint included)", "editor wall/cpu", "plain wall/cpu", "goal ms");
    const struct {
        const char* name;
        const char* label;
        double goal;
    } rows[] = {{"TabChange", "select the other tab", 50},
                {"FilterCheck", "check FilterItem", 50},
                {"FilterUncheck", "uncheck FilterItem", 50},
                {"SatelliteClick", "click a satellite, switch on", 50},
                {"ScrollScreenful", "scroll the channel grid a screenful", 16},
                {"DeleteAllShown", "Ctrl+A, Ctrl+Del: every TV channel", 200},
                {"UndoDeleteAllShown", "undo that delete", 200},
                {"StepAllButFirstUp", "every TV channel but one, Ctrl+Up", 200},
                {"RecoveryWrite", "recovery write, window's thread", 20}};
    for (const auto& row : rows) {
        const auto editor = reporter.Ms.find(std::string(row.name) + "/editor");
        const auto plain = reporter.Ms.find(std::string(row.name) + "/plain_view");
        // A filter on the command line can leave out either half of a pair; the line is then
        // skipped, as there is nothing to compare.
        if (editor == reporter.Ms.end() || plain == reporter.Ms.end()) {
            continue;
        }
        // Only the editor's wall time is held against the goal. CPU time and the plain view's
        // figures are there to help judge it.
        std::printf("%-38s %8.2f/%8.2f %8.2f/%8.2f %8.0f%s\n", row.label, editor->second.RealMs, editor->second.CpuMs,
                    plain->second.RealMs, plain->second.CpuMs, row.goal,
                    editor->second.RealMs <= row.goal ? "" : "  over the goal");
    }
    std::fflush(stdout);
    // widgets go before the application object
    scene.PlainTp.reset();
    // Deletes the two tab views with it, while their models are still alive in the scene.
    scene.PlainTabs.reset();
    app.DestroyForms();
    benchmark::Shutdown();
    for (const QString& error : scene.Dialogs->Errors)
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
    return 0;
}
