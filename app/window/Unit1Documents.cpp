// Document commands: open, save, save as, receive from and send to the receiver.

#include "Backups.h"
#include "Dmform.h"
#include "ImageFile.h"
#include "TDBGridEh.h"
#include "TFileDialog.h"
#include "Unit1.h"

#include "DownloadImage.h"
#include "ILinkUser.h"
#include "SystemClock.h"
#include "SystemComPort.h"
#include "UploadImage.h"

#include <ImageOpen.h>
#include <MemoryStream.h>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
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
const char* const DataErrorText = QT_TRANSLATE_NOOP("TfrmMain", "Data Error !");
const char* const SendEmptyListQuestion =
    QT_TRANSLATE_NOOP("TfrmMain", "В списке нет ни одного канала. Отправить пустой список в "
                                  "STB? Список каналов в приёмнике будет стёрт.");

constexpr int TvPage = 0;

// The window as the user side of a conversation: the port chooser's text, the modal messages
// and the progress bar in the status bar.
class TWindowLinkUser : public ILinkUser {
public:
    explicit TWindowLinkUser(TfrmMain& window) : FWindow(window) {}

    QString PortName() const override { return FWindow.TBXComboBoxItem1->currentText(); }
    // The conversations' own texts, in the language of the interface.
    void ShowMessage(const QString& text) override {
        FWindow.Dialogs().ShowMessage(QCoreApplication::translate("Link", text.toUtf8().constData()));
    }
    void SetProgressMax(int max) override {
        QProgressBar& bar = *FWindow.ProgressBar1;
        const int position = bar.value();
        // An empty range would make Qt animate the bar as busy; an empty bar is what 0 means.
        bar.setRange(0, std::max(max, 1));
        // As with the classic bar, a position beyond the new maximum is pulled back, not dropped.
        bar.setValue(std::clamp(position, 0, max));
    }
    void SetProgressPosition(int position) override {
        QProgressBar& bar = *FWindow.ProgressBar1;
        // Qt ignores a value outside the range; the receiver may send more records than it announced.
        bar.setValue(std::clamp(position, bar.minimum(), bar.maximum()));
    }
    void RepaintProgress() override { FWindow.ProgressBar1->repaint(); }

private:
    TfrmMain& FWindow;
};

// Runs one conversation with the window as the user and gives back what it returns; without a
// clock given, a real one lives only while the conversation does (it keeps the system timer
// precise meanwhile).
template <typename Conversation>
auto Converse(TfrmMain& window, ISerialPort& port, IClock* clock, TMemoryStream& stream, Conversation conversation) {
    TWindowLinkUser user(window);
    if (clock) {
        return conversation(port, *clock, user, stream);
    }
    SystemClock realClock;
    return conversation(port, realClock, user, stream);
}

} // namespace

void TfrmMain::SetLink(ISerialPort* port, IClock* clock) {
    FLinkPort = port;
    FLinkClock = clock;
}

bool TfrmMain::DownloadToStream(TMemoryStream& stream) {
    return Converse(*this, FLinkPort ? *FLinkPort : *ComPort, FLinkClock, stream, DownloadImage);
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
    if (!name.isEmpty() && file.exists() && !file.isDir()) {
        ReadImageFile(name, stream);
    } else {
        if (!Converse(*this, FLinkPort ? *FLinkPort : *ComPort, FLinkClock, stream, DownloadImage)) {
            return; // the conversation has shown its own message
        }
        KeepReceivedList(stream); // before anything is shown: it may be the only copy there is
    }

    TImageRefusal refusal;
    const bool opened = OpenImage(dm, stream, refusal, [this] {
        SetActivePage(TvPage);
        FilterItem->setChecked(false);
    });
    if (!opened) {
        // The message of a refused image as before, then the file and where the image went wrong.
        QString text = refusal.DuplicateSatellite ? QString::fromUtf8(DuplicateIndexText) : tr(DataErrorText);
        if (!name.isEmpty()) {
            text += QLatin1Char('\n') + QDir::toNativeSeparators(name);
        }
        text += QLatin1Char('\n') + QString::fromStdString(refusal.Text());
        if (refusal.DuplicateSatellite) {
            FDialogs.ShowError(text); // what the table's refusal always showed: the error box
        } else {
            FDialogs.ShowMessage(text);
        }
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
}

// Writes the list to the named file, or sends it to the receiver when the name is empty.
void TfrmMain::SaveDocument(const QString& name) {
    if (!FDataModule) {
        return;
    }
    TDM_QD_20& dm = *FDataModule;

    CommitPendingEdits();

    FilterItem->setChecked(false);
    SetActivePage(TvPage);

    // The writer must see every row, not only those the current selection shows.
    dm.ClearFilters();
    TDetachedViews views(dm);
    try {
        TMemoryStream stream;
        dm.WriteImage(stream);
        if (name.isEmpty()) {
            Converse(*this, FLinkPort ? *FLinkPort : *ComPort, FLinkClock, stream, UploadImage);
        } else {
            // The file replaced stays as NAME.qds.bak; a backup that fails does not stop the save.
            const QString failure = Backups::KeepReplaced(name);
            if (!failure.isEmpty()) {
                ShowBackupFailure(failure);
            }
            SaveImageFile(name, stream);
            dm.History().MarkClean(); // what is on disk now: unchanged until the next step
        }
    } catch (...) {
        // The tab's filter comes back before the error is shown; the user must see the first error.
        try {
            PageControl1Change(PageControl1);
        } catch (...) {
        }
        throw;
    }
    PageControl1Change(PageControl1);
}

// "Получить c STB": the instruction, then the receiver's list replaces the open one.
void TfrmMain::ReceivedtemClick(QObject* /*sender*/) {
    if (!AskToSaveChanges()) {
        return;
    }
    FDialogs.ShowMessage(tr(ReceiveInstruction));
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
    FDialogs.ShowMessage(tr(SendInstruction));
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
    if (!SaveDialog1->Execute()) {
        return;
    }
    DocFileName = SaveDialog1->FileName;
    // Called directly, not through the item: a failed save must skip the new caption.
    SaveItemClick(SaveItem);
    SetCaption(SaveAsCaptionStart, SaveDialog1->FileName);
    UpdateHistoryItems();
}

// The port name is taken as typed or picked, unchecked: the next conversation opens it.
// The port box: a typed name accepted.
// A received list into the backups' folder; a failure is said in the status bar and stops nothing.
void TfrmMain::KeepReceivedList(const TMemoryStream& stream) {
    const QString failure = Backups::KeepReceived(
        QByteArray(reinterpret_cast<const char*>(stream.Data()), static_cast<qsizetype>(stream.Size())),
        QDateTime::currentDateTime());
    if (!failure.isEmpty()) {
        ShowBackupFailure(failure);
    }
}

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
