/*
 * Plays editing scenarios on the main window and reads back the names its lists then hold. The
 * window's tables are filled first, then text steps are turned mostly into mouse and key events on
 * the real widgets, so a step passes through the same event handling as a user's action. Rows are
 * addressed by their position in a grid and found on screen through the column that holds the
 * name. Results come back as plain names, or as the bytes of a saved file, which a test can
 * compare before and after its steps.
 */
#include "TEditingFixture.h"

#include "Dmform.h"
#include "TDBGridEh.h"
#include "Unit1.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Any table other than the first two is taken for the channels. A transponder has its frequency
// for a name.
const char* NameField(const TMemTable& table) {
    if (table.Name() == "SatelliteTable") {
        return "sat_name";
    }
    if (table.Name() == "TransponderTable") {
        return "Freq";
    }
    return "prog_name";
}

// viewRow counts in the table's current view, so the same number can mean another row once the
// filter or the sort changes.
QString RowName(TMemTable& table, int viewRow) {
    const int field = table.FieldByName(NameField(table))->Index();
    return QString::fromStdString(table.FetchRow(viewRow).DisplayText(field));
}

} // namespace

void TEditingFixture::FillLists() {
    for (const char* name : {"Astra", "Hotbird", "Sirius", "Thor", "Amos"}) {
        const bool used = std::string(name) == "Astra" || std::string(name) == "Hotbird";
        AddSatellite(name, used);
    }
    // Transponder i goes to satellite sats[i] at 11000 + 100 * i: number 3 gets satellite 1 and
    // 11300. Only satellites 0 and 1, the two added as used, get any.
    const int sats[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        AddTransponder(sats[i], 11000 + 100 * i, true);
    }
    // Each channel's sat must agree with sats[tp]: D has tp 3, and sats[3] is 1. Radio rows stand
    // among the TV ones, so a row in a grid of one kind differs from the row in the table: C is
    // fourth here but third among the TV channels.
    struct {
        const char* name;
        int sat, tp;
        bool tv;
    } const channels[] = {{"A", 0, 0, true}, {"B", 0, 2, true},   {"r1", 0, 0, false}, {"C", 1, 1, true},
                          {"D", 1, 3, true}, {"r2", 1, 3, false}, {"E", 0, 4, true}};
    for (const auto& c : channels) {
        AddChannel(c.sat, c.tp, c.name, c.tv);
    }
    for (TMemTable* table : {&Dm().SatelliteTable, &Dm().TransponderTable, &Dm().ChannelTable}) {
        table->First();
    }
    SimulateDocumentOpened();
}

TDBGridEh& TEditingFixture::Grid(const QString& shortName) const {
    TfrmMain& w = Window();
    if (shortName == QLatin1String("sat")) {
        return *w.SatDBGrid;
    }
    if (shortName == QLatin1String("tp")) {
        return *w.TpDBGrid;
    }
    if (shortName == QLatin1String("radio")) {
        return *w.SVC_Rd_Grid;
    }
    // With asserts compiled out, any other name gives the TV grid too.
    Q_ASSERT(shortName == QLatin1String("tv"));
    return *w.SVC_TVGridEh;
}

// Looks the column up by its field, so a step does not depend on where the column stands; the
// first match wins.
int TEditingFixture::NameColumn(const TDBGridEh& grid) {
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        const std::string& field = grid.Column(column).FieldName;
        if (field == "sat_name" || field == "Freq" || field == "prog_name") {
            return column;
        }
    }
    return 1;
}

// The point is in viewport coordinates: send events made with it to grid.viewport(), not to the
// grid.
QPoint TEditingFixture::RowPoint(const TDBGridEh& grid, int row) {
    return grid.visualRect(grid.model()->index(row, NameColumn(grid))).center();
}

// A step is a verb and its arguments parted by colons: "ctrl:tv:2" is a Ctrl+click on row 2 of the
// TV grid. A failed check here only marks the test failed and leaves this method.
void TEditingFixture::Run(const QString& step) {
    TfrmMain& w = Window();
    const QStringList parts = step.split(QLatin1Char(':'));
    const QString& verb = parts[0];
    if (verb == QLatin1String("filter")) {
        QTest::mouseClick(w.TBXToolbar3->widgetForAction(w.FilterItem), Qt::LeftButton);
    } else if (verb == QLatin1String("tab")) {
        QTabBar* bar = w.PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(parts[1].toInt()).center());
    } else if (verb == QLatin1String("click")) {
        TDBGridEh& grid = Grid(parts[1]);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(grid, parts[2].toInt()));
    } else if (verb == QLatin1String("ctrl") || verb == QLatin1String("shift") || verb == QLatin1String("ctrlshift")) {
        TDBGridEh& grid = Grid(parts[1]);
        const Qt::KeyboardModifiers modifiers = verb == QLatin1String("ctrl") ? Qt::ControlModifier
                                                : verb == QLatin1String("shift")
                                                    ? Qt::ShiftModifier
                                                    : Qt::ControlModifier | Qt::ShiftModifier;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, RowPoint(grid, parts[2].toInt()));
    } else if (verb == QLatin1String("keys")) {
        TDBGridEh& grid = Grid(parts[1]);
        const QKeySequence sequence(parts[2]);
        // Exactly one key combination is allowed: "Ctrl+Z" passes, while an empty text or "Ctrl+K,
        // Ctrl+C" fails the step.
        QVERIFY2(sequence.count() == 1, qPrintable(step));
        grid.setFocus();
        QTest::keyClick(&grid, sequence[0].key(), sequence[0].keyboardModifiers());
    } else if (verb == QLatin1String("key")) {
        TDBGridEh& grid = Grid(parts[1]);
        grid.setFocus();
        QTest::keyClick(&grid, parts[2] == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    } else if (verb == QLatin1String("title")) {
        TDBGridEh& grid = Grid(parts[1]);
        QHeaderView* header = grid.horizontalHeader();
        const int column = parts[2].toInt();
        // The middle of the title, with the header's horizontal scrolling already counted in the
        // section's position.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else if (verb == QLatin1String("item")) {
        auto* action = w.findChild<QAction*>(parts[1]);
        QVERIFY2(action, qPrintable(step));
        action->trigger();
    } else if (verb == QLatin1String("drag")) {
        // Press on a row, move with the button held onto the drop row, release there.
        TDBGridEh& grid = Grid(parts[1]);
        const QPoint from = RowPoint(grid, parts[2].toInt());
        const bool overTitles = parts[3] == QLatin1String("title");
        // The titles lie above the viewport, hence the negative y.
        const QPoint to = overTitles ? QPoint(from.x(), -4) : RowPoint(grid, parts[3].toInt());
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        if (!overTitles) {
            QTest::mouseMove(grid.viewport(), (from + to) / 2); // passing the rows between
        }
        QTest::mouseMove(grid.viewport(), to);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    } else if (verb == QLatin1String("unfiltered")) {
        // Every channel in both channel grids, no row hidden: no command shows them so, as each
        // tab keeps its kind.
        Dm().ChannelTable.SetFilter("");
    } else if (verb == QLatin1String("rightPressOnly")) {
        // A press whose release the grid never sees: a context menu opened on the press takes it.
        TDBGridEh& grid = Grid(parts[1]);
        QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::NoModifier, RowPoint(grid, parts[2].toInt()));
        QTest::mouseRelease(w.TBXStatusBar1, Qt::RightButton);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Stops at the first failed step, since the later ones would act on a state they do not expect.
void TEditingFixture::RunAll(const QStringList& steps) {
    for (const QString& step : steps) {
        Run(step);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

QStringList TEditingFixture::NaturalNames(TMemTable& table) {
    const std::string filter = table.Filter();
    const std::string sortFields = table.SortedBy();
    const bool descending = table.SortDescending;
    // a look, not a step of the history
    TTableRecorder* recorder = table.Recorder();
    // The recorder is detached before the first change and put back after the last, so neither the
    // look nor the restoring is recorded.
    table.SetRecorder(nullptr);
    table.SetFilter("");
    table.SortFields.clear();
    table.SortDefault();
    QStringList names;
    for (int row = 0; row < table.ViewCount(); ++row) {
        names << RowName(table, row);
    }
    // Field and direction are both set back before the sort that uses them.
    table.SortFields = sortFields;
    table.SortDescending = descending;
    table.SortDefault();
    table.SetFilter(filter);
    table.SetRecorder(recorder);
    return names;
}

QString TEditingFixture::CurrentName(TMemTable& table) {
    const int row = table.CurrentViewIndex();
    return row < 0 ? QString() : RowName(table, row);
}

QStringList TEditingFixture::Shown(const TDBGridEh& grid) {
    return ColumnTexts(grid, NameColumn(grid));
}

QStringList TEditingFixture::Selected(const TDBGridEh& grid) {
    const QStringList shown = Shown(grid);
    QStringList names;
    for (int row : grid.SelectedRows()) {
        // value() gives an empty name, not an assert, for a row beyond the shown ones.
        names << shown.value(row);
    }
    return names;
}

// Goes through the window's own save, under the same file name each time. An empty result means
// the file could not be opened or holds nothing.
QByteArray TEditingFixture::WrittenImage() {
    const QString name = SettingsDir() + QStringLiteral("/saved.qds");
    Window().SaveDocument(name);
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
