#pragma once
// qdstool diff: what differs between two receiver images, one line per difference.

#include <QString>
#include <QStringList>

class QTextStream;

// args: the command's own arguments. 0 the same, 1 they differ, 2 wrong use or a file that could
// not be read or was rejected.
int QdsToolDiff(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolDiffUsage();
