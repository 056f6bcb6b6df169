// What the window offers beside the grids: the row counts in the status bar, the system's serial
// ports in the port box, and finding a channel by name, SID or PID across both tabs.

#include "Cp1251.h"
#include "Dmform.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TFindBar.h"
#include "TPortChooser.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

// Drives the window through short text steps and checks the row counts, the port box and the
// channel search. Every test and every data row gets a fresh, shown window from init, and the
// tests that need data call FillDatabase, which also puts the window in the state after an open.
// The data tests then pass their steps to Run one by one and compare the status panels, or the
// selected tab, the current channel and the search note.
class TestWindowAids : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;

    // Adds the row through the fixture, then finds it again by its Code to write the two
    // identifiers the fixture does not take. This moves the channel table's current row, so
    // FillDatabase has to rewind afterwards.
    int AddChannel(int sat, int tp, const std::string& name, bool tv, int sid, int aPid = 0) {
        const int code = f->AddChannel(sat, tp, name, tv);
        TMemTable& t = f->Dm().ChannelTable;
        t.Locate("Code", code);
        t.Edit();
        t.FieldByName("s_Id")->SetAsInteger(sid);
        t.FieldByName("A_Pid")->SetAsInteger(aPid);
        t.Post();
        return code;
    }

    // Astra with two transponders, Hotbird with one, Empty with none. TV: Первый канал (SID 101),
    // BBC World (SID 202, audio PID 101), Россия 1 (SID 303); radio: Радио Рокс, Первое радио.
    void FillDatabase() {
        // The returned Codes link the rows, so satellites must exist before their transponders,
        // and those before the channels.
        const int astra = f->AddSatellite("Astra", true);
        const int hotbird = f->AddSatellite("Hotbird", true);
        f->AddSatellite("Empty", false);
        const int t0 = f->AddTransponder(astra, 11000, true);
        const int t1 = f->AddTransponder(astra, 11100, true);
        const int t2 = f->AddTransponder(hotbird, 12000, true);
        // The order matters to the steps: on the TV tab, view rows 0, 1 and 2 are Первый канал,
        // BBC World and Россия 1, and on the radio tab rows 0 and 1 are Радио Рокс and Первое
        // радио.
        AddChannel(astra, t0, Cp("Первый канал"), true, 101);
        AddChannel(astra, t1, "BBC World", true, 202, 101);
        AddChannel(hotbird, t2, Cp("Россия 1"), true, 303);
        AddChannel(astra, t0, Cp("Радио Рокс"), false, 404);
        AddChannel(hotbird, t2, Cp("Первое радио"), false, 505);
        // Adding leaves the tables on the rows handled last. The searches and the narrowing start
        // from the current row, so the expected results hold only from the first one.
        f->Dm().SatelliteTable.First();
        f->Dm().TransponderTable.First();
        f->Dm().ChannelTable.First();
        f->SimulateDocumentOpened();
    }

    // The channel names are kept as the receiver spells them.
    static std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

    // Converts the name back to UTF-8 so it can be compared with the literals here. An empty view
    // gives an empty string instead of a field read without a row.
    QString CurrentChannel() const {
        TMemTable& t = f->Dm().ChannelTable;
        return t.IsEmpty() ? QString() : QString::fromStdString(Cp1251ToUtf8(t.FieldByName("prog_name")->AsString()));
    }

    QStringList Counts() const {
        TfrmMain& w = f->Window();
        return {w.SatCountPanel->text(), w.TpCountPanel->text(), w.ChCountPanel->text()};
    }

    // Splits a step at its first colon: "tab:1" becomes the verb tab with the argument 1, while
    // "F3" has an empty argument. An unknown verb marks the test as failed, but QFAIL returns only
    // from Run, so the caller's loop goes on.
    void Run(const QString& step) {
        TfrmMain& w = f->Window();
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("filter")) {
            QTest::mouseClick(w.TBXToolbar3->widgetForAction(w.FilterItem), Qt::LeftButton);
        } else if (verb == QLatin1String("tab")) {
            QTabBar* bar = w.PageControl1->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(arg.toInt()).center());
        } else if (verb == QLatin1String("satClick")) {
            TWindowFixture::ClickCell(*w.SatDBGrid, arg.toInt());
        } else if (verb == QLatin1String("tpClick")) {
            TWindowFixture::ClickCell(*w.TpDBGrid, arg.toInt());
        } else if (verb == QLatin1String("deleteSatellite")) {
            // Ctrl+Delete acts on the grid that has the focus, so the focus is set first.
            w.SatDBGrid->setFocus();
            QTest::keyClick(w.SatDBGrid, Qt::Key_Delete, Qt::ControlModifier);
        } else if (verb == QLatin1String("addChannel")) {
            w.TBXItem12Click(nullptr);
            // Posting stores the new row, so the counts are read with no edit pending.
            f->Dm().ChannelTable.Post();
        } else if (verb == QLatin1String("undo")) {
            w.UndoItem->trigger();
        } else if (verb == QLatin1String("redo")) {
            w.RedoItem->trigger();
        } else if (verb == QLatin1String("find")) {
            w.FindItem->trigger();
            // The text is set directly because QTest can type ASCII only; Return then starts the
            // search.
            w.FindBar->Edit()->setText(arg);
            QTest::keyClick(w.FindBar->Edit(), Qt::Key_Return);
        } else if (verb == QLatin1String("F3")) {
            // Goes to whatever holds the focus at that moment, as a real key press would, so it
            // works with the find bar open or closed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        } else if (verb == QLatin1String("shiftF3")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
        } else if (verb == QLatin1String("shiftEnter")) {
            QTest::keyClick(w.FindBar->Edit(), Qt::Key_Return, Qt::ShiftModifier);
        } else if (verb == QLatin1String("row")) {
            // The index counts only the rows that pass the filter: row:2 on the TV tab is Россия
            // 1.
            f->Dm().ChannelTable.MoveToViewIndex(arg.toInt());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void init() {
        f = std::make_unique<TWindowFixture>();
        f->Show();
    }
    // PortLister is static and outlives the window. The port test leaves a lambda in it that
    // refers to a local list, so it must be cleared before another test opens the box.
    void cleanup() {
        f.reset();
        TPortChooser::PortLister = nullptr;
    }

    // --- counts ---

    void counts_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("counts"); // satellites, transponders, channels
        // The channel tabs always split the channels by kind: their count is "shown / total".
        QTest::newRow("opened") << QStringList() << QStringList({"3", "3", "3 / 5"});
        QTest::newRow("radio tab") << QStringList({"tab:1"}) << QStringList({"3", "3", "2 / 5"});
        // The current satellite is Astra: 2 of the 3 transponders are its own, and 2 of the 5
        // channels are its TV channels.
        QTest::newRow("narrowed to a satellite") << QStringList({"filter"}) << QStringList({"3", "2 / 3", "2 / 5"});
        // Row 1 of the narrowed transponder grid is the one at 11100, which carries only BBC
        // World.
        QTest::newRow("narrowed to a transponder")
            << QStringList({"filter", "tpClick:1"}) << QStringList({"3", "2 / 3", "1 / 5"});
        QTest::newRow("another satellite")
            << QStringList({"filter", "satClick:1"}) << QStringList({"3", "1 / 3", "1 / 5"});
        QTest::newRow("narrowing off") << QStringList({"filter", "satClick:1", "filter"})
                                       << QStringList({"3", "3", "3 / 5"});
        // Deleting Astra takes its two transponders and three channels along. Hotbird keeps one
        // transponder and two channels, one of them TV, hence "1 / 2".
        QTest::newRow("satellite deleted with its rows")
            << QStringList({"deleteSatellite"}) << QStringList({"2", "1", "1 / 2"});
        QTest::newRow("deletion undone") << QStringList({"deleteSatellite", "undo"})
                                         << QStringList({"3", "3", "3 / 5"});
        QTest::newRow("deletion redone") << QStringList({"deleteSatellite", "undo", "redo"})
                                         << QStringList({"2", "1", "1 / 2"});
        // Both numbers rise by one, so the channel added while the TV tab is shown must be of the
        // TV kind.
        QTest::newRow("channel added") << QStringList({"addChannel"}) << QStringList({"3", "3", "4 / 6"});
    }

    void counts() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, counts);
        FillDatabase();
        for (const QString& step : steps) {
            Run(step);
        }
        QCOMPARE(Counts(), counts);
    }

    void countsFollowAReplacedList() {
        FillDatabase();
        f->Dm().ResetTables();
        // With nothing in the tables even the channel panel shows a plain 0, not "0 / 0".
        QCOMPARE(Counts(), QStringList({"0", "0", "0"}));
    }

    // --- ports ---

    // The box lists the ports the system has now, each once, and nothing it has not: no COM1
    // to COM8 that are not there.
    void portBoxListsTheSystemsPortsWhenItOpens() {
        TfrmMain& w = f->Window();
        TPortChooser* box = w.TBXComboBoxItem1;
        // COM3 and com3 differ only in case and count as one port, so four entries give three
        // items, the first spelling winning. The last entry has no description.
        QList<TSystemPort> ports = {{"/dev/ttyUSB0", "USB-Serial Controller"},
                                    {"COM3", "Communications Port"},
                                    {"com3", "the same port again"},
                                    {"/dev/ttyACM0", ""}};
        // Captured by reference: later changes to the list are seen at the next opening without
        // setting the lister again.
        TPortChooser::PortLister = [&ports] { return ports; };
        box->setEditText(QStringLiteral("/dev/ttyS9")); // typed, not in any list
        // Opening the popup is what refills the items, so each check of the list needs a new
        // opening.
        box->showPopup();
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        QCOMPARE(items, QStringList({"/dev/ttyUSB0", "COM3", "/dev/ttyACM0"}));
        QCOMPARE(box->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("USB-Serial Controller"));
        // An empty description leaves the item without a tooltip value rather than with an empty
        // one.
        QVERIFY(!box->itemData(2, Qt::ToolTipRole).isValid());
        QCOMPARE(box->currentText(), QStringLiteral("/dev/ttyS9")); // a typed path stays
        box->hidePopup();

        // Unplugged and plugged in again elsewhere: the next opening shows the new state.
        ports = {{"/dev/ttyUSB1", "USB-Serial Controller"}};
        // Picks /dev/ttyUSB0 from the items of the previous opening. The refill then drops that
        // item, and its name must still stand in the edit field.
        box->setCurrentIndex(0);
        box->showPopup();
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(box->currentText(), QStringLiteral("/dev/ttyUSB0")); // the chosen name stays
        box->hidePopup();

        // No port at all: an empty list, and the box still takes a typed name.
        ports.clear();
        box->showPopup();
        QCOMPARE(box->count(), 0);
        box->hidePopup();
        // Selecting everything makes the typed text replace the old name instead of being added to
        // it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("/tmp/pty7"));
        QCOMPARE(box->currentText(), QStringLiteral("/tmp/pty7"));
    }

    void portBoxIsWideEnoughForADevicePath() {
        TPortChooser* box = f->Window().TBXComboBoxItem1;
        box->setEditText(QStringLiteral("/dev/ttyUSB0"));
        // Measures the path in the field's own font, so the check follows the font of the machine
        // it runs on.
        QVERIFY(box->lineEdit()->width() >= box->lineEdit()->fontMetrics().horizontalAdvance(box->currentText()));
    }

    // --- find ---

    void find_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("note");
        QTest::newRow("part of a name, any case") << QStringList({"find:BBC"}) << 0 << "BBC World"
                                                  << "";
        QTest::newRow("latin, lower case") << QStringList({"find:world"}) << 0 << "BBC World"
                                           << "";
        QTest::newRow("cyrillic, upper case") << QStringList({"find:РОССИЯ"}) << 0 << "Россия 1"
                                              << "";
        QTest::newRow("the other tab") << QStringList({"find:рокс"}) << 1 << "Радио Рокс"
                                       << "";
        // The current row, Первый канал, matches too, but a search starts with the row after it.
        // The rest of the TV tab has no match, so the radio tab's second row is found.
        QTest::newRow("next goes to the other tab") << QStringList({"find:перв"}) << 1 << "Первое радио"
                                                    << "";
        // After the last radio channel the search wraps to the TV tab, back to the row it set out
        // from.
        QTest::newRow("and round to the first") << QStringList({"find:перв", "F3"}) << 0 << "Первый канал"
                                                << "";
        // The SID 101 belongs to the current row, which is passed over at first, so the audio PID
        // 101 of BBC World is met before it.
        QTest::newRow("a PID before the SID below it") << QStringList({"find:101"}) << 0 << "BBC World"
                                                       << "";
        QTest::newRow("then the SID") << QStringList({"find:101", "F3"}) << 0 << "Первый канал"
                                      << "";
        QTest::newRow("a SID on the radio tab") << QStringList({"find:505"}) << 1 << "Первое радио"
                                                << "";
        // From Россия 1 the forward search wraps round to Первый канал. It is the only match, so
        // going back from there ends on it again.
        QTest::newRow("previous") << QStringList({"row:2", "find:канал", "shiftF3"}) << 0 << "Первый канал"
                                  << "";
        // The first two steps come back to the top TV row; Shift+Enter then steps back past it to
        // the last radio channel.
        QTest::newRow("previous from the top goes to the other tab's end")
            << QStringList({"find:перв", "F3", "shiftEnter"}) << 1 << "Первое радио"
            << "";
        // The search starts on row 1 to show that a failed one leaves the tab and the row alone
        // and only sets the note.
        QTest::newRow("nothing matches") << QStringList({"row:1", "find:Eurosport"}) << 0 << "BBC World"
                                         << "Не найдено";
        // A search that comes full circle to its own row counts as found, so the note stays empty.
        QTest::newRow("the only match is the current row")
            << QStringList({"row:2", "find:россия", "F3"}) << 0 << "Россия 1"
            << "";
    }

    void find() {
        QFETCH(QStringList, steps);
        QFETCH(int, tab);
        QFETCH(QString, channel);
        QFETCH(QString, note);
        FillDatabase();
        for (const QString& step : steps) {
            Run(step);
        }
        TfrmMain& w = f->Window();
        QCOMPARE(w.PageControl1->currentIndex(), tab);
        QCOMPARE(CurrentChannel(), channel);
        QCOMPARE(w.FindBar->Note(), note);
        // the grid of the tab shows the row found as its current row
        TDBGridEh* grid = tab == 0 ? w.SVC_TVGridEh : w.SVC_Rd_Grid;
        // The table holds the position and the grid must follow it, also right after a change of
        // tab.
        QCOMPARE(grid->currentIndex().row(), f->Dm().ChannelTable.CurrentViewIndex());
        // Changing the tab and the row during a search must not mark the document as changed.
        QVERIFY(!f->Dm().History().IsModified());
    }

    void findBarOpensWithCtrlFAndClosesWithEscape() {
        FillDatabase();
        TfrmMain& w = f->Window();
        // The grid gets the focus first because Escape is expected to hand it back there.
        w.SVC_TVGridEh->setFocus();
        QVERIFY(w.FindBar->isHidden());
        QTest::keyClick(w.SVC_TVGridEh, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.FindBar->isVisible());
        QVERIFY(w.FindBar->Edit()->hasFocus());
        // above the tabs
        QVERIFY(w.FindBar->mapTo(&w, QPoint(0, 0)).y() < w.PageControl1->mapTo(&w, QPoint(0, 0)).y());
        w.FindBar->Edit()->setText(QStringLiteral("перв")); // typed; QTest types ASCII only
        QTest::keyClick(w.FindBar->Edit(), Qt::Key_Escape);
        QVERIFY(w.FindBar->isHidden());
        QVERIFY(w.SVC_TVGridEh->hasFocus());
        // F3 goes on with the last text while the bar is closed
        QTest::keyClick(w.SVC_TVGridEh, Qt::Key_F3);
        QCOMPARE(w.PageControl1->currentIndex(), 1);
        QCOMPARE(CurrentChannel(), QStringLiteral("Первое радио"));
        QVERIFY(w.FindBar->isHidden());
    }

    void findDoesNothingBeforeAListIsOpen() {
        TfrmMain& w = f->Window();
        w.FindItem->trigger();
        w.FindBar->Edit()->setText(QStringLiteral("a"));
        // Calls the search directly, since its result is what shows that nothing was found; the
        // window has no document at this point.
        QVERIFY(!w.FindChannel(true));
        QCOMPARE(w.PageControl1->currentIndex(), 0);
    }

    void findItemsAreInTheServiceMenu() {
        TfrmMain& w = f->Window();
        QVERIFY(w.ServiceMenu->actions().contains(w.FindItem));
        QCOMPARE(w.FindItem->text(), QStringLiteral("Найти..."));
        // The other tests reach the search partly by these keys, so a changed shortcut would make
        // them fail as well.
        QCOMPARE(w.FindItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(w.FindNextItem->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(w.FindPreviousItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
        QCOMPARE(w.ServiceSubmenuItem->text(), QStringLiteral("Сервис"));
    }
};

QDS_WINDOW_TEST_MAIN(TestWindowAids)
#include "TestWindowAids.moc"
