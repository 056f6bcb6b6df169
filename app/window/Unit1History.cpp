// History and unsaved changes: undo and redo with the step in the items' hints, the caption's
// " *", the question before the list is replaced or the window closes, the backups' folder.

#include "Backups.h"
#include "DataSource.h"
#include "Dmform.h"
#include "TApplication.h"
#include "TGrids.h"
#include "TRecovery.h"
#include "Unit1.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>

namespace {

// Texts the user sees.
const char* const UndoText = QT_TRANSLATE_NOOP("TfrmMain", "Отменить");
const char* const RedoText = QT_TRANSLATE_NOOP("TfrmMain", "Повторить");
const char* const SaveChangesQuestion = QT_TRANSLATE_NOOP("TfrmMain", "Сохранить изменения в списке?");
const char* const CannotOpenFolderText = QT_TRANSLATE_NOOP("TfrmMain", "Не удалось открыть папку \"%1\"");
const QString ModifiedMark = QStringLiteral(" *");
const QString CaptionEnd = QStringLiteral("]");

// "Отменить: удаление спутника Astra 19.2E"; the bare caption when there is nothing to do. The
// step's text came in the language the interface had when the step was made.
QString HintOf(const QString& caption, const std::string& step) {
    return step.empty() ? caption : caption + QStringLiteral(": ") + QString::fromStdString(step);
}

// Follows one data source for the window: whatever the tables were told may have made a step.
class THistoryWatch : public TDataLink {
public:
    explicit THistoryWatch(std::function<void()> changed) : FChanged(std::move(changed)) {}
    void ActiveChanged(bool) override { FChanged(); }
    void DataSetChanged() override { FChanged(); }
    void RowsInserted(int, int) override { FChanged(); }
    void RowsRemoved(int, int) override { FChanged(); }
    void RowMoved(int, int) override { FChanged(); }
    void StateChanged() override { FChanged(); }

private:
    std::function<void()> FChanged;
};

} // namespace

TfrmMain::TFolderOpener TfrmMain::FolderOpener;

void TfrmMain::CreateHistoryItems() {
    UndoItem = NewItem("UndoItem", UndoText);
    UndoItem->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoItem = NewItem("RedoItem", RedoText);
    RedoItem->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    RedoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* item : {UndoItem, RedoItem}) {
        item->setEnabled(false);
    }
    connect(UndoItem, &QAction::triggered, this, Guarded([this] { UndoItemClick(UndoItem); }));
    connect(RedoItem, &QAction::triggered, this, Guarded([this] { RedoItemClick(RedoItem); }));
}

void TfrmMain::WatchHistory() {
    FHistoryWatches.clear();
    for (TDataSource* source :
         {&FDataModule->SatelliteTableSource, &FDataModule->TransponderTableSource, &FDataModule->ChannelTableSource}) {
        auto watch = std::make_unique<THistoryWatch>([this] {
            UpdateHistoryItems();
            UpdateRowCounts();
        });
        watch->LinkTo(source);
        FHistoryWatches.push_back(std::move(watch));
    }
    UpdateHistoryItems();
    UpdateRowCounts();
}

void TfrmMain::UpdateHistoryItems() {
    const TUndoJournal* history = FDataModule ? &FDataModule->History() : nullptr;
    const bool canUndo = history && history->CanUndo();
    const bool canRedo = history && history->CanRedo();
    UndoItem->setEnabled(canUndo);
    UndoItem->setToolTip(HintOf(tr(UndoText), canUndo ? history->UndoText() : std::string()));
    RedoItem->setEnabled(canRedo);
    RedoItem->setToolTip(HintOf(tr(RedoText), canRedo ? history->RedoText() : std::string()));
    UpdateCaption();
    RecoveryHistoryChanged();
}

void TfrmMain::SetCaption(const char* start, const QString& name) {
    FCaptionStart = start;
    FCaptionName = name;
    FCaptionHasName = true;
    UpdateCaption();
}

void TfrmMain::UpdateCaption() {
    QString caption = tr(FCaptionStart);
    if (FCaptionHasName) {
        caption += QDir::toNativeSeparators(FCaptionName) + CaptionEnd;
    }
    if (FDataModule && FDataModule->History().IsModified()) {
        caption += ModifiedMark;
    }
    if (caption != windowTitle()) {
        setWindowTitle(caption);
    }
}

// What the status bar says of a command's result ("Удалено дубликатов: …") no longer holds once
// the list has gone back or forward; a backup that could not be written is still worth saying.
void TfrmMain::ClearResultMessage() {
    if (TBXStatusBar1->currentMessage() != FBackupFailure) {
        TBXStatusBar1->clearMessage();
    }
}

void TfrmMain::UndoItemClick(QObject* /*sender*/) {
    ClearResultMessage();
    if (FDataModule && FDataModule->History().Undo()) {
        ShowSortMarkers(); // a sort undone takes its markers along
        ShowTouchedRow();
    }
    UpdateHistoryItems();
}

void TfrmMain::RedoItemClick(QObject* /*sender*/) {
    ClearResultMessage();
    if (FDataModule && FDataModule->History().Redo()) {
        ShowSortMarkers();
        ShowTouchedRow();
    }
    UpdateHistoryItems();
}

// The cursor goes to the row the step changed, where a grid can show it: a channel of the other
// kind brings its tab, a satellite or transponder narrows the lists to it while the switch is on.
void TfrmMain::ShowTouchedRow() {
    const TUndoJournal::TTouched touched = FDataModule->History().LastTouched();
    if (!touched.Table) {
        return;
    }
    TMemTable& table = *touched.Table;
    TDM_QD_20& dm = *FDataModule;
    TField* code = table.FieldByName("Code");
    auto onIt = [&] { return table.CurrentViewIndex() >= 0 && code->AsInteger() == touched.Code; };
    if (!onIt() && !table.Locate("Code", touched.Code) && &table == &dm.ChannelTable && !FilterItem->isChecked()) {
        const int page = PageControl1->currentIndex();
        PageControl1->setCurrentIndex(TGrids::OtherPage(page));
        if (!table.Locate("Code", touched.Code)) {
            PageControl1->setCurrentIndex(page);
        }
    }
    if (FilterItem->isChecked() && onIt()) {
        if (&table == &dm.SatelliteTable) {
            ApplySatelliteFilter();
        } else if (&table == &dm.TransponderTable) {
            ApplyTransponderFilter();
        }
    }
}

bool TfrmMain::AskToSaveChanges() {
    if (!FDataModule) {
        return true;
    }
    // A row half-edited in a grid is a change as well: posted, it becomes a step.
    for (TMemTable* table :
         {&FDataModule->SatelliteTable, &FDataModule->TransponderTable, &FDataModule->ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert) {
            table->Post();
        }
    }
    if (!FDataModule->History().IsModified()) {
        return true;
    }
    switch (FDialogs.Ask(tr(SaveChangesQuestion), true, TAnswer::Yes)) {
    case TAnswer::Yes:
        return SaveChanges();
    case TAnswer::No:
        // The changes are dropped: so is their copy.
        if (FRecovery) {
            FRecovery->Remove();
        }
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

// Save, or Save As without a name; true only when the list is saved.
bool TfrmMain::SaveChanges() {
    try {
        SaveItemClick(SaveItem);
    } catch (...) {
        TApplication::HandleException();
        return false;
    }
    return !FDataModule->History().IsModified();
}

void TfrmMain::BackupFolderItemClick(QObject* /*sender*/) {
    const QString folder = Backups::ReceivedFolder();
    QDir().mkpath(folder);
    if (FolderOpener) {
        FolderOpener(folder);
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        ShowBackupFailure(tr(CannotOpenFolderText).arg(QDir::toNativeSeparators(folder)));
    }
}

void TfrmMain::ShowBackupFailure(const QString& text) {
    FBackupFailure = text;
    TBXStatusBar1->showMessage(text);
}
