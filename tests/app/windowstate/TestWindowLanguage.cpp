// The interface's language: Russian or English after the system until the user picks one in
// "Вид" → "Язык", which changes every text at once and is kept in the settings file; Qt's own
// texts (the file dialog) follow.

#include "Languages.h"
#include "QtUserDialogs.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TDockablePanel.h"
#include "TEditorRun.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Both name a country as well as a language, so the result does not depend on the machine's own
// locale.
const QLocale RussianSystem(QLocale::Russian, QLocale::Russia);
const QLocale EnglishSystem(QLocale::English, QLocale::UnitedStates);

// What the window shows where `what` points: "text:Name" and "hint:Name" an item's caption and
// hint, "tab:N" a channel tab, "panel:Name" a panel's title, "placeholder:Name" a text box's
// hint, "title:Grid:N" and "titleHint:Grid:N" a column's title and its tool tip, "label:Name:N"
// the Nth label in a widget (the status bar, a toolbar), "widget:Name" a check box's text or a
// box's tool tip, "caption" the window's.
QString Shown(TfrmMain& w, const QString& what) {
    // Splits the path at its colons: "title:SatDBGrid:2" gives the kind "title", the name
    // "SatDBGrid" and, read later, the number 2. "caption" has no colon, so its name is empty and
    // it falls through to the window title at the end.
    const QString kind = what.section(QLatin1Char(':'), 0, 0);
    const QString name = what.section(QLatin1Char(':'), 1, 1);
    if (kind == QLatin1String("title") || kind == QLatin1String("titleHint")) {
        // Looked up by object name and used unchecked, so the name in a row must be that of a grid
        // in the window. The number is the model's column, counted from 0.
        auto* grid = w.findChild<TDBGridEh*>(name);
        return grid->model()
            ->headerData(what.section(QLatin1Char(':'), 2).toInt(), Qt::Horizontal,
                         kind == QLatin1String("title") ? Qt::DisplayRole : Qt::ToolTipRole)
            .toString();
    }
    if (kind == QLatin1String("label")) {
        // Only direct children are counted, so labels deeper inside nested widgets do not shift N.
        // N must be below the number of labels found: past the end value() gives a null pointer.
        const QList<QLabel*> labels =
            w.findChild<QWidget*>(name)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        return labels.value(what.section(QLatin1Char(':'), 2).toInt())->text();
    }
    if (kind == QLatin1String("widget")) {
        // The type decides which text is meant: a check box is a QAbstractButton and shows its own
        // text, while the port box is not one, so its tool tip is returned.
        QWidget* widget = w.findChild<QWidget*>(name);
        if (auto* box = qobject_cast<QAbstractButton*>(widget))
            return box->text();
        return widget->toolTip();
    }
    if (kind == QLatin1String("text") || kind == QLatin1String("hint")) {
        auto* item = w.findChild<QAction*>(name);
        // A missing item yields a readable text such as "<no SendItem>", so the comparison fails
        // with the name in its message instead of the test crashing.
        if (!item)
            return QStringLiteral("<no %1>").arg(name);
        return kind == QLatin1String("text") ? item->text() : item->toolTip();
    }
    // Here the second part is the tab's index, not an object name: "tab:1" asks for the second
    // tab.
    if (kind == QLatin1String("tab"))
        return w.PageControl1->tabText(name.toInt());
    if (kind == QLatin1String("panel"))
        return w.findChild<TDockablePanel*>(name)->windowTitle();
    if (kind == QLatin1String("placeholder"))
        return w.findChild<QLineEdit*>(name)->placeholderText();
    return w.windowTitle();
}

// The texts of the buttons of the file dialog that the real boxes show, as the user sees them.
QStringList FileDialogButtons() {
    // OpenFileName blocks until the dialog is closed, so the buttons have to be read from inside
    // its event loop. A timer started beforehand ticks there, finds the modal dialog, copies the
    // button texts and rejects the dialog, which lets the call return.
    QStringList buttons;
    QTimer poll;
    // Limits the wait: after 30 seconds without a file dialog the timer stops itself and the list
    // stays empty.
    const QDeadlineTimer deadline(30000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog is not up yet; the next tick, 10 ms later, looks again.
        if (!dialog && !deadline.hasExpired())
            return;
        // Stopped before the dialog is read, so a later tick cannot add the same buttons a second
        // time.
        poll.stop();
        if (!dialog)
            return;
        // The texts carry the ampersand that marks the shortcut letter; without it "&Open"
        // compares equal to "Open".
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        dialog->reject();
    });
    poll.start(10);
    QtUserDialogs dialogs;
    dialogs.OpenFileName({QStringLiteral("*.qds"), QString(), QString(), QString(), QString()});
    // The order of buttons in a dialog depends on the platform's style, so they are sorted and the
    // expected lists are written in sorted order.
    buttons.sort();
    return buttons;
}

} // namespace

// Starts the editor in a given system language, switches languages through the menu items, and
// reads the texts back from the window and the settings file. Each test function, and each row of
// a table, gets a new TEditorRun and with it an empty program folder. The system's language is a
// replaceable function, Languages::SystemLocale; a test that swaps it must do so before Start, and
// cleanup puts the Russian system back.
class TestWindowLanguage : public QObject {
    Q_OBJECT
public:
    // The test main passes its temporary home to the constructor of each test class; nothing here
    // needs it, so the parameter has no name.
    explicit TestWindowLanguage(const TTemporaryHome&) {}

private:
    // Made by init and dropped by cleanup, so a settings file written by one row is not seen by
    // the next.
    std::unique_ptr<TEditorRun> run;

    // Reads the file afresh on each call, so it shows what the last Close wrote. A missing file
    // reads as empty text: a check that a key is absent also holds when no file was written.
    QByteArray SettingsText() const {
        QFile file(run->SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() { run = std::make_unique<TEditorRun>(); }
    void cleanup() {
        // The forms are destroyed first, and only then is the system's language changed under
        // them.
        run.reset();
        PinRussianSystem();
    }

    // Without a choice the interface follows the system: Russian for Russian, Ukrainian and
    // Belarusian, English for any other language.
    void followsTheSystem_data() {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("receive");
        QTest::newRow("ru_RU") << RussianSystem << "ru"
                               << "Получить c STB";
        QTest::newRow("uk_UA") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << "ru"
                               << "Получить c STB";
        QTest::newRow("be_BY") << QLocale(QLocale::Belarusian, QLocale::Belarus) << "ru"
                               << "Получить c STB";
        QTest::newRow("en_US") << EnglishSystem << "en"
                               << "Receive from STB";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "en"
                               << "Receive from STB";
        // The C locale names no real language and falls under "any other", so it gives English.
        QTest::newRow("C") << QLocale::c() << "en"
                           << "Receive from STB";
    }
    void followsTheSystem() {
        QFETCH(QLocale, system);
        QFETCH(QString, language);
        QFETCH(QString, receive);
        // The rule is checked by itself first, then through a whole start, so a failure tells a
        // wrong rule from a window that does not apply it.
        QCOMPARE(Languages::ForLocale(system), language);
        // Set before Start, because the window takes its language while it is being created. The
        // locale is captured by value: the function stays installed after this method returns,
        // until cleanup replaces it.
        Languages::SystemLocale = [system] { return system; };
        TfrmMain& again = run->Start();
        QCOMPARE(again.Receivedtem->text(), receive);
        QCOMPARE(again.RussianItem->isChecked(), language == QLatin1String("ru"));
        QCOMPARE(again.EnglishItem->isChecked(), language == QLatin1String("en"));
        // Closing writes the settings file, so the check below has to come after it.
        run->Close();
        // the system's choice is not the user's: nothing is kept for it
        QVERIFY(!SettingsText().contains("Language"));
    }

    // "English" and "Русский" change every text at once: the menus, the toolbar and its hints,
    // the tabs, the panels, the find bar; the document's own texts stay as written in both.
    void switchedAtRunTime_data() {
        // A row gives a path for Shown and the text expected there in each language. The path uses
        // the names and column numbers of the window, so renaming a widget or moving a column
        // means changing its row here.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("receive") << "text:Receivedtem"
                                 << "Получить c STB"
                                 << "Receive from STB";
        QTest::newRow("send") << "text:SendItem"
                              << "Отправить в STB"
                              << "Send to STB";
        QTest::newRow("open") << "text:TBXItem1"
                              << "Открыть"
                              << "Open";
        QTest::newRow("open's hint") << "hint:TBXItem1"
                                     << "Открыть список из файла (Ctrl+O)"
                                     << "Open a list from a file (Ctrl+O)";
        QTest::newRow("save as") << "text:SaveAsItem"
                                 << "Сохранить как..."
                                 << "Save As...";
        QTest::newRow("filter's hint")
            << "hint:FilterItem"
            << "Показывать только транспондеры и каналы выбранного спутника или транспондера"
            << "Show only the transponders and channels of the chosen satellite or transponder";
        QTest::newRow("about's hint") << "hint:TBXItem9"
                                      << "О программе"
                                      << "About";
        QTest::newRow("port box's hint")
            << "widget:TBXComboBoxItem1"
            << "Порт, к которому подключён приёмник: выберите из списка или введите имя"
            << "The port the receiver is connected to: pick one from the list or type its name";
        QTest::newRow("recent files") << "text:RecentFilesItem"
                                      << "Недавние файлы"
                                      << "Recent Files";
        QTest::newRow("view") << "text:TBXSubmenuItem1"
                              << "Вид"
                              << "View";
        QTest::newRow("default view") << "text:TBXItem3"
                                      << "По умолчанию"
                                      << "Default Layout";
        QTest::newRow("satellites toggle") << "text:TBXVisibilityToggleItem3"
                                           << "Спутники:"
                                           << "Satellites:";
        QTest::newRow("language") << "text:LanguageItem"
                                  << "Язык"
                                  << "Language";
        // Same text on both sides: the item must stay readable to someone who has landed in a
        // language they do not know.
        QTest::newRow("russian in its own words") << "text:RussianItem"
                                                  << "Русский"
                                                  << "Русский";
        QTest::newRow("service") << "text:ServiceSubmenuItem"
                                 << "Сервис"
                                 << "Tools";
        QTest::newRow("pdf") << "text:PdfExportItem"
                             << "Экспорт в PDF..."
                             << "Export to PDF...";
        QTest::newRow("apply order") << "text:ApplyOrderItem"
                                     << "Упорядочить по образцу..."
                                     << "Order by Reference...";
        QTest::newRow("delete duplicates") << "text:DeleteDuplicatesItem"
                                           << "Удалить дубликаты"
                                           << "Delete Duplicates";
        QTest::newRow("channel to a position") << "text:ChannelPositionItem"
                                               << "Переместить на позицию..."
                                               << "Move to Position...";
        QTest::newRow("copy rows") << "text:CopyRowsItem"
                                   << "Копировать"
                                   << "Copy";
        QTest::newRow("find") << "text:FindItem"
                              << "Найти..."
                              << "Find...";
        QTest::newRow("undo's hint") << "hint:UndoItem"
                                     << "Отменить"
                                     << "Undo";
        QTest::newRow("delete channel") << "text:TBXItem2"
                                        << "Удалить канал"
                                        << "Delete Channel";
        QTest::newRow("tray") << "text:TBXItem10"
                              << "Закрыть"
                              << "Close";
        QTest::newRow("tv tab") << "tab:0"
                                << "ТВ Каналы"
                                << "TV Channels";
        QTest::newRow("radio tab") << "tab:1"
                                   << "Радио Каналы"
                                   << "Radio Channels";
        QTest::newRow("satellite panel") << "panel:TBXDockablePanel4"
                                         << "Спутники"
                                         << "Satellites";
        QTest::newRow("transponder panel") << "panel:TBXDockablePanel2"
                                           << "Транспондеры"
                                           << "Transponders";
        QTest::newRow("satellite name title") << "title:SatDBGrid:1"
                                              << "Имя"
                                              << "Name";
        QTest::newRow("LNB power title") << "title:SatDBGrid:2"
                                         << "Питание"
                                         << "Power";
        QTest::newRow("LNB power's hint") << "titleHint:SatDBGrid:2"
                                          << "Питание LNB"
                                          << "LNB power";
        QTest::newRow("low oscillator's hint") << "titleHint:SatDBGrid:5"
                                               << "Частота нижнего гетеродина LNB, МГц"
                                               << "LNB low-band oscillator frequency, MHz";
        QTest::newRow("frequency title") << "title:TpDBGrid:1"
                                         << "Частота, МГц"
                                         << "Frequency, MHz";
        QTest::newRow("polarisation title") << "title:TpDBGrid:4"
                                            << "Поляризация"
                                            << "Polarisation";
        QTest::newRow("video PID title") << "title:SVC_TVGridEh:3"
                                         << "Видео"
                                         << "Video";
        QTest::newRow("video PID's hint") << "titleHint:SVC_Rd_Grid:3"
                                          << "PID видео"
                                          << "Video PID";
        QTest::newRow("transponder title") << "title:SVC_Rd_Grid:7"
                                           << "Транспондер"
                                           << "Transponder";
        QTest::newRow("LNB type label") << "label:TBXToolbar5:0"
                                        << "Тип LNB"
                                        << "LNB type";
        QTest::newRow("channel type label") << "label:TBXToolbar2:0"
                                            << "Тип канала"
                                            << "Channel type";
        QTest::newRow("CA box") << "widget:DBCheckBoxEh7"
                                << "Кодированный"
                                << "Scrambled";
        QTest::newRow("satellite count") << "label:TBXStatusBar1:0"
                                         << "Спутники:"
                                         << "Satellites:";
        // Label 4 of the status bar, counting from 0 among its direct labels; a label inserted
        // before it would shift this number.
        QTest::newRow("channel count") << "label:TBXStatusBar1:4"
                                       << "Каналы:"
                                       << "Channels:";
        QTest::newRow("find box") << "placeholder:FindEdit"
                                  << "Название канала, SID или PID"
                                  << "Channel name, SID or PID";
        // The window's title is expected to be the same in both languages, so this row proves that
        // switching leaves it alone.
        QTest::newRow("caption") << "caption"
                                 << "Channel Editor for Tavrix DI-20 v1.0.0.4"
                                 << "Channel Editor for Tavrix DI-20 v1.0.0.4";
    }
    void switchedAtRunTime() {
        QFETCH(QString, what);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        // Nothing is stored in the new folder, so the window opens in the language of the pinned
        // system, Russian.
        TfrmMain& w = run->Start();
        run->Show();
        QCOMPARE(Shown(w, what), russian);
        w.EnglishItem->trigger();
        // Compared before events are processed: the text has to change within the trigger itself,
        // not at some later turn of the event loop.
        QCOMPARE(Shown(w, what), english);
        QVERIFY(w.EnglishItem->isChecked());
        QVERIFY(!w.RussianItem->isChecked());
        // and still so once the change has gone round every widget
        QCoreApplication::processEvents();
        QCOMPARE(Shown(w, what), english);
        // Going back matters as much as going over: a text that was replaced by its translation
        // without keeping its source would stay English here.
        w.RussianItem->trigger();
        QCOMPARE(Shown(w, what), russian);
        QCoreApplication::processEvents();
        QCOMPARE(Shown(w, what), russian);
    }

    // The steps of the history are named in the language the interface has when they are made,
    // plural forms included.
    void historyStepsInTheLanguage() {
        TfrmMain& w = run->Start();
        run->Show();
        // The document is opened while the interface is still Russian; the steps checked below are
        // made after the switch, so they carry English names.
        w.OpenDocument(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds"));
        w.EnglishItem->trigger();
        TDBGridEh& grid = *w.SVC_TVGridEh;
        TWindowFixture::ClickCell(grid, 0);
        w.TBXItem2->trigger();
        // With one row deleted the step names the channel, and Das Erste is the first row of the
        // sample's TV grid.
        QCOMPARE(w.UndoItem->toolTip(), QStringLiteral("Undo: delete channel Das Erste"));
        // The rows have moved up after the deletion, so row 0 is now a different channel. A plain
        // click selects it alone.
        TWindowFixture::ClickCell(grid, 0);
        // The Control key adds row 1 to the selection instead of replacing it, so two channels are
        // deleted at once.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid.visualRect(grid.model()->index(1, 1)).center());
        w.TBXItem2->trigger();
        // With several rows the step gives their number in place of a name, and 2 takes the plural
        // "channels".
        QCOMPARE(w.UndoItem->toolTip(), QStringLiteral("Undo: delete 2 channels"));
    }

    // Every column title fits its column at the first width, in both languages: none is cut.
    void titlesFitTheirColumns_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Русский") << false;
        QTest::newRow("English") << true;
    }
    void titlesFitTheirColumns() {
#ifdef Q_OS_WIN
        // The offscreen platform on Windows measures text with its own bare font database, wider
        // than any desktop's; the widths are checked here on Linux and by looking at the window.
        QSKIP("text widths of the offscreen platform on Windows are not a desktop's");
#endif
        QFETCH(bool, english);
        TfrmMain& w = run->Start();
        run->Show();
        if (english)
            w.EnglishItem->trigger();
        // No document is opened in this test, so the tabs are enabled by hand before the pages are
        // turned.
        w.PageControl1->setEnabled(true);
        // Page 1 comes first so that page 0 is in front at the end. Each page has to be shown
        // once, since a page that was never visible has not been laid out and its column widths
        // would mean nothing.
        for (int page : {1, 0}) {
            w.PageControl1->setCurrentIndex(page); // each channel grid laid out
            QCoreApplication::processEvents();
        }
        // Collected rather than checked one by one, so a single run reports each title that is cut
        // and not just the first.
        QStringList cut; // every title that does not fit, with the room it has and needs
        for (TDBGridEh* grid : {w.SatDBGrid, w.TpDBGrid, w.SVC_TVGridEh, w.SVC_Rd_Grid}) {
            // Only one channel grid can be in front at a time; the other is brought up before it
            // is measured. This relies on the grid's parent being the tab page itself.
            if (!grid->isVisible()) {
                w.PageControl1->setCurrentWidget(grid->parentWidget());
                QCoreApplication::processEvents();
            }
            QHeaderView* header = grid->horizontalHeader();
            for (int column = 0; column < grid->ColumnCount(); ++column) {
                const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
                // Setting this variable prints, for each column, the grid, the title, the width it
                // has and the width it needs, which helps when choosing new widths.
                if (qEnvironmentVariableIsSet("QDS_SHOW_TITLE_WIDTHS"))
                    qInfo("%s %s %d %d", qPrintable(grid->objectName()), qPrintable(title), header->sectionSize(column),
                          header->sectionSizeHint(column));
                // The size hint is the width the header asks for to show the whole title. Equal is
                // enough: a hint of 60 fits a column of 60, while 61 is reported.
                if (header->sectionSizeHint(column) > header->sectionSize(column))
                    cut << QStringLiteral("%1 «%2»: %3 wide, needs %4")
                               .arg(grid->objectName(), title)
                               .arg(header->sectionSize(column))
                               .arg(header->sectionSizeHint(column));
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // A number beside a noun takes the noun's form for that number, in both languages.
    void pluralForms_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        // The Russian texts with %n are the keys of the translations, so the English rows look up
        // the same Russian keys.
        const char* channels = "%n каналов";
        const char* transponders = "%n транспондеров";
        // Russian has three forms, chosen by the last digits: 1 and 21 share "канал", 3 takes
        // "канала", 5 and 11 take "каналов". The 11 and 21 rows catch a rule that looks only at
        // the last digit or only at the number 1.
        QTest::newRow("1 канал") << "ru" << channels << 1 << "1 канал";
        QTest::newRow("3 канала") << "ru" << channels << 3 << "3 канала";
        QTest::newRow("5 каналов") << "ru" << channels << 5 << "5 каналов";
        QTest::newRow("11 каналов") << "ru" << channels << 11 << "11 каналов";
        QTest::newRow("21 канал") << "ru" << channels << 21 << "21 канал";
        QTest::newRow("1 транспондер") << "ru" << transponders << 1 << "1 транспондер";
        QTest::newRow("2 транспондера") << "ru" << transponders << 2 << "2 транспондера";
        QTest::newRow("0 транспондеров") << "ru" << transponders << 0 << "0 транспондеров";
        QTest::newRow("1 channel") << "en" << channels << 1 << "1 channel";
        QTest::newRow("3 channels") << "en" << channels << 3 << "3 channels";
        QTest::newRow("1 transponder") << "en" << transponders << 1 << "1 transponder";
        // Zero takes the plural in English, and in Russian the same form as 5.
        QTest::newRow("0 transponders") << "en" << transponders << 0 << "0 transponders";
        // Only %n is filled in by the translation; %1 and %2 must come through untouched for the
        // caller to fill later, which is why the expected texts still contain them. In English the
        // noun follows the total: "%1 of 1 channel" but "%1 of 830 channels".
        const char* ordered = "Упорядочено по образцу: каналов %1 из %n; без пары: %2";
        QTest::newRow("ordered, ru") << "ru" << ordered << 1 << "Упорядочено по образцу: каналов %1 из 1; без пары: %2";
        QTest::newRow("ordered, en") << "en" << ordered << 1
                                     << "Ordered by reference: %1 of 1 channel; without a pair: %2";
        QTest::newRow("ordered, en, 830")
            << "en" << ordered << 830 << "Ordered by reference: %1 of 830 channels; without a pair: %2";
    }
    void pluralForms() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, shown);
        // Applied directly, without starting a window: the translations belong to the application
        // object.
        Languages::Apply(language);
        // Kept in a variable because translate() receives a bare pointer into it, which must stay
        // valid during the call.
        const QByteArray source = text.toUtf8();
        // The count does two jobs: it picks the plural form and replaces %n. The first argument is
        // the context the text is filed under; with another one the lookup would find nothing and
        // return the Russian source.
        QCOMPARE(QCoreApplication::translate("ReportText", source.constData(), nullptr, count), shown);
    }

    // A text field's own menu is Qt's: it follows the language too.
    void textFieldMenuFollows() {
        TfrmMain& w = run->Start();
        auto* edit = w.findChild<QLineEdit*>(QStringLiteral("FindEdit"));
        // Builds a new menu on each call, since the texts are translated when the menu is made. Qt
        // leaves the menu to the caller, so the unique_ptr deletes it.
        auto menuTexts = [edit] {
            const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            QStringList texts;
            for (QAction* action : menu->actions())
                texts << action->text().remove(QLatin1Char('&'));
            return texts.join(QLatin1Char('|'));
        };
        // Looks for the word inside the joined texts, because an entry may also carry its key
        // combination and other entries surround it. On failure the whole menu is printed.
        QVERIFY2(menuTexts().contains(QStringLiteral("Вставить")), qPrintable(menuTexts()));
        w.EnglishItem->trigger();
        QVERIFY2(menuTexts().contains(QStringLiteral("Paste")), qPrintable(menuTexts()));
    }

    // The choice is the user's from then on: kept in [Values] Language, it wins over the system.
    void choiceIsKeptInTheSettingsFile() {
        TfrmMain& w = run->Start();
        w.EnglishItem->trigger();
        run->Close();
        QVERIFY2(SettingsText().contains("Language=en"), SettingsText().constData());
        // Destroys the forms so that the next Start builds new ones over the same folder, with
        // only the settings file carried over.
        run->Stop();

        TfrmMain& english = run->Start();
        // The system is still Russian here, so an English menu can come only from the stored
        // choice.
        QCOMPARE(english.TBXSubmenuItem1->text(), QStringLiteral("View"));
        QVERIFY(english.EnglishItem->isChecked());
        english.RussianItem->trigger();
        run->Close();
        QVERIFY2(SettingsText().contains("Language=ru"), SettingsText().constData());
        run->Stop();

        // The system now speaks the other language. With a Russian one the last check would pass
        // even if the stored choice were ignored.
        Languages::SystemLocale = [] { return EnglishSystem; };
        TfrmMain& russian = run->Start();
        QCOMPARE(russian.TBXSubmenuItem1->text(), QStringLiteral("Вид"));
    }

    // --lang wins for its run only: the settings keep the user's choice for the next start.
    void commandLineLanguageIsForThisRun() {
        // Written before Start, as if an earlier run had stored the user's choice.
        run->WriteSettings("[Values]\nLanguage=ru\n");
        Languages::SetForThisRun(QStringLiteral("en"));
        TfrmMain& w = run->Start();
        // Cleared as soon as the window exists: the running window keeps English, as the next line
        // checks, and the second Start below is not affected.
        Languages::SetForThisRun(QString());
        QCOMPARE(w.TBXSubmenuItem1->text(), QStringLiteral("View"));
        run->Close();
        // Closing writes the settings again, and that is where the language of this run could have
        // replaced the user's.
        QVERIFY2(SettingsText().contains("Language=ru"), SettingsText().constData());
        run->Stop();

        // No override is left, so the stored Russian applies again.
        TfrmMain& next = run->Start();
        QCOMPARE(next.TBXSubmenuItem1->text(), QStringLiteral("Вид"));
    }

    // A language the program does not have (an edited file) counts as no choice.
    void unknownLanguageFollowsTheSystem() {
        run->WriteSettings("[Values]\nLanguage=de\n");
        // An English system makes the fallback visible, since the pinned Russian one would give
        // Russian texts.
        Languages::SystemLocale = [] { return EnglishSystem; };
        TfrmMain& w = run->Start();
        QCOMPARE(w.TBXSubmenuItem1->text(), QStringLiteral("View"));
        run->Close();
        // The unknown value is not carried along either: after closing, the file holds no Language
        // entry.
        QVERIFY2(!SettingsText().contains("Language"), SettingsText().constData());
    }

    // Qt's own file dialog (not the desktop's) speaks the interface's language: its buttons too.
    void fileDialogButtons_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("buttons");
        // The lists are in the order of sort(), which goes by character code: "Открыть" comes
        // before "Отмена" because к precedes м.
        QTest::newRow("Русский") << false << QStringList{"Открыть", "Отмена"};
        QTest::newRow("English") << true << QStringList{"Cancel", "Open"};
    }
    void fileDialogButtons() {
        QFETCH(bool, english);
        QFETCH(QStringList, buttons);
        // Checked first so that a machine without Qt's Russian catalogue gets a message naming the
        // folder, rather than an unexplained English button in the comparison below.
        QVERIFY2(QFile::exists(QDir(Languages::QtTranslationsFolder()).filePath(QStringLiteral("qtbase_ru.qm"))),
                 qPrintable(QStringLiteral("Qt's Russian catalogue is not in %1 (qt6-translations-l10n)")
                                .arg(Languages::QtTranslationsFolder())));
        TfrmMain& w = run->Start();
        if (english)
            w.EnglishItem->trigger();
        // The dialog comes from the real QtUserDialogs made in the helper, not from the recording
        // dialogs the window was started with.
        QCOMPARE(FileDialogButtons(), buttons);
    }
};

// One application object serves the whole run of tests, so a language applied in one test lasts
// until something sets it again, while the forms are made anew by each Start.
QDS_WINDOW_STATE_TEST_MAIN(TestWindowLanguage)
#include "TestWindowLanguage.moc"
