/*
 * Builds the editor's main window in code and routes its events. The constructor makes the menus,
 * panels, channel pages, toolbar, status bar and tray icon in an order in which each step finds
 * what it uses, then connects them, sets the texts and calls FormCreate. BindDataModule later
 * attaches the grids and editors to the tables. Texts are registered as they are created, so that
 * RetranslateUi can set them again when the language changes. The window is also an event filter
 * on the whole application, which is how it stops a transfer on Escape and holds back input while
 * one runs.
 */
#include "Unit1.h"

#include "Dmform.h"
#include "Languages.h"
#include "TApplication.h"
#include "TDBCheckBoxEh.h"
#include "TDBGridEh.h"
#include "TDBLookupComboBoxEh.h"
#include "TDockablePanel.h"
#include "TFileDialog.h"
#include "TGrids.h"
#include "TRecovery.h"
#include "TMultiDock.h"
#include "TTransferProgress.h"
#include "UserCollation.h"

#include "SystemComPort.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <type_traits>

// The destructor sets this back to null, but only when it still points to the window being
// destroyed.
TfrmMain* frmMain = nullptr;

// Texts the user sees, translated when shown (see RetranslateUi).
const char* const TfrmMain::Caption = QT_TRANSLATE_NOOP("TfrmMain", "Channel Editor for Tavrix DI-20 v1.0.0.4");
const char* const TfrmMain::OpenCaptionStart = QT_TRANSLATE_NOOP("TfrmMain", "Channel Editor for Tavrix DI-20 [");
const char* const TfrmMain::SaveAsCaptionStart = QT_TRANSLATE_NOOP("TfrmMain", "Channel Editor for DI-20 [");

namespace {

// The literals are the source texts and also the keys of the catalogues: tr() looks them up under
// the TfrmMain context and returns the literal itself when there is no translation. Editing one
// therefore cuts it off from its translation until the catalogue follows.
const char* const ReceivedtemText = QT_TRANSLATE_NOOP("TfrmMain", "Получить c STB");
const char* const SendItemText = QT_TRANSLATE_NOOP("TfrmMain", "Отправить в STB");
const char* const PortLabelText = QT_TRANSLATE_NOOP("TfrmMain", "Порт");
const char* const PortChooserCaption = QT_TRANSLATE_NOOP("TfrmMain", "COM-порт");
const char* const PortChooserHint =
    QT_TRANSLATE_NOOP("TfrmMain", "Порт, к которому подключён приёмник: выберите из списка или введите имя");
const char* const OpenText = QT_TRANSLATE_NOOP("TfrmMain", "Открыть");
const char* const OpenHint = QT_TRANSLATE_NOOP("TfrmMain", "Открыть список из файла");
const char* const SaveText = QT_TRANSLATE_NOOP("TfrmMain", "Сохранить");
const char* const SaveHint = QT_TRANSLATE_NOOP("TfrmMain", "Сохранить список в его файл");
const char* const SaveAsText = QT_TRANSLATE_NOOP("TfrmMain", "Сохранить как...");
const char* const SaveAsHint = QT_TRANSLATE_NOOP("TfrmMain", "Сохранить список в другой файл");
const char* const FilterText = QT_TRANSLATE_NOOP("TfrmMain", "Фильтр");
const char* const FilterHint =
    QT_TRANSLATE_NOOP("TfrmMain", "Показывать только транспондеры и каналы выбранного спутника или транспондера");
const char* const ViewText = QT_TRANSLATE_NOOP("TfrmMain", "Вид");
const char* const ViewHint = QT_TRANSLATE_NOOP("TfrmMain", "Панели, вид окна, язык");
const char* const ServiceText = QT_TRANSLATE_NOOP("TfrmMain", "Сервис");
const char* const SatellitesToggleText = QT_TRANSLATE_NOOP("TfrmMain", "Спутники:");
const char* const TranspondersToggleText = QT_TRANSLATE_NOOP("TfrmMain", "Транспондеры:");
const char* const DefaultViewText = QT_TRANSLATE_NOOP("TfrmMain", "По умолчанию");
const char* const BackupFolderText = QT_TRANSLATE_NOOP("TfrmMain", "Папка резервных копий");
const char* const LanguageText = QT_TRANSLATE_NOOP("TfrmMain", "Язык");
const char* const AboutItemText = QT_TRANSLATE_NOOP("TfrmMain", "?");
const char* const AboutItemHint = QT_TRANSLATE_NOOP("TfrmMain", "О программе");
const char* const SatellitePanelCaption = QT_TRANSLATE_NOOP("TfrmMain", "Спутники");
const char* const TransponderPanelCaption = QT_TRANSLATE_NOOP("TfrmMain", "Транспондеры");
const char* const LnbTypeLabel = QT_TRANSLATE_NOOP("TfrmMain", "Тип LNB");
const char* const ModulateLabel = QT_TRANSLATE_NOOP("TfrmMain", "Модуляция");
const char* const K22Label = QT_TRANSLATE_NOOP("TfrmMain", "22 кГц");
const char* const TvTabCaption = QT_TRANSLATE_NOOP("TfrmMain", "ТВ Каналы");
const char* const RadioTabCaption = QT_TRANSLATE_NOOP("TfrmMain", "Радио Каналы");
const char* const TypChLabel = QT_TRANSLATE_NOOP("TfrmMain", "Тип канала");
const char* const CasCaption = QT_TRANSLATE_NOOP("TfrmMain", "Кодированный");
const char* const AddSatelliteText = QT_TRANSLATE_NOOP("TfrmMain", "Добавить спутник");
const char* const AddTransponderText = QT_TRANSLATE_NOOP("TfrmMain", "Добавить транспондер");
const char* const AddChannelText = QT_TRANSLATE_NOOP("TfrmMain", "Добавить канал");
const char* const DeleteSatelliteText = QT_TRANSLATE_NOOP("TfrmMain", "Удалить спутник");
const char* const DeleteTransponderText = QT_TRANSLATE_NOOP("TfrmMain", "Удалить транспондер");
const char* const DeleteChannelText = QT_TRANSLATE_NOOP("TfrmMain", "Удалить канал");
const char* const DeleteChannelsText = QT_TRANSLATE_NOOP("TfrmMain", "Удалить каналы");
const char* const TrayOpenText = QT_TRANSLATE_NOOP("TfrmMain", "Открыть");
const char* const TrayCloseText = QT_TRANSLATE_NOOP("TfrmMain", "Закрыть");
const char* const SatCountCaption = QT_TRANSLATE_NOOP("TfrmMain", "Спутники:");
const char* const TpCountCaption = QT_TRANSLATE_NOOP("TfrmMain", "Транспондеры:");
const char* const ChCountCaption = QT_TRANSLATE_NOOP("TfrmMain", "Каналы:");
const char* const ProgressCaption = QT_TRANSLATE_NOOP("TfrmMain", "Обмен с STB");
// The tray hint names the program and its version (%1).
const char* const TrayHint = QT_TRANSLATE_NOOP("TfrmMain", "DERidoza v%1: редактор списков каналов Tavrix DI-20");
// Each language in its own words, whatever the interface's language.
const char* const RussianName = "Русский";
const char* const EnglishName = "English";
const QString ImageSuffix = QStringLiteral("qds");

// Set on the three delete items in CreatePopupMenus. The eventFilter spells out the same key
// combination to keep it from the cell editors, so a change here has to be made there too.
const QKeySequence DeleteShortcut(Qt::CTRL | Qt::Key_Delete);

// A grid column: its field, its title and the title's tool tip (none: the title) in words, and
// its width. Widths are proportions; each title fits its column at the first width in both
// languages. The field names stay the files' and the code's.
struct TColumnText {
    const char* Field;
    const char* Title;
    const char* Hint;
    int Width;
};

// The position in this array is the column's index in the grid: GridColumns creates the columns in
// this order and TranslateTitles sets the titles by the same index. A grid must be given the same
// array in both places.
const TColumnText SatelliteColumns[] = {
    {"N", QT_TRANSLATE_NOOP("TfrmMain", "N"), QT_TRANSLATE_NOOP("TfrmMain", "Номер, как его запишет «Сохранить»"), 20},
    {"sat_name", QT_TRANSLATE_NOOP("TfrmMain", "Имя"), nullptr, 107},
    {"LnbPower", QT_TRANSLATE_NOOP("TfrmMain", "Питание"), QT_TRANSLATE_NOOP("TfrmMain", "Питание LNB"), 55},
    {"diseqc10_Name", QT_TRANSLATE_NOOP("TfrmMain", "DiSEqC 1.0"), nullptr, 66},
    {"diseqc11_Name", QT_TRANSLATE_NOOP("TfrmMain", "DiSEqC 1.1"), nullptr, 66},
    {"lnb_low", QT_TRANSLATE_NOOP("TfrmMain", "Нижний"),
     QT_TRANSLATE_NOOP("TfrmMain", "Частота нижнего гетеродина LNB, МГц"), 52},
    {"lnb_high", QT_TRANSLATE_NOOP("TfrmMain", "Верхний"),
     QT_TRANSLATE_NOOP("TfrmMain", "Частота верхнего гетеродина LNB, МГц"), 55}};

const TColumnText TransponderColumns[] = {
    {"N", QT_TRANSLATE_NOOP("TfrmMain", "N"), QT_TRANSLATE_NOOP("TfrmMain", "Номер, как его запишет «Сохранить»"), 31},
    {"Freq", QT_TRANSLATE_NOOP("TfrmMain", "Частота, МГц"), nullptr, 92},
    {"Symbol", QT_TRANSLATE_NOOP("TfrmMain", "Скорость, кС/с"),
     QT_TRANSLATE_NOOP("TfrmMain", "Символьная скорость, тысяч символов в секунду"), 88},
    {"SatName", QT_TRANSLATE_NOOP("TfrmMain", "Спутник"), nullptr, 110},
    {"PolarName", QT_TRANSLATE_NOOP("TfrmMain", "Поляризация"), nullptr, 80}};

// The two channel grids differ in their widths only.
const TColumnText ChannelColumns[] = {
    {"N", QT_TRANSLATE_NOOP("TfrmMain", "N"), QT_TRANSLATE_NOOP("TfrmMain", "Номер, как его запишет «Сохранить»"), 0},
    {"prog_name", QT_TRANSLATE_NOOP("TfrmMain", "Имя"), nullptr, 0},
    {"s_Id", QT_TRANSLATE_NOOP("TfrmMain", "SID"), QT_TRANSLATE_NOOP("TfrmMain", "Номер программы (service id)"), 0},
    {"V_Pid", QT_TRANSLATE_NOOP("TfrmMain", "Видео"), QT_TRANSLATE_NOOP("TfrmMain", "PID видео"), 0},
    {"Pcr_Pid", QT_TRANSLATE_NOOP("TfrmMain", "PCR"), QT_TRANSLATE_NOOP("TfrmMain", "PID PCR"), 0},
    {"A_Pid", QT_TRANSLATE_NOOP("TfrmMain", "Аудио"), QT_TRANSLATE_NOOP("TfrmMain", "PID аудио"), 0},
    {"SatName", QT_TRANSLATE_NOOP("TfrmMain", "Спутник"), nullptr, 0},
    {"TpName", QT_TRANSLATE_NOOP("TfrmMain", "Транспондер"),
     QT_TRANSLATE_NOOP("TfrmMain", "Частота, поляризация и символьная скорость транспондера"), 0}};

// The titles are left empty, because TranslateTitles fills them when RetranslateUi runs. If widths
// is given it must hold at least count values and replaces the widths of the texts; the channel
// grids need it, as ChannelColumns has only zeros there.
std::vector<TColumnEh> GridColumns(const TColumnText* texts, std::size_t count, const int* widths = nullptr) {
    std::vector<TColumnEh> columns;
    for (std::size_t i = 0; i < count; ++i) {
        columns.push_back({texts[i].Field, QString(), widths ? widths[i] : texts[i].Width});
    }
    return columns;
}

// The titles in the language of the catalogues installed now.
void TranslateTitles(TDBGridEh& grid, const TColumnText* texts, std::size_t count) {
    // Stops at the shorter of the two, so a grid with fewer columns than texts is not asked for a
    // column it lacks. A column without a hint passes an empty string.
    for (std::size_t i = 0; i < count && static_cast<int>(i) < grid.ColumnCount(); ++i) {
        grid.SetColumnTitle(static_cast<int>(i), TfrmMain::tr(texts[i].Title),
                            texts[i].Hint ? TfrmMain::tr(texts[i].Hint) : QString());
    }
}

// The parent given here may be a temporary one: NewGridPage moves the toolbar to the page it
// builds.
QToolBar* NewInnerToolbar(QWidget* parent, const char* name) {
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(QString::fromLatin1(name));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(16, 16));
    return toolbar;
}

TDBGridEh* NewGrid(QWidget* parent, const char* name, std::vector<TColumnEh> columns) {
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetColumns(columns);
    // With this policy Qt shows no menu by itself; the grid emits customContextMenuRequested, and
    // whoever connects to it decides which menu opens.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

// A page or panel body: its toolbars in a row above its grid.
QWidget* NewGridPage(QWidget* parent, std::initializer_list<QToolBar*> toolbars, QWidget*& holder) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QToolBar* toolbar : toolbars) {
        // The row layout belongs to no widget yet, so the toolbar is moved to its page explicitly.
        toolbar->setParent(page);
        row->addWidget(toolbar);
    }
    // Takes up the free width, so the toolbars keep to the left edge.
    row->addStretch(1);
    layout->addLayout(row);
    // The page is both returned and put into holder. The grid is not added here: the caller
    // creates it with the page as its parent and appends it to the page's layout, which puts it
    // below the toolbars.
    holder = page;
    return page;
}

} // namespace

// The order of the steps matters more than it seems, because the Create methods pass members to
// one another without checking them for null. Moving one means looking at what it reads and at who
// reads what it creates.
TfrmMain::TfrmMain(IUserDialogs& dialogs, const QString& appDir, QWidget* parent)
    : QMainWindow(parent), AppDir(appDir), FDialogs(dialogs) {
    setObjectName(QStringLiteral("frmMain"));
    // The narrow Windows face where it exists; elsewhere a condensed face keeps the columns readable.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    font.setPixelSize(11);
    setFont(font);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    // The tabs live in an inner window whose left dock area is the place beside the tabs.
    FTabsWindow = new QMainWindow(this);
    FTabsWindow->setWindowFlags(Qt::Widget); // QMainWindow makes itself a window otherwise
    FTabsWindow->setObjectName(QStringLiteral("TabsWindow"));
    FTabsWindow->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setCentralWidget(FTabsWindow);

    // Each TMultiDock stands for one edge of a window under a fixed name, and DockPanel is given
    // that name to say where a panel goes. TBXMultiDock4 is the only one of these on the inner
    // window; the others are the four edges of the main window.
    TBXMultiDock1 = new TMultiDock(QStringLiteral("TBXMultiDock1"), *this, Qt::TopDockWidgetArea, this);
    TBXMultiDock3 = new TMultiDock(QStringLiteral("TBXMultiDock3"), *this, Qt::LeftDockWidgetArea, this);
    TBXMultiDock4 = new TMultiDock(QStringLiteral("TBXMultiDock4"), *FTabsWindow, Qt::LeftDockWidgetArea, this);
    TBXMultiDock6 = new TMultiDock(QStringLiteral("TBXMultiDock6"), *this, Qt::RightDockWidgetArea, this);
    TBXMultiDock5 = new TMultiDock(QStringLiteral("TBXMultiDock5"), *this, Qt::BottomDockWidgetArea, this);

    // The menus come first, since CreateToolbar puts UndoItem, RedoItem and OpenMenu on its
    // buttons and CreateTray shows TBXPopupMenu1.
    CreatePopupMenus();
    CreatePanels();
    CreatePages();
    // Takes the grids and the tab widget as they are now, so it follows CreatePanels and
    // CreatePages. It must exist before the event filter is installed, because eventFilter calls
    // it.
    FGrids = std::make_unique<TGrids>(SatDBGrid, TpDBGrid, SVC_TVGridEh, SVC_Rd_Grid, PageControl1);
    CreateToolbar(); // after the panels: the "Вид" toggles follow them
    CreateStatusBar();
    CreateTray();

    OpenDialog1 = new TFileDialog(TFileDialog::TKind::Open, FDialogs, this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = TFileDialog::Text(TFileDialog::OpenListFilter); // again at each Open, in the language then
    // A function and not a value: the dialog reads DocFileName when it asks, so it gets the list
    // open at that moment and not the one at start-up.
    OpenDialog1->ListFile = [this] { return DocFileName; };
    SaveDialog1 = new TFileDialog(TFileDialog::TKind::Save, FDialogs, this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Filter = TFileDialog::Text(TFileDialog::ListFilter);
    SaveDialog1->ListFile = [this] { return DocFileName; };
    SaveDialog1->DefaultExt = ImageSuffix;

    ComPort = new TSystemComPort(this);
    ComPort->setObjectName(QStringLiteral("ComPort"));

    resize(934, 575);
    move(220, 108);

    // At start both panels share the left edge, satellites above transponders.
    DockPanel(TBXDockablePanel4, TBXMultiDock3->objectName(), 0);
    // The second panel's position, 248, is the first one's SplitHeight, which places it directly
    // below.
    DockPanel(TBXDockablePanel2, TBXMultiDock3->objectName(), 248);
    // Sizes can only be given to panels that are already docked, so this follows both DockPanel
    // calls. The first call sets the width of the shared column to 437, the second divides its
    // height in the proportion 248 to 249.
    resizeDocks({TBXDockablePanel4}, {TBXDockablePanel4->DockedWidth}, Qt::Horizontal);
    resizeDocks({TBXDockablePanel4, TBXDockablePanel2},
                {TBXDockablePanel4->SplitHeight, TBXDockablePanel2->SplitHeight}, Qt::Vertical);

    // The toggles follow their panels' show and hide events, which start with the first show.
    TBXVisibilityToggleItem3->setChecked(true);
    TBXVisibilityToggleItem2->setChecked(true);

    // The window's shortcut keys win over the grids' own key handling (see eventFilter).
    qApp->installEventFilter(this);

    // From here on the handlers can run, so the connections wait until the widgets exist.
    FGrids->Connect(*this);
    ConnectChannelSelection();
    // Gives the first texts to what was created without any: the panel titles, the grid columns,
    // the tab captions and the two check boxes. It also makes the tool tips again, now that the
    // shortcuts are set.
    RetranslateUi();
    // Last, so that it is handed a window with its widgets, connections and texts in place.
    FormCreate(this);
}

// The link thread is stopped before anything else is taken down. The data module is still read
// here, so it must outlive the window; the pointer is null if BindDataModule was never called.
TfrmMain::~TfrmMain() {
    StopLinkThread();
    // A list without unsaved changes needs no copy; one with them keeps its last (the session
    // ended under it, say).
    if (FRecovery && FDataModule && !FDataModule->History().IsModified()) {
        FRecovery->Remove();
    }
    // Qt would drop the filter too, but only in the QObject destructor, after the members are
    // gone. Events sent while the window is being taken apart would then still reach eventFilter,
    // which uses FGrids.
    qApp->removeEventFilter(this);
    if (frmMain == this) {
        frmMain = nullptr;
    }
}

QAction* TfrmMain::NewItem(const char* name, const char* text, const char* hint) {
    auto* item = new QAction(this);
    item->setObjectName(QString::fromLatin1(name));
    // The callers set a shortcut only after NewItem has returned, so the hint made here does not
    // name the key yet. RetranslateUi, called at the end of the constructor, makes it again with
    // the key.
    Translated(item, text, hint);
    return item;
}

void TfrmMain::Translated(QAction* item, const char* text, const char* hint) {
    // Keeps the pointers and not copies of the texts, so both must be string constants that live
    // as long as the window. Registering an item twice would let the later entry win at each
    // RetranslateUi.
    FTranslatedItems.push_back({item, text, hint});
    item->setText(tr(text));
    // With neither a hint nor a key the tool tip is left unset, and QAction then falls back to its
    // own text. RetranslateUi repeats this condition, so the two have to change together.
    if (hint || !item->shortcut().isEmpty()) {
        item->setToolTip(WithShortcut(tr(hint ? hint : text), item));
    }
}

// A hint names the item's key, as a menu lists it beside the item: the toolbar's buttons have no
// menu of their own ("Открыть (Ctrl+O)").
QString TfrmMain::WithShortcut(const QString& hint, const QAction* item) {
    const QKeySequence key = item->shortcut();
    return key.isEmpty() ? hint : hint + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

QLabel* TfrmMain::TranslatedLabel(QLabel* label, const char* text) {
    // The label is remembered for RetranslateUi and handed back, so the call can wrap the creation
    // of the label. A label registered here must not be deleted before the window.
    FTranslatedLabels.emplace_back(label, text);
    label->setText(tr(text));
    return label;
}

// Every text of the window in the language of the catalogues installed now. The texts that
// follow the document (the caption, the undo hints, the counts) are made again from it.
void TfrmMain::RetranslateUi() {
    // The panels first: a panel's title change also renames its toggle in "Вид".
    TBXDockablePanel4->setWindowTitle(tr(SatellitePanelCaption));
    TBXDockablePanel2->setWindowTitle(tr(TransponderPanelCaption));
    for (const TTranslatedItem& entry : FTranslatedItems) {
        entry.Item->setText(tr(entry.Text));
        // Here the shortcut is in place, so an item without a hint of its own gets its caption
        // with the key as the hint.
        if (entry.Hint || !entry.Item->shortcut().isEmpty()) {
            entry.Item->setToolTip(WithShortcut(tr(entry.Hint ? entry.Hint : entry.Text), entry.Item));
        }
    }
    SaveAsItem->setIconText(SaveAsItem->text()); // a tool button would drop the trailing dots
    for (const auto& [label, text] : FTranslatedLabels) {
        label->setText(tr(text));
    }
    TBXComboBoxItem1->setAccessibleName(tr(PortChooserCaption));
    TBXComboBoxItem1->setToolTip(tr(PortChooserHint));
    TranslateTitles(*SatDBGrid, SatelliteColumns, std::size(SatelliteColumns));
    TranslateTitles(*TpDBGrid, TransponderColumns, std::size(TransponderColumns));
    // Both channel grids were built from ChannelColumns with different widths, so one set of
    // titles serves them both.
    for (TDBGridEh* grid : {SVC_TVGridEh, SVC_Rd_Grid}) {
        TranslateTitles(*grid, ChannelColumns, std::size(ChannelColumns));
    }
    // The tab is found through its page widget, so this does not depend on the order of the tabs.
    PageControl1->setTabText(PageControl1->indexOf(TabSheet3), tr(TvTabCaption));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet4), tr(RadioTabCaption));
    for (TDBCheckBoxEh* box : {DBCheckBoxEh3, DBCheckBoxEh7}) {
        box->setText(tr(CasCaption));
    }
    // TrayIcon1 is not created on a desktop without a tray.
    if (TrayIcon1) {
        TrayIcon1->setToolTip(tr(TrayHint).arg(QStringLiteral(QDS_VERSION)));
    }
    // There are two languages to mark, so whatever is not Russian checks the English item.
    // setChecked does not emit triggered, so the language handlers are not called from here.
    const bool russian = Languages::Current() == QLatin1String(Languages::Russian);
    RussianItem->setChecked(russian);
    EnglishItem->setChecked(!russian);
    UpdateHistoryItems();
}

void TfrmMain::CreateToolbar() {
    TBXToolbar3 = new QToolBar(this);
    TBXToolbar3->setObjectName(QStringLiteral("TBXToolbar3"));
    TBXToolbar3->setMovable(false);
    TBXToolbar3->setFloatable(false);
    TBXToolbar3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBXToolbar3->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, TBXToolbar3);
    QStyle* appStyle = style();

    Receivedtem = NewItem("Receivedtem", ReceivedtemText);
    Receivedtem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    SendItem = NewItem("SendItem", SendItemText);
    SendItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // Starts disabled, as do SaveItem, SaveAsItem, FilterItem and the channel tabs; they stay so
    // until other code enables them.
    SendItem->setEnabled(false);
    TBXToolbar3->addAction(Receivedtem);
    TBXToolbar3->addAction(SendItem);
    TBXToolbar3->addSeparator();

    TBXLabelItem1 = TranslatedLabel(new QLabel(TBXToolbar3), PortLabelText);
    TBXLabelItem1->setObjectName(QStringLiteral("TBXLabelItem1"));
    TBXLabelItem1->setContentsMargins(4, 0, 4, 0);
    TBXToolbar3->addWidget(TBXLabelItem1);
    TBXComboBoxItem1 = new TPortChooser(TBXToolbar3);
    TBXComboBoxItem1->setObjectName(QStringLiteral("TBXComboBoxItem1"));
    // A widget on a toolbar is represented by an action, and showing or hiding it has to go
    // through that action. FPortChooserItem keeps it for this.
    FPortChooserItem = TBXToolbar3->addWidget(TBXComboBoxItem1);
    Translated(FPortChooserItem, PortChooserCaption);
    TBXToolbar3->addSeparator();

    TBXItem1 = NewItem("TBXItem1", OpenText, OpenHint);
    TBXItem1->setIcon(appStyle->standardIcon(QStyle::SP_DialogOpenButton));
    // The standard key of the platform, where the transfer items and "Сохранить как..." name their
    // keys outright.
    TBXItem1->setShortcut(QKeySequence::Open);
    TBXItem1->setShortcutContext(Qt::WindowShortcut);
    SaveItem = NewItem("SaveItem", SaveText, SaveHint);
    SaveItem->setIcon(appStyle->standardIcon(QStyle::SP_DialogSaveButton));
    SaveItem->setShortcut(QKeySequence::Save);
    SaveItem->setShortcutContext(Qt::WindowShortcut);
    SaveItem->setEnabled(false);
    SaveAsItem = NewItem("SaveAsItem", SaveAsText, SaveAsHint);
    SaveAsItem->setIcon(appStyle->standardIcon(QStyle::SP_DriveFDIcon));
    SaveAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    SaveAsItem->setEnabled(false);
    FilterItem = NewItem("FilterItem", FilterText, FilterHint);
    FilterItem->setIcon(appStyle->standardIcon(QStyle::SP_FileDialogDetailedView));
    FilterItem->setCheckable(true);
    FilterItem->setChecked(false);
    FilterItem->setEnabled(false);
    // The toolbar makes the button when the action is added, so widgetForAction finds it only
    // after this line. The same holds for the undo, redo and submenu buttons below.
    TBXToolbar3->addAction(TBXItem1);
    // The Open button's arrow holds "Недавние файлы"; a click on the button itself opens the dialog.
    if (auto* button = qobject_cast<QToolButton*>(TBXToolbar3->widgetForAction(TBXItem1))) {
        button->setMenu(OpenMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    TBXToolbar3->addAction(SaveItem);
    TBXToolbar3->addSeparator();
    TBXToolbar3->addAction(SaveAsItem);
    TBXToolbar3->addAction(UndoItem);
    TBXToolbar3->addAction(RedoItem);
    // Undo and redo show their arrows alone, their captions and steps in the hints: with their
    // texts the toolbar no longer fits the window's first width and "Вид" falls off its end.
    for (QAction* item : {UndoItem, RedoItem}) {
        if (auto* button = qobject_cast<QToolButton*>(TBXToolbar3->widgetForAction(item))) {
            // Overrides the text-beside-icon style the button took from the toolbar. Setting the
            // toolbar's style again later would undo this, as the toolbar passes a new style on to
            // its buttons.
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    TBXToolbar3->addSeparator();
    TBXToolbar3->addAction(FilterItem);
    TBXToolbar3->addSeparator();

    // "Вид": the panels' visibility toggles follow their panels (checked while shown).
    auto* viewMenu = new QMenu(this);
    viewMenu->setObjectName(QStringLiteral("TBXSubmenuItem1Menu"));
    // The dock widget's own action and not a new one, which is why the panels must exist by now.
    // Qt keeps its check mark in step with the panel, also when the user closes the panel by its
    // title bar.
    TBXVisibilityToggleItem3 = TBXDockablePanel4->toggleViewAction();
    TBXVisibilityToggleItem3->setObjectName(QStringLiteral("TBXVisibilityToggleItem3"));
    Translated(TBXVisibilityToggleItem3, SatellitesToggleText);
    TBXVisibilityToggleItem2 = TBXDockablePanel2->toggleViewAction();
    TBXVisibilityToggleItem2->setObjectName(QStringLiteral("TBXVisibilityToggleItem2"));
    Translated(TBXVisibilityToggleItem2, TranspondersToggleText);
    TBXItem3 = NewItem("TBXItem3", DefaultViewText);
    viewMenu->addAction(TBXVisibilityToggleItem3);
    viewMenu->addAction(TBXVisibilityToggleItem2);
    viewMenu->addSeparator();
    viewMenu->addAction(TBXItem3);
    BackupFolderItem = NewItem("BackupFolderItem", BackupFolderText);
    viewMenu->addAction(BackupFolderItem);
    // "Язык": the interface in Russian or English, at once; kept in the settings file.
    LanguageMenu = new QMenu(this);
    LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    // The action that stands for the submenu in "Вид". It belongs to LanguageMenu, and its text is
    // registered like that of other items.
    LanguageItem = LanguageMenu->menuAction();
    LanguageItem->setObjectName(QStringLiteral("LanguageItem"));
    Translated(LanguageItem, LanguageText);
    // An action group is exclusive by default, so checking one language clears the other. The
    // items join it by having it as their parent.
    auto* languages = new QActionGroup(this);
    // Made without NewItem, so the item is not registered for translation and keeps its name in
    // its own language.
    RussianItem = new QAction(QString::fromUtf8(RussianName), languages);
    RussianItem->setObjectName(QStringLiteral("RussianItem"));
    EnglishItem = new QAction(QString::fromUtf8(EnglishName), languages);
    EnglishItem->setObjectName(QStringLiteral("EnglishItem"));
    for (QAction* item : {RussianItem, EnglishItem}) {
        item->setCheckable(true);
    }
    LanguageMenu->addActions({RussianItem, EnglishItem});
    viewMenu->addSeparator();
    viewMenu->addAction(LanguageItem);
    TBXSubmenuItem1 = viewMenu->menuAction();
    TBXSubmenuItem1->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    Translated(TBXSubmenuItem1, ViewText, ViewHint);
    TBXToolbar3->addAction(TBXSubmenuItem1);
    // "Сервис": what goes beyond editing the list (comparing, spreadsheets, finding).
    ServiceMenu = new QMenu(this);
    ServiceMenu->setObjectName(QStringLiteral("ServiceMenu"));
    ServiceSubmenuItem = ServiceMenu->menuAction();
    ServiceSubmenuItem->setObjectName(QStringLiteral("ServiceSubmenuItem"));
    Translated(ServiceSubmenuItem, ServiceText);
    TBXToolbar3->addAction(ServiceSubmenuItem);
    // These run once ServiceMenu exists.
    CreateCompareItems();
    CreateMergeItems();
    CreateVerifyItems();
    CreatePdfItems();
    CreateCsvItems();
    CreateFindItems();
    CreateOrderItems();
    CreateTransponderItems();
    for (QAction* submenu : {TBXSubmenuItem1, ServiceSubmenuItem}) {
        if (auto* button = qobject_cast<QToolButton*>(TBXToolbar3->widgetForAction(submenu))) {
            // The whole button opens the menu at a single click. The Open button differs: it has a
            // command of its own, and only its arrow opens the menu.
            button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    TBXToolbar3->addSeparator();

    TBXItem9 = NewItem("TBXItem9", AboutItemText, AboutItemHint);
    TBXToolbar3->addAction(TBXItem9);

    // The handlers hang on triggered, which is emitted when the user activates an item and not
    // when code calls setChecked. FilterItem and the language items can therefore be set from code
    // without running their commands.
    connect(Receivedtem, &QAction::triggered, this, Guarded([this] { ReceivedtemClick(Receivedtem); }));
    connect(SendItem, &QAction::triggered, this, Guarded([this] { SendItemClick(SendItem); }));
    connect(TBXItem1, &QAction::triggered, this, Guarded([this] { TBXItem1Click(TBXItem1); }));
    connect(SaveItem, &QAction::triggered, this, Guarded([this] { SaveItemClick(SaveItem); }));
    connect(SaveAsItem, &QAction::triggered, this, Guarded([this] { SaveAsItemClick(SaveAsItem); }));
    connect(FilterItem, &QAction::triggered, this, Guarded([this] { FilterItemClick(FilterItem); }));
    connect(TBXItem3, &QAction::triggered, this, Guarded([this] { TBXItem3Click(TBXItem3); }));
    connect(BackupFolderItem, &QAction::triggered, this, Guarded([this] { BackupFolderItemClick(BackupFolderItem); }));
    connect(TBXItem9, &QAction::triggered, this, Guarded([this] { TBXItem9Click(TBXItem9); }));
    connect(RussianItem, &QAction::triggered, this, Guarded([this] { RussianItemClick(RussianItem); }));
    connect(EnglishItem, &QAction::triggered, this, Guarded([this] { EnglishItemClick(EnglishItem); }));
    // Enter takes the text as typed, and this needs TPortChooser to be an editable box, since
    // lineEdit() is null otherwise. A choice from the list comes through textActivated below,
    // which code changing the box does not emit, so refreshing the ports does not count as a
    // choice.
    connect(TBXComboBoxItem1->lineEdit(), &QLineEdit::returnPressed, this,
            Guarded([this] { TBXComboBoxItem1AcceptText(TBXComboBoxItem1, TBXComboBoxItem1->currentText()); }));
    connect(TBXComboBoxItem1, &QComboBox::textActivated, this, [this](const QString& text) {
        // Guarded gives back a function, which is called on the spot because the chosen text is
        // known only now.
        Guarded([this, text] { TBXComboBoxItem1Change(TBXComboBoxItem1, text); })();
    });
}

void TfrmMain::CreatePanels() {
    // Satellites: the vocabulary choosers of the current satellite above the grid.
    TBXDockablePanel4 = new TDockablePanel(QStringLiteral("TBXDockablePanel4"), QString(), this);
    TBXDockablePanel4->DockPos = 0;
    // These numbers only describe the panel; the constructor reads DockedWidth and SplitHeight
    // when it sizes the docks.
    TBXDockablePanel4->DockedWidth = 437;
    TBXDockablePanel4->SplitHeight = 248;
    TBXToolbar5 = NewInnerToolbar(this, "TBXToolbar5");
    // Adds a caption and its box at the end of TBXToolbar5, so the order of the calls below is the
    // order on screen. The boxes have no data until BindDataModule gives them a source and a
    // field.
    auto addLookup = [this](const char* label, const char* name) {
        TBXToolbar5->addWidget(TranslatedLabel(new QLabel(TBXToolbar5), label));
        auto* box = new TDBLookupComboBoxEh(TBXToolbar5);
        box->setObjectName(QString::fromLatin1(name));
        TBXToolbar5->addWidget(box);
        return box;
    };
    DBLookupComboboxEh1 = addLookup(LnbTypeLabel, "DBLookupComboboxEh1");
    TBXToolbar5->addSeparator();
    DBLookupComboboxEh5 = addLookup(ModulateLabel, "DBLookupComboboxEh5");
    TBXToolbar5->addSeparator();
    DBLookupComboboxEh3 = addLookup(K22Label, "DBLookupComboboxEh3");
    QWidget* body = nullptr;
    // Creates the page, moves TBXToolbar5 onto it and returns it through body, which the grid then
    // takes as its parent.
    NewGridPage(TBXDockablePanel4, {TBXToolbar5}, body);
    SatDBGrid = NewGrid(body, "SatDBGrid", GridColumns(SatelliteColumns, std::size(SatelliteColumns)));
    body->layout()->addWidget(SatDBGrid);
    TBXDockablePanel4->setWidget(body);

    // Transponders.
    TBXDockablePanel2 = new TDockablePanel(QStringLiteral("TBXDockablePanel2"), QString(), this);
    // Equal to the SplitHeight of the satellite panel, which puts this panel below it at start.
    // The signal handler below passes DockPos on when the panel moves to another dock.
    TBXDockablePanel2->DockPos = 248;
    TBXDockablePanel2->DockedWidth = 437;
    TBXDockablePanel2->DockedHeight = 300;
    TBXDockablePanel2->FloatingWidth = 236;
    TBXDockablePanel2->FloatingHeight = 128;
    TBXDockablePanel2->SplitHeight = 249;
    auto* tpBody = new QWidget(TBXDockablePanel2);
    auto* tpLayout = new QVBoxLayout(tpBody);
    tpLayout->setContentsMargins(0, 0, 0, 0);
    TpDBGrid = NewGrid(tpBody, "TpDBGrid", GridColumns(TransponderColumns, std::size(TransponderColumns)));
    // Of the grids created in this code only this one has it set.
    TpDBGrid->AllowAppend = true;
    tpLayout->addWidget(TpDBGrid);
    TBXDockablePanel2->setWidget(tpBody);

    for (TDockablePanel* panel : {TBXDockablePanel4, TBXDockablePanel2}) {
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the panel's own coordinates, while a menu is placed in those of
        // the screen.
        connect(panel, &QWidget::customContextMenuRequested, this,
                [this, panel](const QPoint& pos) { ShowDockMenu(panel, panel->mapToGlobal(pos)); });
        // A panel dragged inside the inner window to a side other than its left goes to the
        // main window's dock on that side.
        connect(panel, &QDockWidget::dockLocationChanged, this, [this, panel](Qt::DockWidgetArea area) {
            // The inner window has a dock of ours only on its left, so a drop there is left alone,
            // as is a move within the main window. A drop on its right side, for example, finds
            // TBXMultiDock6, whose Area() is the right one.
            if (panel->parentWidget() != FTabsWindow || area == Qt::LeftDockWidgetArea ||
                area == Qt::NoDockWidgetArea) {
                return;
            }
            for (TMultiDock* dock : {TBXMultiDock1, TBXMultiDock6, TBXMultiDock5}) {
                if (dock->Area() == area) {
                    // Queued, because the signal comes while Qt is still placing the panel. The
                    // move to the other window runs from the event loop, after that is done.
                    QMetaObject::invokeMethod(
                        this, [this, panel, dock] { DockPanel(panel, dock->objectName(), panel->DockPos); },
                        Qt::QueuedConnection);
                }
            }
        });
    }
}

void TfrmMain::CreatePages() {
    PageControl1 = new QTabWidget(FTabsWindow);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    FTabsWindow->setCentralWidget(PageControl1);
    // Panels docked side by side must not squeeze the channel lists to nothing: they share what is left.
    PageControl1->setMinimumWidth(360);

    // A channel tab: the kind chooser and the Cas box, each on a toolbar, above the grid. The two
    // tabs differ in their components' names and their column widths only.
    struct TNames {
        const char *KindBar, *Kind, *CasBar, *Cas, *Page, *Grid;
    };
    // Creates one channel tab and hands its widgets back through the reference parameters, which
    // are the window's own members. Nothing is bound to data here; BindDataModule does that for
    // both tabs.
    auto addChannelPage = [this](const TNames& names, const std::array<int, 8>& widths, QToolBar*& kindBar,
                                 TDBLookupComboBoxEh*& kind, QToolBar*& casBar, TDBCheckBoxEh*& cas, QWidget*& page,
                                 TDBGridEh*& grid) {
        kindBar = NewInnerToolbar(this, names.KindBar);
        kindBar->addWidget(TranslatedLabel(new QLabel(kindBar), TypChLabel));
        kind = new TDBLookupComboBoxEh(kindBar);
        kind->setObjectName(QString::fromLatin1(names.Kind));
        kindBar->addWidget(kind);
        casBar = NewInnerToolbar(this, names.CasBar);
        cas = new TDBCheckBoxEh(casBar);
        cas->setObjectName(QString::fromLatin1(names.Cas));
        casBar->addWidget(cas);
        NewGridPage(PageControl1, {kindBar, casBar}, page);
        page->setObjectName(QString::fromLatin1(names.Page));
        // GridColumns reads one width for each column, so the array must be as long as
        // ChannelColumns. A column added to one and not to the other stops the build here.
        static_assert(std::size(ChannelColumns) == std::tuple_size_v<std::decay_t<decltype(widths)>>);
        grid = NewGrid(page, names.Grid, GridColumns(ChannelColumns, std::size(ChannelColumns), widths.data()));
        page->layout()->addWidget(grid);
        // Added without a caption, which RetranslateUi sets.
        PageControl1->addTab(page, QString());
    };
    // The order of these two calls is the order of the tabs. TGrids::TvPage is used as a tab index
    // below, so the two must agree.
    addChannelPage({"TBXToolbar2", "DBLookupComboboxEh2", "TBXToolbar8", "DBCheckBoxEh3", "TabSheet3", "SVC_TVGridEh"},
                   {28, 100, 42, 43, 38, 43, 100, 92}, TBXToolbar2, DBLookupComboboxEh2, TBXToolbar8, DBCheckBoxEh3,
                   TabSheet3, SVC_TVGridEh);
    // The radio tab's kind chooser is bound to nothing: it shows nothing and edits nothing.
    addChannelPage({"TBXToolbar1", "DBLookupComboboxEh4", "TBXToolbar9", "DBCheckBoxEh7", "TabSheet4", "SVC_Rd_Grid"},
                   {27, 97, 42, 43, 40, 43, 100, 90}, TBXToolbar1, DBLookupComboboxEh4, TBXToolbar9, DBCheckBoxEh7,
                   TabSheet4, SVC_Rd_Grid);

    PageControl1->setCurrentIndex(TGrids::TvPage);
    PageControl1->setEnabled(false);
    // Connected after the tabs are added and the first one is chosen, since both would otherwise
    // call PageControl1Change while the window is still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this, Guarded([this] { PageControl1Change(PageControl1); }));
}

void TfrmMain::CreatePopupMenus() {
    // First, as newMenu puts UndoItem and RedoItem into each of the grids' menus.
    CreateHistoryItems();
    // The grids' menus begin with the toolbar's own "Отменить" and "Повторить".
    auto newMenu = [this](const char* name) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        // The same two action objects as on the toolbar, not copies, so enabling one or changing
        // its text shows in each place at once.
        menu->addActions({UndoItem, RedoItem});
        menu->addSeparator();
        return menu;
    };
    SatPopupMenu = newMenu("SatPopupMenu");
    TBXItem16 = NewItem("TBXItem16", AddSatelliteText);
    TBXItem11 = NewItem("TBXItem11", AddTransponderText);
    TBXItem17 = NewItem("TBXItem17", DeleteSatelliteText);
    TBXItem4 = NewItem("TBXItem4", DeleteChannelsText);
    SatPopupMenu->addActions({TBXItem16, TBXItem11});
    SatPopupMenu->addSeparator();
    SatPopupMenu->addActions({TBXItem17, TBXItem4});

    TpPopupMenu = newMenu("TpPopupMenu");
    TBXItem7 = NewItem("TBXItem7", AddTransponderText);
    TBXItem12 = NewItem("TBXItem12", AddChannelText);
    TBXItem5 = NewItem("TBXItem5", DeleteTransponderText);
    TBXItem19 = NewItem("TBXItem19", DeleteChannelsText);
    TpPopupMenu->addActions({TBXItem7, TBXItem12});
    TpPopupMenu->addSeparator();
    TpPopupMenu->addActions({TBXItem5, TBXItem19});

    SVCPopupMenu = newMenu("SVCPopupMenu");
    TBXItem15 = NewItem("TBXItem15", AddChannelText);
    TBXItem2 = NewItem("TBXItem2", DeleteChannelText);
    SVCPopupMenu->addActions({TBXItem15, TBXItem2});
    CreateMoveItems();

    // Before the tray's menu, which takes RecentFilesItem.
    CreateRecentFilesItems();
    TBXPopupMenu1 = new QMenu(this); // the tray's menu
    TBXPopupMenu1->setObjectName(QStringLiteral("TBXPopupMenu1"));
    TBXItem8 = NewItem("TBXItem8", TrayOpenText);
    TBXItem10 = NewItem("TBXItem10", TrayCloseText);
    TBXPopupMenu1->addAction(TBXItem8);
    TBXPopupMenu1->addAction(RecentFilesItem);
    TBXPopupMenu1->addSeparator();
    TBXPopupMenu1->addAction(TBXItem10);

    // Ctrl+Del belongs to the grid that has the focus: the actions are added to the grids later.
    for (QAction* item : {TBXItem17, TBXItem5, TBXItem2}) {
        // Three items share one key. The narrow context makes an item answer only when the focus
        // is in a widget it was added to. With the window-wide context Qt would find the key
        // ambiguous and trigger none of them.
        item->setShortcut(DeleteShortcut);
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }

    // Each handler is passed the item that was chosen. Where two items share a handler, as
    // TBXItem11 and TBXItem7 do, that argument tells it which menu the command came from.
    connect(TBXItem16, &QAction::triggered, this, Guarded([this] { TBXItem16Click(TBXItem16); }));
    // the satellite menu's "Добавить транспондер" is the transponder menu's own command
    connect(TBXItem11, &QAction::triggered, this, Guarded([this] { TBXItem7Click(TBXItem11); }));
    connect(TBXItem17, &QAction::triggered, this, Guarded([this] { TBXItem17Click(TBXItem17); }));
    connect(TBXItem4, &QAction::triggered, this, Guarded([this] { TBXItem4Click(TBXItem4); }));
    connect(TBXItem7, &QAction::triggered, this, Guarded([this] { TBXItem7Click(TBXItem7); }));
    connect(TBXItem12, &QAction::triggered, this, Guarded([this] { TBXItem12Click(TBXItem12); }));
    connect(TBXItem5, &QAction::triggered, this, Guarded([this] { TBXItem5Click(TBXItem5); }));
    connect(TBXItem19, &QAction::triggered, this, Guarded([this] { TBXItem19Click(TBXItem19); }));
    // the channel menu's "Добавить канал" is the transponder menu's own command
    connect(TBXItem15, &QAction::triggered, this, Guarded([this] { TBXItem12Click(TBXItem15); }));
    connect(TBXItem2, &QAction::triggered, this, Guarded([this] { TBXItem2Click(TBXItem2); }));
    connect(TBXItem8, &QAction::triggered, this, Guarded([this] { TBXItem8Click(TBXItem8); }));
    connect(TBXItem10, &QAction::triggered, this, Guarded([this] { TBXItem10Click(TBXItem10); }));
}

void TfrmMain::CreateStatusBar() {
    TBXStatusBar1 = new QStatusBar(this);
    TBXStatusBar1->setObjectName(QStringLiteral("TBXStatusBar1"));
    TBXStatusBar1->setSizeGripEnabled(true);
    setStatusBar(TBXStatusBar1);
    // Adds one label at the right end of the row. A null caption marks a panel whose text is not a
    // fixed one, so it is not registered for translation; a width of 0 leaves the smallest width
    // to the label itself.
    auto addPanel = [this](const char* caption, int width, bool framed) {
        auto* panel = new QLabel(TBXStatusBar1);
        if (caption) {
            TranslatedLabel(panel, caption);
        }
        if (width > 0) {
            panel->setMinimumWidth(width);
        }
        panel->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
        TBXStatusBar1->addWidget(panel);
        return panel;
    };
    // The framed panels after the captions hold the row counts (see UpdateRowCounts).
    addPanel(SatCountCaption, 25, false);
    SatCountPanel = addPanel(nullptr, 0, true);
    addPanel(TpCountCaption, 30, false);
    TpCountPanel = addPanel(nullptr, 0, true);
    addPanel(ChCountCaption, 30, false);
    ChCountPanel = addPanel(nullptr, 0, true);
    SatCountPanel->setObjectName(QStringLiteral("SatCountPanel"));
    TpCountPanel->setObjectName(QStringLiteral("TpCountPanel"));
    ChCountPanel->setObjectName(QStringLiteral("ChCountPanel"));
    // The counts take the room their text needs while there is room; they do not make the
    // window's smallest width any wider.
    for (QLabel* panel : {SatCountPanel, TpCountPanel, ChCountPanel}) {
        // 1 and not 0: a minimum of 0 counts as unset, and the layout would go back to the label's
        // own minimum, which grows with its text.
        panel->setMinimumWidth(1);
    }
    addPanel(ProgressCaption, 0, true);
    ProgressBar1 = new QProgressBar(TBXStatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Progress is given in percent here, unlike in the transfer's own window, where the bar counts
    // records.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedWidth(500);
    for (QLabel* panel : {SatCountPanel, TpCountPanel, ChCountPanel}) {
        panel->setObjectName(panel == SatCountPanel  ? QStringLiteral("SatCountPanel")
                             : panel == TpCountPanel ? QStringLiteral("TpCountPanel")
                                                     : QStringLiteral("ChCountPanel"));
    }
    TBXStatusBar1->addWidget(ProgressBar1);
}

void TfrmMain::CreateTray() {
    // Minimizing into a tray nobody can reach would lose the window: no icon without a tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // TrayIcon1 then stays without an icon object, so code that uses it has to test it first,
        // as RetranslateUi does.
        return;
    }
    TrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    // An application without a window icon would leave an empty place in the tray, so one of the
    // style's standard icons stands in.
    if (TrayIcon1->icon().isNull()) {
        TrayIcon1->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    }
    // The tray icon does not take the menu over; it remains a child of the window.
    // CreatePopupMenus must have made it by now.
    TrayIcon1->setContextMenu(TBXPopupMenu1);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click does nothing here. A double click runs the handler of the menu's
        // "Открыть", with the icon as the sender.
        if (reason == QSystemTrayIcon::DoubleClick) {
            Guarded([this] { TBXItem8Click(TrayIcon1); })();
        }
    });
    TrayIcon1->show();
}

// Keeps a plain pointer to the module, which stays the caller's and must outlive the window, since
// the destructor still asks it for the history.
void TfrmMain::BindDataModule(TDM_QD_20& dataModule) {
    FDataModule = &dataModule;
    // Names sort as the user's language orders words, not by their bytes.
    const std::shared_ptr<const TTextCollation> collation = UserCollation();
    // The tables share one collation object. It is set before the grids are attached, so they
    // start with tables that already have their sort rules.
    for (TMemTable* table : {&dataModule.SatelliteTable, &dataModule.TransponderTable, &dataModule.ChannelTable}) {
        table->SetTextCollation(collation);
    }
    SatDBGrid->SetDataSource(&dataModule.SatelliteTableSource);
    TpDBGrid->SetDataSource(&dataModule.TransponderTableSource);
    SVC_TVGridEh->SetDataSource(&dataModule.ChannelTableSource);
    // The TV and the radio grid sit on the same source, that of the one channel table; the tabs
    // have no tables of their own.
    SVC_Rd_Grid->SetDataSource(&dataModule.ChannelTableSource);

    // Pairs each box of the satellite panel with the field it shows and edits. The names must
    // match those of the satellite table.
    const std::pair<TDBLookupComboBoxEh*, const char*> satelliteLookups[] = {{DBLookupComboboxEh1, "LnbType_Name"},
                                                                             {DBLookupComboboxEh5, "ModulateName"},
                                                                             {DBLookupComboboxEh3, "k22_Name"}};
    for (const auto& [box, field] : satelliteLookups) {
        box->SetDataSource(&dataModule.SatelliteTableSource);
        box->SetDataField(field);
    }
    // Only the TV tab's kind chooser is bound; DBLookupComboboxEh4 is left out, while the Cas
    // boxes of both tabs are bound below.
    DBLookupComboboxEh2->SetDataSource(&dataModule.ChannelTableSource);
    DBLookupComboboxEh2->SetDataField("ChTyp_Name");
    for (TDBCheckBoxEh* box : {DBCheckBoxEh3, DBCheckBoxEh7}) {
        box->SetDataSource(&dataModule.ChannelTableSource);
        box->SetDataField("isCas");
    }
    // After FDataModule is set, as the history belongs to the data module.
    WatchHistory();
}

void TfrmMain::SetActivePage(int index) {
    // Without the blocker the change of tab would emit currentChanged and run PageControl1Change
    // as if the user had clicked. The blocker lifts itself on return.
    const QSignalBlocker blocker(PageControl1);
    PageControl1->setCurrentIndex(index);
}

// --- window events ---

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window is shown again each time it comes back from being hidden, but FormShow is meant for
    // the first time. The flag is set before the call, so a show event arriving during FormShow
    // does not run it a second time.
    if (!FShown) {
        FShown = true;
        FormShow(this);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A transfer under way comes before the question about unsaved changes: the close is refused
    // and AskToStopForClose takes over.
    if (FTransfer) {
        // The conversation must let go of the port first; the window closes after it, if asked to.
        event->ignore();
        Guarded([this] { AskToStopForClose(); })();
        return;
    }
    bool goOn = true;
    // The answer comes out through goOn, captured by reference. False means that the user does not
    // want to close after all, and the event is refused before FormClose has done anything.
    Guarded([this, &goOn] { goOn = AskToSaveChanges(); })();
    if (!goOn) {
        event->ignore();
        return;
    }
    FormClose(this);
    QMainWindow::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Escape stops a transfer whichever of the program's windows has the focus; a message box
    // keeps its own Escape.
    if (FTransferProgress && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // With no modal window, or with the progress window as the modal one, the key stops the
        // transfer and is swallowed, so the progress window does not handle it again. Any other
        // modal window gets its Escape as usual.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == static_cast<QWidget*>(FTransferProgress)) {
            FTransferProgress->AskToStop();
            return true;
        }
    }
    // Comes after the Escape test, so holding back input during a transfer cannot take away the
    // key that stops it.
    if (FTransfer && IsLockedDuringTransfer(watched, event)) {
        return true;
    }
    // A cell editor would take Ctrl+Del for itself; the grid's delete item must get it.
    if (event->type() == QEvent::ShortcutOverride && FGrids->GridOf(watched)) {
        // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut; a widget
        // that accepts it gets the key as ordinary input. Ignoring the event and ending it here
        // keeps a cell editor from accepting, so the key goes on to the delete item. The
        // comparison is exact: Ctrl+Shift+Del is not caught.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)) {
            event->ignore();
            return true;
        }
    }
    // Everything not handled above goes on its way unchanged. The filter sees the events of the
    // whole application, so a branch that returns true takes the event away from its receiver.
    return QMainWindow::eventFilter(watched, event);
}
