// The grid over a small table: the shared cursor, in-place editing, appending, title buttons,
// dragging, fonts, incremental search, layouts and errors of the table.
#include "TDBGridEh.h"
#include "EventQueue.h"
#include "WidgetFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// Each entry gives the field, the title and a width. The widths act as proportions, since the grid
// stretches its columns to fill the viewport: Name with 80 is twice as wide as Kind with 40.
const std::vector<TColumnEh> Columns = {
    {"Code", "Code", 30}, {"Name", "", 80}, {"KindName", "Kind", 40}, {"Flag", "", 20}, {"Label", "", 60}};
// Indexes into Columns, so the order must match the list above. They are logical columns and stay
// the same when a user moves a header section.
enum { CodeColumn, NameColumn, KindColumn, FlagColumn, LabelColumn };

// A window with one or two grids over the item table and a line edit to move the focus to.
// The grids' search clock stands still unless a test moves Now: typing is never slow.
struct TGridWindow {
    // Declared before Window and therefore destroyed after it: the grids, which are children of
    // Window, are gone before the table and data source they are bound to.
    TItemTables Tables;
    QWidget Window;
    TDBGridEh* Grid;
    TDBGridEh* Other = nullptr;
    QLineEdit* Elsewhere;
    // In milliseconds. The grids' clocks read it through a captured pointer to this struct, so a
    // TGridWindow must stay where it was created.
    qint64 Now = 0;

    explicit TGridWindow(bool twoGrids = false, const std::vector<TItemRow>& rows = FiveItems()) : Tables(rows) {
        auto* layout = new QVBoxLayout(&Window);
        Grid = new TDBGridEh(&Window);
        Grid->setObjectName("Grid");
        Grid->SetColumns(Columns);
        Grid->SetDataSource(&Tables.Source);
        Grid->SearchClock = [this] { return Now; };
        layout->addWidget(Grid);
        if (twoGrids) {
            Other = new TDBGridEh(&Window);
            Other->setObjectName("Other");
            Other->SetColumns(Columns);
            Other->SetDataSource(&Tables.Source);
            Other->SearchClock = [this] { return Now; };
            layout->addWidget(Other);
        }
        Elsewhere = new QLineEdit(&Window);
        layout->addWidget(Elsewhere);
        // Tests click at computed cell positions, so the rows have to fit into view. A second grid
        // gets more height for that.
        Window.resize(500, twoGrids ? 500 : 300);
        Window.show();
        Window.activateWindow();
        // Keyboard focus needs an active window. Without waiting, QApplication::focusWidget could
        // still be null when a test looks for the cell editor.
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Grid->setFocus();
    }
    TMemTable& Items() { return Tables.Items; }
};

// The point is in viewport coordinates, which is what Click and SendMouse expect. A cell scrolled
// out of view would give a point outside the viewport.
QPoint CellCentre(TDBGridEh* grid, int row, int column) {
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// Item views receive mouse events on their viewport, so the click goes there and not to the grid
// widget itself.
void Click(TDBGridEh* grid, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, CellCentre(grid, row, column));
}

// Takes the button that changed and the buttons held as separate values. In a drag step nothing
// changes while the left button is held, so it passes NoButton and LeftButton. The event is
// delivered at once, without the queue.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The table keeps its text in code page 1251, so it is converted to UTF-8 and then to QString.
// This reads the table's row directly, past the grid's model.
QString NameAt(TItemTables& t, int row) {
    return QString::fromStdString(Cp1251ToUtf8(t.Items.FetchRow(row).Text(t.Name->Index())));
}
} // namespace

class TDBGridEhTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingApp()->Errors.clear(); }

    void currentRowIsTheTablesBothWays() {
        TGridWindow w(true);
        QCOMPARE(w.Grid->currentIndex().row(), 0);
        QCOMPARE(w.Other->currentIndex().row(), 0);
        // a click in one grid moves the table and the other grid
        Click(w.Grid, 3, NameColumn);
        QCOMPARE(w.Items().CurrentViewIndex(), 3);
        QCOMPARE(w.Other->currentIndex().row(), 3);
        // keys in the other grid
        w.Other->setFocus();
        QTest::keyClick(w.Other, Qt::Key_Up);
        QCOMPARE(w.Items().CurrentViewIndex(), 2);
        QCOMPARE(w.Grid->currentIndex().row(), 2);
        // the table's cursor moved by code
        w.Items().MoveToViewIndex(4);
        QCOMPARE(w.Grid->currentIndex().row(), 4);
        QCOMPARE(w.Other->currentIndex().row(), 4);
        // one sort for both: the current row stays current
        w.Items().SortFields = "Name";
        w.Items().SortDescending = true;
        w.Items().SortDefault();
        QCOMPARE(w.Items().CurrentViewIndex(), 0);
        for (TDBGridEh* grid : {w.Grid, w.Other}) {
            QCOMPARE(grid->currentIndex().row(), 0);
            QCOMPARE(grid->model()->index(0, NameColumn).data().toString(), QString("Echo"));
            QCOMPARE(grid->model()->index(4, NameColumn).data().toString(), QString("Alpha"));
        }
        // whole rows are selected
        QCOMPARE(w.Grid->selectionModel()->selectedRows().size(), 1);
        // an empty view: no current row anywhere
        w.Items().SetFilter("Kind=9");
        QVERIFY(!w.Grid->currentIndex().isValid());
        QVERIFY(!w.Other->currentIndex().isValid());
        // unhooked: the grids show nothing
        w.Items().SetFilter("");
        // Without a data set the grid has no rows, and ColumnField has no field to give for a
        // column.
        w.Tables.Source.SetDataSet(nullptr);
        QCOMPARE(w.Grid->model()->rowCount(), 0);
        QVERIFY(w.Grid->ColumnField(NameColumn) == nullptr);
        // Hooked up again, the grid takes both rows and position from the table and not from what
        // it showed before.
        w.Tables.Source.SetDataSet(&w.Items());
        QCOMPARE(w.Other->model()->rowCount(), 5);
        QCOMPARE(w.Other->currentIndex().row(), w.Items().CurrentViewIndex());
    }

    void editIsPostedWhenTheRowIsLeft_data() {
        // The number picks the branch of the switch in the test. All three ways lead to row 2, so
        // the checks after the switch are the same.
        QTest::addColumn<int>("leaveBy");
        QTest::newRow("down key") << 0;
        QTest::newRow("click on another row") << 1;
        QTest::newRow("click in the other grid") << 2;
    }

    void editIsPostedWhenTheRowIsLeft() {
        QFETCH(int, leaveBy);
        TGridWindow w(true);
        Click(w.Grid, 1, NameColumn);
        QTest::keyClick(w.Grid, Qt::Key_F2);
        QVERIFY(w.Grid->IsEditing());
        // Opening the editor moves the focus into it, so the focus widget is the editor. The cast
        // also proves that a text column is edited in a line edit.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The typed text replaces the old one: the row ends up with "Zed" and not with "BravoZed".
        QTest::keyClicks(editor, "Zed");
        QTest::keyClick(editor, Qt::Key_Return);
        // the value is in the row (Enter writes it once the key is handled), the row is still being edited
        QTRY_COMPARE(w.Items().State(), dsEdit);
        QVERIFY(!w.Grid->IsEditing());
        // The second grid shows the new value before the row is posted, since both read the row
        // being edited from the same table.
        QCOMPARE(w.Other->model()->index(1, NameColumn).data().toString(), QString("Zed"));
        switch (leaveBy) {
        case 0:
            QTest::keyClick(w.Grid, Qt::Key_Down);
            break;
        case 1:
            Click(w.Grid, 2, CodeColumn);
            break;
        case 2:
            Click(w.Other, 2, CodeColumn);
            break;
        }
        // Leaving the row is what posts it. Each way must also end on row 2, so the post may not
        // swallow the move that caused it.
        QCOMPARE(w.Items().State(), dsBrowse);
        QCOMPARE(w.Items().CurrentViewIndex(), 2);
        QCOMPARE(NameAt(w.Tables, 1), QString("Zed"));
        // Label is derived from the name and the code: "Zed" with code 11 gives "Zed#11", so the
        // dependent column has followed the edit.
        QCOMPARE(w.Grid->model()->index(1, LabelColumn).data().toString(), QString("Zed#11"));
    }

    void editorKeysMoveBetweenCells() {
        TGridWindow w;
        Click(w.Grid, 0, CodeColumn);
        QTest::keyClick(w.Grid, Qt::Key_Tab);
        QCOMPARE(w.Grid->currentIndex().column(), int(NameColumn));
        // Enter edits; Tab in an editor writes the cell and goes on to the next one
        QTest::keyClick(w.Grid, Qt::Key_Return);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "Ace");
        // Tab does two things: the text is written to the row and the current cell moves from Name
        // to Kind in the same row.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(w.Grid->currentIndex().column(), int(KindColumn));
        QCOMPARE(w.Grid->currentIndex().row(), 0);
        QCOMPARE(w.Grid->model()->index(0, NameColumn).data().toString(), QString("Ace"));
        // Escape outside an editor gives the row its stored values back
        if (w.Grid->IsEditing())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(w.Grid, Qt::Key_Escape);
        QCOMPARE(w.Items().State(), dsBrowse);
        // "Ace" was written to the row but not posted, so cancelling brings back "Alpha".
        QCOMPARE(NameAt(w.Tables, 0), QString("Alpha"));
    }

    void lookupColumnEditsWithNames() {
        TGridWindow w;
        Click(w.Grid, 0, KindColumn);
        QTest::keyClick(w.Grid, Qt::Key_F2);
        auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(box);
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        // The editor lists the names in the order of their codes: Radio is 0, TV is 1 and Data is
        // 2.
        QCOMPARE(names, (QStringList{"Radio", "TV", "Data"}));
        QCOMPARE(box->currentText(), QString("TV"));
        // The key moves the choice from TV to Data. The row holds it before Enter is pressed,
        // unlike a text editor, which writes when it is left.
        QTest::keyClick(box, Qt::Key_Down); // a choice is written at once
        QCOMPARE(w.Items().State(), dsEdit);
        QCOMPARE(w.Grid->model()->index(0, KindColumn).data().toString(), QString("Data"));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!w.Grid->IsEditing());
        QTest::keyClick(w.Grid, Qt::Key_Down);
        QCOMPARE(w.Items().State(), dsBrowse);
        // Read after Down has posted the row: "Data" is stored as its code 2.
        QCOMPARE(w.Items().FetchRow(0).Integer(w.Tables.Kind->Index()), 2); // the code is stored
    }

    void booleansAreCheckBoxes() {
        TGridWindow w;
        Click(w.Grid, 0, FlagColumn);
        QVERIFY(!w.Grid->IsEditing()); // no editor for a check box
        // The space key toggles the box and starts an edit without opening an editor. The row
        // stays in edit state until it is left.
        QTest::keyClick(w.Grid, Qt::Key_Space);
        QCOMPARE(w.Items().State(), dsEdit);
        QCOMPARE(w.Grid->model()->index(0, FlagColumn).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // a click on the box of another row posts the first row, then toggles the second
        QStyleOptionViewItem option;
        option.initFrom(w.Grid->viewport());
        option.rect = w.Grid->visualRect(w.Grid->model()->index(1, FlagColumn));
        // The style is asked where it draws the box, because a click has to hit the indicator and
        // not just the cell. Without this feature flag the option would describe a cell that has
        // no box.
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = w.Grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w.Grid);
        QTest::mouseClick(w.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCOMPARE(w.Items().CurrentViewIndex(), 1);
        // Alpha's tick, set with the space key above, is in its row after the cursor has left it:
        // the click on the other row posted it first.
        QVERIFY(w.Items().FetchRow(0).Boolean(w.Tables.Flag->Index()));
        QVERIFY(!w.Items().FetchRow(1).Boolean(w.Tables.Flag->Index())); // Bravo was checked
        QTest::keyClick(w.Grid, Qt::Key_Down);
        // Checked a second time after the row was left: the first check saw the value in the row
        // being edited, this one sees it posted.
        QVERIFY(!w.Items().FetchRow(1).Boolean(w.Tables.Flag->Index()));
        QCOMPARE(w.Items().State(), dsBrowse);
    }

    void appendingPastTheLastRow_data() {
        QTest::addColumn<bool>("allowAppend");
        QTest::addColumn<int>("then");
        // The rows expected in the end, counting a new row that is still open. A sixth row means
        // it was kept or posted, five means it was dropped or never started.
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("not allowed") << false << 0 << 5;
        QTest::newRow("untouched, up key") << true << 0 << 5;
        QTest::newRow("untouched, focus elsewhere") << true << 1 << 5;
        // Two presses of Down still give six rows and not seven: an untouched new row is not
        // followed by another.
        QTest::newRow("untouched, down again") << true << 2 << 6;
        QTest::newRow("changed, up key") << true << 3 << 6;
        QTest::newRow("untouched, popup menu") << true << 4 << 6;
    }

    void appendingPastTheLastRow() {
        QFETCH(bool, allowAppend);
        QFETCH(int, then);
        QFETCH(int, rowsAfter);
        TGridWindow w;
        w.Grid->AllowAppend = allowAppend;
        Click(w.Grid, 4, NameColumn);
        // Down on the last row is what appends, if AllowAppend lets it. Otherwise the key has no
        // effect and the table stays in browse state.
        QTest::keyClick(w.Grid, Qt::Key_Down);
        if (!allowAppend) {
            QCOMPARE(w.Grid->model()->rowCount(), 5);
            QCOMPARE(w.Items().State(), dsBrowse);
            return;
        }
        // The new row counts at once, before any Post. The grid has six rows and the cursor is on
        // the last, index 5.
        QCOMPARE(w.Grid->model()->rowCount(), 6);
        QCOMPARE(w.Items().State(), dsInsert);
        QCOMPARE(w.Grid->currentIndex().row(), 5);
        switch (then) {
        case 0:
            // Nothing was entered, so going up discards the new row instead of posting an empty
            // one, and the cursor lands on the old last row.
            QTest::keyClick(w.Grid, Qt::Key_Up);
            QCOMPARE(w.Grid->currentIndex().row(), 4);
            break;
        case 1:
            // Leaving the grid for another widget has the same effect as leaving the row: the
            // untouched row is dropped.
            w.Elsewhere->setFocus();
            QCOMPARE(QApplication::focusWidget(), w.Elsewhere);
            break;
        case 2:
            QTest::keyClick(w.Grid, Qt::Key_Down); // one untouched new row at a time
            QCOMPARE(w.Items().State(), dsInsert);
            break;
        case 3: {
            // Text typed into the row makes it a changed one, so the same Up key that dropped the
            // untouched row now posts this one.
            QTest::keyClick(w.Grid, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            QTest::keyClicks(editor, "Fresh");
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!w.Grid->IsEditing());
            QTest::keyClick(w.Grid, Qt::Key_Up);
            QCOMPARE(NameAt(w.Tables, 5), QString("Fresh"));
            break;
        }
        case 4: {
            // a popup (the grid's context menu) is not leaving the grid
            QWidget popup(&w.Window, Qt::Popup);
            auto* field = new QLineEdit(&popup);
            popup.show();
            field->setFocus();
            // The grid hears of a focus move as it happens (QApplication::focusChanged): once the
            // field has the focus and what the move queued has run, a dropped row would show.
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), field, 10000);
            QVERIFY(DrainEvents());
            break;
        }
        }
        QCOMPARE(w.Grid->model()->rowCount(), rowsAfter);
        QCOMPARE(w.Items().ViewCount(), rowsAfter);
        // In two cases the new row is still open: after the second Down and behind the popup. In
        // the others it has been posted or dropped, and the table is browsing.
        QCOMPARE(w.Items().State() == dsInsert, then == 2 || then == 4);
    }

    void titlesAreButtons() {
        TGridWindow w;
        // Puts the cursor on row 2, so that the check further down can show that a click on a
        // title does not move it.
        Click(w.Grid, 2, NameColumn);
        QSignalSpy titles(w.Grid, &TDBGridEh::TitleClick);
        QSignalSpy downs(w.Grid, &TDBGridEh::GridMouseDown);
        QSignalSpy ups(w.Grid, &TDBGridEh::GridMouseUp);
        QHeaderView* header = w.Grid->horizontalHeader();
        // Ten pixels into the section keeps the press away from its edge, where it would start
        // resizing the column instead.
        const QPoint title(header->sectionViewportPosition(KindColumn) + 10, header->height() / 2);
        // the window's title handler runs before the release is reported
        QList<int> order;
        // Each handler adds its own number, so the list shows the order as well as the number of
        // calls: 1 for the title, 2 for the release.
        connect(w.Grid, &TDBGridEh::TitleClick, this, [&order] { order << 1; });
        connect(w.Grid, &TDBGridEh::GridMouseUp, this, [&order] { order << 2; });
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
        QCOMPARE(titles.count(), 1);
        QCOMPARE(titles.at(0).at(0).toInt(), int(KindColumn));
        // A left press on a title is reported as TitleClick and not as GridMouseDown, while its
        // release is still reported as GridMouseUp.
        QCOMPARE(downs.count(), 0);
        QCOMPARE(ups.count(), 1);
        QCOMPARE(order, (QList<int>{1, 2}));
        QCOMPARE(w.Items().CurrentViewIndex(), 2);
        // another button on a title is a plain press in the grid
        QTest::mouseClick(header->viewport(), Qt::RightButton, Qt::NoModifier, title);
        QCOMPARE(titles.count(), 1);
        QCOMPARE(downs.count(), 1);
        QCOMPARE(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    }

    void sortMarkers() {
        TGridWindow w;
        // The order is that of first marking. Name was marked before Code and keeps the first
        // place when its direction changes.
        w.Grid->SetMarker(NameColumn, TSortMarker::Up);
        w.Grid->SetMarker(CodeColumn, TSortMarker::Up);
        w.Grid->SetMarker(NameColumn, TSortMarker::Down); // keeps its place
        QCOMPARE(w.Grid->MarkedColumnsInOrder(), (std::vector<int>{NameColumn, CodeColumn}));
        // Taking the marker away gives up the place. Marked again, Name goes behind Code.
        w.Grid->SetMarker(NameColumn, TSortMarker::None);
        w.Grid->SetMarker(NameColumn, TSortMarker::Down);
        QCOMPARE(w.Grid->MarkedColumnsInOrder(), (std::vector<int>{CodeColumn, NameColumn}));
        QCOMPARE(w.Grid->Marker(NameColumn), TSortMarker::Down);
        QCOMPARE(w.Grid->Marker(KindColumn), TSortMarker::None);
        w.Grid->SetMarker(99, TSortMarker::Up); // no such column: nothing
        QCOMPARE(w.Grid->MarkedColumnsInOrder().size(), std::size_t(2));
        w.Grid->horizontalHeader()->viewport()->repaint(); // markers are drawn without trouble
    }

    void mouseDownAfterTheRowBecameCurrent_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
    }

    void mouseDownAfterTheRowBecameCurrent() {
        QFETCH(Qt::MouseButton, button);
        TGridWindow w;
        // Neither a row nor -1, so the comparison also fails if the signal is not emitted at all.
        int currentAtDown = -2;
        connect(w.Grid, &TDBGridEh::GridMouseDown, this,
                [&](Qt::MouseButton) { currentAtDown = w.Items().CurrentViewIndex(); });
        // A handler of GridMouseDown may rely on the table: by the time it runs, the cursor is on
        // the clicked row. This holds for the right button too, so a context menu acts on the row
        // under the pointer.
        Click(w.Grid, 3, CodeColumn, button);
        QCOMPARE(currentAtDown, 3);
    }

    void dragCarriesTheCurrentRow() {
        TGridWindow w;
        int currentAtDown = -2, currentAtUp = -2;
        // RecNo counts from 1 and CurrentViewIndex from 0. The press on row index 1 is therefore
        // expected as 2, and the release on index 4 as 5.
        connect(w.Grid, &TDBGridEh::GridMouseDown, this, [&] { currentAtDown = w.Items().RecNo(); });
        connect(w.Grid, &TDBGridEh::GridMouseUp, this, [&] { currentAtUp = w.Items().RecNo(); });
        QWidget* viewport = w.Grid->viewport();
        const QPoint from = CellCentre(w.Grid, 1, NameColumn);
        SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(currentAtDown, 2);
        // With the button held, the cursor follows the pointer at each step, not just at the
        // release.
        for (int row = 2; row <= 4; ++row) {
            SendMouse(viewport, QEvent::MouseMove, CellCentre(w.Grid, row, NameColumn), Qt::NoButton, Qt::LeftButton);
            QCOMPARE(w.Items().CurrentViewIndex(), row);
        }
        SendMouse(viewport, QEvent::MouseButtonRelease, CellCentre(w.Grid, 4, NameColumn), Qt::LeftButton,
                  Qt::NoButton);
        QCOMPARE(currentAtUp, 5);
        // without a button held the pointer moves nothing
        SendMouse(viewport, QEvent::MouseMove, CellCentre(w.Grid, 0, NameColumn), Qt::NoButton, Qt::NoButton);
        QCOMPARE(w.Items().CurrentViewIndex(), 4);
    }

    // Selected rows are rows, not positions: what the table does to its order keeps them; another
    // filter, or the table opened afresh, leaves the cursor's row alone selected.
    void selectionKeepsItsRows_data() {
        QTest::addColumn<QString>("change");
        // Names in the order of the view, which is why the sorted case lists Delta before Bravo.
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("nothing") << "" << QStringList{"Bravo", "Delta"};
        QTest::newRow("sorted the other way") << "sort" << QStringList{"Delta", "Bravo"};
        // With Echo placed first, Bravo and Delta each move down by one. A selection kept by
        // position would now name Alpha and Charlie.
        QTest::newRow("a row moved above them") << "move" << QStringList{"Bravo", "Delta"};
        QTest::newRow("the cursor moved onto one of them") << "onto" << QStringList{"Bravo", "Delta"};
        QTest::newRow("the cursor moved elsewhere") << "elsewhere" << QStringList{"Alpha"};
        QTest::newRow("one of them deleted") << "delete" << QStringList{"Delta"};
        QTest::newRow("filtered") << "filter" << QStringList{"Alpha"};
        QTest::newRow("opened afresh, same codes and filter") << "reopen" << QStringList{"Delta"};
        QTest::newRow("unhooked and hooked again") << "rehook" << QStringList{"Bravo", "Delta"};
    }
    void selectionKeepsItsRows() {
        QFETCH(QString, change);
        QFETCH(QStringList, selected);
        TGridWindow w;
        w.Grid->SetMultiSelect(true);
        Click(w.Grid, 1, NameColumn);
        // A plain click selects Bravo alone; Ctrl adds Delta and makes it the current row. Each
        // change below starts from this state.
        QTest::mouseClick(w.Grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(w.Grid, 3, NameColumn));
        TMemTable& items = w.Items();
        if (change == "sort") {
            items.SortFields = "Name";
            items.SortDescending = true;
            items.SortDefault();
        } else if (change == "move") {
            QVERIFY(items.MoveRowsBeside({14}, 10, false));
        } else if (change == "onto") {
            // The target belongs to the selection, so both rows stay selected. The next branch
            // moves to Alpha, which does not, and the selection shrinks to that row.
            items.MoveToViewIndex(1);
        } else if (change == "elsewhere") {
            items.MoveToViewIndex(0);
        } else if (change == "delete") {
            // Bravo is made current to be deleted. Locate then puts the cursor on Delta by its
            // code, since positions have shifted.
            items.MoveToViewIndex(1);
            items.Delete();
            items.Locate("Code", 13);
        } else if (change == "filter") {
            // The filter is set and cleared again. All rows are back, but the earlier selection is
            // not: the cursor's row alone remains.
            items.SetFilter("Kind=1");
            items.SetFilter("");
        } else if (change == "reopen") {
            // Closing loses the rows, so the same five are added again. They are new rows even
            // though the codes are equal, so Bravo must not come back as selected.
            items.Close();
            items.Open();
            for (const TItemRow& row : FiveItems())
                w.Tables.Add(row);
            items.Locate("Code", 13);
        } else if (change == "rehook") {
            // Taking the source away and giving it back leaves the table itself as it was, so the
            // selection returns with it.
            w.Tables.Source.SetDataSet(nullptr);
            w.Tables.Source.SetDataSet(&items);
        }
        QStringList names;
        // Positions are turned into names, because the changes above move rows to other positions.
        for (int row : w.Grid->SelectedRows())
            names << NameAt(w.Tables, row);
        QCOMPARE(names, selected);
        QCOMPARE(w.Grid->SelectedCount(), selected.size());
        QVERIFY(w.Grid->IsRowSelected(w.Grid->currentIndex().row()));
    }

    // Selected rows are drawn as selected, the others not, whichever row is current.
    void selectedRowsAreDrawnSelected() {
        TGridWindow w;
        w.Grid->SetMultiSelect(true);
        Click(w.Grid, 1, NameColumn);
        QTest::mouseClick(w.Grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(w.Grid, 3, NameColumn));
        // Ctrl on a selected row takes it out of the selection but still makes it current, which
        // separates the two states.
        QTest::mouseClick(w.Grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(w.Grid, 1, NameColumn));
        // Delta selected, Bravo current and not selected
        const QImage image = w.Grid->viewport()->grab().toImage();
        // Samples near the left edge of the cell at half its height, to compare the background of
        // rows rather than their text.
        auto colour = [&](int row) {
            const QRect cell = w.Grid->visualRect(w.Grid->model()->index(row, CodeColumn));
            return image.pixelColor(cell.left() + 2, cell.center().y());
        };
        QCOMPARE(w.Items().CurrentViewIndex(), 1);
        QVERIFY(colour(3) != colour(0));
        // The current row has the background of any unselected row: being current alone must not
        // make it look selected.
        QCOMPARE(colour(1), colour(0));
        QCOMPARE(colour(2), colour(0));
    }

    void keyReleasesAreReported() {
        TGridWindow w;
        QSignalSpy keys(w.Grid, &TDBGridEh::GridKeyUp);
        QTest::keyClick(w.Grid, Qt::Key_Down);
        // keyClick is a press and a release, and it is the release that is counted.
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Down));
        // a held key repeats: only the final release counts
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w.Grid, &repeat);
        QCOMPARE(keys.count(), 1);
    }

    void ctrlDeleteBelongsToTheWindow() {
        TGridWindow w;
        QAction remove(&w.Window);
        remove.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        w.Window.addAction(&remove);
        QSignalSpy triggered(&remove, &QAction::triggered);
        Click(w.Grid, 2, NameColumn);
        // The grid must leave this key combination alone, so that the window's action is triggered
        // although the grid has the focus.
        QTest::keyClick(w.Grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);
        QTest::keyClick(w.Grid, Qt::Key_Delete);
        QCOMPARE(w.Items().ViewCount(), 5); // the grid deletes nothing by itself
        // also while a cell is being edited
        QTest::keyClick(w.Grid, Qt::Key_F2);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // A line edit uses Ctrl+Delete itself to delete to the end of a word. Here the shortcut
        // has to win over that, so the action runs a second time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 2);
    }

    void cellFontFromTheWindow() {
        TGridWindow w;
        QList<int> painted;
        // Called with the row's place in the view and a font to alter in place. The column,
        // unnamed here, is not needed because the whole row is treated alike.
        w.Grid->OnGetCellParams = [&](TDBGridEh& grid, int viewRow, int, QFont& font) {
            painted << viewRow;
            const TRecordValues* values = grid.RowValues(viewRow);
            // RowValues gives a pointer that may be null, so it is tested before the flag is read.
            // Flagged rows, Bravo and Delta among them, turn bold.
            if (values && values->Boolean(w.Tables.Flag->Index()))
                font.setBold(true);
        };
        QAbstractItemModel* model = w.Grid->model();
        QVERIFY(!model->index(0, NameColumn).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(model->index(1, NameColumn).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(model->index(3, CodeColumn).data(Qt::FontRole).value<QFont>().bold());
        // The queries above have called the handler too. Emptied here, the list shows just the
        // rows asked for by the repaint, which runs at once and not through the event queue.
        painted.clear();
        w.Grid->viewport()->repaint();
        QVERIFY(painted.contains(0));
        QVERIFY(painted.contains(4));
    }

    void incrementalSearch_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("searchText");
        QTest::newRow("first letter") << int(NameColumn) << "c" << 2 << "c";
        QTest::newRow("two letters") << int(NameColumn) << "de" << 3 << "de";
        QTest::newRow("case does not matter") << int(NameColumn) << "ECH" << 4 << "ECH";
        // "b" finds Bravo. "bx" would match nothing, so the "x" is dropped, the search text stays
        // "b" and the cursor stays on Bravo.
        QTest::newRow("a letter that matches nothing is dropped") << int(NameColumn) << "bx" << 1 << "b";
        QTest::newRow("nothing matches") << int(NameColumn) << "z" << 0 << "";
        // Numbers are searched as text from their start: "1" already matches code 10 in row 0, and
        // "13" goes on to row 3.
        QTest::newRow("numbers") << int(CodeColumn) << "13" << 3 << "13";
        // The search uses the names shown and not the stored codes: "d" finds the first row whose
        // kind is "Data".
        QTest::newRow("lookup names") << int(KindColumn) << "d" << 3 << "d";
    }

    void incrementalSearch() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, searchText);
        TGridWindow w;
        Click(w.Grid, 0, column);
        QTest::keyClicks(w.Grid, typed);
        // Letters typed on the grid go to the search, so no editor opens and the table stays in
        // browse state.
        QVERIFY(!w.Grid->IsEditing()); // typing does not edit
        QCOMPARE(w.Items().CurrentViewIndex(), row);
        QCOMPARE(w.Grid->currentIndex().column(), column);
        QCOMPARE(w.Grid->SearchText(), searchText);
        QCOMPARE(w.Items().State(), dsBrowse);
    }

    void searchStartsAgainAfterAPause_data() {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("searchText");
        // "be" matches nothing: the "e" is dropped and the search stays on Bravo
        QTest::newRow("a second goes on") << 1000 << 1 << "b";
        // The limit is exact: after 1000 ms the letter still continues the text, and one
        // millisecond more begins a new one. Then "e" is searched alone and finds Echo in row 4.
        QTest::newRow("longer starts again") << 1001 << 4 << "e";
    }

    void searchStartsAgainAfterAPause() {
        QFETCH(int, pauseMs);
        QFETCH(int, row);
        QFETCH(QString, searchText);
        TGridWindow w;
        Click(w.Grid, 0, NameColumn);
        QTest::keyClicks(w.Grid, "b");
        QCOMPARE(w.Items().CurrentViewIndex(), 1);
        // Moves the grid's own clock on, so the pause is exact and the test does not have to wait.
        w.Now += pauseMs;
        QTest::keyClicks(w.Grid, "e");
        QCOMPARE(w.Items().CurrentViewIndex(), row);
        QCOMPARE(w.Grid->SearchText(), searchText);
    }

    void columnsFillTheGrid() {
        TGridWindow w;
        QHeaderView* header = w.Grid->horizontalHeader();
        const auto total = [&] {
            int sum = 0;
            for (int c = 0; c < header->count(); ++c)
                sum += header->sectionSize(c);
            return sum;
        };
        QCOMPARE(total(), w.Grid->viewport()->width());
        // proportions as given: Name (80) is twice Kind (40)
        QVERIFY(qAbs(header->sectionSize(NameColumn) - 2 * header->sectionSize(KindColumn)) <= 2);
        w.Window.resize(800, 300);
        // The resize may reach the grid through the event loop, so the sum is polled until it fits
        // the new viewport.
        QTRY_COMPARE(total(), w.Grid->viewport()->width());
        QVERIFY(qAbs(header->sectionSize(NameColumn) - 2 * header->sectionSize(KindColumn)) <= 2);
        // the user widens a column: it keeps its share when the grid is resized again
        header->resizeSection(KindColumn, header->sectionSize(NameColumn));
        w.Window.resize(600, 300);
        QTRY_COMPARE(total(), w.Grid->viewport()->width());
        QVERIFY(qAbs(header->sectionSize(NameColumn) - header->sectionSize(KindColumn)) <= 2);
        // the widths stay while the table re-reads its rows or is unhooked
        const int nameWidth = header->sectionSize(NameColumn);
        // The filter stays set while the source is taken away and returned. Neither fewer rows nor
        // a missing table may reset widths the user has chosen.
        w.Items().SetFilter("Kind=1");
        w.Tables.Source.SetDataSet(nullptr);
        w.Tables.Source.SetDataSet(&w.Items());
        QCOMPARE(header->sectionSize(NameColumn), nameWidth);
        QCOMPARE(total(), w.Grid->viewport()->width());
    }

    void rowsFollowTheFont() {
        TGridWindow w;
        QFont big = w.Grid->font();
        big.setPixelSize(30);
        w.Grid->setFont(big);
        // A row has to be at least as high as the font's pixel size, or the text would be cut off.
        QVERIFY(w.Grid->rowHeight(0) >= 30);
        QCOMPARE(w.Grid->rowHeight(4), w.Grid->rowHeight(0));
    }

    void layoutRoundTrip() {
        std::vector<TDBGridEh::ColumnLayout> saved;
        {
            // This window is closed before the second one is built, so the layout can reach that
            // one through the saved entries alone.
            TGridWindow w;
            QHeaderView* header = w.Grid->horizontalHeader();
            // Label goes to the front and the others move one place to the right: Code to 1 and
            // Name to 2. The saved entries keep the logical order, so Label's is found at its own
            // index and not at 0.
            header->moveSection(header->visualIndex(LabelColumn), 0);
            header->resizeSection(NameColumn, 200);
            saved = w.Grid->SaveLayout();
            QCOMPARE(saved.size(), std::size_t(5));
            QCOMPARE(saved[LabelColumn].FieldName, std::string("Label"));
            QCOMPARE(saved[LabelColumn].VisualIndex, 0);
            QCOMPARE(saved[NameColumn].VisualIndex, 2);
        }
        // what a damaged settings file may hold is ignored entry by entry
        saved.push_back({"NoSuchField", 0, 50});
        saved.push_back({"Name", 99, -5});
        TGridWindow w;
        w.Grid->RestoreLayout(saved);
        QHeaderView* header = w.Grid->horizontalHeader();
        QCOMPARE(header->logicalIndex(0), int(LabelColumn));
        QCOMPARE(header->logicalIndex(1), int(CodeColumn));
        QCOMPARE(header->logicalIndex(2), int(NameColumn));
        const std::vector<TDBGridEh::ColumnLayout> again = w.Grid->SaveLayout();
        // Runs over the five entries of the new grid. The two added by hand lie beyond them in the
        // older list and are not compared.
        for (std::size_t c = 0; c < again.size(); ++c)
            QCOMPARE(again[c].VisualIndex, saved[c].VisualIndex);
        QVERIFY(header->sectionSize(NameColumn) > 2 * header->sectionSize(CodeColumn));
    }

    void tableErrorsReachTheApplication() {
        TGridWindow w(true);
        Click(w.Grid, 1, CodeColumn);
        QTest::keyClick(w.Grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "10"); // Alpha's code
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!w.Grid->IsEditing());
        // The duplicate code was accepted into the row on Enter. It is refused here, when the
        // click on another row makes the grid post it.
        Click(w.Grid, 3, CodeColumn);
        QCOMPARE(RecordingApp()->Errors, QStringList{DuplicateIndexText});
        // both grids still show where the table is: on the refused row, being edited
        QCOMPARE(w.Items().State(), dsEdit);
        QCOMPARE(w.Items().CurrentViewIndex(), 1);
        QCOMPARE(w.Grid->currentIndex().row(), 1);
        QCOMPARE(w.Other->currentIndex().row(), 1);
        // and go on working: the edit is given up and the row left
        QTest::keyClick(w.Grid, Qt::Key_Escape);
        Click(w.Grid, 3, CodeColumn);
        QCOMPARE(w.Items().CurrentViewIndex(), 3);
        QCOMPARE(w.Items().FetchRow(1).Integer(w.Tables.Code->Index()), 11);
        QCOMPARE(RecordingApp()->Errors.size(), 1);
    }
};

QDS_WIDGET_TEST_MAIN(TDBGridEhTest)
#include "TDBGridEhTest.moc"
