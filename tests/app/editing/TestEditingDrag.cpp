// Dragging rows with the mouse: press on a row, move with the button held, release on another
// row. The natural order of the table (what the receiver image is written in) is what counts.

#include "Dmform.h"
#include "MemoryStream.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "Unit1.h"

#include <QFile>
#include <QTest>

#include <memory>

// Drags rows in the grids with simulated mouse gestures and checks where they land in the table's
// natural order, which rows hidden by a filter also belong to. A row dragged down lands right
// after the row it is dropped on, a row dragged up right before it, and hidden rows keep their
// order among themselves. The table-driven slot covers filters, sorting and gestures that must
// move nothing; the other two check that codes survive a move and that the new order survives
// writing and reading the image. Each data row starts from freshly filled lists.
class TestEditingDrag : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;

    // Takes "sat", "tp" or, for anything else, the channel table; the data rows write "ch", since
    // both channel grids share that table and the grid's name would not tell them apart.
    TMemTable& Table(const QString& name) const {
        TDM_QD_20& dm = f->Dm();
        return name == QLatin1String("sat")  ? dm.SatelliteTable
               : name == QLatin1String("tp") ? dm.TransponderTable
                                             : dm.ChannelTable;
    }

private slots:
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
    }
    void cleanup() { f.reset(); }

    void drag_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("natural"); // the table's natural order afterwards
        QTest::addColumn<QString>("current");

        // Every channel in the TV grid: no row hidden.
        const QStringList allShown{"unfiltered"};
        // The grid shows all seven channels, so rows 1 and 4 are B and D. B lands after D, and r1,
        // C and D move up one place.
        QTest::newRow("down, no row hidden: rows between move up one place")
            << (allShown + QStringList{"drag:tv:1:4"}) << "ch" << QStringList{"A", "r1", "C", "D", "B", "r2", "E"}
            << "B";
        QTest::newRow("down and back up restores the order")
            << (allShown + QStringList{"drag:tv:1:4", "drag:tv:4:1"}) << "ch"
            << QStringList{"A", "B", "r1", "C", "D", "r2", "E"} << "B";
        // The TV grid shows A, B, C, D, E, so row 3 is D. It goes before A, and the hidden r1 and
        // r2 keep their places between the others.
        QTest::newRow("up: lands before the dropped-on row")
            << QStringList{"drag:tv:3:0"} << "ch" << QStringList{"D", "A", "B", "r1", "C", "r2", "E"} << "D";
        // Row 2 is C, with r1 hidden before it. A must land after C in the table; counting two
        // places in the natural order would put it after r1.
        QTest::newRow("down past a hidden row: lands after the dropped-on row")
            << QStringList{"drag:tv:0:2"} << "ch" << QStringList{"B", "r1", "C", "A", "D", "r2", "E"} << "A";
        QTest::newRow("onto the table's last row: to the end")
            << QStringList{"drag:tv:1:4"} << "ch" << QStringList{"A", "r1", "C", "D", "r2", "E", "B"} << "B";
        QTest::newRow("next to last onto the last row")
            << QStringList{"drag:tv:3:4"} << "ch" << QStringList{"A", "B", "r1", "C", "r2", "E", "D"} << "D";
        // The radio grid shows r1 and r2. Moving r2 before r1 also takes it past C and D, which
        // this grid hides.
        QTest::newRow("radio grid, up over hidden rows") << QStringList{"tab:1", "drag:radio:1:0"} << "ch"
                                                         << QStringList{"A", "B", "r2", "r1", "C", "D", "E"} << "r2";
        QTest::newRow("radio grid, down onto a row that is not the last")
            << QStringList{"tab:1", "drag:radio:0:1"} << "ch" << QStringList{"A", "B", "C", "D", "r2", "r1", "E"}
            << "r1";
        QTest::newRow("same row: nothing moves")
            << QStringList{"drag:tv:2:2"} << "ch" << QStringList{"A", "B", "r1", "C", "D", "r2", "E"} << "C";
        QTest::newRow("released over the titles: nothing moves")
            << QStringList{"drag:tv:2:title"} << "ch" << QStringList{"A", "B", "r1", "C", "D", "r2", "E"} << "C";
        // B is clicked and two presses of the down key lead to D. The title clicks change the sort
        // and then end it, and the current row must stay on D throughout.
        QTest::newRow("click, arrow keys, three title clicks: nothing moves")
            << QStringList{"click:tv:1", "key:tv:down", "key:tv:down", "title:tv:1", "title:tv:1", "title:tv:1"} << "ch"
            << QStringList{"A", "B", "r1", "C", "D", "r2", "E"} << "D";
        // The third click ends the sort, so its release would find the natural order movable.
        QTest::newRow("a press the grid never saw released, then the sort cleared: nothing moves")
            << QStringList{"title:tv:1",  "title:tv:1",  "rightPressOnly:tv:1",
                           "key:tv:down", "key:tv:down", "title:tv:1"}
            << "ch" << QStringList{"A", "B", "r1", "C", "D", "r2", "E"} << "B";
        // the row marker goes back to the dragged row, not left on the drop row
        QTest::newRow("sorted: nothing moves") << QStringList{"title:tv:1", "title:tv:1", "drag:tv:0:2"} << "ch"
                                               << QStringList{"A", "B", "r1", "C", "D", "r2", "E"} << "E";
        // Two title clicks leave the names in descending order with E in row 0, which is why the
        // sorted case above ends on E. After the third click rows 1 and 4 are B and E again, and
        // the drag counts.
        QTest::newRow("sort cleared by a third click: dragging works again")
            << QStringList{"title:tv:1", "title:tv:1", "title:tv:1", "drag:tv:1:4"} << "ch"
            << QStringList{"A", "r1", "C", "D", "r2", "E", "B"} << "B";
        QTest::newRow("satellites down") << QStringList{"drag:sat:0:2"} << "sat"
                                         << QStringList{"Hotbird", "Sirius", "Astra", "Thor", "Amos"} << "Astra";
        QTest::newRow("satellites onto the last row")
            << QStringList{"drag:sat:1:4"} << "sat" << QStringList{"Astra", "Sirius", "Thor", "Amos", "Hotbird"}
            << "Hotbird";
        QTest::newRow("satellites up") << QStringList{"drag:sat:4:0"} << "sat"
                                       << QStringList{"Amos", "Astra", "Hotbird", "Sirius", "Thor"} << "Amos";
        // Switch on, Astra's transponders 11000, 11200, 11400 shown; Hotbird's stay in their places.
        QTest::newRow("transponders of one satellite, down")
            << QStringList{"filter", "drag:tp:0:1"} << "tp" << QStringList{"11100", "11200", "11000", "11300", "11400"}
            << "11000";
        // Row 2 of the filtered grid is 11400, which is also the last row of the table, so 11000
        // goes past Hotbird's 11300 to the very end.
        QTest::newRow("transponders of one satellite, onto the last row")
            << QStringList{"filter", "drag:tp:0:2"} << "tp" << QStringList{"11100", "11200", "11300", "11400", "11000"}
            << "11000";
        QTest::newRow("transponders of one satellite, up")
            << QStringList{"filter", "drag:tp:2:0"} << "tp" << QStringList{"11400", "11000", "11100", "11200", "11300"}
            << "11400";
    }
    // The current row is checked before NaturalNames, which moves it to the first row. Both drag
    // record numbers must be 0 again, since a number left over could make a later release move a
    // row.
    void drag() {
        QFETCH(QStringList, steps);
        QFETCH(QString, table);
        QFETCH(QStringList, natural);
        QFETCH(QString, current);
        f->RunAll(steps);
        TfrmMain& w = f->Window();
        TMemTable& t = Table(table);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(w.ListDragRecNo, 0);
        QCOMPARE(w.ChannelDragRecNo, 0);
        QCOMPARE(TEditingFixture::CurrentName(t), current);
        // the grid shows the current row as its current row
        TDBGridEh* grid = table == QLatin1String("sat")         ? w.SatDBGrid
                          : table == QLatin1String("tp")        ? w.TpDBGrid
                          : w.PageControl1->currentIndex() == 0 ? w.SVC_TVGridEh
                                                                : w.SVC_Rd_Grid;
        QCOMPARE(grid->currentIndex().row(), t.CurrentViewIndex());
        // Besides matching the index, the name shown in that row must be right. value() gives an
        // empty string for a row out of range, such as -1, so a grid without a current row fails
        // the comparison instead of crashing.
        QCOMPARE(TEditingFixture::Shown(*grid).value(grid->currentIndex().row()), current);
        QCOMPARE(TEditingFixture::NaturalNames(t), natural);
    }

    // Dropped rows keep their Code: references to them stay valid after a move.
    void movingKeepsCodesAndReferences() {
        f->Run(QStringLiteral("drag:tp:0:4"));
        TDM_QD_20& dm = f->Dm();
        QCOMPARE(TEditingFixture::CurrentName(dm.TransponderTable), QStringLiteral("11000"));
        // Read while the moved row is still current. Its code stays 0 although it is now the fifth
        // row.
        QCOMPARE(dm.TransponderTable.FieldByName("Code")->AsInteger(), 0);
        QCOMPARE(TEditingFixture::NaturalNames(dm.TransponderTable),
                 QStringList({"11100", "11200", "11300", "11400", "11000"}));
        QCOMPARE(TEditingFixture::Shown(*f->Window().SVC_TVGridEh), QStringList({"A", "B", "C", "D", "E"}));
        // Channel A refers to its transponder by code 0. If codes followed positions, the text
        // would now start with 11100, the transponder that moved up to first place.
        QCOMPARE(TEditingFixture::ColumnTexts(*f->Window().SVC_TVGridEh, 7).value(0), QStringLiteral("11000,H,27500"));
    }

    // The natural order is the order of the image: a dragged channel stays where it was dropped
    // after the document is written and read back.
    void theNewOrderIsWrittenToTheImage() {
        QFile sample(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray bytes = sample.readAll();
        TDM_QD_20& dm = f->Dm();
        TMemoryStream image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        QVERIFY(dm.LoadImage(image));
        dm.AttachViews();
        f->SimulateDocumentOpened();
        TDBGridEh& tv = *f->Window().SVC_TVGridEh;
        const QStringList before = TEditingFixture::Shown(tv);
        QVERIFY(before.size() >= 3);
        // The drag works with mouse positions and does not scroll, so the last row has to lie
        // inside the visible part of the grid.
        QVERIFY(tv.viewport()->rect().contains(TEditingFixture::RowPoint(tv, before.size() - 1)));
        f->Run(QStringLiteral("drag:tv:0:%1").arg(before.size() - 1));
        // Dropping the first row on the last one shifts the others up by one place: X, Y, Z
        // becomes Y, Z, X.
        QStringList expected = before.mid(1);
        expected << before.first();
        QCOMPARE(TEditingFixture::Shown(tv), expected);

        TMemoryStream written;
        dm.ClearFilters();
        dm.DetachViews();
        // The result is kept and checked only after the views are attached again, because a
        // failing QVERIFY returns at once and would leave them detached.
        const bool wrote = dm.WriteImage(written);
        dm.AttachViews();
        QVERIFY(wrote);
        QVERIFY(dm.LoadImage(written));
        dm.AttachViews();
        f->SimulateDocumentOpened();
        // Reading the image back replaces the table's rows, so this order can only come from the
        // written bytes.
        QCOMPARE(TEditingFixture::Shown(tv), expected);
    }
};

QDS_WINDOW_TEST_MAIN(TestEditingDrag)
#include "TestEditingDrag.moc"
