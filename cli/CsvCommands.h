#pragma once
// qdstool's spreadsheet commands: the three tables out to CSV files and back into an image.

#include <QString>
#include <QStringList>

class QTextStream;
struct TCsvWarning;

// args: the command's own arguments (after the command name). 0 done, 1 failed, 2 wrong use.
int QdsToolExportCsv(const QStringList& args, QTextStream& out, QTextStream& err);
int QdsToolImportCsv(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolExportCsvUsage();
QString QdsToolImportCsvUsage();
// The cells an import did not use, in one line on standard error; nothing when there were none.
void PrintCsvWarning(const TCsvWarning& unused, QTextStream& err);
