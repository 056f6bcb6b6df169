#include "PdfCommand.h"

#include "ChannelListPdf.h"
#include "Dmform.h"
#include "ImageCommands.h"
#include "ImageFile.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

const QString BySatelliteOption = QStringLiteral("--by-satellite");

} // namespace

QString QdsToolExportPdfUsage() {
    return QStringLiteral("Usage: qdstool export-pdf [--by-satellite] FILE OUT.pdf\n"
                          "\n"
                          "Loads the receiver image FILE as the editor's Open does and writes its channel list to\n"
                          "OUT.pdf as the editor's \"Экспорт в PDF...\" does: the TV channels, then the radio\n"
                          "channels, each kind numbered from 1 in the order Save writes them, with satellite,\n"
                          "frequency, polarisation, SID and the CA mark ($); A4 pages with FILE's name, today's\n"
                          "date and page numbers, fonts embedded. --by-satellite groups each kind by satellite.\n"
                          "OUT.pdf is replaced only when the whole document was written.\n"
                          "\n"
                          "Exit status: 0 written; 1 FILE could not be read or was rejected, or OUT.pdf could not\n"
                          "be written; 2 wrong arguments.\n");
}

int QdsToolExportPdf(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolExportPdfUsage();
        return 0;
    }
    QStringList files = args;
    const bool bySatellite = files.removeAll(BySatelliteOption) > 0;
    if (files.size() != 2 || HasOption(files)) {
        err << QdsToolExportPdfUsage();
        return 2;
    }
    TDM_QD_20 dm;
    if (!LoadImageFile(dm, files[0], err))
        return 1;
    TChannelListPdfOptions options;
    options.ListName = QFileInfo(files[0]).fileName();
    options.Printed = QDateTime::currentDateTime();
    // The paper speaks the editor's own language, as qdstool's texts are left untranslated.
    options.Locale = QLocale(QLocale::Russian, QLocale::Russia);
    options.BySatellite = bySatellite;
    try {
        WriteChannelListPdf(dm, files[1], options);
    } catch (const EFileError& error) {
        err << "qdstool: cannot write " << files[1] << ": " << error.Reason() << Qt::endl;
        return 1;
    }
    return 0;
}
