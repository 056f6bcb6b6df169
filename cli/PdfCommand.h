#pragma once
// qdstool export-pdf: the editor's printable channel list, without a window.

#include <QString>
#include <QStringList>

class QTextStream;

// Needs a QGuiApplication (the fonts); main makes one for this command.
int QdsToolExportPdf(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolExportPdfUsage();
