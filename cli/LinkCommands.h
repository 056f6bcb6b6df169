#pragma once
// qdstool's receiver commands: the editor's Receive and Send without a window, over the
// serial port named on the command line.

#include <QString>
#include <QStringList>

class QTextStream;

// qdstool receive --port NAME OUT: 0 written, 1 failed (messages on err), 2 wrong use.
int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err);
// qdstool send --port NAME FILE: 0 sent (success message on out), 1 failed, 2 wrong use.
int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err);

QString QdsToolReceiveUsage();
QString QdsToolSendUsage();
