#pragma once
// qdstool import-transponders: a satellite's transponders brought up to date from satellites.xml,
// a .ini transponder file or a DVB scan table, or the file's satellite added as a new one, as the
// editor's "Обновить транспондеры из файла..." and "Добавить спутник из файла..." do.

#include <QString>
#include <QStringList>

class QTextStream;

// args: the command's own arguments. 0 written; 1 OUT could not be written; 2 wrong use, LIST or
// SOURCE could not be read or was refused, or a satellite named was not found (the message says).
int QdsToolImportTransponders(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolImportTranspondersUsage();
