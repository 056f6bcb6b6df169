#pragma once
// qdstool's receiver commands: the editor's Receive and Send without a window, over the
// serial port named on the command line.

#include <StopRequest.h>

#include "ReportTexts.h"

#include <QString>
#include <QStringList>

class IClock;
class ISerialPort;
class QTextStream;

// The exit status of a conversation stopped on request (SIGINT's: the shell's 128 + 2). The
// commands over the serial port give 143 instead when SIGTERM stopped them.
constexpr int QdsToolStoppedStatus = 130;

// qdstool receive --port NAME OUT: 0 written, 1 failed (messages on err), 2 wrong use, 130 or 143
// stopped by SIGINT or SIGTERM (OUT untouched). Progress on err while it is a terminal.
int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err);
// qdstool send --port NAME [--allow-empty] FILE: 0 sent (success message on out), 1 failed or a
// list without channels refused, 2 wrong use, 130 or 143 stopped by SIGINT or SIGTERM.
int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err);

// The same over a given port and clock (the serial port with the system clock above); the port
// is named by --port all the same. A stop request honoured ends with QdsToolStoppedStatus;
// progressLine: the progress is shown on one line of err, rewritten in place.
int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock,
                   const TStopRequest& stop = TStopRequest::Never(), bool progressLine = false);
int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock,
                const TStopRequest& stop = TStopRequest::Never(), bool progressLine = false);

// The messages of a stopped conversation, as the editor words them.
namespace QdsToolStopText {
constexpr const char* Receive = ReportText::ReceiveStopped;
constexpr const char* Send = ReportText::SendStopped;
} // namespace QdsToolStopText

QString QdsToolReceiveUsage();
QString QdsToolSendUsage();
