/*
 * Turns a receiver image into a printable PDF without opening a window. The arguments go through
 * ToolPrologue, the list through LoadToolList, and the heading, date, locale and grouping are
 * collected in TChannelListPdfOptions before WriteChannelListPdf makes the document. The list is
 * only read, never saved back.
 */
#include "PdfCommand.h"

#include "ChannelListPdf.h"
#include "Dmform.h"
#include "ListFile.h"
#include "ToolPrologue.h"

#include <QFileInfo>
#include <QTextStream>

QString QdsToolExportPdfUsage() {
    return QStringLiteral(
        "Usage: qdstool export-pdf [--by-satellite] [--backup] FILE OUT.pdf\n"
        "\n"
        "Loads the receiver image FILE as the editor's Open does and writes its channel\n"
        "list to OUT.pdf as the editor's \"Экспорт в PDF...\" does: the TV channels, then\n"
        "the radio channels, each kind numbered from 1 in the order Save writes them,\n"
        "with satellite, frequency, polarisation, SID and the CA mark ($); A4 pages with\n"
        "FILE's name, today's date and page numbers, fonts embedded. --by-satellite\n"
        "groups each kind by satellite. OUT.pdf is replaced only when the whole document\n"
        "was written.\n"
        "\n"
        "--backup keeps an existing OUT.pdf as OUT.pdf.bak before it is replaced; when\n"
        "that copy cannot be written, OUT.pdf is left as it was.\n"
        "\n"
        "Exit status: 0 written; 1 FILE could not be read or was rejected, or OUT.pdf\n"
        "could not be written; 2 wrong arguments.\n");
}

int QdsToolExportPdf(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    TToolSyntax syntax{2};
    syntax.BySatellite = true;
    syntax.Backup = true;
    const int usage = ToolPrologue(args, syntax, QdsToolExportPdfUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    const QString& in = parsed.Operands[0];
    const QString& pdf = parsed.Operands[1];
    TDM_QD_20 dm;
    // LoadToolList has printed the reason by now, so only the status is left to give.
    if (!LoadToolList(dm, in, err))
        return 1;
    TChannelListPdfOptions options;
    // Only the last part of the path is kept: lists/home.bin is headed home.bin.
    options.ListName = QFileInfo(in).fileName();
    options.Printed = QDateTime::currentDateTime();
    // The paper speaks the editor's own language, as qdstool's texts are left untranslated.
    options.Locale = QLocale(QLocale::Russian, QLocale::Russia);
    options.BySatellite = parsed.BySatellite;
    // The backup comes first and shares the try with the writing: when KeepBackupOf throws,
    // control jumps past WriteChannelListPdf to the handler, and the command ends with 1.
    try {
        if (parsed.Backup)
            KeepBackupOf(pdf); // a copy that fails leaves the old PDF as it was
        WriteChannelListPdf(dm, pdf, options);
    } catch (const EFileError& error) {
        PrintFileError(err, error);
        return 1;
    }
    return 0;
}
