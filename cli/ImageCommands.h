#pragma once
// qdstool's file commands: the data module's load and save, exactly as the editor's Open and
// Save run them, without a window.

#include <QString>
#include <QStringList>

class QTextStream;

// args: the command's own arguments (after the command name). 0 done, 1 failed, 2 wrong use.
int QdsToolDump(const QStringList& args, QTextStream& out, QTextStream& err);
int QdsToolResave(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolDumpUsage();
QString QdsToolResaveUsage();
