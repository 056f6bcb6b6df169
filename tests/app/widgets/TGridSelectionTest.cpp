// Several rows selected at once, without a grid: the gestures a grid hands over (presses, keys,
// drags) and what the table does to its rows (sorting, moving, deleting, filtering, reopening).
#include "TGridSelection.h"
#include "WidgetFixtures.h"

#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The selection over the five items, wired to the model's notifications as the grid wires it.
// The gestures move the table's cursor as the grid's view would, then tell the selection.
struct TSelectionFixture {
    TItemTables Tables{FiveItems()};
    TTableModel Model;
    TGridSelection Selection{Model};
    int Changes = 0;

    TSelectionFixture() {
        Model.SetColumns({{"Code", "Code", 30}, {"Name", "", 80}});
        Model.SetDataSource(&Tables.Source);
        QObject::connect(&Model, &TTableModel::CurrentRowChanged, [this] { Selection.CurrentMoved(); });
        QObject::connect(&Model, &QAbstractItemModel::modelReset, [this] {
            Selection.RowsRead();
            Selection.CurrentMoved();
        });
        Selection.OnChanged = [this] { ++Changes; };
        Selection.SetEnabled(true);
    }
    TMemTable& Items() { return Tables.Items; }

    void Press(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
        const TGridSelection::TBefore before = Selection.Before(row);
        {
            const TGridSelection::THold hold(Selection);
            Items().MoveToViewIndex(row);
        }
        Selection.Pressed(before, row, button, modifiers);
    }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(row, modifiers);
        Selection.Released(Qt::LeftButton);
    }
    // A key that moves the cursor by step rows (Up, Down, PgUp, ...), or none.
    void Key(int key, Qt::KeyboardModifiers modifiers, int step) {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        if (Selection.SelectionKey(event))
            return;
        const TGridSelection::TBefore before = Selection.Before();
        {
            const TGridSelection::THold hold(Selection);
            const int row = std::clamp(Items().CurrentViewIndex() + step, 0, Items().ViewCount() - 1);
            Items().MoveToViewIndex(row);
        }
        Selection.KeyMoved(before, key, modifiers);
    }
    // The step as a test names it: "click:1", "ctrl:3", "shift:0", "ctrlshift:4", "right:2",
    // "key:Shift+Down", "key:Ctrl+A".
    void Run(const QString& step) {
        const QString kind = step.section(':', 0, 0);
        const QString arg = step.section(':', 1);
        if (kind == "click") {
            Click(arg.toInt());
        } else if (kind == "ctrl") {
            Click(arg.toInt(), Qt::ControlModifier);
        } else if (kind == "shift") {
            Click(arg.toInt(), Qt::ShiftModifier);
        } else if (kind == "ctrlshift") {
            Click(arg.toInt(), Qt::ControlModifier | Qt::ShiftModifier);
        } else if (kind == "right") {
            Press(arg.toInt(), Qt::NoModifier, Qt::RightButton);
            Selection.Released(Qt::RightButton);
        } else {
            const QKeySequence keys(arg);
            const QKeyCombination combination = keys[0];
            const int key = combination.key();
            const int step = key == Qt::Key_Down       ? 1
                             : key == Qt::Key_Up       ? -1
                             : key == Qt::Key_PageDown ? 3
                             : key == Qt::Key_PageUp   ? -3
                                                       : 0;
            Key(key, combination.keyboardModifiers(), step);
        }
    }

    QStringList SelectedNames() {
        QStringList names;
        for (int row : Selection.SelectedRows())
            names << QString::fromStdString(Cp1251ToUtf8(Items().FetchRow(row).Text(Tables.Name->Index())));
        return names;
    }
    QString CurrentName() { return QString::fromStdString(Cp1251ToUtf8(Tables.Name->AsString())); }
};

// What a test does to the table under the selection.
using TChange = std::function<void(TSelectionFixture&)>;

} // namespace
Q_DECLARE_METATYPE(TChange)

class TGridSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // What each gesture selects; the rows are Alpha Bravo Charlie Delta Echo.
    void gestures_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("current");

        QTest::newRow("a click") << QStringList{"click:2"} << QStringList{"Charlie"} << "Charlie";
        QTest::newRow("Ctrl+click adds") << QStringList{"click:1", "ctrl:3"} << QStringList{"Bravo", "Delta"}
                                         << "Delta";
        QTest::newRow("Ctrl+click takes out")
            << QStringList{"click:1", "ctrl:3", "ctrl:1"} << QStringList{"Delta"} << "Bravo";
        QTest::newRow("Shift+click from the anchor, up")
            << QStringList{"click:3", "shift:0"} << QStringList{"Alpha", "Bravo", "Charlie", "Delta"} << "Alpha";
        QTest::newRow("Shift+click again keeps the anchor")
            << QStringList{"click:2", "shift:4", "shift:0"} << QStringList{"Alpha", "Bravo", "Charlie"} << "Alpha";
        QTest::newRow("Shift+click from the last Ctrl+click")
            << QStringList{"click:0", "ctrl:2", "shift:3"} << QStringList{"Charlie", "Delta"} << "Delta";
        QTest::newRow("Ctrl+Shift+click adds the range") << QStringList{"click:0", "ctrl:2", "ctrlshift:4"}
                                                         << QStringList{"Alpha", "Charlie", "Delta", "Echo"} << "Echo";
        QTest::newRow("a click inside the selection: that row alone")
            << QStringList{"click:0", "shift:3", "click:2"} << QStringList{"Charlie"} << "Charlie";
        QTest::newRow("a right press inside keeps the selection")
            << QStringList{"click:0", "shift:3", "right:2"} << QStringList{"Alpha", "Bravo", "Charlie", "Delta"}
            << "Charlie";
        QTest::newRow("a right press outside: that row alone")
            << QStringList{"click:0", "shift:1", "right:3"} << QStringList{"Delta"} << "Delta";
        QTest::newRow("Shift+Down, Shift+Down, Shift+Up")
            << QStringList{"click:1", "key:Shift+Down", "key:Shift+Down", "key:Shift+Up"}
            << QStringList{"Bravo", "Charlie"} << "Charlie";
        QTest::newRow("Shift+PgDown") << QStringList{"click:1", "key:Shift+PgDown"}
                                      << QStringList{"Bravo", "Charlie", "Delta", "Echo"} << "Echo";
        QTest::newRow("an arrow alone: the row reached")
            << QStringList{"click:1", "shift:3", "key:Down"} << QStringList{"Echo"} << "Echo";
        QTest::newRow("a key that moves nothing keeps the selection")
            << QStringList{"click:1", "shift:3", "key:F2"} << QStringList{"Bravo", "Charlie", "Delta"} << "Delta";
        QTest::newRow("Ctrl+Space takes the current row out")
            << QStringList{"click:1", "shift:2", "key:Ctrl+Space"} << QStringList{"Bravo"} << "Charlie";
        QTest::newRow("Ctrl+Space puts it back")
            << QStringList{"click:1", "key:Ctrl+Space", "key:Ctrl+Space"} << QStringList{"Bravo"} << "Bravo";
        QTest::newRow("Ctrl+A") << QStringList{"click:1", "key:Ctrl+A"}
                                << QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo"} << "Bravo";
        QTest::newRow("Ctrl+A, then Shift+click from the row that was current")
            << QStringList{"key:Ctrl+A", "shift:2"} << QStringList{"Alpha", "Bravo", "Charlie"} << "Charlie";
    }
    void gestures() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        TSelectionFixture f;
        for (const QString& step : steps)
            f.Run(step);
        QCOMPARE(f.SelectedNames(), selected);
        QCOMPARE(f.CurrentName(), current);
        QCOMPARE(f.Selection.SelectedCount(), selected.size());
        for (int row = 0; row < f.Items().ViewCount(); ++row)
            QCOMPARE(f.Selection.IsRowSelected(row), f.Selection.IsCodeSelected(f.Items().ViewRowCode(row)));
    }

    // A press on a row of a selection of several decides at the release: not dragged, that row
    // alone; dragged (the cursor follows the pointer under the gesture's hold), all of them stay.
    void pressOnTheSelectionDecidesAtTheRelease_data() {
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("clicked") << false << QStringList{"Charlie"};
        QTest::newRow("dragged") << true << QStringList{"Bravo", "Charlie", "Delta"};
    }
    void pressOnTheSelectionDecidesAtTheRelease() {
        QFETCH(bool, dragged);
        QFETCH(QStringList, selected);
        TSelectionFixture f;
        f.Run("click:1");
        f.Run("shift:3");
        f.Press(2);
        QCOMPARE(f.SelectedNames(), (QStringList{"Bravo", "Charlie", "Delta"}));
        if (dragged) {
            const TGridSelection::THold drag(f.Selection);
            f.Items().MoveToViewIndex(4);
        }
        f.Selection.Released(Qt::LeftButton);
        QCOMPARE(f.SelectedNames(), selected);
    }

    // Rows, not positions: what the table does to its order keeps them. The cursor moved from
    // elsewhere onto a row outside them, another filter or another generation of the table leave
    // the current row alone selected; a gesture's own moves leave the selection to the gesture.
    void tableChanges_data() {
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("sorted by name, down") << TChange([](TSelectionFixture& f) {
            f.Items().SortFields = "Name";
            f.Items().SortDescending = true;
            f.Items().SortDefault();
        }) << QStringList{"Delta", "Bravo"};
        QTest::newRow("a row moved to the top")
            << TChange([](TSelectionFixture& f) { QVERIFY(f.Items().MoveRowsBeside({14}, 10, false)); })
            << QStringList{"Bravo", "Delta"};
        QTest::newRow("the cursor moved onto one of them")
            << TChange([](TSelectionFixture& f) { f.Items().MoveToViewIndex(1); }) << QStringList{"Bravo", "Delta"};
        QTest::newRow("the cursor moved elsewhere")
            << TChange([](TSelectionFixture& f) { f.Items().MoveToViewIndex(4); }) << QStringList{"Echo"};
        QTest::newRow("the cursor moved elsewhere by a gesture") << TChange([](TSelectionFixture& f) {
            const TGridSelection::THold hold(f.Selection);
            f.Items().MoveToViewIndex(4);
        }) << QStringList{"Bravo", "Delta"};
        QTest::newRow("the row current deleted")
            << TChange([](TSelectionFixture& f) { f.Items().Delete(); }) << QStringList{"Echo"};
        QTest::newRow("another filter") << TChange([](TSelectionFixture& f) { f.Items().SetFilter("Flag=1"); })
                                        << QStringList{"Bravo"};
        QTest::newRow("filtered and back") << TChange([](TSelectionFixture& f) {
            f.Items().SetFilter("Kind=0");
            f.Items().SetFilter("");
        }) << QStringList{"Alpha"};
        QTest::newRow("the same rows opened afresh") << TChange([](TSelectionFixture& f) {
            f.Items().Close();
            f.Items().Open();
            for (const TItemRow& row : FiveItems())
                f.Tables.Add(row);
            f.Items().Locate("Code", 11);
        }) << QStringList{"Bravo"};
        QTest::newRow("unhooked and hooked again") << TChange([](TSelectionFixture& f) {
            f.Tables.Source.SetDataSet(nullptr);
            f.Tables.Source.SetDataSet(&f.Items());
        }) << QStringList{"Bravo", "Delta"};
    }
    void tableChanges() {
        QFETCH(TChange, change);
        QFETCH(QStringList, selected);
        TSelectionFixture f;
        f.Run("click:1");
        f.Run("ctrl:3"); // Bravo and Delta, Delta current
        change(f);
        QCOMPARE(f.SelectedNames(), selected);
    }

    // Chosen by codes (the duplicates found, say): only the rows shown, the first shown the anchor.
    void selectCodesTakesTheRowsShown() {
        TSelectionFixture f;
        f.Items().SetFilter("Kind=1"); // Alpha Charlie Echo
        f.Selection.SelectCodes({11, 14, 12, 99});
        QCOMPARE(f.SelectedNames(), (QStringList{"Charlie", "Echo"}));
        QCOMPARE(f.Selection.SelectedCodes(), (std::vector<std::int32_t>{12, 14}));
        QVERIFY(!f.Selection.IsCodeSelected(11));
        f.Run("shift:0"); // from the anchor, Echo
        QCOMPARE(f.SelectedNames(), (QStringList{"Alpha", "Charlie", "Echo"}));
    }

    // Switched off, the current row is the selection and the gestures select nothing more;
    // switched on again, nothing of before comes back.
    void switchedOffTheCurrentRowIsSelected() {
        TSelectionFixture f;
        f.Run("click:0");
        f.Run("ctrl:2");
        f.Selection.SetEnabled(false);
        QVERIFY(!f.Selection.Table());
        QCOMPARE(f.SelectedNames(), QStringList{"Charlie"});
        f.Run("ctrl:4");
        f.Run("key:Ctrl+A");
        QCOMPARE(f.SelectedNames(), QStringList{"Echo"});
        QCOMPARE(f.Selection.SelectedCodes(), std::vector<std::int32_t>{14});
        QVERIFY(f.Selection.IsCodeSelected(14));
        QVERIFY(!f.Selection.IsCodeSelected(12));
        f.Selection.SetEnabled(true);
        QCOMPARE(f.SelectedNames(), QStringList{"Echo"});
    }

    // A table without a primary index has no codes to keep rows by: the current row is the
    // selection, with no code to give.
    void withoutPrimaryIndexTheCurrentRowIsSelected() {
        TMemTable plain("Plain");
        plain.AddField("Name", ftString, 10);
        plain.Open();
        for (const char* name : {"One", "Two", "Three"}) {
            plain.Append();
            plain.FieldByName("Name")->SetAsString(name);
            plain.Post();
        }
        TSelectionFixture f;
        f.Tables.Source.SetDataSet(&plain);
        plain.MoveToViewIndex(1);
        f.Selection.SelectAll();
        f.Selection.ToggleRow(2);
        QCOMPARE(f.Selection.SelectedRows(), std::vector<int>{1});
        QVERIFY(f.Selection.IsRowSelected(1));
        QVERIFY(!f.Selection.IsRowSelected(2));
        QVERIFY(f.Selection.SelectedCodes().empty());
        f.Tables.Source.SetDataSet(nullptr);
    }

    // The grid draws again when, and only when, what is selected may look different.
    void changesAreReported() {
        TSelectionFixture f;
        f.Run("click:1");
        const int before = f.Changes;
        f.Run("key:F2");        // moves nothing
        f.Selection.RowsRead(); // the same rows read again
        QCOMPARE(f.Changes, before);
        f.Run("ctrl:3");
        QVERIFY(f.Changes > before);
    }
};

QDS_WIDGET_TEST_MAIN(TGridSelectionTest)
#include "TGridSelectionTest.moc"
