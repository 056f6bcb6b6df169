// The window's state across restarts: placement, panels, the chosen port and the grids' columns
// are written to VA_Rera.ini at close and come back at the next start; a missing, damaged or
// implausible file gives the layout of a first start.

#include "EventQueue.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TDockablePanel.h"
#include "TEditorRun.h"
#include "TMultiDock.h"
#include "TPortChooser.h"
#include "Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// Section names in the settings file, in the same order as the windows' grids from Grids(): the
// tests pair the two lists by index, so a change to one needs the same change to the other.
QStringList GridSections() {
    return {QStringLiteral("Sat"), QStringLiteral("Tp"), QStringLiteral("SVC_Ch"), QStringLiteral("SVC_R")};
}

// Index for index with GridSections(): SVC_TVGridEh belongs to SVC_Ch and SVC_Rd_Grid to SVC_R.
// The pointers are those of the given window, so after a restart ask again with the new one.
QList<TDBGridEh*> Grids(const TfrmMain& w) {
    return {w.SatDBGrid, w.TpDBGrid, w.SVC_TVGridEh, w.SVC_Rd_Grid};
}

// Field names of a grid's columns from left to right as shown.
QStringList ShownOrder(const TDBGridEh& grid) {
    QStringList fields;
    const QHeaderView* header = grid.horizontalHeader();
    // A moved column keeps its logical index, which Column() takes, and only its visual index
    // changes. When section 3 has been moved to position 1, visual 1 gives logical 3, so that
    // column's field is listed second.
    for (int visual = 0; visual < header->count(); ++visual) {
        fields << QString::fromStdString(grid.Column(header->logicalIndex(visual)).FieldName);
    }
    return fields;
}

// Widths go by logical column, not by shown position, so two lists can be compared entry by entry
// even when the columns were moved.
QList<int> Widths(const TDBGridEh& grid) {
    QList<int> widths;
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        widths << grid.horizontalHeader()->sectionSize(column);
    }
    return widths;
}

// The panel's upper edge in the window's coordinates, so panels with different parents can be
// compared. The window must be an ancestor of the panel, as mapTo requires.
int Top(const TfrmMain& w, const QWidget* panel) {
    return panel->mapTo(&w, QPoint(0, 0)).y();
}

} // namespace

// Most tests arrange one window, close it so the file is written, stop that run and start another
// from the same folder. What is to be compared is copied into plain values before Stop, and later
// checks use only the newly started window.
class TestWindowState : public QObject {
    Q_OBJECT
public:
    explicit TestWindowState(const TTemporaryHome&) {}

private:
    // QtTest calls init and cleanup around each test function and around each data row, so no row
    // sees a settings file left by the one before it.
    std::unique_ptr<TEditorRun> run;

    // Both panels docked at the left edge, satellites above transponders, nothing floating, the
    // placement, port and columns the window is built with.
    static void VerifyFirstStartLayout(const TfrmMain& w, const QStringList& builtOrder) {
        // A failed QCOMPARE or QVERIFY returns from this helper only: the test is marked as
        // failed, but its caller goes on with the next line.
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel4), QStringLiteral("TBXMultiDock3"));
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel2), QStringLiteral("TBXMultiDock3"));
        QVERIFY(!w.TBXDockablePanel4->isFloating() && !w.TBXDockablePanel2->isFloating());
        // isVisible() is true only when the window is shown as well, so this helper has to be
        // called after run->Show().
        QVERIFY(w.TBXDockablePanel4->isVisible() && w.TBXDockablePanel2->isVisible());
        // Both panels are in the same dock, so its name says nothing about their order; their
        // positions do.
        QVERIFY(Top(w, w.TBXDockablePanel4) < Top(w, w.TBXDockablePanel2));
        QCOMPARE(w.TBXDockablePanel4->DockedWidth, 437);
        QCOMPARE(w.TBXDockablePanel2->DockedWidth, 437);
        QCOMPARE(w.geometry(), QRect(220, 108, 934, 575));
        QVERIFY(!w.isMaximized());
        QCOMPARE(w.TBXComboBoxItem1->currentText(), TPortChooser::DefaultPort());
        QCOMPARE(ShownOrder(*w.TpDBGrid), builtOrder);
    }

private slots:
    void init() { run = std::make_unique<TEditorRun>(); }
    void cleanup() { run.reset(); }

    void firstStartWithoutSettingsFile() {
        // Checked here and again after Show(), so that finding the file after Close() proves the
        // close wrote it.
        QVERIFY(!QFileInfo::exists(run->SettingsFile()));
        TfrmMain& w = run->Start();
        QCOMPARE(w.AppDir, run->AppDir());
        QCOMPARE(w.FormStorage1->FileName(), run->SettingsFile());
        const QStringList builtOrder = ShownOrder(*w.TpDBGrid);
        run->Show();
        VerifyFirstStartLayout(w, builtOrder);
        QVERIFY(!QFileInfo::exists(run->SettingsFile())); // nothing is written before the close

        run->Close();
        QVERIFY(QFileInfo::exists(run->SettingsFile()));
        QSettings ini(run->SettingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.status(), QSettings::NoError);
        // Columns are stored as a QSettings array, a size and then entries numbered from 1, so
        // grid column 0 is Column/1. In the file itself the key Tp/Column/size is the line
        // Column\size under [Tp].
        for (int i = 0; i < GridSections().size(); ++i) {
            const QString section = GridSections()[i];
            QCOMPARE(ini.value(section + QStringLiteral("/Column/size")).toInt(), Grids(w)[i]->ColumnCount());
            QCOMPARE(ini.value(section + QStringLiteral("/Column/1/FieldName")).toString(), QStringLiteral("N"));
            QVERIFY(ini.value(section + QStringLiteral("/Column/1/Width")).toInt() > 0);
        }
        // The radio tab was never shown: its grid keeps the widths it was built with.
        for (int column = 0; column < w.SVC_Rd_Grid->ColumnCount(); ++column) {
            QCOMPARE(ini.value(QStringLiteral("SVC_R/Column/%1/Width").arg(column + 1)).toInt(),
                     w.SVC_Rd_Grid->Column(column).Width);
        }
        QCOMPARE(ini.value(QStringLiteral("Properties/TBXDockablePanel4.CurrentDock")).toString(),
                 QStringLiteral("TBXMultiDock3"));
        QCOMPARE(ini.value(QStringLiteral("Properties/TBXDockablePanel2.CurrentDock")).toString(),
                 QStringLiteral("TBXMultiDock3"));
        QCOMPARE(ini.value(QStringLiteral("Properties/TBXComboBoxItem1.Text")).toString(), TPortChooser::DefaultPort());
        // Compared as text, so the exact spelling "false" is checked and not merely something that
        // converts to false.
        QCOMPARE(ini.value(QStringLiteral("Values/Doc1")).toString(), QStringLiteral("false"));
        QCOMPARE(ini.value(QStringLiteral("Values/Doc3")).toString(), QStringLiteral("false"));

        // The file of a first start gives the first start's layout again.
        run->Stop();
        TfrmMain& again = run->Start();
        run->Show();
        VerifyFirstStartLayout(again, builtOrder);
    }

    void restartBringsBackWhatTheUserArranged() {
        TfrmMain& w = run->Start();
        run->Show();
        w.setGeometry(QRect(60, 40, 880, 540));
        // Read back rather than taken from the requested rectangle, so the comparison after the
        // restart also holds if the size or position was adjusted.
        const QRect placement = w.geometry();
        // One panel floats and the other goes to another edge, so a single restart covers both
        // ways of keeping a panel's place.
        w.FloatPanel(w.TBXDockablePanel4, QPoint(300, 210));
        QVERIFY(w.DockPanel(w.TBXDockablePanel2, QStringLiteral("TBXMultiDock6"), 0));
        QVERIFY(DrainEvents()); // laid out in its new dock before its size is taken

        // Columns moved and resized by the user, a sort marker on two of the grids.
        QHeaderView* tpTitles = w.TpDBGrid->horizontalHeader();
        // moveSection takes visual positions, while resizeSection and sectionSize below take
        // logical ones. The order becomes 0, 3, 1, 2, yet sections 1 and 2 are still the same
        // columns when they are resized.
        tpTitles->moveSection(tpTitles->visualIndex(3), 1); // SatName second
        const int freqWidth = tpTitles->sectionSize(1);
        // Section 1 gains the 30 pixels that section 2 loses, so the total width stays the same.
        tpTitles->resizeSection(1, freqWidth + 30);
        tpTitles->resizeSection(2, tpTitles->sectionSize(2) - 30);
        QHeaderView* tvTitles = w.SVC_TVGridEh->horizontalHeader();
        tvTitles->moveSection(tvTitles->visualIndex(0), 7); // N last
        // Set only to show that they do not come back: after the restart every column of all four
        // grids must have no marker.
        w.TpDBGrid->SetMarker(1, TSortMarker::Up);
        w.SVC_TVGridEh->SetMarker(2, TSortMarker::Down);
        w.TBXComboBoxItem1->setEditText(QStringLiteral("COM3")); // the user types COM3

        const QStringList tpOrder = ShownOrder(*w.TpDBGrid);
        const QStringList tvOrder = ShownOrder(*w.SVC_TVGridEh);
        const QList<int> tpWidths = Widths(*w.TpDBGrid);
        const QSize tpPanelSize = w.TBXDockablePanel2->size();
        // Makes sure the moves really happened; otherwise an unchanged layout would match itself
        // after the restart and prove nothing.
        QCOMPARE(tpOrder.mid(0, 2), (QStringList{QStringLiteral("N"), QStringLiteral("SatName")}));
        QCOMPARE(tvOrder.last(), QStringLiteral("N"));
        run->Close();
        run->Stop();

        TfrmMain& again = run->Start();
        QCOMPARE(again.geometry(), placement); // placement comes back at creation
        QCOMPARE(again.TBXComboBoxItem1->currentText(), QStringLiteral("COM3"));
        run->Show();
        QVERIFY(again.TBXDockablePanel4->isFloating());
        QCOMPARE(again.TBXDockablePanel4->pos(), QPoint(300, 210));
        QCOMPARE(again.CurrentDockName(again.TBXDockablePanel2), QStringLiteral("TBXMultiDock6"));
        QVERIFY(again.TBXDockablePanel2->isVisible());
        QCOMPARE(again.TBXDockablePanel2->size(), tpPanelSize);
        QCOMPARE(ShownOrder(*again.TpDBGrid), tpOrder);
        QCOMPARE(ShownOrder(*again.SVC_TVGridEh), tvOrder);
        const QList<int> restoredWidths = Widths(*again.TpDBGrid);
        // A difference of up to 2 pixels is accepted: a column 100 wide may come back as 102, but
        // not as 103.
        for (int column = 0; column < tpWidths.size(); ++column) {
            QVERIFY2(qAbs(restoredWidths[column] - tpWidths[column]) <= 2,
                     qPrintable(QStringLiteral("column %1: %2 before, %3 after")
                                    .arg(column)
                                    .arg(tpWidths[column])
                                    .arg(restoredWidths[column])));
        }
        for (TDBGridEh* grid : Grids(again)) {
            for (int column = 0; column < grid->ColumnCount(); ++column) {
                QCOMPARE(grid->Marker(column), TSortMarker::None);
            }
        }

        // Docked again, the satellite panel keeps its floating position for the next time.
        QVERIFY(again.DockPanel(again.TBXDockablePanel4, QStringLiteral("TBXMultiDock3"), 0));
        run->Close();
        // Doc1 tells whether the satellite panel floats, and Doc1_X and Doc1_Y where. Docking
        // turns the first to false but must leave 300 and 210 in place.
        QSettings ini(run->SettingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Values/Doc1")).toString(), QStringLiteral("false"));
        QCOMPARE(ini.value(QStringLiteral("Values/Doc1_X")).toInt(), 300);
        QCOMPARE(ini.value(QStringLiteral("Values/Doc1_Y")).toInt(), 210);
    }

    // The left dock made wider and shared differently by dragging its splitters.
    void dockWidthAndSplitComeBack() {
        TfrmMain& w = run->Start();
        run->Show();
        // Both panels share the left dock, so widening one widens both.
        w.resizeDocks({w.TBXDockablePanel4}, {520}, Qt::Horizontal);
        // resizeDocks fits the heights into the space there is, so 150 and 330 act as proportions.
        // That is why only the order of the heights is checked below, while the width must be
        // within 2 pixels of 520.
        w.resizeDocks({w.TBXDockablePanel4, w.TBXDockablePanel2}, {150, 330}, Qt::Vertical);
        QVERIFY(DrainEvents()); // the docks laid out at their new sizes
        const QSize satSize = w.TBXDockablePanel4->size();
        const QSize tpSize = w.TBXDockablePanel2->size();
        QVERIFY(qAbs(satSize.width() - 520) <= 2);
        QVERIFY(satSize.height() < tpSize.height());
        run->Close();
        run->Stop();

        TfrmMain& again = run->Start();
        run->Show();
        // Compared exactly with the sizes measured before the close, not with the sizes asked for.
        QCOMPARE(again.TBXDockablePanel4->size(), satSize);
        QCOMPARE(again.TBXDockablePanel2->size(), tpSize);
        QVERIFY(Top(again, again.TBXDockablePanel4) < Top(again, again.TBXDockablePanel2));
    }

    // Transponders put before the satellites in a shared dock stay before them.
    void orderWithinADockComesBack_data() {
        QTest::addColumn<QString>("dock");
        QTest::newRow("left edge, where both start") << QStringLiteral("TBXMultiDock3");
        QTest::newRow("right edge") << QStringLiteral("TBXMultiDock6");
        QTest::newRow("top, side by side") << QStringLiteral("TBXMultiDock1");
    }

    void orderWithinADockComesBack() {
        QFETCH(QString, dock);
        TfrmMain& w = run->Start();
        run->Show();
        // The satellites go in first at 400, then the transponders at 0. The lower position comes
        // first in the dock, which reverses the order of a first start, so falling back to the
        // defaults would fail the test.
        QVERIFY(w.DockPanel(w.TBXDockablePanel4, dock, 400));
        QVERIFY(w.DockPanel(w.TBXDockablePanel2, dock, 0));
        QVERIFY(DrainEvents()); // both laid out in the dock
        const bool sideBySide = dock == QStringLiteral("TBXMultiDock1");
        // Measures along the direction in which the dock lines up its panels: x in the top dock, y
        // at the left and right edges.
        auto along = [sideBySide](const TfrmMain& window, const QWidget* panel) {
            const QPoint at = panel->mapTo(&window, QPoint(0, 0));
            return sideBySide ? at.x() : at.y();
        };
        QVERIFY(along(w, w.TBXDockablePanel2) < along(w, w.TBXDockablePanel4));
        run->Close();
        run->Stop();

        TfrmMain& again = run->Start();
        run->Show();
        QCOMPARE(again.CurrentDockName(again.TBXDockablePanel4), dock);
        QCOMPARE(again.CurrentDockName(again.TBXDockablePanel2), dock);
        QVERIFY(along(again, again.TBXDockablePanel2) < along(again, again.TBXDockablePanel4));
    }

    void hiddenPanelAndMaximizedWindowComeBack() {
        TfrmMain& w = run->Start();
        run->Show();
        w.TBXVisibilityToggleItem2->trigger(); // hides the transponders
        w.showMaximized();
        QVERIFY(DrainEvents()); // maximized and laid out before the close writes the placement
        run->Close();
        run->Stop();

        TfrmMain& again = run->Start();
        run->Show();
        QVERIFY(again.isMaximized());
        // isHidden() tells that the panel itself was hidden, whereas !isVisible() would also hold
        // if just the window were not shown.
        QVERIFY(again.TBXDockablePanel2->isHidden());
        QVERIFY(!again.TBXVisibilityToggleItem2->isChecked());
        QVERIFY(again.TBXDockablePanel4->isVisible());
        // Restored from maximized, the window takes its normal placement again.
        QCOMPARE(again.normalGeometry(), QRect(220, 108, 934, 575));
    }

    void defaultViewAfterHidingBothPanelsSurvivesRestart() {
        TfrmMain& w = run->Start();
        run->Show();
        w.TBXVisibilityToggleItem3->trigger();
        w.TBXVisibilityToggleItem2->trigger();
        QVERIFY(w.TBXDockablePanel4->isHidden() && w.TBXDockablePanel2->isHidden());
        // Brings both panels back, but with the transponders in TBXMultiDock4 instead of the first
        // start's TBXMultiDock3, so VerifyFirstStartLayout does not fit this layout.
        w.TBXItem3->trigger();
        QVERIFY(DrainEvents()); // the docking's layout and the sharing it queues
        QVERIFY(w.TBXDockablePanel4->isVisible() && w.TBXDockablePanel2->isVisible());
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel4), QStringLiteral("TBXMultiDock3"));
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel2), QStringLiteral("TBXMultiDock4"));
        run->Close();
        run->Stop();

        // Side by side at the left edge, satellites outermost, the tabs to their right.
        TfrmMain& again = run->Start();
        run->Show();
        QCOMPARE(again.CurrentDockName(again.TBXDockablePanel4), QStringLiteral("TBXMultiDock3"));
        QCOMPARE(again.CurrentDockName(again.TBXDockablePanel2), QStringLiteral("TBXMultiDock4"));
        QVERIFY(again.TBXDockablePanel4->isVisible() && again.TBXDockablePanel2->isVisible());
        // The point at x = width lies one pixel past the panel's right edge. A panel at 0 that is
        // 437 wide covers 0 to 436 and gives 437, where its neighbour may begin, hence <= below.
        const int satRight = again.TBXDockablePanel4->mapTo(&again, QPoint(again.TBXDockablePanel4->width(), 0)).x();
        const int tpLeft = again.TBXDockablePanel2->mapTo(&again, QPoint(0, 0)).x();
        QVERIFY(satRight <= tpLeft);
        QVERIFY(tpLeft < again.PageControl1->mapTo(&again, QPoint(0, 0)).x());
    }

    void badSettingsGiveFirstStartLayout_data() {
        QTest::addColumn<QByteArray>("content");
        // The length is given because the data begins with a zero byte, at which a construction
        // without it would stop and leave an empty file. The 12 counts the 11 bytes written and
        // the literal's closing zero.
        QTest::newRow("binary garbage") << QByteArray("\x00\x01\xff\xfe[[[=\n\x80\x81", 12);
        QTest::newRow("unterminated section")
            << QByteArray("[Properties\nTBXDockablePanel4.CurrentDock=TBXMultiDock6\n");
        QTest::newRow("unknown dock") << QByteArray("[Properties]\nTBXDockablePanel4.CurrentDock=TBXMultiDock9\n"
                                                    "TBXDockablePanel2.CurrentDock=Sideways\n");
        QTest::newRow("negative sizes and positions")
            << QByteArray("[Properties]\nTBXDockablePanel4.DockedWidth=-50\nTBXDockablePanel2.DockedWidth=-1\n"
                          "TBXDockablePanel4.DockPos=-400\nTBXDockablePanel2.SplitHeight=-3\n");
        // With Left=-9000 and a width of 934 the right edge is near -8066, so no part of the
        // window could be reached.
        QTest::newRow("window off every screen")
            << QByteArray("[Placement]\nLeft=-9000\nTop=-9000\nWidth=934\nHeight=575\nState=Sideways\n");
        // Left and Top are plausible here, yet the expected placement is still 220, 108: a bad
        // size discards the position along with it.
        QTest::newRow("absurd window size")
            << QByteArray("[Placement]\nLeft=10\nTop=10\nWidth=-934\nHeight=99999999\n");
        QTest::newRow("port text too long")
            << QByteArray("[Properties]\nTBXComboBoxItem1.Text=" + QByteArray(300, 'C') + "\n");
        // Tp claims a hundred million columns and describes one; Sat names an unknown field and
        // gives a known one a negative position and width. The doubled backslashes put single ones
        // in the file, the separator QSettings uses within array keys.
        QTest::newRow("grid sections damaged")
            << QByteArray("[Tp]\nColumn\\size=100000000\nColumn\\1\\FieldName=Freq\nColumn\\1\\Position=0\n"
                          "[Sat]\nColumn\\size=2\nColumn\\1\\FieldName=Nonsense\nColumn\\1\\Position=0\n"
                          "Column\\1\\Width=50\nColumn\\2\\FieldName=N\nColumn\\2\\Position=-3\nColumn\\2\\Width=-9\n");
        // An empty CurrentDock goes with a floating panel, but Doc1=false says it does not float.
        // The contradiction has to end in the default dock, not in a panel with no place.
        QTest::newRow("a floating panel's dock missing but not floating")
            << QByteArray("[Properties]\nTBXDockablePanel4.CurrentDock=\n[Values]\nDoc1=false\n");
        QTest::newRow("booleans not booleans") << QByteArray("[Properties]\nTBXDockablePanel4.Visible=perhaps\n"
                                                             "[Values]\nDoc1=yes please\nDoc3=2\n");
    }

    void badSettingsGiveFirstStartLayout() {
        QFETCH(QByteArray, content);
        // Has to come before Start(), since the placement is already applied when the window is
        // created.
        run->WriteSettings(content);
        TfrmMain& w = run->Start();
        const QStringList builtOrder = ShownOrder(*w.TpDBGrid);
        run->Show();
        VerifyFirstStartLayout(w, builtOrder);
        QCOMPARE(ShownOrder(*w.SatDBGrid).first(), QStringLiteral("N"));
        // Bad settings are replaced by defaults without telling the user.
        QVERIFY(run->Dialogs().Messages.isEmpty());
        QVERIFY(run->Dialogs().Errors.isEmpty());

        // The close replaces the bad file with a sound one.
        run->Close();
        QSettings ini(run->SettingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.status(), QSettings::NoError);
        QCOMPARE(ini.value(QStringLiteral("Properties/TBXDockablePanel4.CurrentDock")).toString(),
                 QStringLiteral("TBXMultiDock3"));
        QCOMPARE(ini.value(QStringLiteral("Tp/Column/size")).toInt(), w.TpDBGrid->ColumnCount());
    }

    // A floating position off every screen is not applied: the panel floats where it can be reached.
    void floatingPanelOffScreenStaysReachable() {
        // The empty dock and Doc1=true agree here, so the panel does float and only its position
        // is refused, with 0, 0 used in its place.
        run->WriteSettings("[Properties]\nTBXDockablePanel4.CurrentDock=\n"
                           "[Values]\nDoc1=true\nDoc1_X=-30000\nDoc1_Y=25000\n");
        TfrmMain& w = run->Start();
        run->Show();
        QVERIFY(w.TBXDockablePanel4->isFloating());
        QCOMPARE(w.TBXDockablePanel4->pos(), QPoint(0, 0));
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel2), QStringLiteral("TBXMultiDock3"));
    }

    // A settings file that cannot be written loses nothing but itself: the window closes.
    void unwritableSettingsFileStillCloses() {
        TfrmMain& w = run->Start();
        run->Show();
        // A folder of that name makes the write fail whatever rights the test runs with, which
        // taking away write permission would not do for an administrator.
        QVERIFY(QDir().mkpath(run->SettingsFile())); // a folder where the file should go
        // Has to be set before the close that logs the warning. QtTest also fails the test if no
        // such message arrives, so this line checks that the failed write is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not write ")));
        // Closed directly rather than through run->Close() because the result matters: true means
        // the window accepted the close.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(run->Dialogs().Errors.isEmpty());
    }
};

QDS_WINDOW_STATE_TEST_MAIN(TestWindowState)
#include "TestWindowState.moc"
