// A send that proves itself: the usual send, then the receiver's list received back and compared
// with the list sent, by the comparison's rules. "Прервать" stops either half.

#include "Dmform.h"
#include "ListDiff.h"
#include "TApplication.h"
#include "Unit1.h"

#include <ImageOpen.h>
#include <MemoryStream.h>

#include <QAction>
#include <QMenu>

#include <memory>

namespace {

// Texts the user sees.
const char* const VerifySendText = QT_TRANSLATE_NOOP("TfrmMain", "Отправить и проверить");
const char* const VerifiedText = QT_TRANSLATE_NOOP("TfrmMain", "Список в приёмнике совпадает с отправленным");
const char* const SendInstruction =
    QT_TRANSLATE_NOOP("TfrmMain", "1. Выключить прибор \n2. Нажать и удерживать 5 сек. Вкл");
// The receiver restarts after a send: its loader answers again only after this.
const char* const ReceiveInstruction =
    QT_TRANSLATE_NOOP("TfrmMain", "1. Выключите прибор \n2. Нажать и удерживать 5 сек. Вкл");

} // namespace

void TfrmMain::CreateVerifyItems() {
    VerifySendItem = NewItem("VerifySendItem", VerifySendText);
    VerifySendItem->setEnabled(false); // as "Отправить в STB": once there is a list
    ServiceMenu->addAction(VerifySendItem);
    connect(VerifySendItem, &QAction::triggered, this, Guarded([this] { VerifySendItemClick(VerifySendItem); }));
}

// "Отправить и проверить": as "Отправить в STB" with its box ticked, the box left as it was.
void TfrmMain::VerifySendItemClick(QObject* /*sender*/) {
    if (!FDataModule || !AskToSendEmptyList()) {
        return;
    }
    if (!FDialogs.Confirm(tr(SendInstruction))) {
        return; // Отмена: nothing starts, no port is opened
    }
    SendAndVerify();
}

void TfrmMain::SendAndVerify() {
    if (!FDataModule) {
        return;
    }
    if (!SaveDocument(QString())) {
        return; // stopped, or the receiver did not take the list: its message was shown
    }
    // What was sent, as Save wrote it: the list on screen cannot change meanwhile, but is taken now.
    const TListImage sent = ListAsWritten(*FDataModule);
    if (!FDialogs.Confirm(tr(ReceiveInstruction))) {
        return;
    }
    TMemoryStream stream;
    if (!DownloadToStream(stream)) {
        return; // the conversation has shown its own message, or was stopped
    }
    KeepReceivedList(stream); // as every received list is
    const auto back = std::make_shared<TDM_QD_20>();
    TImageRefusal refusal;
    if (!OpenImage(*back, stream, refusal)) {
        ShowRefusedImage(refusal, QString());
        return;
    }
    if (CompareLists(sent, ListAsWritten(*back)).empty()) {
        FDialogs.ShowMessage(tr(VerifiedText));
        return;
    }
    // the differences as "Сравнить с STB" shows them, taken from the list received
    ShowReceiverComparison(back);
}
