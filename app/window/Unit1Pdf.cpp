// The channel list as a PDF ("Экспорт в PDF...", Ctrl+P, in "Сервис"): the file, then the
// question whether to open it; "PDF по спутникам" groups the channels by satellite.

#include "ChannelListPdf.h"
#include "Dmform.h"
#include "Languages.h"
#include "TApplication.h"
#include "TFileDialog.h"
#include "Unit1.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QUrl>

namespace {

// Texts the user sees.
const char* const PdfExportText = QT_TRANSLATE_NOOP("TfrmMain", "Экспорт в PDF...");
const char* const PdfBySatelliteText = QT_TRANSLATE_NOOP("TfrmMain", "PDF по спутникам");
const char* const PdfExportTitle = QT_TRANSLATE_NOOP("TfrmMain", "Экспорт в PDF");
const char* const OpenPdfQuestion = QT_TRANSLATE_NOOP("TfrmMain", "Список каналов записан в файл \"%1\". Открыть его?");
const char* const CannotOpenFileText = QT_TRANSLATE_NOOP("TfrmMain", "Не удалось открыть файл \"%1\"");
const QString PdfSuffix = QStringLiteral("pdf");
const QString UnnamedPdf = QStringLiteral("channels.pdf");

} // namespace

TfrmMain::TFileOpener TfrmMain::FileOpener;

void TfrmMain::CreatePdfItems() {
    PdfExportItem = NewItem("PdfExportItem", PdfExportText);
    PdfExportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PdfExportItem->setShortcutContext(Qt::WindowShortcut);
    addAction(PdfExportItem); // the key works while the menu is closed
    PdfBySatelliteItem = NewItem("PdfBySatelliteItem", PdfBySatelliteText);
    PdfBySatelliteItem->setCheckable(true);
    ServiceMenu->addAction(PdfExportItem);
    ServiceMenu->addAction(PdfBySatelliteItem);
    ServiceMenu->addSeparator();
    PdfDialog1 = new TFileDialog(TFileDialog::TKind::Save, FDialogs, this);
    PdfDialog1->setObjectName(QStringLiteral("PdfDialog1"));
    PdfDialog1->ListFile = [this] { return DocFileName; };
    PdfDialog1->DefaultExt = PdfSuffix;
    connect(PdfExportItem, &QAction::triggered, this, Guarded([this] { PdfExportItemClick(PdfExportItem); }));
}

// "Экспорт в PDF...": every channel whatever the grids show, beside the list's file by default.
void TfrmMain::PdfExportItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits(); // what the cell editors still hold belongs to the list
    const QFileInfo document(DocFileName);
    PdfDialog1->Title = tr(PdfExportTitle);
    PdfDialog1->Filter = TFileDialog::Text(TFileDialog::PdfFilter);
    PdfDialog1->FileName = DocFileName.isEmpty()
                               ? UnnamedPdf
                               : document.dir().filePath(document.completeBaseName() + QStringLiteral(".pdf"));
    // A file that is there already, a list typed as the PDF's name too: the dialog asks first.
    if (!PdfDialog1->Execute()) {
        return;
    }
    const QString file = PdfDialog1->FileName;
    TChannelListPdfOptions options;
    options.ListName = DocFileName.isEmpty() ? QString() : document.fileName();
    options.Printed = QDateTime::currentDateTime();
    options.Locale = QLocale(Languages::Current());
    options.BySatellite = PdfBySatelliteItem->isChecked();
    WriteChannelListPdf(*FDataModule, file, options);

    if (FDialogs.Ask(tr(OpenPdfQuestion).arg(QDir::toNativeSeparators(file)), false, TAnswer::Yes) != TAnswer::Yes) {
        return;
    }
    if (FileOpener) {
        FileOpener(file);
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        TBXStatusBar1->showMessage(tr(CannotOpenFileText).arg(QDir::toNativeSeparators(file)));
    }
}
