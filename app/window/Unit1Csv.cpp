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
// The box after an import: what came in, and the cells that said other than the list gives.
const char* const CsvImportedText = QT_TRANSLATE_NOOP("TfrmMain", "Импортировано из CSV: %1, %2, %3.");
const char* const CsvSatellitesText = QT_TRANSLATE_N_NOOP("TfrmMain", "%n спутников");
const char* const CsvTranspondersText = QT_TRANSLATE_N_NOOP("TfrmMain", "%n транспондеров");
const char* const CsvChannelsText = QT_TRANSLATE_N_NOOP("TfrmMain", "%n каналов");
const char* const CsvUnusedText = QT_TRANSLATE_N_NOOP(
    "TfrmMain", "%n ячеек не совпадают с тем, что следует из списка, и не взяты; первая: %1, строка %2, %3.");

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
    CsvFolderDialog->ListFile = [this] { return DocFileName; };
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
    TCsvWarning unused;
    const bool opened = OpenCsvFolder(
        dm, CsvFolderDialog->FileName, refusal,
        [this] {
            SetActivePage(TGrids::TvPage);
            FilterItem->setChecked(false);
        },
        &unused);
    if (!opened) {
        FDialogs.ShowError(refusal);
        return;
    }

    // A new document that no file holds yet: the caption of a list without one, as after a
    // receive; Save asks for a name, and Open, Receive and closing the window ask to save it first.
    DocFileName.clear();
    SetCaption(OpenCaptionStart, QString());
    for (QAction* item : {SaveItem, SaveAsItem, FilterItem, SendItem, VerifySendItem}) {
        item->setEnabled(true);
    }
    PageControl1->setEnabled(true);
    PageControl1Change(PageControl1);
    ShowSortMarkers(); // a new list starts unsorted: no marker of the last one stays
    dm.History().MarkUnsaved();
    UpdateHistoryItems();

    QString summary = tr(CsvImportedText)
                          .arg(tr(CsvSatellitesText, nullptr, dm.SatelliteTable.RowCount()),
                               tr(CsvTranspondersText, nullptr, dm.TransponderTable.RowCount()),
                               tr(CsvChannelsText, nullptr, dm.ChannelTable.RowCount()));
    if (unused.Cells > 0) {
        summary += QLatin1Char('\n') + tr(CsvUnusedText, nullptr, unused.Cells)
                                           .arg(unused.File, QString::number(unused.Line), unused.Column);
    }
    FDialogs.ShowMessage(summary);
}
