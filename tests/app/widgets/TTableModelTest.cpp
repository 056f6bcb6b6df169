// The grid's model follows its table through the data source with exact row notifications.
#include "TTableModel.h"
#include "WidgetFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Each value picks one branch of the switch in followsTableChanges and is paired with a data row,
// so a new value needs both. The type is declared as a metatype below because QFETCH carries it
// through QVariant.
enum class TChange {
    AppendRow,
    AppendWhileSorted,
    DeleteMiddle,
    DeleteLast,
    CancelNewRow,
    MoveDown,
    MoveUp,
    SortByName,
    SortDescending,
    FilterByKind,
    EditSortedRowMoves,
    EditLeavesFilter,
    EditInPlace,
    BulkWhileDisabled,
    CloseAndOpen,
    Unhook,
};

// The order matters: the tests address cells by position, so 0 is the integer code, 1 the name, 2
// the lookup name, 3 the boolean and 4 the calculated text. An inserted column would shift those
// numbers in the tests.
const std::vector<TColumnEh> Columns = {
    {"Code", "Code", 30}, {"Name", "", 80}, {"KindName", "Kind", 40}, {"Flag", "", 20}, {"Label", "", 60}};
} // namespace
Q_DECLARE_METATYPE(TChange)

class TTableModelTest : public QObject {
    Q_OBJECT

    // The model shows exactly the table's view: count, names, current row.
    static void CheckMirrors(TTableModel& model, TItemTables& t) {
        // Null once the source is unhooked. The expected values then become 0 rows and current row
        // -1, although t.Items itself still holds its records.
        TMemTable* table = model.Table();
        const int rows = table ? t.Items.ViewCount() : 0;
        QCOMPARE(model.rowCount(), rows);
        const QStringList names = table ? t.Names() : QStringList();
        for (int row = 0; row < rows; ++row)
            QCOMPARE(model.index(row, 1).data().toString(), names[row]);
        // A failing QCOMPARE returns from this helper alone and not from the test, so a caller
        // with more steps has to ask QTest::currentTestFailed() afterwards.
        QCOMPARE(model.CurrentRow(), table ? t.Items.CurrentViewIndex() : -1);
    }

private slots:
    void followsTableChanges_data() {
        QTest::addColumn<TChange>("change");
        // False demands that no modelReset arrives, so the change must come as row notifications.
        // True merely permits a reset; the test does not count them in that case.
        QTest::addColumn<bool>("resets");
        QTest::addColumn<QStringList>("names");
        const QStringList five{"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
        QTest::newRow("append") << TChange::AppendRow << false << (five + QStringList{"Foxtrot"});
        QTest::newRow("append while sorted") << TChange::AppendWhileSorted << false
                                             << QStringList{"Alpha", "Baker", "Bravo", "Charlie", "Delta", "Echo"};
        QTest::newRow("delete middle") << TChange::DeleteMiddle << false
                                       << QStringList{"Alpha", "Bravo", "Delta", "Echo"};
        QTest::newRow("delete last") << TChange::DeleteLast << false
                                     << QStringList{"Alpha", "Bravo", "Charlie", "Delta"};
        QTest::newRow("cancel new row") << TChange::CancelNewRow << false << five;
        // MoveRecord(2, 5) takes Bravo, record 2 counted from 1, and puts it in front of the old
        // record 5, Echo. Bravo therefore ends as the fourth row.
        QTest::newRow("move down") << TChange::MoveDown << false
                                   << QStringList{"Alpha", "Charlie", "Delta", "Bravo", "Echo"};
        QTest::newRow("move up") << TChange::MoveUp << false
                                 << QStringList{"Alpha", "Delta", "Bravo", "Charlie", "Echo"};
        // The five names already stand in alphabetical order, so the expected list equals the
        // starting one; the descending case below is the one that shows a changed order.
        QTest::newRow("sort by name") << TChange::SortByName << true << five;
        QTest::newRow("sort descending") << TChange::SortDescending << true
                                         << QStringList{"Echo", "Delta", "Charlie", "Bravo", "Alpha"};
        QTest::newRow("filter") << TChange::FilterByKind << true << QStringList{"Alpha", "Charlie", "Echo"};
        // Alpha, the first row of the sorted view, is renamed Zulu and has to travel to the bottom
        // when posted, without a reset.
        QTest::newRow("edited row takes its sorted place")
            << TChange::EditSortedRowMoves << false << QStringList{"Bravo", "Charlie", "Delta", "Echo", "Zulu"};
        QTest::newRow("edited row leaves the filter")
            << TChange::EditLeavesFilter << false << QStringList{"Charlie", "Echo"};
        QTest::newRow("edit in place") << TChange::EditInPlace << false
                                       << QStringList{"Alpha", "Bravo", "Chase", "Delta", "Echo"};
        // Five rows less the deleted Alpha plus X and Y make six. The rows change while controls
        // are disabled, so the model catches up at once and a reset is allowed.
        QTest::newRow("bulk while disabled")
            << TChange::BulkWhileDisabled << true << QStringList{"Bravo", "Charlie", "Delta", "Echo", "X", "Y"};
        // The reopened table is expected to be empty: closing it drops the rows that were added in
        // memory.
        QTest::newRow("close and open") << TChange::CloseAndOpen << true << QStringList{};
        QTest::newRow("unhooked") << TChange::Unhook << true << QStringList{};
    }

    void followsTableChanges() {
        QFETCH(TChange, change);
        QFETCH(bool, resets);
        QFETCH(QStringList, names);
        TItemTables t(FiveItems());
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        // The tester listens to the model's signals and checks rows and indexes around each one,
        // so a wrong begin/end pair fails the test even when the final contents are right.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connected after SetDataSource, so notifications from the first hooking are not counted.
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        TMemTable& items = t.Items;
        switch (change) {
        case TChange::AppendRow:
            t.Add({15, "Foxtrot", 1, false});
            break;
        case TChange::AppendWhileSorted:
            items.SortFields = "Name";
            items.SortDefault();
            // Sorting may reset the model. Clearing the spy here leaves only the append that
            // follows to be judged by the resets flag.
            resetSpy.clear();
            t.Add({15, "Baker", 1, false});
            break;
        case TChange::DeleteMiddle:
            // View indexes count from 0, so 2 is Charlie, whereas the record numbers given to
            // MoveRecord below count from 1.
            items.MoveToViewIndex(2);
            items.Delete();
            break;
        case TChange::DeleteLast:
            items.MoveToViewIndex(4);
            items.Delete();
            break;
        case TChange::CancelNewRow:
            items.Append();
            // The new row is visible before it is posted, making 5 + 1 rows; Cancel must then take
            // exactly that row out again.
            QCOMPARE(model.rowCount(), 6);
            items.Cancel();
            break;
        case TChange::MoveDown:
            QVERIFY(items.MoveRecord(2, 5));
            break;
        case TChange::MoveUp:
            QVERIFY(items.MoveRecord(4, 2));
            break;
        case TChange::SortByName:
            items.SortFields = "Name";
            items.SortDefault();
            break;
        case TChange::SortDescending:
            items.SortFields = "Name";
            items.SortDescending = true;
            items.SortDefault();
            break;
        case TChange::FilterByKind:
            items.SetFilter("Kind=1");
            break;
        case TChange::EditSortedRowMoves:
            items.SortFields = "Name";
            items.SortDefault();
            // Same reason as for the sorted append: the reset of the sort must not be charged to
            // the edit.
            resetSpy.clear();
            items.First();
            items.Edit();
            t.Name->SetAsString("Zulu");
            items.Post();
            break;
        case TChange::EditLeavesFilter:
            items.SetFilter("Kind=1");
            resetSpy.clear();
            items.First();
            items.Edit();
            // Alpha has kind 1, so the value 2 puts it outside the filter Kind=1. The row leaves
            // the view when Post applies the change.
            t.Kind->SetAsInteger(2);
            items.Post();
            break;
        case TChange::EditInPlace:
            items.MoveToViewIndex(2);
            items.Edit();
            t.Name->SetAsString("Chase");
            QCOMPARE(model.index(2, 1).data().toString(), QString("Chase")); // pending values are shown
            items.Post();
            break;
        case TChange::BulkWhileDisabled:
            items.DisableControls();
            items.First();
            items.Delete();
            t.Add({20, "X", 0, false});
            t.Add({21, "Y", 0, false});
            // The table already has 5 - 1 + 2 = 6 rows here while the model still reports the old
            // count; EnableControls brings the two together.
            QCOMPARE(model.rowCount(), 5); // not told yet
            items.EnableControls();
            break;
        case TChange::CloseAndOpen:
            items.Close();
            // Checked between the two calls, since the final comparison could not tell whether the
            // model had emptied on Close or not until Open.
            QCOMPARE(model.rowCount(), 0);
            items.Open();
            break;
        case TChange::Unhook:
            t.Source.SetDataSet(nullptr);
            break;
        }
        if (!resets)
            QCOMPARE(resetSpy.count(), 0); // changes of a few rows never re-read the whole table
        QCOMPARE(t.Source.DataSet() ? t.Names() : QStringList(), names);
        CheckMirrors(model, t);
        // Stops here when the helper failed, because its QCOMPARE could not end this function and
        // the second comparison would only add noise.
        if (QTest::currentTestFailed())
            return;
        // and back: hooking again shows the table as it stands
        t.Source.SetDataSet(&t.Items);
        // In the unhooked case this takes the model from 0 rows back to the five that Items kept.
        CheckMirrors(model, t);
    }

    void showsNothingWhileUnhooked() {
        TItemTables t(FiveItems());
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.Source.SetDataSet(nullptr);
        QCOMPARE(model.rowCount(), 0);
        // Columns come from SetColumns and not from the table, so the count and the titles survive
        // the loss of the data set.
        QCOMPARE(model.columnCount(), 5); // titles stay
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Kind"));
        // the table changes meanwhile; nothing reaches the model
        t.Add({15, "Foxtrot", 1, false});
        QCOMPARE(model.rowCount(), 0);
        t.Source.SetDataSet(&t.Items);
        QCOMPARE(model.rowCount(), 6);
        // The table is unsorted, so the row appended while unhooked is the sixth, at index 5.
        QCOMPARE(model.index(5, 1).data().toString(), QString("Foxtrot"));
    }

    void cellRoles() {
        // Kind 1 exists in the vocabulary as TV; kind 7 does not, as the fixture defines only 0, 1
        // and 2. The Cyrillic name exercises the code page conversion.
        TItemTables t({{10, "Первый", 1, true}, {11, "Second", 7, false}});
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        // Windows-1251 in the table, UTF-8 on screen
        QCOMPARE(model.index(0, 1).data().toString(), QString::fromUtf8("Первый"));
        QCOMPARE(model.index(0, 2).data().toString(), QString("TV"));
        QCOMPARE(model.index(1, 2).data().toString(), QString()); // a code the vocabulary lacks
        QCOMPARE(model.index(0, 4).data().toString(), QString::fromUtf8("Первый#10"));
        // booleans are check boxes, not text
        QCOMPARE(model.index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(1, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!model.index(0, 3).data(Qt::DisplayRole).isValid());
        QVERIFY(!model.index(0, 1).data(Qt::CheckStateRole).isValid());
        // numbers to the right
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        // what may be edited
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
        // The lookup column is editable although its text is not stored in the item: a chosen name
        // is written back as a code into Kind.
        QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEditable));
        QVERIFY(!(model.flags(model.index(0, 4)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
        // the row indicator marks the current row
        t.Items.MoveToViewIndex(1);
        // MoveToViewIndex(1) alone must move the marker: row 0 loses its header text and row 1
        // gains one.
        QVERIFY(model.headerData(0, Qt::Vertical).toString().isEmpty());
        QVERIFY(!model.headerData(1, Qt::Vertical).toString().isEmpty());
    }

    void writesCells_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        // The field that receives the value, which need not be the column's own: writing the
        // lookup column KindName is checked through Kind.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text, converted to Windows-1251")
            << 1 << int(Qt::EditRole) << QVariant(QString::fromUtf8("Ёлка")) << "Name" << QString::fromUtf8("Ёлка");
        // Seventeen letters go in and the Name field holds 14, so the text ends at N.
        QTest::newRow("text cut to the field size")
            << 1 << int(Qt::EditRole) << QVariant(QString("ABCDEFGHIJKLMNOPQ")) << "Name"
            << "ABCDEFGHIJKLMN";
        QTest::newRow("integer") << 0 << int(Qt::EditRole) << QVariant(QString("-42")) << "Code"
                                 << "-42";
        // The vocabulary maps Data to code 2, while the edited row, Charlie, starts with kind 1,
        // so the stored value really has to change.
        QTest::newRow("lookup name stores its code") << 2 << int(Qt::EditRole) << QVariant(QString("Data")) << "Kind"
                                                     << "2";
        QTest::newRow("boolean") << 3 << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked)) << "Flag"
                                 << "True";
    }

    void writesCells() {
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        TItemTables t(FiveItems());
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // a cell of another row: that row becomes current first
        QVERIFY(model.setData(model.index(2, column), value, role));
        // The fixture leaves row 0 current, so reaching 2 shows that setData moved the table
        // itself.
        QCOMPARE(t.Items.CurrentViewIndex(), 2);
        // setData leaves the row in edit state; nothing is posted until the explicit Post below,
        // after which the stored record can be read.
        QCOMPARE(t.Items.State(), dsEdit);
        QVERIFY(!changed.isEmpty());
        t.Items.Post();
        const TField* target = t.Items.FieldByName(field.toStdString());
        QCOMPARE(QString::fromStdString(Cp1251ToUtf8(t.Items.FetchRow(2).DisplayText(target->Index()))), stored);
    }

    void refusedWritesChangeNothing_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("unknown vocabulary name") << 2 << QVariant(QString("Satellite"));
        QTest::newRow("not a number") << 0 << QVariant(QString("12a"));
        // Charlie is what row 2 already holds, so writing it again must not open an edit.
        QTest::newRow("same text") << 1 << QVariant(QString("Charlie"));
        QTest::newRow("calculated field") << 4 << QVariant(QString("x"));
    }

    void refusedWritesChangeNothing() {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        TItemTables t(FiveItems());
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        t.Items.MoveToViewIndex(2);
        // The result is ignored on purpose of the comparison below: refusal is judged by the
        // table's state and values alone.
        model.setData(model.index(2, column), value, Qt::EditRole);
        QCOMPARE(t.Items.State(), dsBrowse); // no edit started, nothing marked modified
        QCOMPARE(t.Names(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
        QCOMPARE(t.Items.FetchRow(2).Integer(t.Code->Index()), 12);
    }

    void tableErrorsGoToTheSink() {
        TItemTables t(FiveItems());
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        // a code already taken: moving off the row posts it and the table refuses
        t.Items.MoveToViewIndex(1);
        // Code 10 belongs to Alpha, but the write still succeeds because the primary index is
        // consulted at Post, not when the field is set.
        QVERIFY(model.setData(model.index(1, 0), QString("10")));
        QStringList errors;
        // The sink receives an exception_ptr, so the error has to be rethrown to read its text.
        // Anything other than EDatabaseError would leave this lambda uncaught.
        model.OnError = [&errors](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const EDatabaseError& e) {
                errors << e.what();
            }
        };
        // Writing to row 3 first has to leave row 1, which posts the duplicate code 10. The
        // refusal cancels the move, and setData returns false.
        QVERIFY(!model.setData(model.index(3, 1), QString("Other")));
        QCOMPARE(errors, QStringList{DuplicateIndexText});
        QCOMPARE(t.Items.State(), dsEdit); // the refused row stays being edited
        QCOMPARE(t.Items.CurrentViewIndex(), 1);
        // without a sink the error goes to the caller
        model.OnError = nullptr;
        // Row 1 still holds the pending duplicate, so the same write meets the same refusal a
        // second time, now thrown out of setData.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, model.setData(model.index(3, 1), QString("Other")));
    }

    void cellFontComesFromTheHook() {
        TItemTables t(FiveItems());
        TTableModel model;
        model.SetColumns(Columns);
        model.SetDataSource(&t.Source);
        QVERIFY(!model.index(0, 0).data(Qt::FontRole).isValid()); // no hook: the view's font
        QList<int> asked;
        model.OnCellFont = [&](int viewRow, int, QFont& font) {
            asked << viewRow;
            // RowValues returns a pointer that is tested before use; with a null one the font
            // simply stays not bold.
            const TRecordValues* values = model.RowValues(viewRow);
            font.setBold(values && values->Boolean(t.Flag->Index()));
            return true;
        };
        QVERIFY(!model.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(model.index(1, 1).data(Qt::FontRole).value<QFont>().bold());
        // One hook call per font query, each given the view row. The query made before the hook
        // was set is not in the list. Alpha has no flag and Bravo has, hence plain and bold.
        QCOMPARE(asked, (QList<int>{0, 1}));
    }
};

QDS_WIDGET_TEST_MAIN(TTableModelTest)
#include "TTableModelTest.moc"
