#pragma once
// qdstool's receiver commands: the editor's Receive and Send without a window, over the
// serial port named on the command line.

#include <QString>
#include <QStringList>

class IClock;
class ISerialPort;
class QTextStream;

// qdstool receive --port NAME OUT: 0 written, 1 failed (messages on err), 2 wrong use.
int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err);
// qdstool send --port NAME [--allow-empty] FILE: 0 sent (success message on out), 1 failed or a
// list without channels refused, 2 wrong use.
int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err);

// The same over a given port and clock (the serial port with the system clock above); the port
// is named by --port all the same.
int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock);
int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock);

QString QdsToolReceiveUsage();
QString QdsToolSendUsage();
