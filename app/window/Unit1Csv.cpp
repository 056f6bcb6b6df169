// Spreadsheet files: the three lists out to CSV files in a folder ("Экспорт в CSV...") and back
// in as a new document ("Импорт из CSV..."), both in "Сервис".

#include "CsvFolder.h"
#include "Dmform.h"
#include "TApplication.h"
#include "TFileDialog.h"
#include "TGrids.h"
#include "Unit1.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {

// Texts the user sees.
const char* const CsvExportText = QT_TRANSLATE_NOOP("TfrmMain", "Экспорт в CSV...");
const char* const CsvImportText = QT_TRANSLATE_NOOP("TfrmMain", "Импорт из CSV...");
const char* const CsvExportTitle =
    QT_TRANSLATE_NOOP("TfrmMain", "Экспорт в CSV: папка для satellites.csv, transponders.csv и channels.csv");
const char* const CsvImportTitle =
    QT_TRANSLATE_NOOP("TfrmMain", "Импорт из CSV: папка с satellites.csv, transponders.csv и channels.csv");

} // namespace

void TfrmMain::CreateCsvItems() {
    CsvExportItem = NewItem("CsvExportItem", CsvExportText);
    CsvImportItem = NewItem("CsvImportItem", CsvImportText);
    ServiceMenu->addAction(CsvExportItem);
    ServiceMenu->addAction(CsvImportItem);
    ServiceMenu->addSeparator();
    // One dialog for both: an import starts in the folder of the last export, and back.
    CsvFolderDialog = new TFileDialog(TFileDialog::TKind::Folder, FDialogs, this);
    CsvFolderDialog->setObjectName(QStringLiteral("CsvFolderDialog"));
    connect(CsvExportItem, &QAction::triggered, this, Guarded([this] { CsvExportItemClick(CsvExportItem); }));
    connect(CsvImportItem, &QAction::triggered, this, Guarded([this] { CsvImportItemClick(CsvImportItem); }));
}

// "Экспорт в CSV...": the folder, then every row of the three lists into it, whatever the grids
// show; the grids, the filters and the document stay as they are.
void TfrmMain::CsvExportItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CsvFolderDialog->Title = tr(CsvExportTitle);
    if (!CsvFolderDialog->Execute()) {
        return;
    }
    // What the cell editors still hold belongs to the list, as for Save.
    CommitPendingEdits();
    ExportCsvFolder(*FDataModule, CsvFolderDialog->FileName);
}

// "Импорт из CSV...": as Open, the unsaved changes first, then the folder; the files are read
// and checked aside, and only a folder read whole replaces the list. A refused one leaves the
// document, its filters, tab and grids as they were, and the error box names the cell.
void TfrmMain::CsvImportItemClick(QObject* /*sender*/) {
    if (!FDataModule || !AskToSaveChanges()) {
        return;
    }
    CsvFolderDialog->Title = tr(CsvImportTitle);
    if (!CsvFolderDialog->Execute()) {
        return;
    }
    TDM_QD_20& dm = *FDataModule;
    QString refusal;
    const bool opened = OpenCsvFolder(dm, CsvFolderDialog->FileName, refusal, [this] {
        SetActivePage(TGrids::TvPage);
        FilterItem->setChecked(false);
    });
    if (!opened) {
        FDialogs.ShowError(refusal);
        return;
    }

    // A new document that no file holds yet: the caption of a list without one, as after a
    // receive; Save asks for a name, and Open, Receive and closing the window ask to save it first.
    DocFileName.clear();
    SetCaption(OpenCaptionStart, QString());
    for (QAction* item : {SaveItem, SaveAsItem, FilterItem, SendItem}) {
        item->setEnabled(true);
    }
    PageControl1->setEnabled(true);
    PageControl1Change(PageControl1);
    ShowSortMarkers(); // a new list starts unsorted: no marker of the last one stays
    dm.History().MarkUnsaved();
    UpdateHistoryItems();
}
