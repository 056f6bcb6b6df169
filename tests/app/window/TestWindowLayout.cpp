// The window's components as a user finds them before any document exists: names, captions,
// hints, starting states, grid columns, menus, docking.

#include "Dmform.h"
#include "EventQueue.h"
#include "TApplication.h"
#include "TDBCheckBoxEh.h"
#include "TDBGridEh.h"
#include "TDBLookupComboBoxEh.h"
#include "TDockablePanel.h"
#include "TFileDialog.h"
#include "TMultiDock.h"
#include "TPortChooser.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <memory>

// Checks a newly built window against fixed expectations, each test looking up components by
// object name or through the window's own members and comparing captions, states, columns, menus
// and docks. The fixture is rebuilt around each test function and each data row, so a test may
// move panels or press items without leaving traces for the next. A function ending in _data fills
// the table that Qt Test feeds, row by row, to the function of the same name. Tests of visible
// panels and their places first show the window, and most of those that dock a panel then drain
// the event queue before reading geometry.
class TestWindowLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;

    // Names of a menu's or toolbar's items in order, "|" for a separator.
    static QStringList ItemNames(const QList<QAction*>& actions) {
        // Turns the actions into plain strings so that a whole menu or toolbar, separators
        // included, can be compared in one QCOMPARE, which also catches a missing, extra or moved
        // item.
        QStringList names;
        for (QAction* action : actions) {
            if (action->isSeparator()) {
                // Tested before the name is read, so a separator is shown as a bar whatever object
                // name it carries.
                names << QStringLiteral("|");
            } else if (auto* widgetAction = qobject_cast<QWidgetAction*>(action);
                       widgetAction && widgetAction->defaultWidget()) {
                // An action that wraps a widget goes by the widget's name: the toolbar's label and
                // port box are QLabel and QComboBox objects, and it is they that carry the names
                // TBXLabelItem1 and TBXComboBoxItem1.
                names << widgetAction->defaultWidget()->objectName();
            } else {
                // A widget action without a default widget also ends here, under its own object
                // name.
                names << action->objectName();
            }
        }
        return names;
    }

    // Searches the window's whole object tree, so items inside submenus are found as well as those
    // on the toolbar. A name that is not there gives null, and the warning puts that name in the
    // log, which a bare failed QVERIFY on the pointer would not.
    QAction* Item(const char* name) {
        auto* action = f->Window().findChild<QAction*>(QString::fromLatin1(name));
        if (!action) {
            qWarning("no item %s", name);
        }
        return action;
    }

private slots:
    // Qt Test calls this before each test function and, for data-driven tests, before each row, so
    // rows do not see one another's window.
    void init() { f = std::make_unique<TWindowFixture>(); }
    // Destroys the window before the next init. Without it the assignment in init would build the
    // new window while the old one was still alive.
    void cleanup() { f.reset(); }

    void windowProperties() {
        TfrmMain& w = f->Window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Channel Editor for Tavrix DI-20 v1.0.0.4"));
        QCOMPARE(w.size(), QSize(934, 575));
        QCOMPARE(w.pos(), QPoint(220, 108));
        QVERIFY(w.DocFileName.isEmpty());
        QCOMPARE(w.ChannelDragRecNo, 0);
        QCOMPARE(w.ListDragRecNo, 0);
        // The trailing slash is part of what is expected of AppDir, so that a file name can be
        // appended to it directly.
        QVERIFY(w.AppDir.endsWith(QLatin1Char('/')));
        // Compared as QDir and not as text, so the trailing slash required above does not count as
        // a difference.
        QCOMPARE(QDir(w.AppDir), QDir(f->SettingsDir()));
        // Asks for a plain QObject, so only the name is checked and not the class.
        QVERIFY(w.findChild<QObject*>(QStringLiteral("ComPort")));
    }

    void toolbarItemsInOrder() {
        TfrmMain& w = f->Window();
        auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("TBXToolbar3"));
        QVERIFY(toolbar);
        QVERIFY(!toolbar->isMovable());
        // The list has 19 entries: 13 items and 6 separators. The names must match the objects
        // letter for letter, and "Receivedtem" is the spelling the objects use, so it cannot be
        // corrected here alone.
        QCOMPARE(ItemNames(toolbar->actions()),
                 QStringList({"Receivedtem", "SendItem", "|", "TBXLabelItem1", "TBXComboBoxItem1", "|", "TBXItem1",
                              "SaveItem", "|", "SaveAsItem", "UndoItem", "RedoItem", "|", "FilterItem", "|",
                              "TBXSubmenuItem1", "ServiceSubmenuItem", "|", "TBXItem9"}));
        QCOMPARE(w.toolBarArea(toolbar), Qt::TopToolBarArea);
    }

    // At the first width every toolbar item is on the toolbar itself, none behind its overflow arrow.
    void toolbarFitsTheFirstWidth() {
#ifdef Q_OS_WIN
        // The offscreen platform on Windows measures text with its own bare font database, wider
        // than any desktop's; the width is checked here on Linux and by looking at the window.
        QSKIP("text widths of the offscreen platform on Windows are not a desktop's");
#endif
        // Widgets report themselves as not visible until their window is shown, so the checks
        // below would fail for every item without this.
        f->Show();
        TfrmMain& w = f->Window();
        QCOMPARE(w.size(), QSize(934, 575));
        auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("TBXToolbar3"));
        for (QAction* action : toolbar->actions()) {
            // Separators have nothing to read or press, so their place is not checked.
            if (action->isSeparator())
                continue;
            // For an ordinary action this is the button the toolbar made for it, for a widget
            // action the widget itself. Null means the toolbar has none.
            QWidget* widget = toolbar->widgetForAction(action);
            QVERIFY2(widget && widget->isVisible(), qPrintable(action->objectName()));
            // The widget's geometry is in its parent's coordinates, hence the comparison with the
            // toolbar's own rect. An item cut off at the edge fails here even though it counts as
            // visible.
            QVERIFY2(toolbar->rect().contains(widget->geometry()), qPrintable(action->objectName()));
        }
    }

    void toolbarItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // State in a window without a document: what needs a list, such as sending, saving or
        // filtering, is off, while receiving, opening and the view items are on.
        QTest::addColumn<bool>("enabled");
        // An empty hint means that the tool tip is not checked for this row, not that it must be
        // empty.
        QTest::newRow("receive") << "Receivedtem"
                                 << "Получить c STB"
                                 << "" << true;
        QTest::newRow("send") << "SendItem"
                              << "Отправить в STB"
                              << "" << false;
        QTest::newRow("open") << "TBXItem1"
                              << "Открыть"
                              << "Открыть список из файла (Ctrl+O)" << true;
        QTest::newRow("save") << "SaveItem"
                              << "Сохранить"
                              << "Сохранить список в его файл (Ctrl+S)" << false;
        QTest::newRow("save as") << "SaveAsItem"
                                 << "Сохранить как..."
                                 << "Сохранить список в другой файл (Ctrl+Shift+S)" << false;
        QTest::newRow("undo") << "UndoItem"
                              << "Отменить"
                              << "Отменить" << false;
        QTest::newRow("redo") << "RedoItem"
                              << "Повторить"
                              << "Повторить" << false;
        QTest::newRow("filter") << "FilterItem"
                                << "Фильтр"
                                << "Показывать только транспондеры и каналы выбранного спутника или транспондера"
                                << false;
        QTest::newRow("view") << "TBXSubmenuItem1"
                              << "Вид"
                              << "Панели, вид окна, язык" << true;
        QTest::newRow("about") << "TBXItem9"
                               << "?"
                               << "О программе" << true;
        // This row and the two after it name items of the view submenu, not of the toolbar itself.
        // The same lookup reaches them because it searches the whole tree.
        QTest::newRow("satellites toggle") << "TBXVisibilityToggleItem3"
                                           << "Спутники:"
                                           << "" << true;
        QTest::newRow("transponders toggle") << "TBXVisibilityToggleItem2"
                                             << "Транспондеры:"
                                             << "" << true;
        QTest::newRow("default view") << "TBXItem3"
                                      << "По умолчанию"
                                      << "" << true;
    }
    void toolbarItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid while Item runs. Item does not keep it.
        QAction* item = Item(name.toLatin1().constData());
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        // QAction falls back to its text when no tool tip was set, so comparing with an empty hint
        // would fail: the receive item would answer with its caption.
        if (!hint.isEmpty()) {
            QCOMPARE(item->toolTip(), hint);
        }
        QCOMPARE(item->isEnabled(), enabled);
    }

    void filterItemIsAnUncheckedCheckItem() {
        QAction* filter = f->Window().FilterItem;
        QVERIFY(filter->isCheckable());
        // Recorded before the trigger below, so that the last check shows the trigger changed
        // nothing.
        QVERIFY(!filter->isChecked());
        // Disabled before a document exists: a click does not reach it.
        filter->trigger();
        QVERIFY(!filter->isChecked());
    }

    // The box lists the ports the system has, the first of them chosen at a first start; with
    // none, the platform's first serial port is named, for the user to type over.
    void portChooser_data() {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("text");
        QTest::newRow("two ports") << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"} << "/dev/ttyUSB0";
        // No ports at all: the list stays empty while the edit field still shows the fallback
        // name.
        QTest::newRow("none") << QStringList() << QString::fromLatin1(TPortChooser::FallbackPort);
    }
    void portChooser() {
        QFETCH(QStringList, ports);
        QFETCH(QString, text);
        // init has already built a window with the usual port list. It is dropped here so that the
        // one tested is built from the row's ports.
        f.reset();
        // PortLister is shared by all choosers, not owned by a window, so it can be set while no
        // window exists. The lambda holds its own copy of the row's ports.
        TPortChooser::PortLister = [ports] {
            QList<TSystemPort> listed;
            for (const QString& port : ports) {
                // The second member is left empty, as this test checks only the port names.
                listed.append({port, QString()});
            }
            return listed;
        };
        f = std::make_unique<TWindowFixture>();
        // Put back before the first check on purpose: a failing QVERIFY or QCOMPARE returns from
        // the function at once, and a lister still in place would feed this row's ports to the
        // windows of later tests.
        TPortChooser::PortLister = nullptr;
        TfrmMain& w = f->Window();
        auto* label = w.findChild<QLabel*>(QStringLiteral("TBXLabelItem1"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Порт"));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("TBXComboBoxItem1"));
        QVERIFY(combo);
        // Editable, so a user can type a port that the list does not offer.
        QVERIFY(combo->isEditable());
        QVERIFY(combo->isEnabled());
        QCOMPARE(combo->currentText(), text);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        // Also shows that the fallback is only text in the edit field: in the row "none" the field
        // holds FallbackPort and the item list must still be empty.
        QCOMPARE(items, ports);
    }

    void viewSubmenu() {
        QAction* view = Item("TBXSubmenuItem1");
        // Checks the item before asking it for its menu, so a missing item is a failed test and
        // not a null access.
        QVERIFY(view && view->menu());
        QCOMPARE(ItemNames(view->menu()->actions()),
                 QStringList({"TBXVisibilityToggleItem3", "TBXVisibilityToggleItem2", "|", "TBXItem3",
                              "BackupFolderItem", "|", "LanguageItem"}));
        // The languages hang one level deeper, in a menu of their own, so the list above names
        // only LanguageItem.
        QCOMPARE(ItemNames(f->Window().LanguageMenu->actions()), QStringList({"RussianItem", "EnglishItem"}));
        // Both toggles begin checked because both panels are visible at the start.
        QVERIFY(Item("TBXVisibilityToggleItem3")->isChecked());
        QVERIFY(Item("TBXVisibilityToggleItem2")->isChecked());
    }

    void popupMenus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("captions");
        // Object name of the one item in the menu that carries Ctrl+Delete, or empty if the menu
        // has none.
        QTest::addColumn<QString>("deleteItem");
        // The grids' menus begin with the toolbar's "Отменить" and "Повторить".
        const QStringList history{"UndoItem", "RedoItem", "|"};
        // A separator has an empty caption. It needs an entry all the same, since captions and
        // items are matched by index.
        const QStringList historyCaptions{"Отменить", "Повторить", ""};
        // ... and end with "Копировать"; the channels' menu moves channels by position before it.
        const QStringList copy{"|", "CopyRowsItem"};
        const QStringList copyCaptions{"", "Копировать"};
        // The three grid menus are put together from shared ends and a middle of their own. Here
        // that is 3 history entries, 5 of the satellites and 2 for copying, so 10 names against 10
        // captions. An entry added to one list needs its partner in the other.
        QTest::newRow("satellites") << "SatPopupMenu"
                                    << history + QStringList{"TBXItem16", "TBXItem11", "|", "TBXItem17", "TBXItem4"} +
                                           copy
                                    << historyCaptions +
                                           QStringList{"Добавить спутник", "Добавить транспондер", "",
                                                       "Удалить спутник", "Удалить каналы"} +
                                           copyCaptions
                                    << "TBXItem17";
        QTest::newRow("transponders") << "TpPopupMenu"
                                      << history + QStringList{"TBXItem7", "TBXItem12", "|", "TBXItem5", "TBXItem19"} +
                                             copy
                                      << historyCaptions +
                                             QStringList{"Добавить транспондер", "Добавить канал", "",
                                                         "Удалить транспондер", "Удалить каналы"} +
                                             copyCaptions
                                      << "TBXItem5";
        // The only menu with items that move rows: 3 history entries, 6 in the middle and 2 for
        // copying make 11.
        QTest::newRow("channels")
            << "SVCPopupMenu"
            << history + QStringList{"TBXItem15",      "TBXItem2",          "|",
                                     "ChannelTopItem", "ChannelBottomItem", "ChannelPositionItem"} +
                   copy
            << historyCaptions +
                   QStringList{"Добавить канал",       "Удалить канал",       "",
                               "Переместить в начало", "Переместить в конец", "Переместить на позицию..."} +
                   copyCaptions
            << "TBXItem2";
        // The tray's menu has neither the history nor the copy entries, and the empty last column
        // says that none of its items has the delete shortcut.
        QTest::newRow("tray") << "TBXPopupMenu1" << QStringList{"TBXItem8", "RecentFilesItem", "|", "TBXItem10"}
                              << QStringList{"Открыть", "Недавние файлы", "", "Закрыть"} << "";
    }
    void popupMenus() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QFETCH(QStringList, captions);
        QFETCH(QString, deleteItem);
        auto* popup = f->Window().findChild<QMenu*>(menu);
        QVERIFY(popup);
        // Compared before the loop, so a menu with more actions than expected stops here and does
        // not run past the end of the captions.
        QCOMPARE(ItemNames(popup->actions()), items);
        for (int i = 0; i < popup->actions().size(); ++i) {
            QAction* item = popup->actions().at(i);
            QCOMPARE(item->text(), captions.at(i));
            // nothing to undo or redo in a new window, and no recent file
            const bool isUndo = item->objectName() == "UndoItem", isRedo = item->objectName() == "RedoItem";
            const bool isRecent = item->objectName() == "RecentFilesItem";
            // All other entries are expected to be enabled even without a document, and separators
            // pass through this check too.
            QCOMPARE(item->isEnabled(), !isUndo && !isRedo && !isRecent);
            // The test for an empty name matters in the tray row, where an entry without an object
            // name would otherwise equal the empty deleteItem and be expected to have Ctrl+Delete.
            const bool isDelete = !deleteItem.isEmpty() && item->objectName() == deleteItem;
            // Shortcuts that belong to a fixed item name. Ctrl+Delete is left out because the item
            // that has it differs from menu to menu.
            const QMap<QString, QKeySequence> keys{{"CopyRowsItem", QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                   {"ChannelTopItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home)},
                                                   {"ChannelBottomItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End)},
                                                   {"ChannelPositionItem", QKeySequence(Qt::CTRL | Qt::Key_G)}};
            // Tried in the order delete, undo, redo, then the map. A name the map lacks gives an
            // empty key sequence, so the check also fails when an item has a shortcut that nobody
            // listed: "TBXItem5" must have Ctrl+Delete in the transponders' menu, and "TBXItem7"
            // none.
            QCOMPARE(item->shortcut(), isDelete ? QKeySequence(Qt::CTRL | Qt::Key_Delete)
                                       : isUndo ? QKeySequence(Qt::CTRL | Qt::Key_Z)
                                       : isRedo ? QKeySequence(Qt::CTRL | Qt::Key_Y)
                                                : keys.value(item->objectName()));
        }
    }

    // Titles in words, with a tool tip where the title is short; the fields stay the files'.
    void gridColumns_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("titles");
        // The fields, titles and widths of a row are matched by column index, so the three lists
        // must stay equally long.
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("satellites") << "SatDBGrid"
                                    << QStringList{"N",       "sat_name", "LnbPower", "diseqc10_Name", "diseqc11_Name",
                                                   "lnb_low", "lnb_high"}
                                    << QStringList{"N", "Имя", "Питание", "DiSEqC 1.0", "DiSEqC 1.1", "Нижний", "Верхний"}
                                    << QList<int>{20, 107, 55, 66, 66, 52, 55};
        QTest::newRow("transponders") << "TpDBGrid" << QStringList{"N", "Freq", "Symbol", "SatName", "PolarName"}
                                      << QStringList{"N", "Частота, МГц", "Скорость, кС/с", "Спутник", "Поляризация"}
                                      << QList<int>{31, 92, 88, 110, 80};
        // The TV and radio grids share titles and fields, but not widths: N is 28 against 27, the
        // name 100 against 97, PCR 38 against 40 and the transponder 92 against 90. One width list
        // for both would fail.
        const QStringList channelTitles{"N", "Имя", "SID", "Видео", "PCR", "Аудио", "Спутник", "Транспондер"};
        QTest::newRow("tv") << "SVC_TVGridEh"
                            << QStringList{"N", "prog_name", "s_Id", "V_Pid", "Pcr_Pid", "A_Pid", "SatName", "TpName"}
                            << channelTitles << QList<int>{28, 100, 42, 43, 38, 43, 100, 92};
        QTest::newRow("radio") << "SVC_Rd_Grid" << QStringList{"N",       "prog_name", "s_Id",    "V_Pid",
                                                               "Pcr_Pid", "A_Pid",     "SatName", "TpName"}
                               << channelTitles << QList<int>{27, 97, 42, 43, 40, 43, 100, 90};
    }
    void gridColumns() {
        QFETCH(QString, grid);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        auto* g = f->Window().findChild<TDBGridEh*>(grid);
        QVERIFY(g);
        // Checked first, so that the at(i) calls in the loop stay within the lists.
        QCOMPARE(g->ColumnCount(), fields.size());
        for (int i = 0; i < g->ColumnCount(); ++i) {
            QCOMPARE(QString::fromStdString(g->Column(i).FieldName), fields.at(i));
            QCOMPARE(g->Column(i).Width, widths.at(i));
            // The right name is not enough: the column must also give a field object, and the
            // message names the column that does not.
            QVERIFY2(g->ColumnField(i), qPrintable(fields.at(i)));
            // what the user reads in the title row, and its tool tip
            QCOMPARE(g->model()->headerData(i, Qt::Horizontal).toString(), titles.at(i));
            // Only the presence of a tool tip is required, so its wording can change without
            // touching this test.
            QVERIFY(!g->model()->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
        }
        // With this policy Qt emits customContextMenuRequested on a right click and leaves it to
        // the receiver to open a menu.
        QCOMPARE(g->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void transponderGridAppendsOthersDoNot() {
        TfrmMain& w = f->Window();
        // Of the four grids only this one lets a row be appended from the grid itself.
        QVERIFY(w.TpDBGrid->AllowAppend);
        QVERIFY(!w.SatDBGrid->AllowAppend);
        QVERIFY(!w.SVC_TVGridEh->AllowAppend);
        QVERIFY(!w.SVC_Rd_Grid->AllowAppend);
    }

    void gridsFollowTheirDataSources() {
        TfrmMain& w = f->Window();
        TDM_QD_20& dm = f->Dm();
        // The addresses are compared: each grid must hang on the very source object in the data
        // module, not on one like it.
        QCOMPARE(w.SatDBGrid->DataSource(), &dm.SatelliteTableSource);
        QCOMPARE(w.TpDBGrid->DataSource(), &dm.TransponderTableSource);
        // The TV and radio grids use one source, so the two pages are views of the same table and
        // a change of source affects both.
        QCOMPARE(w.SVC_TVGridEh->DataSource(), &dm.ChannelTableSource);
        QCOMPARE(w.SVC_Rd_Grid->DataSource(), &dm.ChannelTableSource);
    }

    void panelToolbarsAndBindings() {
        TfrmMain& w = f->Window();
        TDM_QD_20& dm = f->Dm();
        // One line for each lookup box, with the source and field it must be bound to. Three edit
        // the satellite, the last one the channel.
        const struct {
            const char* name;
            TDataSource* source;
            const char* field;
        } lookups[] = {{"DBLookupComboboxEh1", &dm.SatelliteTableSource, "LnbType_Name"},
                       {"DBLookupComboboxEh5", &dm.SatelliteTableSource, "ModulateName"},
                       {"DBLookupComboboxEh3", &dm.SatelliteTableSource, "k22_Name"},
                       {"DBLookupComboboxEh2", &dm.ChannelTableSource, "ChTyp_Name"}};
        for (const auto& lookup : lookups) {
            auto* box = w.findChild<TDBLookupComboBoxEh*>(QString::fromLatin1(lookup.name));
            QVERIFY2(box, lookup.name);
            QCOMPARE(box->DataSource(), lookup.source);
            // The field is wrapped in a std::string so that the text is compared, and not the
            // address of a literal.
            QCOMPARE(box->DataField(), std::string(lookup.field));
        }
        auto* unbound = w.findChild<TDBLookupComboBoxEh*>(QStringLiteral("DBLookupComboboxEh4"));
        QVERIFY(unbound);
        // This box is expected to have no data source, so it must not be added to the table above.
        QCOMPARE(unbound->DataSource(), nullptr);
        // Two check boxes with one caption, source and field, so both show the same value of the
        // current channel.
        for (const char* name : {"DBCheckBoxEh3", "DBCheckBoxEh7"}) {
            auto* box = w.findChild<TDBCheckBoxEh*>(QString::fromLatin1(name));
            QVERIFY2(box, name);
            QCOMPARE(box->text(), QStringLiteral("Кодированный"));
            QCOMPARE(box->DataSource(), &dm.ChannelTableSource);
            QCOMPARE(box->DataField(), std::string("isCas"));
        }
        auto* satToolbar = w.findChild<QToolBar*>(QStringLiteral("TBXToolbar5"));
        QVERIFY(satToolbar);
        QVERIFY(w.TBXDockablePanel4->isAncestorOf(satToolbar));
        QStringList labels;
        for (QLabel* label : satToolbar->findChildren<QLabel*>()) {
            labels << label->text();
        }
        // The labels come in the order in which the toolbar holds them as children, so the order
        // counts here as well as the words.
        QCOMPARE(labels, QStringList({"Тип LNB", "Модуляция", "22 кГц"}));
        // These two toolbars must lie inside the first page, and the two below inside the second,
        // so that each is shown and hidden with its own tab.
        for (const char* name : {"TBXToolbar2", "TBXToolbar8"}) {
            QVERIFY(w.TabSheet3->isAncestorOf(w.findChild<QToolBar*>(QString::fromLatin1(name))));
        }
        for (const char* name : {"TBXToolbar1", "TBXToolbar9"}) {
            QVERIFY(w.TabSheet4->isAncestorOf(w.findChild<QToolBar*>(QString::fromLatin1(name))));
        }
    }

    void pagesDisabledOnTheTvTab() {
        TfrmMain& w = f->Window();
        auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QVERIFY(pages);
        // The whole tab control is disabled, which in Qt disables its pages and tab bar with it.
        // The click at the end of the test relies on this.
        QVERIFY(!pages->isEnabled());
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabSheet3"));
        QCOMPARE(pages->tabText(0), QStringLiteral("ТВ Каналы"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabSheet4"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Радио Каналы"));
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(w.TabSheet3->isAncestorOf(w.SVC_TVGridEh));
        QVERIFY(w.TabSheet4->isAncestorOf(w.SVC_Rd_Grid));

        // The tabs cannot be switched before a document exists.
        f->Show();
        // Clicks the middle of the second tab, index 1. The window has to be shown first, so that
        // the tab has been laid out and its rectangle means something.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(1).center());
        QCOMPARE(pages->currentIndex(), 0);
    }

    void statusBarAndDialogs() {
        TfrmMain& w = f->Window();
        auto* bar = w.findChild<QStatusBar*>(QStringLiteral("TBXStatusBar1"));
        QVERIFY(bar);
        QStringList texts;
        // Only direct children are taken, so a label nested inside another widget of the bar does
        // not slip into the list.
        for (QLabel* panel : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            texts << panel->text();
        }
        // the framed panels count the rows of the empty tables
        QCOMPARE(texts, QStringList({"Спутники:", "0", "Транспондеры:", "0", "Каналы:", "0", "Обмен с STB"}));
        auto* progress = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QVERIFY(progress);
        QCOMPARE(progress->minimum(), 0);
        QCOMPARE(progress->maximum(), 100);
        QCOMPARE(progress->width(), 500);

        auto* open = w.findChild<TFileDialog*>(QStringLiteral("OpenDialog1"));
        auto* save = w.findChild<TFileDialog*>(QStringLiteral("SaveDialog1"));
        QVERIFY(open && save);
        QCOMPARE(open->Kind(), TFileDialog::TKind::Open);
        // Qt separates name filters by two semicolons, so the open dialog offers two kinds of file
        // and the save dialog one.
        QCOMPARE(open->Filter, QStringLiteral("Списки DI-20 (*.qds);;Резервные копии списков (*.bak)"));
        QCOMPARE(save->Kind(), TFileDialog::TKind::Save);
        QCOMPARE(save->Filter, QStringLiteral("Списки DI-20 (*.qds)"));
        QCOMPARE(save->DefaultExt, QStringLiteral("qds"));

        // The dialogs go through the seam; a cancel leaves the name alone.
        f->Dialogs().SaveAnswer = QStringLiteral("/tmp/x.qds");
        // With an answer prepared, Execute reports success and stores the answer in FileName.
        QVERIFY(save->Execute());
        QCOMPARE(save->FileName, QStringLiteral("/tmp/x.qds"));
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(f->Dialogs().SaveRequests.first().DefaultSuffix, QStringLiteral("qds"));
        // No answer was prepared for opening, which counts as a cancel: Execute returns false and
        // FileName stays empty.
        QVERIFY(!open->Execute());
        QVERIFY(open->FileName.isEmpty());
    }

    void trayIconOnlyWithANotificationArea() {
        auto* tray = f->Window().findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
        // The icon must exist exactly when the system has a notification area, so the test holds
        // on desktops with one and without.
        QCOMPARE(tray != nullptr, QSystemTrayIcon::isSystemTrayAvailable());
        if (tray) {
            QCOMPARE(tray->contextMenu(), f->Window().TBXPopupMenu1);
        }
    }

    // --- docking ---

    void bothPanelsShareTheLeftEdgeAtStart() {
        f->Show();
        TfrmMain& w = f->Window();
        auto* satellites = w.findChild<TDockablePanel*>(QStringLiteral("TBXDockablePanel4"));
        auto* transponders = w.findChild<TDockablePanel*>(QStringLiteral("TBXDockablePanel2"));
        QVERIFY(satellites && transponders);
        QCOMPARE(satellites->windowTitle(), QStringLiteral("Спутники"));
        QCOMPARE(transponders->windowTitle(), QStringLiteral("Транспондеры"));
        // Both panels start in one dock, one above the other. The default view is a different
        // arrangement, which has its own test at the end.
        QCOMPARE(w.CurrentDockName(satellites), QStringLiteral("TBXMultiDock3"));
        QCOMPARE(w.CurrentDockName(transponders), QStringLiteral("TBXMultiDock3"));
        QVERIFY(satellites->isVisible() && transponders->isVisible());
        QVERIFY(satellites->geometry().bottom() < transponders->geometry().top());
        // The position tells the order along the dock: the first panel is at 0 and the one below
        // it at something greater.
        QCOMPARE(w.CurrentDockPos(satellites), 0);
        QVERIFY(w.CurrentDockPos(transponders) > 0);
        QVERIFY(satellites->isAncestorOf(w.SatDBGrid));
        QVERIFY(transponders->isAncestorOf(w.TpDBGrid));
        // the tabs fill the rest, right of the panels
        const int tabsLeft = w.PageControl1->mapTo(&w, QPoint(0, 0)).x();
        // The mapped point lies just past the panel's right edge, so it may equal the left edge of
        // the tabs. A panel from 0 with a width of 300 gives 300, and tabs that start at 300 pass.
        QVERIFY(satellites->mapTo(&w, QPoint(satellites->width(), 0)).x() <= tabsLeft);
    }

    void panelsDockInEveryPlace_data() {
        QTest::addColumn<QString>("dock");
        // The numbering has a gap: there is no TBXMultiDock2, and unknownDockMovesNothing uses
        // that name for a dock that does not exist.
        for (const char* name : {"TBXMultiDock1", "TBXMultiDock3", "TBXMultiDock4", "TBXMultiDock6", "TBXMultiDock5"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void panelsDockInEveryPlace() {
        QFETCH(QString, dock);
        f->Show();
        TfrmMain& w = f->Window();
        QVERIFY(w.findChild<TMultiDock*>(dock));
        // Both panels go into the same dock one after the other, so the second one arrives where a
        // panel already lies.
        for (TDockablePanel* panel : {w.TBXDockablePanel4, w.TBXDockablePanel2}) {
            QVERIFY(w.DockPanel(panel, dock, 0));
            QVERIFY(DrainEvents()); // the layout settles on its posted request
            QCOMPARE(w.CurrentDockName(panel), dock);
            QVERIFY(panel->isVisible());
        }
        // Where the place lies, against the tabs.
        TDockablePanel* tp = w.TBXDockablePanel2;
        // A lambda and not a stored rectangle, because QTRY_VERIFY evaluates its condition again
        // and again until it holds or the time is up. A value read once would never change. Both
        // rectangles are mapped to the window, since the widgets may have different parents.
        const auto tabs = [&w] { return QRect(w.PageControl1->mapTo(&w, QPoint(0, 0)), w.PageControl1->size()); };
        const auto panel = [&w, tp] { return QRect(tp->mapTo(&w, QPoint(0, 0)), tp->size()); };
        if (dock == QLatin1String("TBXMultiDock1")) {
            // Above the tabs. The branches below expect TBXMultiDock5 under them and TBXMultiDock6
            // to their right.
            QTRY_VERIFY_WITH_TIMEOUT(panel().bottom() < tabs().top(), 10000);
        } else if (dock == QLatin1String("TBXMultiDock5")) {
            QTRY_VERIFY_WITH_TIMEOUT(panel().top() > tabs().bottom(), 10000);
        } else if (dock == QLatin1String("TBXMultiDock6")) {
            QTRY_VERIFY_WITH_TIMEOUT(panel().left() > tabs().right(), 10000);
        } else {
            // Left of the tabs, which covers both TBXMultiDock3 and TBXMultiDock4. Which of the
            // two lies nearer to the tabs is checked in the next test.
            QTRY_VERIFY_WITH_TIMEOUT(panel().right() < tabs().left(), 10000);
        }
        // the grid keeps working there
        QVERIFY(tp->isAncestorOf(w.TpDBGrid));
        QCOMPARE(w.TpDBGrid->DataSource(), &f->Dm().TransponderTableSource);
    }

    void besideTheTabsLiesRightOfTheLeftEdge() {
        f->Show();
        TfrmMain& w = f->Window();
        // Only the transponders are moved. The satellites stay in TBXMultiDock3, where they start,
        // and serve as the mark for the left edge.
        QVERIFY(w.DockPanel(w.TBXDockablePanel2, QStringLiteral("TBXMultiDock4"), 0));
        QVERIFY(DrainEvents()); // the layout settles on its posted request
        const auto left = [&w](QWidget* widget) { return widget->mapTo(&w, QPoint(0, 0)).x(); };
        // Together with the next line this gives the order from left to right: TBXMultiDock3,
        // TBXMultiDock4, the tabs.
        QTRY_VERIFY_WITH_TIMEOUT(left(w.TBXDockablePanel4) < left(w.TBXDockablePanel2), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(left(w.TBXDockablePanel2) < left(w.PageControl1), 10000);
    }

    void dockPositionOrdersPanelsSharingADock() {
        f->Show();
        TfrmMain& w = f->Window();
        // transponders first, then satellites with a larger position: order follows the positions
        QVERIFY(w.DockPanel(w.TBXDockablePanel2, QStringLiteral("TBXMultiDock6"), 0));
        // The larger position puts this panel below the one docked at 0.
        QVERIFY(w.DockPanel(w.TBXDockablePanel4, QStringLiteral("TBXMultiDock6"), 300));
        QVERIFY(DrainEvents()); // the layout settles on its posted request
        QTRY_VERIFY_WITH_TIMEOUT(w.TBXDockablePanel2->y() < w.TBXDockablePanel4->y(), 10000);
        // Docks the panel again where it already is, now at 0. It has to move ahead of the
        // transponders, which were also docked at 0, so the order can be changed without leaving
        // the dock.
        QVERIFY(w.DockPanel(w.TBXDockablePanel4, QStringLiteral("TBXMultiDock6"), 0));
        QVERIFY(DrainEvents());
        QTRY_VERIFY_WITH_TIMEOUT(w.TBXDockablePanel4->y() < w.TBXDockablePanel2->y(), 10000);
    }

    void unknownDockMovesNothing() {
        TfrmMain& w = f->Window();
        // A dock name that is not known makes DockPanel return false, and the panel must still be
        // in the dock it started in.
        QVERIFY(!w.DockPanel(w.TBXDockablePanel2, QStringLiteral("TBXMultiDock2"), 0));
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel2), QStringLiteral("TBXMultiDock3"));
    }

    void floatingPanelHasNoDock() {
        f->Show();
        TfrmMain& w = f->Window();
        w.FloatPanel(w.TBXDockablePanel2, QPoint(40, 50));
        QVERIFY(w.TBXDockablePanel2->isFloating());
        // An empty name is how CurrentDockName says that a panel floats.
        QVERIFY(w.CurrentDockName(w.TBXDockablePanel2).isEmpty());
        // The size is expected as soon as the panel floats, with no event processing in between.
        QCOMPARE(w.TBXDockablePanel2->size(), QSize(236, 128));
        // Docking ends the floating state at once. Only the state and the name are read here, not
        // geometry, so the queue need not be drained.
        QVERIFY(w.DockPanel(w.TBXDockablePanel2, QStringLiteral("TBXMultiDock4"), 0));
        QVERIFY(!w.TBXDockablePanel2->isFloating());
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel2), QStringLiteral("TBXMultiDock4"));
    }

    void viewTogglesFollowThePanels() {
        f->Show();
        TfrmMain& w = f->Window();
        QAction* satToggle = w.TBXVisibilityToggleItem3;
        QAction* tpToggle = w.TBXVisibilityToggleItem2;
        satToggle->trigger();
        // isHidden asks whether the panel itself was hidden. A negated isVisible would also be
        // true if only its window were not shown.
        QVERIFY(w.TBXDockablePanel4->isHidden());
        QVERIFY(!satToggle->isChecked());
        QVERIFY(tpToggle->isChecked());
        // The link has to work in both directions: here the panel changes first, and its toggle
        // must follow.
        w.TBXDockablePanel2->close(); // the panel's own close button
        QVERIFY(!tpToggle->isChecked());
        satToggle->trigger();
        QVERIFY(w.TBXDockablePanel4->isVisible());
        QVERIFY(satToggle->isChecked());
    }

    void defaultViewShowsBothPanelsSideBySide() {
        f->Show();
        TfrmMain& w = f->Window();
        // Moves the window far from the default first, with one panel floating and both hidden, so
        // that the default view has to undo both.
        w.FloatPanel(w.TBXDockablePanel4, QPoint(10, 10));
        // Both toggles are checked at the start, so one trigger each hides the panels.
        w.TBXVisibilityToggleItem3->trigger();
        w.TBXVisibilityToggleItem2->trigger();
        QVERIFY(w.TBXDockablePanel4->isHidden() && w.TBXDockablePanel2->isHidden());

        w.TBXItem3->trigger();
        // The docking's layout pass, and the sharing of the width that docking queues, which
        // lays the docks out once more.
        QVERIFY(DrainEvents());
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel4), QStringLiteral("TBXMultiDock3"));
        // The default view differs from the first start: the transponders get a dock of their own
        // beside the satellites and no longer share TBXMultiDock3.
        QCOMPARE(w.CurrentDockName(w.TBXDockablePanel2), QStringLiteral("TBXMultiDock4"));
        QCOMPARE(w.CurrentDockPos(w.TBXDockablePanel4), 0);
        QVERIFY(w.TBXDockablePanel4->isVisible() && w.TBXDockablePanel2->isVisible());
        QVERIFY(w.TBXVisibilityToggleItem3->isChecked() && w.TBXVisibilityToggleItem2->isChecked());
        auto left = [&w](QWidget* widget) { return widget->mapTo(&w, QPoint(0, 0)).x(); };
        // Uses "not beyond" and not "less than", because two neighbouring panels may touch: a left
        // edge of 0 and a width of 250 allow the next panel to start at 250.
        QTRY_VERIFY_WITH_TIMEOUT(left(w.TBXDockablePanel4) + w.TBXDockablePanel4->width() <= left(w.TBXDockablePanel2),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(left(w.TBXDockablePanel2) < left(w.PageControl1), 10000);
        // three lists side by side in the default window: the panels share, the channel list stays usable
        QTRY_VERIFY_WITH_TIMEOUT(w.PageControl1->width() >= 360, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.TBXDockablePanel4->width() > 200, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.TBXDockablePanel2->width() > 200, 10000);
    }
};

// Stands outside the class, at file level. The include after it is needed because a class with
// Q_OBJECT in a .cpp file has its meta-object code written to a .moc file, which must be compiled
// after the class is defined.
QDS_WINDOW_TEST_MAIN(TestWindowLayout)
#include "TestWindowLayout.moc"
