#pragma once
// qdstool apply-order and dedupe: the list's order taken from a reference list, and the channels
// and transponders a scan repeated removed, as the editor's "Упорядочить по образцу..." and
// "Удалить дубликаты" do.

#include <QString>
#include <QStringList>

class QTextStream;

// args: the command's own arguments. apply-order: 0 written, 1 OUT could not be written, 2 wrong
// use or a file that could not be read or was refused (the message names it). dedupe: 0 written,
// 1 IN could not be read or was refused, or OUT could not be written, 2 wrong use.
int QdsToolApplyOrder(const QStringList& args, QTextStream& out, QTextStream& err);
int QdsToolDedupe(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolApplyOrderUsage();
QString QdsToolDedupeUsage();
