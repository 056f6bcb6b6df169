#pragma once
// qdstool's spreadsheet commands: the three tables out to CSV files and back into an image.

#include <QString>
#include <QStringList>

class QTextStream;

// args: the command's own arguments (after the command name). 0 done, 1 failed, 2 wrong use.
int QdsToolExportCsv(const QStringList& args, QTextStream& out, QTextStream& err);
int QdsToolImportCsv(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolExportCsvUsage();
QString QdsToolImportCsvUsage();
