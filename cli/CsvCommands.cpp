/*
 * Runs the two CSV commands of qdstool and holds their usage texts. Each command first gives its
 * arguments to ToolPrologue, and a result of 0 or more ends it at once as the exit status. A
 * TDM_QD_20 made for that one call then carries the list: export loads it from the image and
 * writes the folder, import loads it from the folder and saves the image. A list that does not
 * load ends either command with 1 before its writing starts.
 */
#include "CsvCommands.h"

#include "CsvFolder.h"
#include "Dmform.h"
#include "ListFile.h"
#include "ToolPrologue.h"

#include <QTextStream>

#include <exception>

// The statuses and file names promised here are kept by QdsToolExportCsv and the calls it makes,
// so change the text together with them.
QString QdsToolExportCsvUsage() {
    return QStringLiteral(
        "Usage: qdstool export-csv FILE DIR\n"
        "\n"
        "Loads the receiver image FILE as the editor's Open does and writes its three\n"
        "tables to DIR/satellites.csv, DIR/transponders.csv and DIR/channels.csv (DIR is\n"
        "made when missing): UTF-8 with a byte-order mark, comma-separated, quoted as RFC\n"
        "4180 says, CRLF line ends. A header row names the table's data fields in\n"
        "declared order (Code first), then, there to be read, the fields Save works out\n"
        "(N, a channel's SatIndex and ChTyp, Used) and the lookup and calculated fields.\n"
        "Rows come in the order Save writes them, references as Save writes them;\n"
        "booleans are 1 and 0. No file is replaced unless all three were written.\n"
        "\n"
        "Exit status: 0 written; 1 FILE could not be read or was rejected, or DIR could\n"
        "not be written; 2 wrong arguments.\n");
}

QString QdsToolImportCsvUsage() {
    return QStringLiteral(
        "Usage: qdstool import-csv [--backup] DIR OUT\n"
        "\n"
        "Reads DIR/satellites.csv, DIR/transponders.csv and DIR/channels.csv as\n"
        "export-csv writes them or a spreadsheet saves them (UTF-8 with or without a\n"
        "byte-order mark, UTF-16 with one, else Windows-1251; cells separated by commas,\n"
        "semicolons or tabs, as the header row shows; the columns in any order, the\n"
        "read-only ones may be left out) and writes them to the receiver image OUT as\n"
        "Save does. Every cell is checked: a number within what the image stores, a name\n"
        "that fits its window with only characters the receiver keeps, 1 or 0 for a\n"
        "boolean, no Code twice, a transponder's SatIndex and a channel's tpIdx naming a\n"
        "row of the file before. Rows come in the files' order: N may be left empty or\n"
        "have gaps, but where given must rise along the rows; a row may leave Code empty\n"
        "and gets a new one. The worked-out columns (a channel's SatIndex and ChTyp,\n"
        "Used) and the looked-up ones are worked out from the list; their cells that say\n"
        "otherwise are not used, and one line on standard error counts them and names\n"
        "the first. The first cell refused is named on standard error, as in\n"
        "  channels.csv, line 6, s_Id: 70000 is not a number from 0 to 65535\n"
        "and OUT is left as it was. OUT is replaced only when the whole image was\n"
        "written.\n"
        "\n"
        "--backup keeps an existing OUT as OUT.bak before it is replaced; when that copy\n"
        "cannot be written, OUT is left as it was.\n"
        "\n"
        "Exit status: 0 written; 1 a file was missing or refused, the lists do not fit an\n"
        "image, or OUT could not be written; 2 wrong arguments.\n");
}

// Writes one line however many cells were passed over: the total, then file, line and column of
// the first. With Cells at 0 it prints nothing; 1 takes the singular wording.
void PrintCsvWarning(const TCsvWarning& unused, QTextStream& err) {
    if (unused.Cells == 0)
        return;
    err << "qdstool: " << unused.Cells
        << (unused.Cells == 1 ? " cell differs from what the list gives and was not used"
                              : " cells differ from what the list gives and were not used")
        << "; the first: " << unused.File << ", line " << unused.Line << ", " << unused.Column << Qt::endl;
}

int QdsToolExportCsv(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    // Two operands, FILE and DIR. Operands is read only after a negative result, which means the
    // command should go on.
    const int usage = ToolPrologue(args, {2}, QdsToolExportCsvUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    TDM_QD_20 dm;
    if (!LoadToolList(dm, parsed.Operands[0], err))
        return 1;
    try {
        ExportCsvFolder(dm, parsed.Operands[1]);
    } catch (const EFileError& error) {
        PrintFileError(err, error);
        return 1;
    }
    return 0;
}

int QdsToolImportCsv(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    TToolSyntax syntax{2};
    // Import alone takes --backup, as it is the command that replaces an image.
    syntax.Backup = true;
    const int usage = ToolPrologue(args, syntax, QdsToolImportCsvUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    TDM_QD_20 dm;
    TListRefusal refusal;
    TCsvWarning unused;
    // Calls LoadList itself because the source is a CSV folder and the unused cells have to be
    // collected; on failure refusal holds what PrintRefusal reports.
    if (!LoadList(dm, parsed.Operands[0], refusal, TListSources::CsvFolder, nullptr, &unused)) {
        PrintRefusal(err, refusal);
        return 1;
    }
    // Printed after a successful load and before the save, so the note appears even when OUT
    // cannot be written. It does not change the exit status.
    PrintCsvWarning(unused, err);
    return SaveToolList(dm, parsed.Operands[1], parsed.Backup, err) ? 0 : 1;
}
