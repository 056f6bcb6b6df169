// Undo and redo in the window: each editing command one step, the items' hints and keys, the
// cursor on the row a step changed, the caption's " *", the question before the window closes
// (Да, Нет, Отмена, a failed save) and the backups' folder item.

#include "Backups.h"
#include "Dmform.h"
#include "TApplication.h"
#include "TDBCheckBoxEh.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// These tests drive the real main window through undo and redo and compare the tables, the
// history, the menu items and the caption after each move. Every test, and every data row of one,
// gets its own fixture from init() with filled lists. Commands are given as short step strings
// that the fixture runs, and Lists() takes snapshots of the three tables for comparison. The
// closing tests queue their dialog answers before calling close(), because the question is asked
// inside that call.
const QString SaveQuestion = QStringLiteral("Сохранить изменения в списке?");

struct TLists {
    QStringList Sats, Tps, Channels;
    // Names are compared in order, so a moved row counts as a change although the same names
    // remain. Other field values are not seen: a toggled check box leaves two snapshots equal.
    bool operator==(const TLists& other) const {
        return Sats == other.Sats && Tps == other.Tps && Channels == other.Channels;
    }
};

// QCOMPARE finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TLists. Without it a failure would not show the lists. The caller owns the returned buffer, and
// QCOMPARE frees it.
char* toString(const TLists& lists) {
    return QTest::toString(lists.Sats.join(',') + " / " + lists.Tps.join(',') + " / " + lists.Channels.join(','));
}

} // namespace

class TestEditingHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;

    // Reading the names moves the tables' cursors, so anything that depends on the current row
    // must be checked before this call.
    TLists Lists() const {
        TDM_QD_20& dm = f->Dm();
        return {TEditingFixture::NaturalNames(dm.SatelliteTable), TEditingFixture::NaturalNames(dm.TransponderTable),
                TEditingFixture::NaturalNames(dm.ChannelTable)};
    }
    // The key goes to the TV grid whichever grid the command came from, so undo and redo are also
    // tested away from the table they change.
    void Key(int key, Qt::KeyboardModifiers modifiers) {
        TfrmMain& w = f->Window();
        w.SVC_TVGridEh->setFocus();
        QTest::keyClick(w.SVC_TVGridEh, Qt::Key(key), modifiers);
    }
    // A failed QVERIFY here returns only from this helper. The failure is recorded, but the
    // calling test runs on.
    void Change() {
        f->RunAll({"click:sat:0", "item:TBXItem17"});
        QVERIFY(f->Dm().History().IsModified());
    }

private slots:
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
    }
    void cleanup() {
        // FolderOpener is static and outlives the window. A test may leave in it a lambda that
        // refers to its own local variable, so it is cleared even when that test stopped early on
        // a failed check.
        TfrmMain::FolderOpener = nullptr;
        f.reset();
    }

    void commandIsOneStep_data() {
        // The column names and types must match the QFETCH lines of commandIsOneStep() exactly, or
        // the test aborts at run time.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("hint");    // of "Отменить" after the command
        QTest::addColumn<QString>("touched"); // the table whose row the cursor is on after the undo
        QTest::addColumn<QString>("current"); // and that row's name

        QTest::newRow("satellite with its transponders and channels")
            << QStringList{"click:sat:0", "item:TBXItem17"} << "Отменить: удаление спутника Astra"
            << "sat"
            << "Astra";
        QTest::newRow("transponder with its channels")
            << QStringList{"click:tp:3", "item:TBXItem5"} << "Отменить: удаление транспондера 11300,H,27500"
            << "tp"
            << "11300";
        // Row numbers in steps count from 0, so "click:tv:1" picks B, the second TV channel.
        QTest::newRow("channel") << QStringList{"click:tv:1", "item:TBXItem2"} << "Отменить: удаление канала B"
                                 << "ch"
                                 << "B";
        // The tab changes between the delete and the undo, so the cursor must return to r1
        // although the radio tab is no longer the one chosen.
        QTest::newRow("radio channel, undone on the TV tab")
            << QStringList{"tab:1", "click:radio:0", "item:TBXItem2", "tab:0"} << "Отменить: удаление канала r1"
            << "ch"
            << "r1";
        // An empty name skips the cursor check, so the table named beside it has no effect in such
        // rows.
        QTest::newRow("a satellite's channels")
            << QStringList{"click:sat:1", "item:TBXItem4"} << "Отменить: удаление каналов спутника Hotbird"
            << "ch"
            << "";
        QTest::newRow("a transponder's channels")
            << QStringList{"click:tp:0", "item:TBXItem19"} << "Отменить: удаление каналов транспондера 11000,H,27500"
            << "ch"
            << "";
        QTest::newRow("added satellite") << QStringList{"item:TBXItem16"} << "Отменить: добавление спутника New_Sat_5"
                                         << ""
                                         << "";
        QTest::newRow("added channel") << QStringList{"click:tp:1", "item:TBXItem15"}
                                       << "Отменить: добавление канала New_Channal"
                                       << ""
                                       << "";
        QTest::newRow("dragged channel") << QStringList{"drag:tv:0:3"} << "Отменить: перемещение канала A"
                                         << "ch"
                                         << "A";
        QTest::newRow("dragged to the last row")
            << QStringList{"drag:sat:1:4"} << "Отменить: перемещение спутника Hotbird"
            << "sat"
            << "Hotbird";
        // "cas" is not a fixture step; the test's own loop turns it into a mouse click on the
        // check box.
        QTest::newRow("check box") << QStringList{"click:tv:2", "cas"} << "Отменить: изменение канала C"
                                   << "ch"
                                   << "C";
    }
    // Each command is undone and redone twice by different routes: Ctrl+Z then Ctrl+Y, the menu
    // item then Ctrl+Shift+Z. Every redo needs the undo before it.
    void commandIsOneStep() {
        QFETCH(QStringList, steps);
        QFETCH(QString, hint);
        QFETCH(QString, touched);
        QFETCH(QString, current);
        TfrmMain& w = f->Window();
        TDM_QD_20& dm = f->Dm();
        const TLists before = Lists();
        QVERIFY(!w.UndoItem->isEnabled());
        QVERIFY(!w.windowTitle().endsWith(" *"));

        for (const QString& step : steps) {
            if (step == "cas") {
                QTest::mouseClick(w.DBCheckBoxEh3, Qt::LeftButton);
            } else {
                f->Run(step);
            }
        }
        const bool cas = dm.ChannelTable.FieldByName("isCas")->AsBoolean(); // before Lists() moves the cursor
        const TLists after = Lists();
        // The check box row changes no name, so there the flag itself proves that the command did
        // something.
        QVERIFY(!(after == before) || cas);
        // Deleting a satellite also removes rows from the other two tables, yet it must count as a
        // single step.
        QCOMPARE(dm.History().StepCount(), std::size_t(1));
        QVERIFY(w.UndoItem->isEnabled());
        QCOMPARE(w.UndoItem->toolTip(), hint);
        QVERIFY(!w.RedoItem->isEnabled());
        QVERIFY(w.windowTitle().endsWith(" *"));

        Key(Qt::Key_Z, Qt::ControlModifier);
        // An empty or unknown value falls through to the channel table, which does no harm because
        // rows without a table also have no name to check.
        TMemTable* table = touched == "sat"  ? &dm.SatelliteTable
                           : touched == "tp" ? &dm.TransponderTable
                                             : &dm.ChannelTable;
        if (!current.isEmpty()) {
            QCOMPARE(TEditingFixture::CurrentName(*table), current);
        }
        // This matters only when the steps set the flag: the undo must then have cleared it on the
        // current row. With cas false it passes at once. It has to come before Lists(), while the
        // cursor is still on the restored row.
        QVERIFY(!dm.ChannelTable.FieldByName("isCas")->AsBoolean() || !cas);
        QCOMPARE(Lists(), before);
        QVERIFY(!w.UndoItem->isEnabled());
        QVERIFY(w.RedoItem->isEnabled());
        // Only the prefix differs: "Отменить: удаление канала B" must become "Повторить: удаление
        // канала B".
        QCOMPARE(w.RedoItem->toolTip(), "Повторить: " + hint.mid(QStringLiteral("Отменить: ").size()));
        // Undoing back to the unchanged state must clear the mark, not just add another change.
        QVERIFY(!w.windowTitle().endsWith(" *"));

        Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Lists(), after);
        QVERIFY(w.windowTitle().endsWith(" *"));
        w.UndoItem->trigger();
        QCOMPARE(Lists(), before);
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Lists(), after);
    }

    void gridsShowRestoredRows() {
        TfrmMain& w = f->Window();
        const QStringList tv = TEditingFixture::Shown(*w.SVC_TVGridEh);
        const QStringList sats = TEditingFixture::Shown(*w.SatDBGrid);
        f->RunAll({"click:sat:0", "item:TBXItem17"});
        // The TV grid must first differ, or the comparison after the undo would pass even if the
        // grid never followed the table.
        QVERIFY(TEditingFixture::Shown(*w.SVC_TVGridEh) != tv);
        w.UndoItem->trigger();
        QCOMPARE(TEditingFixture::Shown(*w.SatDBGrid), sats);
        QCOMPARE(TEditingFixture::Shown(*w.SVC_TVGridEh), tv);
    }

    void popupMenusBeginWithUndoAndRedo() {
        TfrmMain& w = f->Window();
        for (QMenu* menu : {w.SatPopupMenu, w.TpPopupMenu, w.SVCPopupMenu}) {
            QVERIFY(menu->actions().size() > 2);
            // The menus must hold the very same QAction objects, so that enabled state and hints
            // stay equal everywhere.
            QCOMPARE(menu->actions().at(0), w.UndoItem);
            QCOMPARE(menu->actions().at(1), w.RedoItem);
        }
        QCOMPARE(w.UndoItem->text(), "Отменить");
        QCOMPARE(w.RedoItem->text(), "Повторить");
    }

    // Closing the window: the answer, whether it closes, what is on disk, what the user is told.
    void closeAsks_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<int>>("answers"); // TAnswer values
        QTest::addColumn<bool>("nameWritable");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("errors");
        QTest::newRow("nothing changed: no question") << false << QList<int>{} << true << true << false << 0;
        QTest::newRow("Да saves and closes") << true << QList<int>{int(TAnswer::Yes)} << true << true << true << 0;
        QTest::newRow("Нет closes unsaved") << true << QList<int>{int(TAnswer::No)} << true << true << false << 0;
        QTest::newRow("Отмена stays") << true << QList<int>{int(TAnswer::Cancel)} << true << false << false << 0;
        // This row's path lies in a folder that the test does not create, which makes the write
        // fail.
        QTest::newRow("a failed save stays") << true << QList<int>{int(TAnswer::Yes)} << false << false << false << 1;
    }
    void closeAsks() {
        QFETCH(bool, changed);
        QFETCH(QList<int>, answers);
        QFETCH(bool, nameWritable);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        QFETCH(int, errors);
        TfrmMain& w = f->Window();
        QTemporaryDir dir;
        const QString name = nameWritable ? dir.filePath("list.qds") : dir.filePath("missing/list.qds");
        w.DocFileName = name;
        if (changed) {
            Change();
        }
        const TLists lists = Lists();
        for (int answer : answers) {
            f->Dialogs().Answers << TAnswer(answer);
        }

        // The fixture still owns the window after it closes, so its tables, history and caption
        // can be read below.
        QCOMPARE(w.close(), closes);
        QCOMPARE(f->Dialogs().Questions, changed ? QStringList{SaveQuestion} : QStringList{});
        QCOMPARE(QFile::exists(name), saved);
        QCOMPARE(int(f->Dialogs().Errors.size()), errors);
        QCOMPARE(Lists(), lists);
        // Only a save clears the modified state. After Нет the window has closed, but changed is
        // true and saved is false, so both the history and the caption still report changes.
        QCOMPARE(f->Dm().History().IsModified(), changed && !saved);
        QCOMPARE(w.windowTitle().endsWith(" *"), changed && !saved);
    }

    // Да on a list with no name asks for one; cancelling that dialog cancels the close.
    void closeWithoutNameAsksForOne() {
        TfrmMain& w = f->Window();
        w.DocFileName.clear();
        Change();
        f->Dialogs().Answers << TAnswer::Yes;
        f->Dialogs().SaveAnswer.clear();
        QVERIFY(!w.close());
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QVERIFY(f->Dm().History().IsModified());

        QTemporaryDir dir;
        // The list is still modified after the cancelled attempt, so the second close asks again
        // and needs an answer of its own.
        f->Dialogs().Answers << TAnswer::Yes;
        f->Dialogs().SaveAnswer = dir.filePath("named.qds");
        QVERIFY(w.close());
        QVERIFY(QFile::exists(dir.filePath("named.qds")));
    }

    void backupFolderItemOpensReceivedFolder() {
        TfrmMain& w = f->Window();
        QString opened;
        // The replacement records the path instead of opening a folder. It holds a reference to a
        // local, so it must not be called after this test ends.
        TfrmMain::FolderOpener = [&opened](const QString& folder) { opened = folder; };
        // The item is looked up by object name, so renaming it breaks this test at run time, not
        // at compile time.
        auto* item = w.findChild<QAction*>("BackupFolderItem");
        QVERIFY(item);
        QCOMPARE(item->text(), "Папка резервных копий");
        QVERIFY(w.TBXSubmenuItem1->menu()->actions().contains(item));
        item->trigger();
        QCOMPARE(opened, f->DataFolder() + "/received");
        // The path comparison alone would also pass for a folder that does not exist.
        QVERIFY(QFileInfo(opened).isDir());
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output has to be included after the class
// definition.
QDS_WINDOW_TEST_MAIN(TestEditingHistory)
#include "TestEditingHistory.moc"
