#pragma once
// The main window frmMain: the whole user interface. The components are built here with the
// names, captions and starting states of the layout; the handlers are spread over files by
// concern (Unit1Browsing.cpp, Unit1Documents.cpp, Unit1Editing.cpp, Unit1WindowState.cpp).

#include "FormStorage.h"
#include "IUserDialogs.h"
#include "ShellIntegration.h"
#include "SystemComPort.h"
#include "TLinkTransfer.h"
#include "TPortChooser.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IClock;
class ISerialPort;
class QAction;
class QComboBox;
class QFont;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QThread;
class QToolBar;
class TDBCheckBoxEh;
class TDBGridEh;
class TDBLookupComboBoxEh;
class TDataLink;
class TDM_QD_20;
class TDockablePanel;
class TFileDialog;
class TFindBar;
class TGrids;
class TMemTable;
class TMemoryStream;
class TMultiDock;
struct TImageRefusal;
struct TListRefusal;
struct TSourceSatellite;
struct TRecoveredList;
class TTransferProgress;
class TRecovery;
enum class TDiffTable;
struct TDiffEntry;
struct TMergeSelection;
class TOtherListWindow;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The captions, as written (translated when shown): at start, after Open, after Save As.
    static const char* const Caption;
    static const char* const OpenCaptionStart;
    static const char* const SaveAsCaptionStart;

    // appDir: the folder of the settings file; empty means the program's folder.
    explicit TfrmMain(IUserDialogs& dialogs, const QString& appDir = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Binds grids and controls to the data module's data sources; start-up calls it once the
    // data module exists, before the first show.
    void BindDataModule(TDM_QD_20& dataModule);
    TDM_QD_20* DataModule() const { return FDataModule; }
    IUserDialogs& Dialogs() const { return FDialogs; }

    // --- members of the window ---
    QString AppDir;      // ends in a path separator
    QString DocFileName; // empty when the document has no file
    qint32 ChannelDragRecNo = 0;
    qint32 ListDragRecNo = 0;

    // --- components ---
    QToolBar* TBXToolbar3 = nullptr;
    QAction* Receivedtem = nullptr;
    QAction* SendItem = nullptr;
    QLabel* TBXLabelItem1 = nullptr;
    TPortChooser* TBXComboBoxItem1 = nullptr; // COM1..COM8, then the system's ports
    QAction* TBXItem1 = nullptr;
    QAction* SaveItem = nullptr;
    QAction* SaveAsItem = nullptr;
    QAction* FilterItem = nullptr;
    QAction* TBXSubmenuItem1 = nullptr;
    QAction* TBXVisibilityToggleItem3 = nullptr;
    QAction* TBXVisibilityToggleItem2 = nullptr;
    QAction* TBXItem3 = nullptr;
    QAction* TBXItem9 = nullptr;
    QAction* UndoItem = nullptr;           // "Отменить", also at the top of the grids' menus
    QAction* RedoItem = nullptr;           // "Повторить"
    QAction* BackupFolderItem = nullptr;   // "Папка резервных копий" in "Вид"
    QMenu* LanguageMenu = nullptr;         // "Язык" in "Вид": the interface's language
    QAction* LanguageItem = nullptr;       // its item in "Вид"
    QAction* RussianItem = nullptr;        // "Русский"
    QAction* EnglishItem = nullptr;        // "English"
    QMenu* ServiceMenu = nullptr;          // "Сервис", after "Вид"
    QAction* ServiceSubmenuItem = nullptr; // its toolbar item
    QAction* FindItem = nullptr;           // "Найти..." Ctrl+F, in "Сервис"
    QAction* FindNextItem = nullptr;       // "Найти далее" F3
    QAction* FindPreviousItem = nullptr;   // "Найти назад" Shift+F3
    TFindBar* FindBar = nullptr;           // above the tabs, hidden until Ctrl+F

    QAction* PdfExportItem = nullptr;      // "Экспорт в PDF..." (Ctrl+P) in "Сервис"
    QAction* PdfBySatelliteItem = nullptr; // "PDF по спутникам": the PDF's channels grouped by satellite
    TFileDialog* PdfDialog1 = nullptr;
    QAction* CsvExportItem = nullptr;       // "Экспорт в CSV..." in "Сервис"
    QAction* CsvImportItem = nullptr;       // "Импорт из CSV..."
    TFileDialog* CsvFolderDialog = nullptr; // the folder of both

    TMultiDock* TBXMultiDock1 = nullptr; // top
    TMultiDock* TBXMultiDock3 = nullptr; // left edge
    TMultiDock* TBXMultiDock4 = nullptr; // left, beside the tabs
    TMultiDock* TBXMultiDock6 = nullptr; // right edge
    TMultiDock* TBXMultiDock5 = nullptr; // bottom

    TDockablePanel* TBXDockablePanel4 = nullptr; // satellites
    TDockablePanel* TBXDockablePanel2 = nullptr; // transponders
    QToolBar* TBXToolbar5 = nullptr;
    TDBLookupComboBoxEh* DBLookupComboboxEh1 = nullptr;
    TDBLookupComboBoxEh* DBLookupComboboxEh5 = nullptr;
    TDBLookupComboBoxEh* DBLookupComboboxEh3 = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QToolBar* TBXToolbar2 = nullptr;
    QToolBar* TBXToolbar8 = nullptr;
    QToolBar* TBXToolbar1 = nullptr;
    QToolBar* TBXToolbar9 = nullptr;
    TDBLookupComboBoxEh* DBLookupComboboxEh2 = nullptr;
    TDBLookupComboBoxEh* DBLookupComboboxEh4 = nullptr;
    TDBCheckBoxEh* DBCheckBoxEh3 = nullptr;
    TDBCheckBoxEh* DBCheckBoxEh7 = nullptr;

    TDBGridEh* SatDBGrid = nullptr;
    TDBGridEh* TpDBGrid = nullptr;
    TDBGridEh* SVC_TVGridEh = nullptr;
    TDBGridEh* SVC_Rd_Grid = nullptr;

    QMenu* SatPopupMenu = nullptr;
    QAction* TBXItem16 = nullptr;
    QAction* TBXItem11 = nullptr;
    QAction* TBXItem17 = nullptr;
    QAction* TBXItem4 = nullptr;
    QMenu* TpPopupMenu = nullptr;
    QAction* TBXItem7 = nullptr;
    QAction* TBXItem12 = nullptr;
    QAction* TBXItem5 = nullptr;
    QAction* TBXItem19 = nullptr;
    QMenu* SVCPopupMenu = nullptr;
    QAction* TBXItem15 = nullptr;
    QAction* TBXItem2 = nullptr;
    QAction* ChannelUpItem = nullptr;   // Ctrl+Up in a channel grid: the selected channels one row up
    QAction* ChannelDownItem = nullptr; // Ctrl+Down: one row down
    QMenu* TBXPopupMenu1 = nullptr;
    QAction* TBXItem8 = nullptr;
    QAction* TBXItem10 = nullptr;

    QStatusBar* TBXStatusBar1 = nullptr;
    QLabel* SatCountPanel = nullptr; // rows of each table: "total", or "shown / total" while filtered
    QLabel* TpCountPanel = nullptr;
    QLabel* ChCountPanel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    TFileDialog* OpenDialog1 = nullptr;
    TFileDialog* SaveDialog1 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr; // only where a notification area exists
    TSystemComPort* ComPort = nullptr;

    // --- docking ---
    TMultiDock* FindMultiDock(const QString& name) const;
    // The dock place that holds the panel, nullptr while it floats.
    TMultiDock* CurrentDock(const TDockablePanel* panel) const;
    QString CurrentDockName(const TDockablePanel* panel) const;
    // Offset of the panel from the start of its dock along the dock (0 for the first panel).
    int CurrentDockPos(const TDockablePanel* panel) const;
    // Docks the panel into the named place; panels sharing it are laid out by DockPos.
    // False, and nothing moves, for an unknown name.
    bool DockPanel(TDockablePanel* panel, const QString& dockName, int dockPos);
    void FloatPanel(TDockablePanel* panel, const QPoint& position);

    // Selects a tab as the program does (the document commands): PageControl1Change is not raised.
    void SetActivePage(int index);

    // --- browsing and filtering ---
    void PageControl1Change(QObject* sender);
    void ApplySatelliteFilter();
    void ApplyTransponderFilter();
    void FilterItemClick(QObject* sender);
    void SatDBGridMouseDown(QObject* sender, Qt::MouseButton button);
    void SatDBGridKeyDown(QObject* sender, int key); // bound to the key release
    void TpDBGridMouseDown(QObject* sender, Qt::MouseButton button);
    void TpDBGridKeyDown(QObject* sender, int key); // bound to the key release
    void SatDBGridGetCellParams(TDBGridEh& grid, int viewRow, int column, QFont& font);
    void TpDBGridGetCellParams(TDBGridEh& grid, int viewRow, int column, QFont& font);
    // The status bar's counts; called on every change of the three tables.
    void UpdateRowCounts();

    // --- document commands ---
    void OpenDocument(const QString& name);
    // True when the list was written, or sent and taken whole by the receiver.
    bool SaveDocument(const QString& name);
    void ReceivedtemClick(QObject* sender);
    void SendItemClick(QObject* sender);
    void TBXItem1Click(QObject* sender);
    void SaveItemClick(QObject* sender);
    void SaveAsItemClick(QObject* sender);
    void TBXComboBoxItem1AcceptText(QObject* sender, const QString& text);
    void TBXComboBoxItem1Change(QObject* sender, const QString& text);
    // The port and clock of Receive and Send; nullptr gives back ComPort and the real clock.
    // Tests put a scripted receiver and a virtual clock here.
    void SetLink(ISerialPort* port, IClock* clock);

    // --- transfers with the receiver beside the window (Unit1Transfers.cpp) ---
    enum class TTransferKind { Download, Upload };
    // Runs a conversation with the receiver on the link thread behind the progress window, and
    // returns once it has ended. Meanwhile the window paints, scrolls and can be closed, but takes
    // no command and no edit. Then the conversation's messages are shown and its port error goes
    // on; false when it was stopped, after the stop's own message. pacingPerRecordMs: the
    // conversation's pauses per record, for the time left.
    bool RunTransfer(TTransferKind kind, double pacingPerRecordMs, const TLinkTransfer::TConversation& conversation);
    bool TransferRunning() const { return FTransfer != nullptr; }
    // The progress window of the transfer running, nullptr when none runs.
    TTransferProgress* TransferProgress() const { return FTransferProgress; }

    // --- editing commands ---
    void TBXItem16Click(QObject* sender);
    void TBXItem7Click(QObject* sender);
    void TBXItem12Click(QObject* sender);
    void TBXItem2Click(QObject* sender);
    void TBXItem5Click(QObject* sender);
    void TBXItem17Click(QObject* sender);
    void TBXItem4Click(QObject* sender);
    void TBXItem19Click(QObject* sender);
    void SVC_TVGridEhMouseDown(QObject* sender, Qt::MouseButton button);
    void SVC_TVGridEhMouseUp(QObject* sender, Qt::MouseButton button);
    void TpDBGridMouseUp(QObject* sender, Qt::MouseButton button);
    void TpDBGridTitleClick(TDBGridEh* grid, int column);
    void MoveDraggedRecord(TMemTable& table, int origin);
    void ChannelUpItemClick(QObject* sender);
    void ChannelDownItemClick(QObject* sender);
    // A move in a table shown sorted asks first "Сделать текущую сортировку порядком списка?":
    // true when the table is not sorted or the user said Да.
    bool AskSortAsOrder(const TMemTable& table);
    // Within the move's step: the order the sort shows becomes the table's own, the markers go.
    void TakeSortAsOrder(TMemTable& table);
    // Every grid's sort markers as its table's sort stands (after an undo, a redo, and the
    // commands that end a sort); a grid whose markers say so already keeps them.
    void ShowSortMarkers();
    // Text still open in a cell editor goes to its table and pending rows are posted, as Save does.
    void CommitPendingEdits();

    // --- finding channels (Unit1Find.cpp) ---
    void FindItemClick(QObject* sender);
    void FindNextItemClick(QObject* sender);
    void FindPreviousItemClick(QObject* sender);
    // Moves to the next (or previous) channel matching the find bar's text, switching tab when
    // needed; false, with "Не найдено" in the bar, when none matches.
    bool FindChannel(bool forward);

    // --- history, unsaved changes and backups (Unit1History.cpp) ---
    void UndoItemClick(QObject* sender);
    void RedoItemClick(QObject* sender);
    void BackupFolderItemClick(QObject* sender);
    // The two items' state and hints, and " *" at the end of the caption while the list differs
    // from what was last opened, received or saved.
    void UpdateHistoryItems();
    // Before the list is replaced or the window closes: "Сохранить изменения в списке?". True
    // when the command may go on (saved, or not to be saved); false for Отмена or a failed save.
    bool AskToSaveChanges();
    // Opens a folder in the desktop's file manager; tests put a recorder here.
    using TFolderOpener = std::function<void(const QString& folder)>;
    static TFolderOpener FolderOpener;

    // --- the recovery file of unsaved changes (Unit1Recovery.cpp) ---
    // Where this editor keeps its copy of a list with unsaved changes; nullptr before FormCreate.
    TRecovery* Recovery() const { return FRecovery; }
    // Start-up: each recovery file an editor that is gone left behind brings "Восстановить
    // несохранённые изменения списка «…» от …?" (Да, Нет, Позже). True when one was taken.
    bool OfferLeftBehindLists();

    // --- a send that proves itself (Unit1Verify.cpp) ---
    QAction* VerifySendItem = nullptr; // "Отправить и проверить" in "Сервис"
    void VerifySendItemClick(QObject* sender);
    // The usual send, then the receiver's list received back and compared with the list sent:
    // "Список в приёмнике совпадает с отправленным", or the comparison with the differences.
    void SendAndVerify();
    // The Send instruction's check box as the user left it last.
    bool VerifiesSend() const { return FStoredValues.VerifySend; }

    // --- comparing the open list with a file or the receiver's (Unit1Compare.cpp) ---
    QAction* CompareFileItem = nullptr; // "Сравнить с файлом..." in "Сервис"
    QAction* CompareStbItem = nullptr;  // "Сравнить с STB"
    TFileDialog* CompareDialog1 = nullptr;
    void CompareFileItemClick(QObject* sender);
    void CompareStbItemClick(QObject* sender);
    // Makes the open list's row of that Code current in its grid, giving way the tab, the filter
    // and the hidden panel that keep it out of sight. False when the list has no such row.
    bool SelectComparedRow(TDiffTable table, int code);
    // The open list against the receiver's (other, just received) in the comparison window,
    // "Взять из другого списка" taking from it.
    void ShowReceiverComparison(std::shared_ptr<const TDM_QD_20> other);

    // --- rows taken from another list (Unit1Merge.cpp) ---
    QAction* MergeListItem = nullptr; // "Добавить из списка..." in "Сервис"
    TFileDialog* MergeDialog1 = nullptr;
    void MergeListItemClick(QObject* sender);
    // What other has of the selection and the open list lacks, added in one step; the report in
    // the status bar, a refusal in a message. The other list's window, when open, marks its rows
    // again. False when refused.
    bool MergeFromOther(const TDM_QD_20& other, const TMergeSelection& selection);
    // Lines of the comparison taken from the other list, in one step.
    bool TakeFromOther(const TDM_QD_20& other, const std::vector<TDiffEntry>& entries);
    QPointer<TOtherListWindow> OtherListWindow; // the other list's window, while open
    // Rows dragged from the other list's window onto the grids are added.
    void AcceptOtherRows();
    // The receiver's list into the stream through the port and clock of Receive, beside the
    // window with its progress; false when the conversation failed or was stopped (its message
    // was shown).
    bool DownloadToStream(TMemoryStream& stream);

    // --- the channel list as a PDF (Unit1Pdf.cpp) ---
    void PdfExportItemClick(QObject* sender);
    // Opens a file with the desktop's program for it; tests put a recorder here.
    using TFileOpener = std::function<void(const QString& file)>;
    static TFileOpener FileOpener;

    // --- "Недавние файлы" (Unit1Recent.cpp) ---
    QMenu* OpenMenu = nullptr;          // the Open button's menu: "Недавние файлы"
    QMenu* RecentFilesMenu = nullptr;   // the last lists opened or saved, the newest first
    QAction* RecentFilesItem = nullptr; // its item, in the Open button's menu and the tray's
    const QStringList& RecentFiles() const { return FRecentFiles; }
    // The list replaced (as read from the settings file): absolute names, each once, at most eight.
    void SetRecentFiles(const QStringList& files);
    void AddRecentFile(const QString& file);
    void RecentFileClick(const QString& file);

    // --- the interface's language ---
    void RussianItemClick(QObject* sender);
    void EnglishItemClick(QObject* sender);
    // Installs the language's catalogues and keeps the choice for the settings file; every text
    // of the window follows at once.
    void SetLanguage(const QString& language);

    // --- the list's order: moves by position, copying, a reference order, duplicates (Unit1Order.cpp) ---
    QAction* ChannelTopItem = nullptr;       // "Переместить в начало", Ctrl+Home in a channel grid
    QAction* ChannelBottomItem = nullptr;    // "Переместить в конец", Ctrl+End
    QAction* ChannelPositionItem = nullptr;  // "Переместить на позицию...", Ctrl+G
    QAction* CopyRowsItem = nullptr;         // "Копировать", Ctrl+C in every grid
    QAction* ApplyOrderItem = nullptr;       // "Упорядочить по образцу..." in "Сервис"
    QAction* FindDuplicatesItem = nullptr;   // "Найти дубликаты"
    QAction* DeleteDuplicatesItem = nullptr; // "Удалить дубликаты"
    TFileDialog* ApplyOrderDialog = nullptr; // a .qds file, or a CSV file of an exported folder
    void ChannelTopItemClick(QObject* sender);
    void ChannelBottomItemClick(QObject* sender);
    void ChannelPositionItemClick(QObject* sender);
    void CopyRowsItemClick(QObject* sender);
    void ApplyOrderItemClick(QObject* sender);
    void FindDuplicatesItemClick(QObject* sender);
    void DeleteDuplicatesItemClick(QObject* sender);

    // --- transponders from satellites.xml, .ini files and DVB scan tables (Unit1Transponders.cpp) ---
    QAction* UpdateTranspondersItem = nullptr;   // "Обновить транспондеры из файла..." in "Сервис"
    QAction* AddSatelliteFromFileItem = nullptr; // "Добавить спутник из файла..."
    TFileDialog* TransponderSourceDialog = nullptr;
    void UpdateTranspondersItemClick(QObject* sender);
    void AddSatelliteFromFileItemClick(QObject* sender);

    // --- spreadsheet files (Unit1Csv.cpp) ---
    void CsvExportItemClick(QObject* sender);
    void CsvImportItemClick(QObject* sender);

    // --- window state and shell integration ---
    // The settings file, opened by FormCreate and written again when the window closes.
    std::unique_ptr<TFormStorage> FormStorage1;
    // The program's arguments without the program itself; FormShow opens the file named here.
    QStringList CommandLine;
    // Makes the shell integration that FormCreate registers the file type with; tests point it at
    // temporary folders. Unset: the platform's own. Returning nullptr skips the registration.
    using TShellIntegrationFactory = std::function<std::unique_ptr<TShellIntegration>(const QString& programPath)>;
    static TShellIntegrationFactory ShellIntegrationFactory;

    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormClose(QObject* sender);
    void TBXItem3Click(QObject* sender);
    void TBXItem9Click(QObject* sender);
    void TBXItem8Click(QObject* sender);
    void TBXItem10Click(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override; // minimizing goes to the tray

private:
    // A command item whose text (and hint) RetranslateUi sets again in another language.
    struct TTranslatedItem {
        QAction* Item;
        const char* Text;
        const char* Hint;
    };
    QAction* NewItem(const char* name, const char* text, const char* hint = nullptr);
    void Translated(QAction* item, const char* text, const char* hint = nullptr);
    static QString WithShortcut(const QString& hint, const QAction* item);
    QLabel* TranslatedLabel(QLabel* label, const char* text);
    void RetranslateUi();
    // The caption: its start as written and the document's name in brackets (none at start);
    // UpdateHistoryItems adds the unsaved mark.
    void SetCaption(const char* start, const QString& name);
    void UpdateCaption();

    void CreateToolbar();
    void CreatePanels();
    void CreatePages();
    void CreatePopupMenus();
    void CreateStatusBar();
    void CreateTray();
    void ConnectChannelSelection(); // several channels at once (Unit1Editing.cpp)
    void MoveSelectedChannels(TDBGridEh& grid, int origin);
    void StepSelectedChannels(int step);
    void ShowDockMenu(TDockablePanel* panel, const QPoint& globalPos);
    void ShareSideDocks();
    TStoredProperties CurrentStoredProperties() const;
    void ApplyStoredProperties(const TStoredProperties& properties);
    void ApplyDockSizes();
    QList<TColumnLayout> LayoutToStore(const TDBGridEh* grid, const QString& section) const;
    void RegisterFileType();
    bool HidesIntoTray() const;
    void CreateHistoryItems();
    void CreateRecentFilesItems();
    void UpdateRecentFilesMenu();
    void CreateCompareItems();
    void CreateMergeItems();
    void CreateVerifyItems();
    // Before a send: "В списке нет ни одного канала..." for a list without channels; true to go on.
    bool AskToSendEmptyList();
    void CreateFindItems();
    void CreateCsvItems();
    void CreatePdfItems();
    void CreateMoveItems();  // the grids' menus (Unit1Order.cpp)
    void CreateOrderItems(); // "Сервис"
    void CreateTransponderItems();
    bool AskTransponderSource(std::vector<TSourceSatellite>& sources);
    void MoveSelectedChannelsTo(int position, bool askPosition);
    void WatchHistory();
    void ShowTouchedRow();
    bool SaveChanges();
    void ShowBackupFailure(const QString& text);
    void ClearResultMessage();
    // Back on the dragged row after a drag that moved nothing.
    void ReturnToDraggedRow(TMemTable& table, qint32 code);
    void KeepReceivedList(const TMemoryStream& stream);
    void ShowReplacedDocument(const QString& name);
    void StartRecovery();
    // Follows the history: a gathered write while the list has unsaved changes, none after.
    void RecoveryHistoryChanged();
    // The left-behind list taken in place of the open one: true when the loader took it.
    bool TakeRecoveredList(const TRecoveredList& list, const QString& file);
    // The message of an image the loader refused (Open, Receive, Compare), naming the file.
    void ShowRefusedImage(const TImageRefusal& refusal, const QString& fileName);
    void ShowListRefusal(const TListRefusal& refusal);
    void StartLinkThread();
    void StopLinkThread();
    void LockForTransfer();
    void UnlockAfterTransfer();
    // Input a transfer keeps from the lists: clicks, keys and menus in a grid (scrolling stays).
    bool IsLockedDuringTransfer(QObject* watched, QEvent* event) const;
    // Closing during a transfer: "Идёт обмен с STB. Прервать?"; Да stops it and closes after.
    void AskToStopForClose();
    void CloseAfterTransfer();

    IUserDialogs& FDialogs;
    TDM_QD_20* FDataModule = nullptr;
    QMainWindow* FTabsWindow = nullptr; // holds PageControl1 and the dock place TBXMultiDock4
    std::unique_ptr<TGrids> FGrids;     // the four grids: which is which, the channel tabs, the wiring
    bool FShown = false;
    ISerialPort* FLinkPort = nullptr;                        // nullptr: ComPort
    IClock* FLinkClock = nullptr;                            // nullptr: a real clock for each conversation
    TStoredValues FStoredValues;                             // read at creation, applied at the first show
    QList<QPointer<TDockablePanel>> FTrayHiddenPanels;       // floating panels hidden with the window
    QList<const QObject*> FShownGrids;                       // grids laid out on screen at least once
    std::vector<std::unique_ptr<TDataLink>> FHistoryWatches; // on the three data sources
    qint32 FChannelDragCode = 0;                             // Code of the row ChannelDragRecNo names
    qint32 FListDragCode = 0;                                // Code of the row ListDragRecNo names
    // "Фильтр" narrowed the channels to a transponder last (else to a satellite): a tab change keeps it.
    bool FNarrowedByTransponder = false;
    QString FBackupFailure; // the status bar's last word on a backup that could not be written
    std::vector<TTranslatedItem> FTranslatedItems;
    std::vector<std::pair<QLabel*, const char*>> FTranslatedLabels;
    QAction* FPortChooserItem = nullptr; // the port box's place on the toolbar
    const char* FCaptionStart = Caption;
    QString FCaptionName;
    QStringList FRecentFiles;
    bool FCaptionHasName = false;
    TRecovery* FRecovery = nullptr;        // a child of the window
    std::uint64_t FRecoveryRevision = 0;   // the history's revision the last write was asked for
    bool FRecoveryModified = false;        // and whether the list had unsaved changes then

    // --- transfers (Unit1Transfers.cpp) ---
    // Where the conversations run, made by the first transfer; FLinkContext lives there and
    // conversations are queued to it.
    QThread* FLinkThread = nullptr;
    QObject* FLinkContext = nullptr;
    TLinkTransfer* FTransfer = nullptr; // the transfer running, if any
    TTransferProgress* FTransferProgress = nullptr;
    // The user closed the window during a transfer and chose to stop it: it closes after.
    bool FCloseAfterTransfer = false;
    // What the transfer locked, with the state each had.
    std::vector<std::pair<QPointer<QAction>, bool>> FLockedActions;
    std::vector<std::pair<QPointer<QWidget>, bool>> FLockedWidgets;
};

// The one main window of the run (start-up sets it).
extern TfrmMain* frmMain;
