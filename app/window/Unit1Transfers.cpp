// Transfers with the receiver beside the window: the conversation runs on the link thread while
// the window goes on painting and can be closed; the progress window shows how far it is and
// stops it on request. Commands and edits wait until it has ended.

#include "ReportTexts.h"
#include "TApplication.h"
#include "TDBCheckBoxEh.h"
#include "TDBGridEh.h"
#include "TDBLookupComboBoxEh.h"
#include "TGrids.h"
#include "TTransferProgress.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// A close asked for during a transfer waits while a message box of its end is still up.
constexpr int CloseRetryMs = 100;

} // namespace

void TfrmMain::StartLinkThread() {
    if (FLinkThread) {
        return;
    }
    FLinkThread = new QThread(this);
    FLinkThread->setObjectName(QStringLiteral("LinkThread"));
    FLinkContext = new QObject;
    FLinkContext->moveToThread(FLinkThread);
    connect(FLinkThread, &QThread::finished, FLinkContext, &QObject::deleteLater);
    FLinkThread->start();
}

void TfrmMain::StopLinkThread() {
    if (!FLinkThread) {
        return;
    }
    // A port a time-out left open belongs to the link thread: it is closed there.
    TSystemComPort* port = ComPort;
    QMetaObject::invokeMethod(
        FLinkContext,
        [port] {
            try {
                port->Close();
            } catch (...) {
                // The window is going away; nobody is left to tell.
            }
        },
        Qt::BlockingQueuedConnection);
    FLinkThread->quit();
    FLinkThread->wait();
    delete FLinkThread;
    FLinkThread = nullptr;
    FLinkContext = nullptr;
}

bool TfrmMain::RunTransfer(TTransferKind kind, double pacingPerRecordMs,
                           const TLinkTransfer::TConversation& conversation) {
    if (FTransfer) {
        return false; // one conversation at a time: the commands are locked while one runs
    }
    StartLinkThread();
    const bool upload = kind == TTransferKind::Upload;
    TLinkTransfer transfer(TBXComboBoxItem1->currentText(), FLinkPort ? *FLinkPort : *ComPort, FLinkClock);
    TTransferProgress progress(upload ? tr("Отправка списка в STB") : tr("Приём списка из STB"), pacingPerRecordMs,
                               this);
    QStringList messages;

    // The status bar's progress bar as before; each of these runs on the window's thread. Tied to
    // the progress window, so that nothing of this transfer arrives after it is gone.
    connect(&transfer, &TLinkTransfer::ProgressMaxChanged, &progress, [this, &progress](int max) {
        QProgressBar& bar = *ProgressBar1;
        const int position = bar.value();
        // An empty range would make Qt animate the bar as busy; an empty bar is what 0 means.
        bar.setRange(0, std::max(max, 1));
        // As with the classic bar, a position beyond the new maximum is pulled back, not dropped.
        bar.setValue(std::clamp(position, 0, max));
        progress.SetTotal(max);
    });
    connect(&transfer, &TLinkTransfer::ProgressChanged, &progress, [this, &progress, upload](int position) {
        QProgressBar& bar = *ProgressBar1;
        // Qt ignores a value outside the range; the receiver may send more records than it announced.
        bar.setValue(std::clamp(position, bar.minimum(), bar.maximum()));
        // The upload's position is the index of the record just acknowledged.
        progress.SetDone(upload ? position + 1 : position);
    });
    connect(&transfer, &TLinkTransfer::RepaintRequested, &progress, [this] { ProgressBar1->repaint(); });
    connect(&transfer, &TLinkTransfer::MessageShown, &progress,
            [&messages](const QString& text) { messages.append(text); });
    connect(&progress, &TTransferProgress::StopRequested, &transfer, &TLinkTransfer::Stop);
    QEventLoop loop;
    bool finished = false;
    connect(&transfer, &TLinkTransfer::Finished, &loop, [&loop, &finished] {
        finished = true;
        loop.quit();
    });

    FTransfer = &transfer;
    FTransferProgress = &progress;
    LockForTransfer();
    progress.show();
    progress.raise();
    progress.activateWindow();
    transfer.Start(*FLinkContext, conversation);
    loop.exec();
    if (!finished) {
        // The application is quitting under the transfer: it stops now, without a word.
        transfer.Stop();
    }
    transfer.Wait();
    FTransfer = nullptr;
    FTransferProgress = nullptr;
    progress.hide();
    UnlockAfterTransfer();
    // After every transfer, whatever its end, the bar is empty again.
    ProgressBar1->setValue(ProgressBar1->minimum());

    for (const QString& text : std::as_const(messages)) {
        // The conversations' own texts (context "Link"), in the language of the interface.
        FDialogs.ShowMessage(QCoreApplication::translate("Link", text.toUtf8().constData()));
    }
    if (FCloseAfterTransfer) {
        FCloseAfterTransfer = false;
        QMetaObject::invokeMethod(this, Guarded([this] { CloseAfterTransfer(); }), Qt::QueuedConnection);
    }
    if (transfer.Stopped()) {
        // The sentences qdstool prints when a signal stops it.
        FDialogs.ShowMessage(QCoreApplication::translate(
            ReportText::Context, upload ? ReportText::SendStopped : ReportText::ReceiveStopped));
        return false;
    }
    if (transfer.Error()) {
        std::rethrow_exception(transfer.Error());
    }
    return finished;
}

void TfrmMain::CloseAfterTransfer() {
    // Once the boxes of the transfer's end are gone; "Закрыть" then asks about unsaved changes.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(CloseRetryMs, this, Guarded([this] { CloseAfterTransfer(); }));
        return;
    }
    TBXItem10Click(TBXItem10);
}

void TfrmMain::AskToStopForClose() {
    if (!FTransfer || FCloseAfterTransfer) {
        return;
    }
    if (FDialogs.Ask(tr("Идёт обмен с STB. Прервать?"), false, TAnswer::No) != TAnswer::Yes) {
        return;
    }
    // The window closes once the conversation has let go of the port.
    FCloseAfterTransfer = true;
    if (FTransfer) {
        FTransfer->Stop();
    }
}

void TfrmMain::LockForTransfer() {
    // Browsing and the window's own look stay; everything that edits or starts a command waits.
    const QList<QAction*> browsing{TBXItem3,  BackupFolderItem, TBXItem9,     TBXItem8,
                                   TBXItem10, FindItem,         FindNextItem, FindPreviousItem};
    FLockedActions.clear();
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!browsing.contains(action)) {
            FLockedActions.emplace_back(action, action->isEnabled());
            action->setEnabled(false);
        }
    }
    FLockedWidgets.clear();
    QList<QWidget*> controls{TBXComboBoxItem1};
    for (QWidget* box : findChildren<TDBLookupComboBoxEh*>()) {
        controls.append(box);
    }
    for (QWidget* box : findChildren<TDBCheckBoxEh*>()) {
        controls.append(box);
    }
    for (QWidget* control : std::as_const(controls)) {
        // Its own state, not its parent's: a box disabled only by the disabled tabs (no list yet)
        // must follow the tabs again once a list comes.
        FLockedWidgets.emplace_back(control, !control->testAttribute(Qt::WA_ForceDisabled));
        control->setEnabled(false);
    }
}

void TfrmMain::UnlockAfterTransfer() {
    for (const auto& [action, enabled] : FLockedActions) {
        if (action) {
            action->setEnabled(enabled);
        }
    }
    for (const auto& [widget, enabled] : FLockedWidgets) {
        if (widget) {
            widget->setEnabled(enabled);
        }
    }
    FLockedActions.clear();
    FLockedWidgets.clear();
}

bool TfrmMain::IsLockedDuringTransfer(QObject* watched, QEvent* event) const {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        break;
    default:
        return false; // painting, the wheel and the rest go on
    }
    const TDBGridEh* grid = FGrids->GridOf(watched);
    if (!grid) {
        return false;
    }
    for (QObject* o = watched; o != grid; o = o->parent()) {
        if (qobject_cast<QScrollBar*>(o)) {
            return false; // the lists can still be scrolled
        }
    }
    return true;
}
