// Document commands: open, save, save as, receive from and send to the receiver.

#include "Unit1.h"

void TfrmMain::OpenDocument(const QString& /*name*/) {}

void TfrmMain::SaveDocument(const QString& /*name*/) {}

void TfrmMain::ReceivedtemClick(QObject* /*sender*/) {}

void TfrmMain::SendItemClick(QObject* /*sender*/) {}

void TfrmMain::TBXItem1Click(QObject* /*sender*/) {}

void TfrmMain::SaveItemClick(QObject* /*sender*/) {}

void TfrmMain::SaveAsItemClick(QObject* /*sender*/) {}

void TfrmMain::TBXComboBoxItem1AcceptText(QObject* /*sender*/, const QString& /*text*/) {}

void TfrmMain::TBXComboBoxItem1Change(QObject* /*sender*/, const QString& /*text*/) {}
