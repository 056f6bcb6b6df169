// Many channels at once: selecting rows with Ctrl and Shift, by mouse and by keys; deleting,
// dragging and stepping the selection, each one undo step whose undo gives the saved image back
// to the byte; the same moves done one row at a time save the same image.

#include "Dmform.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The TV grid shows A B C D E; the natural order is A B r1 C D r2 E (r1, r2 radio).
const QStringList AllChannels{"A", "B", "r1", "C", "D", "r2", "E"};

} // namespace

// Most tests here are table driven: a _data slot lists rows of step strings, the slot of the same
// name hands them to the fixture and compares names, cursor, undo history or saved image. Qt Test
// calls init and cleanup around each data row, so rows share neither selection nor undo steps, and
// exact step counts such as 1 or 2 can be expected.
class TestEditingSelection : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;

    // Looks at the tab open at the moment of the call, so a reference taken before a "tab:" step
    // would still point at the grid of the former tab.
    TDBGridEh& ChannelGrid() const {
        TfrmMain& w = f->Window();
        return w.PageControl1->currentIndex() == 0 ? *w.SVC_TVGridEh : *w.SVC_Rd_Grid;
    }
    // Reading the natural order changes what the channel table shows, so checks of the selection
    // and of the current row have to come before this call.
    QStringList Natural() const { return TEditingFixture::NaturalNames(f->Dm().ChannelTable); }
    // The key goes to the grid of the open tab, so undo and redo are tried from the radio grid too
    // when the steps ended there.
    void Key(int key, Qt::KeyboardModifiers modifiers) {
        TDBGridEh& grid = ChannelGrid();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key(key), modifiers);
    }
    // The file is opened here to prove that it exists and to get its name; the window then loads
    // it through its own open handler, with the dialog answered in advance by OpenAnswer.
    void LoadSample() {
        QFile sample(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        f->Dialogs().OpenAnswer = sample.fileName();
        f->Window().TBXItem1Click(f->Window().TBXItem1);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        // FillLists gives the TV grid five rows, A to E, so more than five shows that the sample
        // has replaced that list.
        QVERIFY(f->Window().SVC_TVGridEh->model()->rowCount() > 5);
    }

private slots:
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
    }
    // Destroys the fixture before the next init. Without this, the assignment in init would build
    // the new fixture while the old one was still alive.
    void cleanup() { f.reset(); }

    // A mouse step reads action:grid:row, with the row counted from 0 among the rows shown. The TV
    // grid shows A B C D E, so "click:tv:2" lands on C although C has index 3 in the natural
    // order.
    void gestures_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("selected"); // names, top to bottom
        QTest::addColumn<QString>("current");

        QTest::newRow("a click selects its row") << QStringList{"click:tv:2"} << QStringList{"C"} << "C";
        QTest::newRow("Ctrl+click adds a row")
            << QStringList{"click:tv:1", "ctrl:tv:3"} << QStringList{"B", "D"} << "D";
        // The current row and the selection are separate: B leaves the selection but becomes
        // current, because it was the row clicked last.
        QTest::newRow("Ctrl+click on a selected row takes it out")
            << QStringList{"click:tv:1", "ctrl:tv:3", "ctrl:tv:1"} << QStringList{"D"} << "B";
        QTest::newRow("Shift+click selects down to it")
            << QStringList{"click:tv:1", "shift:tv:3"} << QStringList{"B", "C", "D"} << "D";
        QTest::newRow("Shift+click selects up to it")
            << QStringList{"click:tv:3", "shift:tv:0"} << QStringList{"A", "B", "C", "D"} << "A";
        // The click leaves the anchor on row 2. The first Shift+click gives rows 2 to 4, the
        // second replaces them with rows 0 to 2, so D and E drop out.
        QTest::newRow("Shift+click again: from the same anchor")
            << QStringList{"click:tv:2", "shift:tv:4", "shift:tv:0"} << QStringList{"A", "B", "C"} << "A";
        // Ctrl+click moves the anchor to row 2, and a plain Shift+click replaces the whole
        // selection with rows 2 to 3; A, selected before, is lost.
        QTest::newRow("Shift+click from the last Ctrl+click")
            << QStringList{"click:tv:0", "ctrl:tv:2", "shift:tv:3"} << QStringList{"C", "D"} << "D";
        // The same anchor on row 2, but with Ctrl held rows 2 to 4 are added and A stays.
        QTest::newRow("Ctrl+Shift+click adds the range")
            << QStringList{"click:tv:0", "ctrl:tv:2", "ctrlshift:tv:4"} << QStringList{"A", "C", "D", "E"} << "E";
        QTest::newRow("a click inside the selection selects that row alone")
            << QStringList{"click:tv:0", "shift:tv:3", "click:tv:2"} << QStringList{"C"} << "C";
        // The selection survives, yet the current row moves from D to the pressed C.
        QTest::newRow("a right press inside the selection keeps it")
            << QStringList{"click:tv:0", "shift:tv:3", "rightPressOnly:tv:2"} << QStringList{"A", "B", "C", "D"} << "C";
        QTest::newRow("a right press outside selects that row")
            << QStringList{"click:tv:0", "shift:tv:1", "rightPressOnly:tv:3"} << QStringList{"D"} << "D";
        QTest::newRow("Shift+Down twice") << QStringList{"click:tv:1", "keys:tv:Shift+Down", "keys:tv:Shift+Down"}
                                          << QStringList{"B", "C", "D"} << "D";
        // The moving end goes 1, 2, 3, 2 while the anchor stays on row 1, which leaves rows 1 to
        // 2.
        QTest::newRow("Shift+Down then Shift+Up shrinks back")
            << QStringList{"click:tv:1", "keys:tv:Shift+Down", "keys:tv:Shift+Down", "keys:tv:Shift+Up"}
            << QStringList{"B", "C"} << "C";
        QTest::newRow("Shift+Up above the anchor")
            << QStringList{"click:tv:2", "keys:tv:Shift+Up", "keys:tv:Shift+Up"} << QStringList{"A", "B", "C"} << "A";
        QTest::newRow("Shift+End") << QStringList{"click:tv:2", "keys:tv:Shift+End"} << QStringList{"C", "D", "E"}
                                   << "E";
        QTest::newRow("Shift+Home") << QStringList{"click:tv:2", "keys:tv:Shift+Home"} << QStringList{"A", "B", "C"}
                                    << "A";
        // From row 1 the jump ends on the last row, 4, and the range takes in the rows it passed.
        QTest::newRow("Shift+PgDown") << QStringList{"click:tv:1", "keys:tv:Shift+PgDown"}
                                      << QStringList{"B", "C", "D", "E"} << "E";
        QTest::newRow("Shift+PgUp") << QStringList{"click:tv:3", "keys:tv:Shift+PgUp"}
                                    << QStringList{"A", "B", "C", "D"} << "A";
        // The arrow starts from the current row D, where the Shift+click ended, and not from the
        // anchor B.
        QTest::newRow("an arrow alone selects the row it reaches")
            << QStringList{"click:tv:1", "shift:tv:3", "keys:tv:Down"} << QStringList{"E"} << "E";
        QTest::newRow("Ctrl+Space takes the current row out")
            << QStringList{"click:tv:1", "shift:tv:2", "keys:tv:Ctrl+Space"} << QStringList{"B"} << "C";
        // Between the two presses nothing is selected; B stays current, which is how the second
        // press finds it again.
        QTest::newRow("Ctrl+Space puts it back")
            << QStringList{"click:tv:1", "keys:tv:Ctrl+Space", "keys:tv:Ctrl+Space"} << QStringList{"B"} << "B";
        // The current row stays B, and the radio channels, which this grid does not show, are not
        // among the selected names.
        QTest::newRow("Ctrl+A selects every row shown")
            << QStringList{"click:tv:1", "keys:tv:Ctrl+A"} << QStringList{"A", "B", "C", "D", "E"} << "B";
        QTest::newRow("typing finds a row and selects it alone")
            << QStringList{"click:tv:0", "shift:tv:2", "keys:tv:E"} << QStringList{"E"} << "E";
        QTest::newRow("the radio grid") << QStringList{"tab:1", "click:radio:0", "ctrl:radio:1"}
                                        << QStringList{"r1", "r2"} << "r2";
        // The second title click shows E D C B A, so the names read D, B from the top. The current
        // name is what tells a kept record from a kept row number: D was on row 3, where B stands
        // now.
        QTest::newRow("sorting keeps the rows")
            << QStringList{"click:tv:1", "ctrl:tv:3", "title:tv:1", "title:tv:1"} << QStringList{"D", "B"} << "D";
        QTest::newRow("another tab and back: the first row alone")
            << QStringList{"click:tv:1", "ctrl:tv:3", "tab:1", "tab:0"} << QStringList{"A"} << "A";
        QTest::newRow("the switch narrowing the list: its first row alone")
            << QStringList{"click:tv:1", "ctrl:tv:3", "filter"} << QStringList{"A"} << "A";
        QTest::newRow("a list opened again: the first row alone")
            << QStringList{"click:tv:0", "ctrl:tv:2", "reopen"} << QStringList{"A"} << "A";
    }
    // Runs the steps, then checks the same selection from three sides: the names the fixture
    // reads, the current record of the table, and the rows the grid reports as selected.
    void gestures() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        for (const QString& step : steps) {
            if (step == "reopen") {
                // a new list with the same codes: nothing of the old selection may stay
                f->Dm().ResetTables();
                f->FillLists();
            } else {
                f->Run(step);
            }
        }
        // Taken after the steps, since they may have changed the tab.
        TDBGridEh& grid = ChannelGrid();
        QCOMPARE(TEditingFixture::Selected(grid), selected);
        QCOMPARE(TEditingFixture::CurrentName(f->Dm().ChannelTable), current);
        // The grid's cursor and the table's current record are two positions that have to agree
        // after each gesture.
        QCOMPARE(grid.currentIndex().row(), f->Dm().ChannelTable.CurrentViewIndex());
        // the rows are drawn as selected
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            // Rows outside the expected list are compared too, so a row left drawn as selected by
            // mistake fails the test.
            const bool drawn = selected.contains(TEditingFixture::Shown(grid).at(row));
            QCOMPARE(grid.IsRowSelected(row), drawn);
        }
        QCOMPARE(f->Dialogs().Errors, QStringList());
    }

    // The expected current row follows one rule: a current row that survives stays current; a
    // deleted one hands over to the next remaining row shown below it, or to the last remaining
    // row if there is none below. With B and D deleted and D current, that is E.
    void deleteSelected_data() {
        QTest::addColumn<QStringList>("steps");    // select, then delete
        QTest::addColumn<QStringList>("channels"); // natural order afterwards
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("hint");

        QTest::newRow("one row: the current channel, as always")
            << QStringList{"click:tv:1", "keys:tv:Ctrl+Del"} << QStringList{"A", "r1", "C", "D", "r2", "E"} << "C"
            << "Отменить: удаление канала B";
        QTest::newRow("two rows by Ctrl+Del") << QStringList{"click:tv:1", "ctrl:tv:3", "keys:tv:Ctrl+Del"}
                                              << QStringList{"A", "r1", "C", "r2", "E"} << "E"
                                              << "Отменить: удаление 2 каналов";
        QTest::newRow("a range by the menu item")
            << QStringList{"click:tv:1", "shift:tv:3", "item:TBXItem2"} << QStringList{"A", "r1", "r2", "E"} << "E"
            << "Отменить: удаление 3 каналов";
        QTest::newRow("the last rows: the row before is current")
            << QStringList{"click:tv:3", "shift:tv:4", "keys:tv:Ctrl+Del"} << QStringList{"A", "B", "r1", "C", "r2"}
            << "C"
            << "Отменить: удаление 2 каналов";
        // Nothing is left to show in the TV grid, so there is no current name, while the radio
        // channels stay in the table.
        QTest::newRow("every row shown, the hidden ones stay")
            << QStringList{"keys:tv:Ctrl+A", "keys:tv:Ctrl+Del"} << QStringList{"r1", "r2"} << ""
            << "Отменить: удаление 5 каналов";
        // Taking B out again leaves D selected and B current. D is deleted, not B, and the hint
        // counts "1 канала" where deleting the current row alone gives the channel's name.
        QTest::newRow("the one selected row is not the current one")
            << QStringList{"click:tv:1", "ctrl:tv:3", "ctrl:tv:1", "keys:tv:Ctrl+Del"}
            << QStringList{"A", "B", "r1", "C", "r2", "E"} << "B"
            << "Отменить: удаление 1 канала";
        QTest::newRow("radio rows") << QStringList{"tab:1", "keys:radio:Ctrl+A", "keys:radio:Ctrl+Del"}
                                    << QStringList{"A", "B", "C", "D", "E"} << ""
                                    << "Отменить: удаление 2 каналов";
    }
    void deleteSelected() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, channels);
        QFETCH(QString, current);
        QFETCH(QString, hint);
        TfrmMain& w = f->Window();
        TDM_QD_20& dm = f->Dm();
        const QByteArray before = f->WrittenImage();
        // Two empty images would compare equal, so an empty one is ruled out before it serves as
        // the reference.
        QVERIFY(!before.isEmpty());
        f->RunAll(steps);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->Dialogs().Questions, QStringList()); // deleting asks nothing, as it always did
        // Read before Natural, which changes what the table shows.
        QCOMPARE(TEditingFixture::CurrentName(dm.ChannelTable), current);
        QCOMPARE(Natural(), channels);
        QCOMPARE(dm.History().StepCount(), std::size_t(1));
        QCOMPARE(w.UndoItem->toolTip(), hint);
        // A count above 0 would mean that the deletion disabled a table without enabling it again.
        for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
            QCOMPARE(table->DisableCount(), 0);
        }

        // one undo brings every channel back at its place; the saved image is the one before
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Natural(), AllChannels);
        QCOMPARE(f->WrittenImage(), before);
        // Redo has to reach the same order as the deletion itself did.
        Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Natural(), channels);
    }

    // The whole sample list at once and back, image for image.
    void deleteEverythingShownAndUndo() {
        LoadSample();
        TDM_QD_20& dm = f->Dm();
        const QByteArray before = f->WrittenImage();
        const int all = dm.ChannelTable.RecordCount();
        f->RunAll({"keys:tv:Ctrl+A", "keys:tv:Ctrl+Del"});
        QCOMPARE(f->Window().SVC_TVGridEh->model()->rowCount(), 0);
        dm.ChannelTable.SetFilter("");
        const int radio = dm.ChannelTable.RecordCount();
        QVERIFY(radio < all);
        // The filter was changed directly on the table, so the tab's change handler is run by hand
        // before the grid gets keys again.
        f->Window().PageControl1Change(f->Window().PageControl1);
        // Taken before the undo, as the reference for the redo below.
        const QByteArray after = f->WrittenImage();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->WrittenImage(), before);
        Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f->WrittenImage(), after);
    }

    // A drag step reads drag:grid:from:to. The block lands before the target row when the grabbed
    // row is dragged up and after it when dragged down, and its rows come together in their shown
    // order.
    void dragSelection_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("channels"); // natural order afterwards
        QTest::addColumn<QStringList>("selected"); // still selected afterwards
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("hint"); // empty: nothing to undo

        QTest::newRow("a run dragged up: before the dropped-on row")
            << QStringList{"click:tv:2", "shift:tv:3", "drag:tv:3:0"}
            << QStringList{"C", "D", "A", "B", "r1", "r2", "E"} << QStringList{"C", "D"} << "D"
            << "Отменить: перемещение 2 каналов";
        // Row 3 is D, so A and B land right after D and before the hidden r2, not at the next
        // shown row E.
        QTest::newRow("a run dragged down: after the dropped-on row")
            << QStringList{"click:tv:0", "shift:tv:1", "drag:tv:0:3"}
            << QStringList{"r1", "C", "D", "A", "B", "r2", "E"} << QStringList{"A", "B"} << "A"
            << "Отменить: перемещение 2 каналов";
        QTest::newRow("rows apart gather after the last row")
            << QStringList{"click:tv:0", "ctrl:tv:2", "drag:tv:2:4"} << QStringList{"B", "r1", "D", "r2", "E", "A", "C"}
            << QStringList{"A", "C"} << "C"
            << "Отменить: перемещение 2 каналов";
        // The grabbed row decides the side: E goes up from row 4 to row 2, so both rows land
        // before C, although A itself moves down.
        QTest::newRow("rows above and below gather before the drop row")
            << QStringList{"click:tv:0", "ctrl:tv:4", "drag:tv:4:2"} << QStringList{"B", "r1", "A", "E", "C", "D", "r2"}
            << QStringList{"A", "E"} << "E"
            << "Отменить: перемещение 2 каналов";
        QTest::newRow("dropped inside the selection: nothing moves")
            << QStringList{"click:tv:1", "shift:tv:3", "drag:tv:1:3"} << AllChannels << QStringList{"B", "C", "D"}
            << "D"
            << "";
        // D lies outside the selected A and B, so the drag selects D alone and leaves those two in
        // place; the hint then names the channel instead of counting.
        QTest::newRow("an unselected row dragged alone")
            << QStringList{"click:tv:0", "shift:tv:1", "drag:tv:3:0"}
            << QStringList{"D", "A", "B", "r1", "C", "r2", "E"} << QStringList{"D"} << "D"
            << "Отменить: перемещение канала D";
        // the sort is a step of its own; asked to make it the order, the user says Нет
        QTest::newRow("sorted, Нет: nothing moves")
            << QStringList{"title:tv:1", "click:tv:0", "shift:tv:1", "drag:tv:0:3"} << AllChannels
            << QStringList{"A", "B"} << "A"
            << "Отменить: сортировка: Имя";
    }
    void dragSelection() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        QFETCH(QString, hint);
        TfrmMain& w = f->Window();
        TDM_QD_20& dm = f->Dm();
        f->RunAll(steps);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        // The drag state has to be back at 0 after the drop, also when nothing was moved.
        QCOMPARE(w.ChannelDragRecNo, 0);
        QCOMPARE(TEditingFixture::CurrentName(dm.ChannelTable), current);
        QCOMPARE(TEditingFixture::Selected(ChannelGrid()), selected);
        QCOMPARE(Natural(), channels);
        // An empty hint doubles as the expectation of no undo step. In the sorted case the one
        // step is the sort itself, and the refused move adds none.
        QCOMPARE(dm.History().StepCount(), std::size_t(hint.isEmpty() ? 0 : 1));
        if (!hint.isEmpty()) {
            QCOMPARE(w.UndoItem->toolTip(), hint);
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Natural(), AllChannels);
        }
    }

    // Each run of neighbouring rows steps past one row shown next to it, and the hidden rows in
    // between are passed along with it. One key press that moves something makes one undo step,
    // however many rows it moves.
    void stepSelection_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("undoSteps");

        // The row shown above C is B, so C goes before B and passes the hidden r1 as well.
        QTest::newRow("one row up: before the row shown above")
            << QStringList{"click:tv:2", "keys:tv:Ctrl+Up"} << QStringList{"A", "C", "B", "r1", "D", "r2", "E"}
            << QStringList{"C"} << 1;
        QTest::newRow("a run down: after the row shown below")
            << QStringList{"click:tv:0", "shift:tv:1", "keys:tv:Ctrl+Down"}
            << QStringList{"r1", "C", "A", "B", "D", "r2", "E"} << QStringList{"A", "B"} << 1;
        // Unlike a drag, stepping does not gather the rows. The first press gives A C B r1 E D r2;
        // the second puts C before A and E before B, which gives C A E B r1 D r2.
        QTest::newRow("rows apart, up twice: two steps")
            << QStringList{"click:tv:2", "ctrl:tv:4", "keys:tv:Ctrl+Up", "keys:tv:Ctrl+Up"}
            << QStringList{"C", "A", "E", "B", "r1", "D", "r2"} << QStringList{"C", "E"} << 2;
        // A cannot go higher, and that holds back D too, although D has room above it.
        QTest::newRow("at the top nothing moves")
            << QStringList{"click:tv:0", "ctrl:tv:3", "keys:tv:Ctrl+Up"} << AllChannels << QStringList{"A", "D"} << 0;
        QTest::newRow("at the bottom nothing moves")
            << QStringList{"click:tv:1", "ctrl:tv:4", "keys:tv:Ctrl+Down"} << AllChannels << QStringList{"B", "E"} << 0;
        // C goes after D, then after E; the third press finds it on the last row and adds no step,
        // hence 2.
        QTest::newRow("down to the bottom, then no more")
            << QStringList{"click:tv:2", "keys:tv:Ctrl+Down", "keys:tv:Ctrl+Down", "keys:tv:Ctrl+Down"}
            << QStringList{"A", "B", "r1", "D", "r2", "E", "C"} << QStringList{"C"} << 2;
        // The neighbour is taken from the radio grid: r2 goes before r1 and passes C and D, which
        // are hidden there.
        QTest::newRow("radio rows over the hidden TV rows")
            << QStringList{"tab:1", "click:radio:1", "keys:radio:Ctrl+Up"}
            << QStringList{"A", "B", "r2", "r1", "C", "D", "E"} << QStringList{"r2"} << 1;
        QTest::newRow("sorted, Нет: nothing moves but the sort")
            << QStringList{"title:tv:1", "click:tv:2", "keys:tv:Ctrl+Up"} << AllChannels << QStringList{"C"} << 1;
    }
    void stepSelection() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, selected);
        QFETCH(int, undoSteps);
        TDM_QD_20& dm = f->Dm();
        f->RunAll(steps);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        TDBGridEh& grid = ChannelGrid();
        QCOMPARE(TEditingFixture::Selected(grid), selected);
        // the cursor stays on its row, shown
        QCOMPARE(grid.currentIndex().row(), dm.ChannelTable.CurrentViewIndex());
        QVERIFY(grid.IsRowSelected(grid.currentIndex().row()));
        QCOMPARE(Natural(), channels); // shows every row: the selection is gone afterwards
        QCOMPARE(dm.History().StepCount(), std::size_t(undoSteps));
        // With 0 expected steps no key is sent, and the order below has to be the untouched one
        // already.
        for (int i = 0; i < undoSteps; ++i) {
            Key(Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(Natural(), AllChannels);
    }

    void stepHintNamesTheRows() {
        TfrmMain& w = f->Window();
        f->RunAll({"click:tv:1", "keys:tv:Ctrl+Down"});
        QCOMPARE(w.UndoItem->toolTip(), "Отменить: перемещение канала B");
        // The first step left B on row 2 and the anchor has gone with it, so Shift+click on row 3
        // selects two rows, B and D. An anchor left on row 1 would give three.
        f->RunAll({"shift:tv:3", "keys:tv:Ctrl+Up"});
        QCOMPARE(w.UndoItem->toolTip(), "Отменить: перемещение 2 каналов");
    }

    // A block moved at once saves the image that the same moves, one row at a time, save.
    void blockMoveEqualsOneRowAtATime_data() {
        QTest::addColumn<QStringList>("block");
        // The single moves depend on their order, and their row numbers take in the moves before
        // them: once A has been dragged below E, C stands on row 1, so the second drag starts from
        // there.
        QTest::addColumn<QStringList>("single");
        // after the undo the block is still selected: a click first makes each drag a single one
        QTest::newRow("dragged down") << QStringList{"click:tv:0", "ctrl:tv:2", "drag:tv:2:4"}
                                      << QStringList{"click:tv:0", "drag:tv:0:4", "drag:tv:1:4"};
        // The lower row goes first, as each one is put before the target: E before B gives A E B C
        // D in the grid, then C, now on row 3, is dropped on E and lands before it.
        QTest::newRow("dragged up") << QStringList{"click:tv:2", "ctrl:tv:4", "drag:tv:4:1"}
                                    << QStringList{"click:tv:4", "drag:tv:4:1", "drag:tv:3:1"};
        // B has to step first. If A went first, it would step past B and the two would change
        // places.
        QTest::newRow("stepped down") << QStringList{"click:tv:0", "shift:tv:1", "keys:tv:Ctrl+Down"}
                                      << QStringList{"click:tv:1", "keys:tv:Ctrl+Down", "click:tv:0",
                                                     "keys:tv:Ctrl+Down"};
        // B's step changes rows 0 and 1, so D is still on row 3 for the second click.
        QTest::newRow("stepped up, apart")
            << QStringList{"click:tv:1", "ctrl:tv:3", "keys:tv:Ctrl+Up"}
            << QStringList{"click:tv:1", "keys:tv:Ctrl+Up", "click:tv:3", "keys:tv:Ctrl+Up"};
    }
    void blockMoveEqualsOneRowAtATime() {
        QFETCH(QStringList, block);
        QFETCH(QStringList, single);
        const QByteArray original = f->WrittenImage();
        f->RunAll(block);
        // The block counts as one step, so the single undo below is enough to bring back the
        // original for the second run.
        QCOMPARE(f->Dm().History().StepCount(), std::size_t(1));
        const QByteArray moved = f->WrittenImage();
        // Without this, a block move and single moves that both did nothing would pass as equal.
        QVERIFY(moved != original);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->WrittenImage(), original);
        f->RunAll(single);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->WrittenImage(), moved);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class is defined.
QDS_WINDOW_TEST_MAIN(TestEditingSelection)
#include "TestEditingSelection.moc"
