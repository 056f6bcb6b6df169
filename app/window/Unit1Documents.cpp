// Document commands: open, save, save as, receive from and send to the receiver.

#include "Backups.h"
#include "Dmform.h"
#include "ListFile.h"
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
const char* const VerifyOptionText = QT_TRANSLATE_NOOP("TfrmMain", "Проверить: получить список обратно и сравнить");
const char* const SendEmptyListQuestion =
    QT_TRANSLATE_NOOP("TfrmMain", "В списке нет ни одного канала. Отправить пустой список в "
                                  "STB? Список каналов в приёмнике будет стёрт.");

// Passes everything on to the window's user, and notes whether the receiver took the whole list:
// the upload says so only in its message of success.
class TSendWatch : public ILinkUser {
public:
    explicit TSendWatch(ILinkUser& user) : FUser(user) {}
    QString PortName() const override { return FUser.PortName(); }
    void ShowMessage(const QString& text) override {
        Sent = Sent || text == QString::fromUtf8(UploadText::Success);
        FUser.ShowMessage(text);
    }
    void SetProgressMax(int max) override { FUser.SetProgressMax(max); }
    void SetProgressPosition(int position) override { FUser.SetProgressPosition(position); }
    void RepaintProgress() override { FUser.RepaintProgress(); }
    bool Sent = false;

private:
    ILinkUser& FUser;
};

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
// exists (after the receiver's instruction, as "Получить c STB" shows it: a name typed into the
// open dialog starts no conversation unasked); a refused or missing image leaves the open list as
// it was.
void TfrmMain::OpenDocument(const QString& name) {
    if (!FDataModule) {
        DocFileName = name;
        return;
    }
    TDM_QD_20& dm = *FDataModule;

    // The new image is read and checked aside; only an image the loader takes replaces the open
    // list. A file that cannot be read, a failed download or a refused image leave the document,
    // its name, the caption, the grids and the commands exactly as they were.
    const auto beforeReplace = [this] {
        SetActivePage(TGrids::TvPage);
        FilterItem->setChecked(false);
    };
    const QFileInfo file(name);
    const bool received = name.isEmpty() || !file.exists() || file.isDir();
    if (!received) {
        TListRefusal refusal;
        if (!LoadList(dm, name, refusal, TListSources::Image, beforeReplace)) {
            ShowListRefusal(refusal);
            return;
        }
    } else {
        if (!name.isEmpty() && !FDialogs.Confirm(tr(ReceiveInstruction))) {
            return; // Отмена: nothing starts, no port is opened
        }
        TMemoryStream stream;
        if (!DownloadToStream(stream)) {
            return; // the conversation has shown its own message, or was stopped
        }
        KeepReceivedList(stream); // before anything is shown: it may be the only copy there is
        TImageRefusal refusal;
        if (!OpenImage(dm, stream, refusal, beforeReplace)) {
            ShowRefusedImage(refusal, name);
            return;
        }
    }

    ShowReplacedDocument(name);
    if (received && !name.isEmpty()) {
        // Received under a name no file has yet: it lives only among the backups until Save
        // writes that file, so closing asks first.
        FDataModule->History().MarkUnsaved();
    }
    UpdateHistoryItems(); // a fresh history: the load cleared it
    if (!received) {
        AddRecentFile(name);
    }
}

// A list read into the tables in place of the last: its name in the caption, the commands on.
void TfrmMain::ShowReplacedDocument(const QString& name) {
    DocFileName = name;
    SetCaption(OpenCaptionStart, name);
    for (QAction* item : {SaveItem, SaveAsItem, FilterItem, SendItem, VerifySendItem}) {
        item->setEnabled(true);
    }
    PageControl1->setEnabled(true);
    PageControl1Change(PageControl1);
    ShowSortMarkers(); // a new list starts unsorted: no marker of the last one stays
}

// Writes the list to the named file, or sends it to the receiver when the name is empty.
bool TfrmMain::SaveDocument(const QString& name) {
    if (!FDataModule) {
        return false;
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
        bool sent = false;
        const bool ended = RunTransfer(
            TTransferKind::Upload, UploadPacingPerRecordMs(stream),
            [&stream, &sent](ISerialPort& port, IClock& clock, ILinkUser& user, const TStopRequest& stop) {
                TSendWatch watch(user);
                UploadImage(port, clock, watch, stream, stop);
                sent = watch.Sent;
            });
        return ended && sent;
    }
    // The file replaced stays as NAME.qds.bak; a backup that fails does not stop the save.
    const QString backupFailure = SaveList(stream, name, {TSaveListOptions::TBackup::IfPossible});
    if (!backupFailure.isEmpty()) {
        ShowBackupFailure(Backups::ReplacedFailure(name, backupFailure));
    }
    dm.History().MarkClean(); // what is on disk now: unchanged until the next step
    UpdateHistoryItems();
    AddRecentFile(name);
    return true;
}

void TfrmMain::ShowRefusedImage(const TImageRefusal& refusal, const QString& fileName) {
    ShowListRefusal(RefusalOf(refusal, fileName));
}

// A list that could not be read: the loader's "Data Error !" in a message, everything else (the
// file unreadable, the table's or the CSV reader's refusal) in the error box.
void TfrmMain::ShowListRefusal(const TListRefusal& refusal) {
    if (refusal.Kind == TListRefusal::TKind::Image) {
        FDialogs.ShowMessage(refusal.Text);
    } else {
        FDialogs.ShowError(refusal.Text);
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

bool TfrmMain::AskToSendEmptyList() {
    // The receiver's list is replaced by what is sent: an empty one erases it. Count what Save
    // would write, the row still being typed included.
    if (FDataModule) {
        CommitPendingEdits();
        if (FDataModule->ChannelTable.RowCount() == 0 &&
            FDialogs.Ask(tr(SendEmptyListQuestion), false, TAnswer::No) != TAnswer::Yes) {
            return false;
        }
    }
    return true;
}

// "Отправить в STB": the instruction, then the list goes to the receiver.
void TfrmMain::SendItemClick(QObject* /*sender*/) {
    if (!AskToSendEmptyList()) {
        return;
    }
    // The box below the instruction: the list received back and compared after the send; kept.
    bool verify = FStoredValues.VerifySend;
    if (!FDialogs.ConfirmWithOption(tr(SendInstruction), tr(VerifyOptionText), verify)) {
        return; // Отмена: nothing starts, no port is opened
    }
    FStoredValues.VerifySend = verify;
    if (verify) {
        SendAndVerify();
    } else {
        SaveDocument(QString());
    }
}

// "Открыть" (Ctrl+O): the open dialog, then the chosen file.
void TfrmMain::TBXItem1Click(QObject* /*sender*/) {
    if (!AskToSaveChanges()) {
        return;
    }
    OpenDialog1->Title = TFileDialog::Text(TFileDialog::OpenListTitle);
    OpenDialog1->Filter = TFileDialog::Text(TFileDialog::OpenListFilter);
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
    SaveDialog1->Title = TFileDialog::Text(TFileDialog::SaveListTitle);
    SaveDialog1->Filter = TFileDialog::Text(TFileDialog::ListFilter);
    // A file that is there already: the dialog asks whether it goes (Нет leaves it and the document).
    if (!SaveDialog1->Execute()) {
        return;
    }
    // A failed save keeps the old name, as the caption does: the next Save goes where it went before.
    const QString previous = DocFileName;
    DocFileName = SaveDialog1->FileName;
    try {
        // Called directly, not through the item: a failed save must skip the new caption.
        SaveItemClick(SaveItem);
    } catch (...) {
        DocFileName = previous;
        throw;
    }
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
