// The list's order as the user means it, in the real window: a title click is a step that Save's
// image follows, names sort as the language does, a move in a sorted grid asks first, channels go
// to the top, the bottom or a position, rows are copied, a reference list's order is taken over,
// and repeated channels are found and removed.

#include "Backups.h"
#include "Cp1251.h"
#include "CsvFolder.h"
#include "Dmform.h"
#include "ImageFile.h"
#include "MemoryStream.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "TOrderReportDialog.h"
#include "Unit1.h"
#include "UserCollation.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

const QString Modified = QStringLiteral(" *");

int ColumnOf(const TDBGridEh& grid, const char* field) {
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        if (grid.Column(column).FieldName == field) {
            return column;
        }
    }
    return -1;
}

// "field:U field:D" in the order the markers were given.
QString Markers(const TDBGridEh& grid) {
    QStringList marks;
    for (int column : grid.MarkedColumnsInOrder()) {
        marks << QStringLiteral("%1:%2")
                     .arg(QString::fromStdString(grid.Column(column).FieldName))
                     .arg(grid.Marker(column) == TSortMarker::Down ? 'D' : 'U');
    }
    return marks.join(QLatin1Char(' '));
}

// The channel names of an image, in its order.
QStringList ChannelsOf(const QByteArray& image) {
    TDM_QD_20 dm;
    TMemoryStream stream(std::vector<std::uint8_t>(image.begin(), image.end()));
    if (!dm.LoadImage(stream)) {
        return {QStringLiteral("refused")};
    }
    QStringList names;
    const TField& name = *dm.ChFields().prog_name;
    dm.ChannelTable.ForEachStoredRow(
        [&](const TStoredRow& row) { names << QString::fromStdString(Cp1251ToUtf8(row.Text(name))); });
    return names;
}

} // namespace

class TestEditingOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;

    TfrmMain& W() const { return f->Window(); }
    TMemTable& Channels() const { return f->Dm().ChannelTable; }
    TUndoJournal& History() const { return f->Dm().History(); }

    // Changes rows as a load would: no step, the list unchanged.
    void Quietly(const std::function<void(TDM_QD_20&)>& change) {
        {
            const TUndoJournal::TSuspended quiet(History());
            change(f->Dm());
        }
        History().ClearHistory();
        W().UpdateHistoryItems();
    }
    // The channels' names in natural order (A, B, r1, C, D, r2, E in the lists).
    void Rename(const QStringList& names) {
        Quietly([&names](TDM_QD_20& dm) {
            TMemTable& ch = dm.ChannelTable;
            const std::string filter = ch.Filter();
            ch.SetFilter("");
            ch.First();
            for (const QString& name : names) {
                ch.Edit();
                ch.FieldByName("prog_name")->SetAsString(Utf8ToCp1251(name.toStdString()));
                ch.Post();
                ch.Next();
            }
            ch.SetFilter(filter);
        });
    }
    void Title(const char* grid, const char* field) {
        const int column = ColumnOf(f->Grid(QString::fromLatin1(grid)), field);
        QVERIFY(column >= 0);
        f->Run(QStringLiteral("title:%1:%2").arg(QLatin1String(grid)).arg(column));
    }
    QStringList ShownN(const char* grid) const {
        const TDBGridEh& g = f->Grid(QString::fromLatin1(grid));
        return TEditingFixture::ColumnTexts(g, ColumnOf(g, "N"));
    }
    bool IsModified() const { return W().windowTitle().endsWith(Modified); }
    // "A copy" repeats A; a second 11000 of Astra (code 5, last) repeats transponder 0, with "F"
    // and "A again".
    void AddRepeats() {
        Quietly([this](TDM_QD_20& dm) {
            auto copyOfA = [&dm](int tp, const char* name) {
                dm.ChannelTable.Append();
                dm.ChannelTable.FieldByName("SatIndex")->SetAsInteger(0);
                dm.ChannelTable.FieldByName("tpIdx")->SetAsInteger(tp);
                dm.ChannelTable.FieldByName("s_Id")->SetAsInteger(100); // A's
                dm.ChannelTable.FieldByName("prog_name")->SetAsString(name);
                dm.ChannelTable.Post();
            };
            copyOfA(0, "A copy");
            const int tp = f->AddTransponder(0, 11000, false);
            f->AddChannel(0, tp, "F", true);
            copyOfA(tp, "A again");
        });
    }

private slots:
    // The names below are ordered as Russian orders them, whatever language the machine speaks
    // (Wine's English, for one, puts І after Й).
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
        // every channel its own service, so that none repeats another
        Quietly([](TDM_QD_20& dm) {
            TMemTable& ch = dm.ChannelTable;
            ch.SetFilter("");
            int sid = 100;
            for (ch.First(); !ch.Eof(); ch.Next()) {
                ch.Edit();
                ch.FieldByName("s_Id")->SetAsInteger(sid++);
                ch.Post();
            }
            ch.SetFilter("ChTyp=1");
            ch.First();
        });
        History().MarkClean();
        W().UpdateHistoryItems();
    }
    void cleanup() { f.reset(); }

    // --- title clicks ---

    void titleClicksAreSteps_data() {
        QTest::addColumn<int>("clicks"); // on "Name" of the TV grid
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("n"); // N in the TV grid: what Save numbers
        QTest::addColumn<QString>("markers");
        QTest::addColumn<int>("steps");
        // natural order: Канал 10, Інтер, Радио 1, Звезда, канал 2, Радио 2, Йога
        QTest::newRow("once: ascending") << 1 << QStringList{"Звезда", "Інтер", "Йога", "канал 2", "Канал 10"}
                                         << QStringList{"1", "2", "3", "4", "5"} << "prog_name:U" << 1;
        QTest::newRow("twice: descending") << 2 << QStringList{"Канал 10", "канал 2", "Йога", "Інтер", "Звезда"}
                                           << QStringList{"3", "4", "5", "6", "7"} << "prog_name:D" << 2;
        QTest::newRow("three times: the natural order, a step too")
            << 3 << QStringList{"Канал 10", "Інтер", "Звезда", "канал 2", "Йога"}
            << QStringList{"1", "2", "4", "5", "7"} << "" << 3;
    }
    void titleClicksAreSteps() {
        QFETCH(int, clicks);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, n);
        QFETCH(QString, markers);
        QFETCH(int, steps);
        Rename({"Канал 10", "Інтер", "Радио 1", "Звезда", "канал 2", "Радио 2", "Йога"});
        TDBGridEh& tv = *W().SVC_TVGridEh;
        const QStringList natural = TEditingFixture::Shown(tv);
        const QStringList naturalN = ShownN("tv");
        QVERIFY(!IsModified());
        for (int i = 0; i < clicks; ++i) {
            Title("tv", "prog_name");
        }
        QCOMPARE(TEditingFixture::Shown(tv), shown);
        QCOMPARE(ShownN("tv"), n);
        QCOMPARE(Markers(tv), markers);
        QCOMPARE(int(History().StepCount()), steps);
        QVERIFY(IsModified());
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: сортировка: Имя"));
        QCOMPARE(f->Dialogs().Errors, QStringList());

        // every click undone: the list as it was, unchanged, no marker
        for (int i = 0; i < steps; ++i) {
            W().UndoItem->trigger();
        }
        QCOMPARE(TEditingFixture::Shown(tv), natural);
        QCOMPARE(ShownN("tv"), naturalN);
        QCOMPARE(Markers(tv), QString());
        QVERIFY(!IsModified());
        for (int i = 0; i < steps; ++i) {
            W().RedoItem->trigger();
        }
        QCOMPARE(TEditingFixture::Shown(tv), shown);
        QCOMPARE(Markers(tv), markers);
        QCOMPARE(ShownN("tv"), n);
    }

    // A click that leaves every row where it stood changes nothing Save writes: no step.
    void aSortThatMovesNothingIsNoStep() {
        Title("tv", "s_Id"); // the services rise in the natural order
        QCOMPARE(Markers(*W().SVC_TVGridEh), QStringLiteral("s_Id:U"));
        QCOMPARE(int(History().StepCount()), 0);
        QVERIFY(!IsModified());
        QVERIFY(!W().UndoItem->isEnabled());
    }

    // Text columns as the language orders words: case ignored, І, Ї, Є, Ё in their places,
    // numbers by their value.
    void namesSortAsTheLanguageDoes_data() {
        QTest::addColumn<QStringList>("names"); // the TV channels A, B, C, D, E
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("Є, І and Й in the alphabet") << QStringList{"Йога", "Інтер", "Игра", "Жара", "Єва"}
                                                    << QStringList{"Єва", "Жара", "Игра", "Інтер", "Йога"};
        QTest::newRow("Ё with Е") << QStringList{"Жук", "Ёж", "Ель", "Дом", "Еда"}
                                  << QStringList{"Дом", "Еда", "Ёж", "Ель", "Жук"};
        QTest::newRow("case ignored, numbers by value")
            << QStringList{"канал 10", "Канал 2", "КАНАЛ 1", "канал 3", "Канал 20"}
            << QStringList{"КАНАЛ 1", "Канал 2", "канал 3", "канал 10", "Канал 20"};
        QTest::newRow("Latin alike") << QStringList{"zdf", "ARD", "Bbc 2", "bbc 10", "ard 1"}
                                     << QStringList{"ARD", "ard 1", "Bbc 2", "bbc 10", "zdf"};
    }
    void namesSortAsTheLanguageDoes() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        Rename({names[0], names[1], "Радио 1", names[2], names[3], "Радио 2", names[4]});
        Title("tv", "prog_name");
        QCOMPARE(TEditingFixture::Shown(*W().SVC_TVGridEh), sorted);
    }

    // Save writes a sorted table in the order shown, byte for byte as a plain sort of the tables
    // with the same collation writes it; after a reload the order is the one shown.
    void saveWritesTheShownOrder() {
        Rename({"Канал 10", "Інтер", "Радио 1", "Звезда", "канал 2", "Радио 2", "Йога"});
        const QByteArray unsorted = f->WrittenImage();
        Title("tv", "prog_name");
        Title("tv", "prog_name");
        const QStringList shown = TEditingFixture::Shown(*W().SVC_TVGridEh);
        const QByteArray saved = f->WrittenImage();
        QVERIFY(!IsModified());

        TDM_QD_20 plain;
        TMemoryStream stream(std::vector<std::uint8_t>(unsorted.begin(), unsorted.end()));
        QVERIFY(plain.LoadImage(stream));
        plain.ChannelTable.SetTextCollation(UserCollation());
        plain.ChannelTable.SortFields = "prog_name";
        plain.ChannelTable.SortDescending = true;
        plain.ChannelTable.SortDefault();
        TMemoryStream written;
        plain.ClearFilters();
        plain.DetachViews();
        plain.WriteImage(written);
        plain.AttachViews();
        QCOMPARE(saved, QByteArray(reinterpret_cast<const char*>(written.Data()), qsizetype(written.Size())));
        QStringList tv = ChannelsOf(saved);
        tv.removeAll(QStringLiteral("Радио 1"));
        tv.removeAll(QStringLiteral("Радио 2"));
        QCOMPARE(tv, shown);
    }

    // --- a move in a sorted grid ---

    void moveWhileSortedAsks_data() {
        QTest::addColumn<QStringList>("steps"); // after the TV grid is sorted by name
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("natural"); // the channel table's order afterwards
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("current"); // the row marker afterwards: on the dragged or moved row
        const QStringList untouched{"A", "B", "r1", "C", "D", "r2", "E"};
        QTest::newRow("drag, Нет") << QStringList{"drag:tv:0:2"} << false << untouched << "сортировка: Имя"
                                   << "A";
        QTest::newRow("drag of two selected, Нет") << QStringList{"click:tv:0", "ctrl:tv:1", "drag:tv:0:3"} << false
                                                   << untouched << "сортировка: Имя"
                                                   << "A";
        QTest::newRow("drag, Да") << QStringList{"drag:tv:0:2"} << true
                                  << QStringList{"B", "C", "A", "D", "E", "r1", "r2"} << "перемещение канала A"
                                  << "A";
        QTest::newRow("Ctrl+Down, Нет") << QStringList{"click:tv:0", "keys:tv:Ctrl+Down"} << false << untouched
                                        << "сортировка: Имя"
                                        << "A";
        QTest::newRow("Ctrl+Down, Да") << QStringList{"click:tv:0", "keys:tv:Ctrl+Down"} << true
                                       << QStringList{"B", "A", "C", "D", "E", "r1", "r2"} << "перемещение канала A"
                                       << "A";
        QTest::newRow("to the top, Да") << QStringList{"click:tv:3", "item:ChannelTopItem"} << true
                                        << QStringList{"D", "A", "B", "C", "E", "r1", "r2"} << "перемещение канала D"
                                        << "D";
        QTest::newRow("to a position, Нет") << QStringList{"click:tv:3", "item:ChannelPositionItem"} << false
                                            << untouched << "сортировка: Имя"
                                            << "D";
    }
    void moveWhileSortedAsks() {
        QFETCH(QStringList, steps);
        QFETCH(bool, yes);
        QFETCH(QStringList, natural);
        QFETCH(QString, undo);
        QFETCH(QString, current);
        Title("tv", "prog_name"); // A B C D E r1 r2
        TDBGridEh& tv = *W().SVC_TVGridEh;
        const QByteArray sorted = f->WrittenImage();
        const QStringList shown = TEditingFixture::Shown(tv);
        f->Dialogs().Answers = {yes ? TAnswer::Yes : TAnswer::No};
        f->RunAll(steps);
        QCOMPARE(TEditingFixture::CurrentName(Channels()), current);
        QCOMPARE(f->Dialogs().Questions, QStringList{QStringLiteral("Сделать текущую сортировку порядком списка?")});
        QCOMPARE(f->Dialogs().Defaults, QList<TAnswer>{TAnswer::No});
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), natural);
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: ") + undo);
        if (!yes) {
            QCOMPARE(Markers(tv), QStringLiteral("prog_name:U"));
            QCOMPARE(TEditingFixture::Shown(tv), shown);
            QCOMPARE(int(History().StepCount()), 1);
            QCOMPARE(f->WrittenImage(), sorted);
            return;
        }
        // the sort became the order and the move followed, in one step
        QVERIFY(!Channels().Sorted());
        QCOMPARE(Markers(tv), QString());
        QCOMPARE(int(History().StepCount()), 2);
        QCOMPARE(ShownN("tv"), QStringList({"1", "2", "3", "4", "5"}));
        W().UndoItem->trigger();
        QCOMPARE(Markers(tv), QStringLiteral("prog_name:U"));
        QCOMPARE(TEditingFixture::Shown(tv), shown);
        QCOMPARE(f->WrittenImage(), sorted);
    }

    // --- moves by position ---

    void movesByPosition_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("natural");
        QTest::addColumn<QString>("undo");
        // B and D selected in the TV grid, D current (its place in the table: 5)
        const QStringList bAndD{"click:tv:1", "ctrl:tv:3"};
        QTest::newRow("to the top") << (bAndD + QStringList{"item:ChannelTopItem"})
                                    << QStringList{"B", "D", "A", "r1", "C", "r2", "E"} << "перемещение 2 каналов";
        QTest::newRow("Ctrl+Shift+Home") << (bAndD + QStringList{"keys:tv:Ctrl+Shift+Home"})
                                         << QStringList{"B", "D", "A", "r1", "C", "r2", "E"} << "перемещение 2 каналов";
        QTest::newRow("to the bottom") << (bAndD + QStringList{"item:ChannelBottomItem"})
                                       << QStringList{"A", "r1", "C", "r2", "E", "B", "D"} << "перемещение 2 каналов";
        QTest::newRow("Ctrl+Shift+End") << (bAndD + QStringList{"keys:tv:Ctrl+Shift+End"})
                                        << QStringList{"A", "r1", "C", "r2", "E", "B", "D"} << "перемещение 2 каналов";
        QTest::newRow("Ctrl+G, position 3")
            << (bAndD + QStringList{"keys:tv:Ctrl+G"}) << QStringList{"A", "r1", "B", "D", "C", "r2", "E"}
            << "перемещение 2 каналов";
        QTest::newRow("one channel to a position, radio grid")
            << QStringList{"tab:1", "click:radio:1", "item:ChannelPositionItem"}
            << QStringList{"A", "B", "r2", "r1", "C", "D", "E"} << "перемещение канала r2";
    }
    void movesByPosition() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, natural);
        QFETCH(QString, undo);
        f->Dialogs().NumberAnswers = {3};
        f->RunAll(steps);
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), natural);
        QCOMPARE(f->Dialogs().Questions, QStringList()); // not sorted: nothing to ask
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: ") + undo);
        QCOMPARE(int(History().StepCount()), 1);
        QVERIFY(IsModified());
        if (!f->Dialogs().NumberQuestions.isEmpty()) {
            QVERIFY2(
                f->Dialogs().NumberQuestions.first().startsWith(QStringLiteral("Переместить на позицию (от 1 до ")),
                qPrintable(f->Dialogs().NumberQuestions.first()));
        }
        // N shows the places Save numbers; the switch on and off leaves every channel of the tab's
        // kind in its grid, in the table's order
        const bool radio = steps.contains(QStringLiteral("tab:1"));
        QStringList ofKind;
        QStringList n;
        for (int i = 0; i < natural.size(); ++i) {
            if (natural[i].startsWith(QLatin1Char('r')) == radio) {
                ofKind << natural[i];
                n << QString::number(i + 1);
            }
        }
        W().FilterItem->trigger();
        W().FilterItem->trigger();
        QCOMPARE(TEditingFixture::Shown(*W().SVC_TVGridEh), ofKind); // the grid of either tab
        QCOMPARE(ShownN("tv"), n);
        W().UndoItem->trigger();
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), QStringList({"A", "B", "r1", "C", "D", "r2", "E"}));
    }

    // Ctrl+Home and Ctrl+End go to the first and the last row of any grid, as in every grid;
    // nothing moves.
    void ctrlHomeAndEndGoToTheEnds_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("current");
        QTest::newRow("TV, Ctrl+Home") << QStringList{"click:tv:3", "keys:tv:Ctrl+Home"} << "tv"
                                       << "A";
        QTest::newRow("TV, Ctrl+End") << QStringList{"click:tv:1", "keys:tv:Ctrl+End"} << "tv"
                                      << "E";
        QTest::newRow("radio, Ctrl+Home") << QStringList{"tab:1", "click:radio:1", "keys:radio:Ctrl+Home"} << "radio"
                                          << "r1";
        QTest::newRow("satellites, Ctrl+End") << QStringList{"click:sat:1", "keys:sat:Ctrl+End"} << "sat"
                                              << "Amos";
        QTest::newRow("transponders, Ctrl+Home") << QStringList{"click:tp:3", "keys:tp:Ctrl+Home"} << "tp"
                                                 << "11000";
    }
    void ctrlHomeAndEndGoToTheEnds() {
        QFETCH(QStringList, steps);
        QFETCH(QString, grid);
        QFETCH(QString, current);
        f->RunAll(steps);
        TMemTable& table = *f->Grid(grid).Table();
        QCOMPARE(TEditingFixture::CurrentName(table), current);
        QCOMPARE(int(History().StepCount()), 0);
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), QStringList({"A", "B", "r1", "C", "D", "r2", "E"}));
    }

    // The window's command keys, as the menus and the hints list them.
    void commandKeys_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Save As") << "SaveAsItem" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("Receive") << "Receivedtem" << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("Send") << "SendItem" << QKeySequence(Qt::CTRL | Qt::Key_U);
        QTest::newRow("to the top") << "ChannelTopItem" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home);
        QTest::newRow("to the bottom") << "ChannelBottomItem" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End);
    }
    void commandKeys() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        QAction* action = W().findChild<QAction*>(item);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
        // listed: the channel menu shows the keys beside its items, the toolbar's hints name them
        const bool inMenu = W().SVCPopupMenu->actions().contains(action);
        QVERIFY2(inMenu || action->toolTip().endsWith(" (" + keys.toString(QKeySequence::NativeText) + ")"),
                 qPrintable(action->toolTip()));
        // and pressed in the window, they run the item: the receiver's instruction, Отмена at it
        QSignalSpy triggered(action, &QAction::triggered);
        f->Dialogs().ConfirmAnswers = {false};
        f->Run(QStringLiteral("click:tv:1"));
        QTest::keySequence(W().SVC_TVGridEh, keys);
        QCOMPARE(triggered.size(), 1);
    }

    // Ctrl+G asks for the place and proposes the current channel's; Отмена moves nothing.
    void positionAskedAndCancelled() {
        f->RunAll({"click:tv:1", "ctrl:tv:3", "keys:tv:Ctrl+G"});
        QCOMPARE(f->Dialogs().NumberQuestions,
                 QStringList{QStringLiteral("Переместить на позицию (от 1 до 6): [1..6] 5")});
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), QStringList({"A", "B", "r1", "C", "D", "r2", "E"}));
        QCOMPARE(int(History().StepCount()), 0);
    }

    // --- copying ---

    void copyGivesTabSeparatedRows_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two channels") << QStringList{"click:tv:1", "ctrl:tv:3", "keys:tv:Ctrl+C"} << "tv"
                                      << QStringList{"B", "D"};
        QTest::newRow("a satellite") << QStringList{"click:sat:1", "keys:sat:Ctrl+C"} << "sat"
                                     << QStringList{"Hotbird"};
    }
    void copyGivesTabSeparatedRows() {
        QFETCH(QStringList, steps);
        QFETCH(QString, grid);
        QFETCH(QStringList, names);
        QGuiApplication::clipboard()->clear();
        f->RunAll(steps);
        const TDBGridEh& g = f->Grid(grid);
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), names.size() + 1);
        const QStringList titles = lines[0].split(QLatin1Char('\t'));
        QCOMPARE(titles.size(), g.ColumnCount());
        const int nameColumn = TEditingFixture::NameColumn(g);
        QCOMPARE(titles[nameColumn], g.model()->headerData(nameColumn, Qt::Horizontal).toString());
        for (int i = 0; i < names.size(); ++i) {
            const QStringList cells = lines[i + 1].split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), titles.size());
            QCOMPARE(cells[nameColumn], names[i]);
        }
        QCOMPARE(int(History().StepCount()), 0);
    }

    // --- a reference's order ---

    // The reference: the list as it stands, channels in the order given.
    QString WriteReference(const QStringList& order, bool csv) {
        const QByteArray image = f->WrittenImage();
        TDM_QD_20 ref;
        TMemoryStream stream(std::vector<std::uint8_t>(image.begin(), image.end()));
        if (!ref.LoadImage(stream)) {
            return {};
        }
        std::vector<std::int32_t> codes;
        for (const QString& name : order) {
            ref.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
                if (QString::fromStdString(row.Text(*ref.ChFields().prog_name)) == name) {
                    codes.push_back(row.Integer(*ref.ChFields().Code));
                }
            });
        }
        if (codes.size() != std::size_t(ref.ChannelTable.RowCount())) {
            return {};
        }
        ref.ChannelTable.ArrangeRows(codes); // false when it is the order already
        if (csv) {
            const QString folder = f->SettingsDir() + QStringLiteral("/reference");
            ExportCsvFolder(ref, folder);
            return folder + QStringLiteral("/channels.csv");
        }
        TMemoryStream out;
        ref.ClearFilters();
        ref.WriteImage(out);
        const QString name = f->SettingsDir() + QStringLiteral("/reference.qds");
        SaveImageFile(name, out);
        return name;
    }

    void referenceOrder_data() {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("extra"); // a channel the reference lacks
        QTest::newRow("image") << false << false;
        QTest::newRow("CSV folder") << true << false;
        QTest::newRow("a channel without a pair") << false << true;
    }
    void referenceOrder() {
        QFETCH(bool, csv);
        QFETCH(bool, extra);
        const QStringList order{"E", "r2", "D", "C", "r1", "B", "A"};
        const QString reference = WriteReference(order, csv);
        QVERIFY(!reference.isEmpty());
        QDir().mkpath(Backups::ReceivedFolder());
        if (extra) {
            Quietly([this](TDM_QD_20&) { f->AddChannel(0, 0, "New", true); });
        }
        History().MarkClean();
        W().UpdateHistoryItems();
        f->Dialogs().OpenAnswer = reference;
        f->Run(QStringLiteral("item:ApplyOrderItem"));
        QCOMPARE(f->Dialogs().Errors, QStringList());
        // the dialog starts among the received lists
        QCOMPARE(f->Dialogs().OpenRequests.size(), 1);
        QVERIFY2(f->Dialogs().OpenRequests.first().FileName.startsWith(Backups::ReceivedFolder()),
                 qPrintable(f->Dialogs().OpenRequests.first().FileName));
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), extra ? order + QStringList{"New"} : order);
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: упорядочение по образцу"));
        QVERIFY(IsModified());

        auto* report = W().findChild<TOrderReportDialog*>();
        QVERIFY(report);
        QVERIFY(report->isVisible());
        const QString summary = extra ? QStringLiteral("Упорядочено по образцу: каналов 7 из 8; без пары: 1")
                                      : QStringLiteral("Упорядочено по образцу: каналов 7 из 7; без пары: 0");
        QCOMPARE(report->OrderLabel->text().section(QLatin1Char('\n'), 0, 0), summary);
        QCOMPARE(report->UnmatchedRows->count(), extra ? 1 : 0);
        if (extra) {
            QVERIFY(report->UnmatchedRows->item(0)->text().contains(QStringLiteral("«New»")));
            W().SVC_TVGridEh->setFocus();
            emit report->UnmatchedRows->itemActivated(report->UnmatchedRows->item(0));
            QCOMPARE(TEditingFixture::CurrentName(Channels()), QStringLiteral("New"));
        }
        W().UndoItem->trigger();
        QCOMPARE(TEditingFixture::NaturalNames(Channels()),
                 QStringList({"A", "B", "r1", "C", "D", "r2", "E"}) + (extra ? QStringList{"New"} : QStringList()));
        QVERIFY(!IsModified());
    }

    // The list applied to itself changes nothing and records no step.
    void referenceOfItself() {
        const QString reference = WriteReference({"A", "B", "r1", "C", "D", "r2", "E"}, false);
        QVERIFY(!reference.isEmpty());
        f->Dialogs().OpenAnswer = reference;
        f->Run(QStringLiteral("item:ApplyOrderItem"));
        QCOMPARE(int(History().StepCount()), 0);
        QVERIFY(!IsModified());
        auto* report = W().findChild<TOrderReportDialog*>();
        QVERIFY(report);
        QCOMPARE(report->OrderLabel->text(), QStringLiteral("Упорядочено по образцу: каналов 7 из 7; без пары: 0"));
    }

    // A reference the loader refuses: Open's message naming the file, and nothing changes.
    void refusedReference() {
        const QString name = f->SettingsDir() + QStringLiteral("/broken.qds");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("T\x03\x00");
        file.close();
        f->Dialogs().OpenAnswer = name;
        f->Run(QStringLiteral("item:ApplyOrderItem"));
        QCOMPARE(f->Dialogs().Messages.size(), 1);
        QVERIFY(f->Dialogs().Messages.first().startsWith(QStringLiteral("Data Error !\n")));
        QVERIFY(f->Dialogs().Messages.first().contains(QDir::toNativeSeparators(name)));
        QCOMPARE(int(History().StepCount()), 0);
        QVERIFY(!W().findChild<TOrderReportDialog*>());
    }

    // --- duplicates ---

    void duplicates_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Нет") << false;
        QTest::newRow("Да") << true;
    }
    void duplicates() {
        QFETCH(bool, yes);
        AddRepeats();
        W().PageControl1Change(W().PageControl1);
        f->Run(QStringLiteral("item:FindDuplicatesItem"));
        QCOMPARE(W().TBXStatusBar1->currentMessage(), QStringLiteral("Дубликатов: 2"));
        QCOMPARE(TEditingFixture::Selected(*W().SVC_TVGridEh), QStringList({"A copy", "A again"}));
        QCOMPARE(int(History().StepCount()), 0);

        f->Dialogs().Answers = {yes ? TAnswer::Yes : TAnswer::No};
        f->Run(QStringLiteral("item:DeleteDuplicatesItem"));
        // counted as one says it: "2 канала, 1 транспондер"
        QCOMPARE(f->Dialogs().Questions, QStringList{QStringLiteral("Удалить дубликаты: 2 канала, 1 транспондер?")});
        if (!yes) {
            QCOMPARE(Channels().RowCount(), 10);
            QCOMPARE(int(History().StepCount()), 0);
            return;
        }
        QCOMPARE(TEditingFixture::NaturalNames(Channels()), QStringList({"A", "B", "r1", "C", "D", "r2", "E", "F"}));
        QCOMPARE(f->Dm().TransponderTable.RowCount(), 5);
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: удаление дубликатов"));
        QCOMPARE(W().TBXStatusBar1->currentMessage(), QStringLiteral("Удалено дубликатов: 2 канала, 1 транспондер"));
        W().UndoItem->trigger();
        QCOMPARE(Channels().RowCount(), 10);
        QCOMPARE(f->Dm().TransponderTable.RowCount(), 6);
        // what the status bar said of the delete no longer holds
        QCOMPARE(W().TBXStatusBar1->currentMessage(), QString());
    }

    // With Фильтр on and the repeated transponder current, its channels shown: once it is gone,
    // the channel grid shows the channels of the transponder current now, not a Code that is no more.
    void duplicatesWithTheFilterOn() {
        AddRepeats();
        f->RunAll({"filter", "click:tp:3"});
        QCOMPARE(TEditingFixture::CurrentName(f->Dm().TransponderTable), QStringLiteral("11000"));
        QCOMPARE(f->Dm().TpFields().Code->AsInteger(), 5);
        QCOMPARE(TEditingFixture::Shown(*W().SVC_TVGridEh), QStringList({"F", "A again"}));

        f->Dialogs().Answers = {TAnswer::Yes};
        f->Run(QStringLiteral("item:DeleteDuplicatesItem"));
        QCOMPARE(f->Dm().TransponderTable.RowCount(), 5);
        QVERIFY(W().FilterItem->isChecked());
        QCOMPARE(TEditingFixture::CurrentName(f->Dm().TransponderTable), QStringLiteral("11400"));
        QCOMPARE(TEditingFixture::Shown(*W().SVC_TVGridEh), QStringList({"E"}));
    }
};

QDS_WINDOW_TEST_MAIN(TestEditingOrder)
#include "TestEditingOrder.moc"
