// Document commands: open, save, save as, receive from and send to the receiver.

#include "Backups.h"
#include "Dmform.h"
#include "ImageFile.h"
#include "TDBGridEh.h"
#include "TFileDialog.h"
#include "TGrids.h"
#include "Unit1.h"

#include "DownloadImage.h"
#include "ILinkUser.h"
#include "SystemComPort.h"
#include "UploadImage.h"

#include <ImageOpen.h>
#include <MemoryStream.h>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Texts the user sees. The two instructions differ in one word, each as the receiver's makers wrote it.
const char* const ReceiveInstruction =
    QT_TRANSLATE_NOOP("TfrmMain", "1. Выключите прибор \n2. Нажать и удерживать 5 сек. Вкл");
const char* const SendInstruction =
    QT_TRANSLATE_NOOP("TfrmMain", "1. Выключить прибор \n2. Нажать и удерживать 5 сек. Вкл");
const char* const SendEmptyListQuestion =
    QT_TRANSLATE_NOOP("TfrmMain", "В списке нет ни одного канала. Отправить пустой список в "
                                  "STB? Список каналов в приёмнике будет стёрт.");
// Save As onto a file that is there already: the user says whether it goes.
const char* const ReplaceFileQuestion = QT_TRANSLATE_NOOP("TfrmMain", "Файл «%1» уже существует. Заменить?");

} // namespace

void TfrmMain::SetLink(ISerialPort* port, IClock* clock) {
    FLinkPort = port;
    FLinkClock = clock;
}

bool TfrmMain::DownloadToStream(TMemoryStream& stream) {
    bool downloaded = false;
    const bool ended = RunTransfer(
        TTransferKind::Download, DownloadTiming::PacingPerRecordMs,
        [&stream, &downloaded](ISerialPort& port, IClock& clock, ILinkUser& user, const TStopRequest& stop) {
            downloaded = DownloadImage(port, clock, user, stream, stop);
        });
    return ended && downloaded;
}

// Replaces the list with the image of the named file, or with the receiver's when no such file
// exists; a refused or missing image leaves the open list as it was.
void TfrmMain::OpenDocument(const QString& name) {
    if (!FDataModule) {
        DocFileName = name;
        return;
    }
    TDM_QD_20& dm = *FDataModule;

    // The new image is read and checked aside; only an image the loader takes replaces the open
    // list. A file that cannot be read, a failed download or a refused image leave the document,
    // its name, the caption, the grids and the commands exactly as they were.
    TMemoryStream stream;
    const QFileInfo file(name);
    const bool fromFile = !name.isEmpty() && file.exists() && !file.isDir();
    if (fromFile) {
        ReadImageFile(name, stream);
    } else {
        if (!DownloadToStream(stream)) {
            return; // the conversation has shown its own message, or was stopped
        }
        KeepReceivedList(stream); // before anything is shown: it may be the only copy there is
    }

    TImageRefusal refusal;
    const bool opened = OpenImage(dm, stream, refusal, [this] {
        SetActivePage(TGrids::TvPage);
        FilterItem->setChecked(false);
    });
    if (!opened) {
        ShowRefusedImage(refusal, name);
        return;
    }

    DocFileName = name;
    SetCaption(OpenCaptionStart, name);
    for (QAction* item : {SaveItem, SaveAsItem, FilterItem, SendItem}) {
        item->setEnabled(true);
    }
    PageControl1->setEnabled(true);
    PageControl1Change(PageControl1);
    UpdateHistoryItems(); // a fresh history: the load cleared it
    if (fromFile) {
        AddRecentFile(name);
    }
}

// Writes the list to the named file, or sends it to the receiver when the name is empty.
void TfrmMain::SaveDocument(const QString& name) {
    if (!FDataModule) {
        return;
    }
    TDM_QD_20& dm = *FDataModule;

    CommitPendingEdits();

    FilterItem->setChecked(false);
    SetActivePage(TGrids::TvPage);

    TMemoryStream stream;
    try {
        stream = SaveImage(dm); // every row, whatever the lists showed
    } catch (...) {
        // The tab's filter comes back before the error is shown; the user must see the first error.
        try {
            PageControl1Change(PageControl1);
        } catch (...) {
        }
        throw;
    }
    PageControl1Change(PageControl1);

    if (name.isEmpty()) {
        // The image is whole in memory and the views are back: the lists stay on screen while it goes out.
        RunTransfer(TTransferKind::Upload, UploadPacingPerRecordMs(stream),
                    [&stream](ISerialPort& port, IClock& clock, ILinkUser& user, const TStopRequest& stop) {
                        UploadImage(port, clock, user, stream, stop);
                    });
        return;
    }
    // The file replaced stays as NAME.qds.bak; a backup that fails does not stop the save.
    const QString failure = Backups::KeepReplaced(name);
    if (!failure.isEmpty()) {
        ShowBackupFailure(failure);
    }
    SaveImageFile(name, stream);
    dm.History().MarkClean(); // what is on disk now: unchanged until the next step
    UpdateHistoryItems();
    AddRecentFile(name);
}

void TfrmMain::ShowRefusedImage(const TImageRefusal& refusal, const QString& fileName) {
    const QString text =
        QString::fromStdString(ImageRefusalMessage(refusal, QDir::toNativeSeparators(fileName).toStdString()));
    if (refusal.DuplicateSatellite) {
        FDialogs.ShowError(text); // two satellites with one number: the table's refusal, in the error box
    } else {
        FDialogs.ShowMessage(text);
    }
}

// "Получить c STB": the instruction, then the receiver's list replaces the open one.
void TfrmMain::ReceivedtemClick(QObject* /*sender*/) {
    if (!AskToSaveChanges()) {
        return;
    }
    if (!FDialogs.Confirm(tr(ReceiveInstruction))) {
        return; // Отмена: nothing starts, no port is opened
    }
    OpenDocument(QString());
}

// "Отправить в STB": the instruction, then the list goes to the receiver.
void TfrmMain::SendItemClick(QObject* /*sender*/) {
    // The receiver's list is replaced by what is sent: an empty one erases it. Count what Save
    // would write, the row still being typed included.
    if (FDataModule) {
        CommitPendingEdits();
        if (FDataModule->ChannelTable.RowCount() == 0 &&
            FDialogs.Ask(tr(SendEmptyListQuestion), false, TAnswer::No) != TAnswer::Yes) {
            return;
        }
    }
    if (!FDialogs.Confirm(tr(SendInstruction))) {
        return; // Отмена: nothing starts, no port is opened
    }
    SaveDocument(QString());
}

// "Открыть" (Ctrl+O): the open dialog, then the chosen file.
void TfrmMain::TBXItem1Click(QObject* /*sender*/) {
    if (!AskToSaveChanges()) {
        return;
    }
    if (OpenDialog1->Execute()) {
        OpenDocument(OpenDialog1->FileName);
    }
}

// "Сохранить" (Ctrl+S): to the document's file, or Save As when it has none.
void TfrmMain::SaveItemClick(QObject* /*sender*/) {
    if (DocFileName.isEmpty()) {
        SaveAsItemClick(SaveAsItem);
    } else {
        SaveDocument(DocFileName);
        UpdateHistoryItems();
    }
}

// "Сохранить как...": the save dialog, then the list under the chosen name.
void TfrmMain::SaveAsItemClick(QObject* /*sender*/) {
    // The dialog starts at the document's own file; a list no file holds (received, imported)
    // starts without a name, never with a file saved earlier.
    SaveDialog1->FileName = DocFileName;
    if (!SaveDialog1->Execute()) {
        return;
    }
    const QFileInfo chosen(SaveDialog1->FileName);
    if (chosen.exists() && !chosen.isDir() &&
        FDialogs.Ask(tr(ReplaceFileQuestion).arg(chosen.fileName()), false, TAnswer::No) != TAnswer::Yes) {
        return;
    }
    DocFileName = SaveDialog1->FileName;
    // Called directly, not through the item: a failed save must skip the new caption.
    SaveItemClick(SaveItem);
    SetCaption(SaveAsCaptionStart, SaveDialog1->FileName);
    UpdateHistoryItems();
}

// A received list into the backups' folder; a failure is said in the status bar and stops nothing.
void TfrmMain::KeepReceivedList(const TMemoryStream& stream) {
    const QString failure = Backups::KeepReceived(
        QByteArray(reinterpret_cast<const char*>(stream.Data()), static_cast<qsizetype>(stream.Size())),
        QDateTime::currentDateTime());
    if (!failure.isEmpty()) {
        ShowBackupFailure(failure);
    }
}

// The port box: a typed name accepted. The name is taken as typed or picked, unchecked: the next
// conversation opens it.
void TfrmMain::TBXComboBoxItem1AcceptText(QObject* /*sender*/, const QString& text) {
    if (TBXComboBoxItem1->currentText() != text) {
        TBXComboBoxItem1->setCurrentText(text);
    }
}

// The port box: a name picked from the list.
void TfrmMain::TBXComboBoxItem1Change(QObject* /*sender*/, const QString& text) {
    if (TBXComboBoxItem1->currentText() != text) {
        TBXComboBoxItem1->setCurrentText(text);
    }
}
