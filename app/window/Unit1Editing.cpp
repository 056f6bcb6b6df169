// Editing commands: add and delete rows, drag rows into a new order, sort by column titles.

#include "Unit1.h"

void TfrmMain::TBXItem16Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem7Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem12Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem2Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem5Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem17Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem4Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem19Click(QObject* /*sender*/) {}

void TfrmMain::SVC_TVGridEhMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {}

void TfrmMain::SVC_TVGridEhMouseUp(QObject* /*sender*/, Qt::MouseButton /*button*/) {}

void TfrmMain::TpDBGridMouseUp(QObject* /*sender*/, Qt::MouseButton /*button*/) {}

void TfrmMain::TpDBGridTitleClick(TDBGridEh* /*grid*/, int /*column*/) {}

void TfrmMain::MoveDraggedRecord(TMemTable& /*table*/, int /*origin*/) {}
