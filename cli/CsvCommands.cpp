#include "CsvCommands.h"

#include "CsvFolder.h"
#include "Dmform.h"
#include "ImageCommands.h"
#include "ImageFile.h"

#include <QTextStream>

#include <exception>

QString QdsToolExportCsvUsage() {
    return QStringLiteral("Usage: qdstool export-csv FILE DIR\n"
                          "\n"
                          "Loads the receiver image FILE as the editor's Open does and writes its three tables to\n"
                          "DIR/satellites.csv, DIR/transponders.csv and DIR/channels.csv (DIR is made when missing):\n"
                          "UTF-8 with a byte-order mark, comma-separated, quoted as RFC 4180 says, CRLF line ends.\n"
                          "A header row names the table's data fields in declared order (Code first), then, there\n"
                          "to be read, the fields Save works out (N, a channel's SatIndex and ChTyp, Used) and the\n"
                          "lookup and calculated fields. Rows come in the order Save writes them, references as\n"
                          "Save writes them; booleans are 1 and 0. No file is replaced unless all three were\n"
                          "written.\n"
                          "\n"
                          "Exit status: 0 written; 1 FILE could not be read or was rejected, or DIR could not be\n"
                          "written; 2 wrong arguments.\n");
}

QString QdsToolImportCsvUsage() {
    return QStringLiteral("Usage: qdstool import-csv DIR OUT\n"
                          "\n"
                          "Reads DIR/satellites.csv, DIR/transponders.csv and DIR/channels.csv as export-csv writes\n"
                          "them or a spreadsheet saves them (UTF-8 with or without a byte-order mark, UTF-16 with\n"
                          "one, else Windows-1251; cells separated by commas, semicolons or tabs, as the header row\n"
                          "shows; the columns in any order, the read-only ones may be left out) and writes them to\n"
                          "the receiver image OUT as Save does. Every cell is checked: a number within what the\n"
                          "image stores, a name that fits its window with only characters the receiver keeps, 1 or\n"
                          "0 for a boolean, no Code twice, a transponder's SatIndex and a channel's tpIdx naming a\n"
                          "row of the file before. Rows come in the files' order: N may be left empty or have\n"
                          "gaps, but where given must rise along the rows; a row may leave Code empty and gets a\n"
                          "new one. The worked-out columns (a channel's SatIndex and ChTyp, Used) and the looked-up\n"
                          "ones are worked out from the list; their cells that say otherwise are not used, and one\n"
                          "line on standard error counts them and names the first. The first cell refused is named\n"
                          "on standard error, as in\n"
                          "  channels.csv, line 6, s_Id: 70000 is not a number from 0 to 65535\n"
                          "and OUT is left as it was. OUT is replaced only when the whole image was written.\n"
                          "\n"
                          "Exit status: 0 written; 1 a file was missing or refused, the lists do not fit an image,\n"
                          "or OUT could not be written; 2 wrong arguments.\n");
}

void PrintCsvWarning(const TCsvWarning& unused, QTextStream& err) {
    if (unused.Cells == 0)
        return;
    err << "qdstool: " << unused.Cells
        << (unused.Cells == 1 ? " cell differs from what the list gives and was not used"
                              : " cells differ from what the list gives and were not used")
        << "; the first: " << unused.File << ", line " << unused.Line << ", " << unused.Column << Qt::endl;
}

int QdsToolExportCsv(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolExportCsvUsage();
        return 0;
    }
    if (args.size() != 2 || HasOption(args)) {
        err << QdsToolExportCsvUsage();
        return 2;
    }
    TDM_QD_20 dm;
    if (!LoadImageFile(dm, args[0], err))
        return 1;
    try {
        ExportCsvFolder(dm, args[1]);
    } catch (const EFileError& error) {
        err << "qdstool: " << error.Text() << Qt::endl;
        return 1;
    }
    return 0;
}

int QdsToolImportCsv(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolImportCsvUsage();
        return 0;
    }
    if (args.size() != 2 || HasOption(args)) {
        err << QdsToolImportCsvUsage();
        return 2;
    }
    TDM_QD_20 dm;
    QString refusal;
    TCsvWarning unused;
    if (!OpenCsvFolder(dm, args[0], refusal, nullptr, &unused)) {
        err << refusal << Qt::endl;
        return 1;
    }
    PrintCsvWarning(unused, err);
    if (!WriteImageFile(dm, args[1], err))
        return 1;
    return 0;
}
