// Document commands: open, save, save as, receive from and send to the receiver.

#include "Dmform.h"
#include "EFileError.h"
#include "TDBGridEh.h"
#include "TFileDialog.h"
#include "Unit1.h"

#include "ComPort.h"
#include "DownloadImage.h"
#include "ILinkUser.h"
#include "SystemClock.h"
#include "UploadImage.h"

#include <MemoryStream.h>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSaveFile>
#include <QTabWidget>

#include <algorithm>

namespace {

// Texts the user sees. The two instructions differ in one word, each as the receiver's makers wrote it.
const char* const ReceiveInstruction = "1. Выключите прибор \n2. Нажать и удерживать 5 сек. Вкл";
const char* const SendInstruction = "1. Выключить прибор \n2. Нажать и удерживать 5 сек. Вкл";
const char* const DataErrorText = "Data Error !";
const char* const OpenCaptionStart = "Channel Editor for Tavrix DI-20 [";
const char* const SaveAsCaptionStart = "Channel Editor for DI-20 [";
const char* const CaptionEnd = "]";
const char* const CannotOpenText = "Cannot open file \"%1\". %2";
const char* const CannotReadText = "Cannot read file \"%1\". %2";
const char* const CannotCreateText = "Cannot create file \"%1\". %2";
const char* const CannotWriteText = "Cannot write file \"%1\". %2";

constexpr int TvPage = 0;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString FileErrorText(const char* format, const QString& name, const QString& reason) {
    return Text(format).arg(QDir::toNativeSeparators(name), reason);
}

// The whole file into the stream; the file layer's error when it cannot be read.
void ReadImageFile(const QString& name, TMemoryStream& stream) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(FileErrorText(CannotOpenText, name, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw EFileError(FileErrorText(CannotReadText, name, file.errorString()));
    }
    stream = TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Replaces the file in one step: until the commit the old file stays as it was, so a full disk
// or a refused write never leaves half an image behind.
void SaveImageFile(const QString& name, const TMemoryStream& stream) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        throw EFileError(FileErrorText(CannotCreateText, name, file.errorString()));
    }
    const auto size = static_cast<qint64>(stream.Size());
    // commit() alone may rename a short file into place after a partial write (a full disk):
    // the bytes must be out and all there before the old file is given up.
    if (file.write(reinterpret_cast<const char*>(stream.Data()), size) != size || !file.flush() ||
        file.size() != size || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EFileError(FileErrorText(CannotWriteText, name, reason));
    }
}

// The window as the user side of a conversation: the port chooser's text, the modal messages
// and the progress bar in the status bar.
class TWindowLinkUser : public ILinkUser {
public:
    explicit TWindowLinkUser(TfrmMain& window) : FWindow(window) {}

    QString PortName() const override { return FWindow.TBXComboBoxItem1->currentText(); }
    void ShowMessage(const QString& text) override { FWindow.Dialogs().ShowMessage(text); }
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

// Runs one conversation with the window as the user; without a clock given, a real one lives
// only while the conversation does (it keeps the system timer precise meanwhile).
template <typename Conversation>
void Converse(TfrmMain& window, ISerialPort& port, IClock* clock, TMemoryStream& stream, Conversation conversation) {
    TWindowLinkUser user(window);
    if (clock) {
        conversation(port, *clock, user, stream);
        return;
    }
    SystemClock realClock;
    conversation(port, realClock, user, stream);
}

// Detached views, attached again as often as they are owed however the command ends.
class TDetachedViews {
public:
    explicit TDetachedViews(TDM_QD_20& dm) : FDm(dm) {}
    ~TDetachedViews() {
        for (; FOwed > 0; --FOwed) {
            FDm.AttachViews();
        }
    }
    TDetachedViews(const TDetachedViews&) = delete;
    TDetachedViews& operator=(const TDetachedViews&) = delete;

    void Detach() {
        FDm.DetachViews();
        ++FOwed;
    }
    void Attach() {
        FDm.AttachViews();
        --FOwed;
    }
    // The loader detaches on its own at its start and attaches again only when it succeeds.
    void DetachedByLoader() { ++FOwed; }
    void AttachedByLoader() { --FOwed; }

private:
    TDM_QD_20& FDm;
    int FOwed = 0;
};

// A cell editor still open in a grid holds typed text the table has not seen yet: hand it to
// the table, as leaving the cell would. Only the editor with the focus can still be open.
void CommitOpenCellEditor(std::initializer_list<TDBGridEh*> grids) {
    QWidget* focus = QApplication::focusWidget();
    for (TDBGridEh* grid : grids) {
        if (focus && grid->IsEditing() && grid->isAncestorOf(focus)) {
            QWidget* editor = focus;
            while (editor->parentWidget() && editor->parentWidget() != grid->viewport()) {
                editor = editor->parentWidget();
            }
            QAbstractItemDelegate* delegate = grid->itemDelegate();
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void CancelPendingEdits(TDM_QD_20& dm) {
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert) {
            table->Cancel();
        }
    }
}

void PostPendingEdit(TMemTable& table) {
    if (table.State() == dsEdit || table.State() == dsInsert) {
        table.Post();
    }
}

} // namespace

void TfrmMain::SetLink(ISerialPort* port, IClock* clock) {
    FLinkPort = port;
    FLinkClock = clock;
}

void TfrmMain::OpenDocument(const QString& name) {
    // First of all: the name holds even when a later step fails.
    DocFileName = name;
    if (!FDataModule) {
        return;
    }
    TDM_QD_20& dm = *FDataModule;

    TMemoryStream stream;
    const QFileInfo file(name);
    if (!name.isEmpty() && file.exists() && !file.isDir()) {
        ReadImageFile(name, stream);
    } else {
        // A failed download leaves the stream empty; the loader rejects it below.
        Converse(*this, FLinkPort ? *FLinkPort : *ComPort, FLinkClock, stream, DownloadImage);
    }

    SetActivePage(TvPage);
    FilterItem->setChecked(false);

    {
        TDetachedViews views(dm);
        views.Detach();
        dm.ResetTables();
        views.DetachedByLoader();
        bool loaded = false;
        try {
            loaded = dm.LoadImage(stream);
        } catch (...) {
            // The table refused a row (two satellites with one number): the rows before it stay,
            // the refused one is dropped so that the next Save does not meet the same error.
            CancelPendingEdits(dm);
            throw;
        }
        if (loaded) {
            views.AttachedByLoader();
        } else {
            dm.ResetTables();
            FDialogs.ShowMessage(Text(DataErrorText));
            views.Attach(); // the detach the rejected load left in place
        }
        views.Attach();
    }

    setWindowTitle(Text(OpenCaptionStart) + name + Text(CaptionEnd));
    for (QAction* item : {SaveItem, SaveAsItem, FilterItem, SendItem}) {
        item->setEnabled(true);
    }
    PageControl1->setEnabled(true);
    PageControl1Change(PageControl1);
}

void TfrmMain::SaveDocument(const QString& name) {
    if (!FDataModule) {
        return;
    }
    TDM_QD_20& dm = *FDataModule;

    CommitOpenCellEditor({SatDBGrid, TpDBGrid, SVC_TVGridEh, SVC_Rd_Grid});
    PostPendingEdit(dm.SatelliteTable);
    PostPendingEdit(dm.TransponderTable);
    PostPendingEdit(dm.ChannelTable);

    FilterItem->setChecked(false);
    SetActivePage(TvPage);

    // The writer must see every row, not only those the current selection shows.
    dm.ClearFilters();
    TDetachedViews views(dm);
    views.Detach();
    try {
        TMemoryStream stream;
        dm.WriteImage(stream);
        if (name.isEmpty()) {
            Converse(*this, FLinkPort ? *FLinkPort : *ComPort, FLinkClock, stream, UploadImage);
        } else {
            SaveImageFile(name, stream);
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

void TfrmMain::ReceivedtemClick(QObject* /*sender*/) {
    FDialogs.ShowMessage(Text(ReceiveInstruction));
    OpenDocument(QString());
}

void TfrmMain::SendItemClick(QObject* /*sender*/) {
    FDialogs.ShowMessage(Text(SendInstruction));
    SaveDocument(QString());
}

void TfrmMain::TBXItem1Click(QObject* /*sender*/) {
    if (OpenDialog1->Execute()) {
        OpenDocument(OpenDialog1->FileName);
    }
}

void TfrmMain::SaveItemClick(QObject* /*sender*/) {
    if (DocFileName.isEmpty()) {
        SaveAsItemClick(SaveAsItem);
    } else {
        SaveDocument(DocFileName);
    }
}

void TfrmMain::SaveAsItemClick(QObject* /*sender*/) {
    if (!SaveDialog1->Execute()) {
        return;
    }
    DocFileName = SaveDialog1->FileName;
    // Called directly, not through the item: a failed save must skip the new caption.
    SaveItemClick(SaveItem);
    setWindowTitle(Text(SaveAsCaptionStart) + SaveDialog1->FileName + Text(CaptionEnd));
}

// The port name is taken as typed or picked, unchecked: the next conversation opens it.
void TfrmMain::TBXComboBoxItem1AcceptText(QObject* /*sender*/, const QString& text) {
    if (TBXComboBoxItem1->currentText() != text) {
        TBXComboBoxItem1->setCurrentText(text);
    }
}

void TfrmMain::TBXComboBoxItem1Change(QObject* /*sender*/, const QString& text) {
    if (TBXComboBoxItem1->currentText() != text) {
        TBXComboBoxItem1->setCurrentText(text);
    }
}
