// Sorting by clicks on column titles: the marker cycle, several marked columns, lookup columns
// by their stored code, the two channel grids sharing one sort, the current row kept.

#include "Dmform.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "Unit1.h"

#include <QTest>

#include <memory>

namespace {

// The marked columns of a grid in the order they were marked, as "column:U" or "column:D".
QString Markers(const TDBGridEh& grid) {
    QStringList marks;
    for (int column : grid.MarkedColumnsInOrder()) {
        marks << QStringLiteral("%1:%2").arg(column).arg(grid.Marker(column) == TSortMarker::Down ? 'D' : 'U');
    }
    return marks.join(QLatin1Char(' '));
}

int ColumnOf(const TDBGridEh& grid, const char* field) {
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        if (grid.Column(column).FieldName == field) {
            return column;
        }
    }
    return -1;
}

} // namespace

class TestEditingSort : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;

    // Gives the channels service ids and the satellites and transponders codes whose names sort
    // differently from the codes: Astra 2/4 and 10/16, Hotbird Off and 2/16, Sirius 4/4 and Off,
    // Thor 1/4 and 9/16, Amos 3/4 and 1/16; transponders V, H, V, H, V.
    void SetCodes() {
        TDM_QD_20& dm = f->Dm();
        // every row in natural order, whatever the tab shows
        auto set = [](TMemTable& table, const char* field, std::initializer_list<int> values) {
            const std::string filter = table.Filter();
            table.SetFilter("");
            table.First();
            for (int value : values) {
                table.Edit();
                table.FieldByName(field)->SetAsInteger(value);
                table.Post();
                table.Next();
            }
            table.SetFilter(filter);
        };
        set(dm.ChannelTable, "s_Id", {30, 10, 50, 10, 20, 40, 30}); // A B r1 C D r2 E, TV view shows A B C D E
        set(dm.SatelliteTable, "diseqc10_pos", {2, 0, 4, 1, 3});
        set(dm.SatelliteTable, "DiSEqC11_Pos", {10, 2, 0, 9, 1});
        set(dm.TransponderTable, "H_V", {1, 0, 1, 0, 1});
    }

private slots:
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
        SetCodes();
    }
    void cleanup() { f.reset(); }

    void titleClicks_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("titles"); // field names of the clicked columns, in order
        QTest::addColumn<QString>("sortFields");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("markers"); // by field name, in the order they were marked
        QTest::addColumn<QString>("column");  // the column whose texts are checked
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("Name once: ascending")
            << "tv" << QStringList{"prog_name"} << "prog_name" << false << "prog_name:U"
            << "prog_name" << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("Name twice: descending")
            << "tv" << QStringList{"prog_name", "prog_name"} << "prog_name" << true << "prog_name:D"
            << "prog_name" << QStringList{"E", "D", "C", "B", "A"};
        QTest::newRow("Name three times: natural order, descending left on")
            << "tv" << QStringList{"prog_name", "prog_name", "prog_name"} << "" << true << ""
            << "prog_name" << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("SID once") << "tv" << QStringList{"s_Id"} << "s_Id" << false << "s_Id:U"
                                  << "prog_name" << QStringList{"B", "C", "D", "A", "E"};
        QTest::newRow("Name, then SID: both ascending")
            << "tv" << QStringList{"prog_name", "s_Id"} << "prog_name;s_Id" << false << "prog_name:U s_Id:U"
            << "prog_name" << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("Name, SID, SID: both descending")
            << "tv" << QStringList{"prog_name", "s_Id", "s_Id"} << "prog_name;s_Id" << true << "prog_name:D s_Id:D"
            << "prog_name" << QStringList{"E", "D", "C", "B", "A"};
        QTest::newRow("Name, SID, SID, Name: SID alone, still descending")
            << "tv" << QStringList{"prog_name", "s_Id", "s_Id", "prog_name"} << "s_Id" << true << "s_Id:D"
            << "s_Id" << QStringList{"30", "30", "20", "10", "10"};
        QTest::newRow("SID twice, then Name: both ascending again, SID first")
            << "tv" << QStringList{"s_Id", "s_Id", "prog_name"} << "s_Id;prog_name" << false << "s_Id:U prog_name:U"
            << "prog_name" << QStringList{"B", "C", "D", "A", "E"};
        QTest::newRow("radio grid") << "radio" << QStringList{"s_Id", "s_Id"} << "s_Id" << true << "s_Id:D"
                                    << "prog_name" << QStringList{"r1", "r2"};
        QTest::newRow("DiSEqC 1.0 by port code")
            << "sat" << QStringList{"diseqc10_Name"} << "diseqc10_pos" << false << "diseqc10_Name:U"
            << "diseqc10_Name" << QStringList{"Off", "1/4", "2/4", "3/4", "4/4"};
        QTest::newRow("DiSEqC 1.1 by port code, descending")
            << "sat" << QStringList{"diseqc11_Name", "diseqc11_Name"} << "DiSEqC11_Pos" << true << "diseqc11_Name:D"
            << "diseqc11_Name" << QStringList{"10/16", "9/16", "2/16", "1/16", "Off"};
        QTest::newRow("satellite name") << "sat" << QStringList{"sat_name"} << "sat_name" << false << "sat_name:U"
                                        << "sat_name" << QStringList{"Amos", "Astra", "Hotbird", "Sirius", "Thor"};
        QTest::newRow("Polar by polarisation code")
            << "tp" << QStringList{"PolarName", "Freq"} << "H_V;Freq" << false << "PolarName:U Freq:U"
            << "Freq" << QStringList{"11100", "11300", "11000", "11200", "11400"};
        QTest::newRow("calculated satellite name, descending")
            << "tp" << QStringList{"SatName", "SatName"} << "SatName" << true << "SatName:D"
            << "SatName" << QStringList{"Hotbird", "Hotbird", "Astra", "Astra", "Astra"};
    }
    void titleClicks() {
        QFETCH(QString, grid);
        QFETCH(QStringList, titles);
        QFETCH(QString, sortFields);
        QFETCH(bool, descending);
        QFETCH(QString, markers);
        QFETCH(QString, column);
        QFETCH(QStringList, shown);
        if (grid == QLatin1String("radio")) {
            f->Run(QStringLiteral("tab:1"));
        }
        TDBGridEh& g = f->Grid(grid);
        TMemTable& table = *g.Table();
        const QStringList natural = TEditingFixture::NaturalNames(table);
        // a row other than the first is current, and stays current through every sort
        f->Run(QStringLiteral("click:%1:1").arg(grid));
        const int currentCode = table.FieldByName("Code")->AsInteger();

        for (const QString& title : titles) {
            const int clicked = ColumnOf(g, title.toLatin1().constData());
            QVERIFY(clicked >= 0);
            f->Run(QStringLiteral("title:%1:%2").arg(grid).arg(clicked));
            QCOMPARE(table.FieldByName("Code")->AsInteger(), currentCode);
        }
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(QString::fromStdString(table.SortFields), sortFields);
        QCOMPARE(table.SortDescending, descending);
        QString expectedMarkers = markers;
        for (int c = 0; c < g.ColumnCount(); ++c) {
            expectedMarkers.replace(QString::fromStdString(g.Column(c).FieldName) + QLatin1Char(':'),
                                    QStringLiteral("%1:").arg(c));
        }
        QCOMPARE(Markers(g), expectedMarkers);
        QCOMPARE(TEditingFixture::ColumnTexts(g, ColumnOf(g, column.toLatin1().constData())), shown);
        QCOMPARE(g.currentIndex().row(), table.CurrentViewIndex());
        // sorting never moves a row in the natural order
        QCOMPARE(TEditingFixture::NaturalNames(table), natural);
    }

    // One channel table behind both grids: the sort of one shows in the other, whose titles keep
    // their own markers; its next title click sorts by its own marked columns.
    void theChannelGridsShareTheSortButNotTheMarkers() {
        TfrmMain& w = f->Window();
        TMemTable& channels = f->Dm().ChannelTable;
        f->RunAll({"title:tv:1", "title:tv:1"}); // TV: Name descending
        QCOMPARE(Markers(*w.SVC_TVGridEh), QStringLiteral("1:D"));
        f->Run(QStringLiteral("tab:1"));
        QCOMPARE(TEditingFixture::Shown(*w.SVC_Rd_Grid), QStringList({"r2", "r1"}));
        QCOMPARE(Markers(*w.SVC_Rd_Grid), QString());
        f->Run(QStringLiteral("title:radio:2")); // radio: SID ascending
        QCOMPARE(QString::fromStdString(channels.SortFields), QStringLiteral("s_Id"));
        QVERIFY(!channels.SortDescending);
        QCOMPARE(Markers(*w.SVC_Rd_Grid), QStringLiteral("2:U"));
        QCOMPARE(Markers(*w.SVC_TVGridEh), QStringLiteral("1:D"));
        f->Run(QStringLiteral("tab:0"));
        QCOMPARE(TEditingFixture::Shown(*w.SVC_TVGridEh), QStringList({"B", "C", "D", "A", "E"}));
    }

    // A row added or changed while sorted takes its sorted place; the natural order gets it last.
    void addingWhileSorted() {
        TfrmMain& w = f->Window();
        f->RunAll({"title:sat:1", "item:TBXItem16"});
        QCOMPARE(TEditingFixture::Shown(*w.SatDBGrid),
                 QStringList({"Amos", "Astra", "Hotbird", "New_Sat_5", "Sirius", "Thor"}));
        QCOMPARE(TEditingFixture::NaturalNames(f->Dm().SatelliteTable).last(), QStringLiteral("New_Sat_5"));
    }
};

QDS_WINDOW_TEST_MAIN(TestEditingSort)
#include "TestEditingSort.moc"
