#pragma once
// qdstool merge: what another list has and the list lacks added to it, as the editor's "Добавить
// из списка..." does.

#include <QString>
#include <QStringList>

class QTextStream;

// args: the command's own arguments. 0 written; 1 the merge was refused (the limit named) or OUT
// could not be written; 2 wrong use, a satellite OTHER lacks, or a file that could not be read or
// was refused (the message names it).
int QdsToolMerge(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolMergeUsage();
