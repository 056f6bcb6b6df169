/*
 * Runs the dump and resave commands: each checks its arguments, loads an image into a data module,
 * then prints it as JSON or writes it to a second path. The argument check comes first and can end
 * the command by itself, and a failed load ends it with 1 before any result is made. Errors go to
 * the error stream, so a dump's output holds the JSON alone.
 */
#include "ImageCommands.h"

#include "DatabaseJson.h"
#include "Dmform.h"
#include "ToolPrologue.h"

#include <QTextStream>

#include <exception>

QString QdsToolDumpUsage() {
    return QStringLiteral(
        "Usage: qdstool dump FILE\n"
        "\n"
        "Loads the receiver image FILE as the editor's Open does and prints the channel\n"
        "database as one JSON object on standard output:\n"
        "  {\"satellites\": [...], \"transponders\": [...], \"channels\": [...]}\n"
        "Each row is an object with every field of its table in declared order (data,\n"
        "lookup and calculated fields), texts in UTF-8.\n"
        "\n"
        "Exit status: 0 printed; 1 the file could not be read or the image was rejected\n"
        "(\"Data Error !\", or two satellites with one number), with the file and the\n"
        "reason on the lines after it; 2 wrong arguments.\n");
}

QString QdsToolResaveUsage() {
    return QStringLiteral(
        "Usage: qdstool resave [--backup] IN OUT\n"
        "\n"
        "Loads the receiver image IN as the editor's Open does and writes it to OUT as\n"
        "Save does: satellites, transponders and channels renumbered in table order,\n"
        "fresh record checksums. OUT is replaced only when the whole image was written.\n"
        "\n"
        "--backup keeps an existing OUT as OUT.bak before it is replaced; when that copy\n"
        "cannot be written, OUT is left as it was.\n"
        "\n"
        "Exit status: 0 written; 1 IN could not be read or was rejected, a table refused\n"
        "a row, the database does not fit an image, or OUT could not be written; 2 wrong\n"
        "arguments.\n");
}

int QdsToolDump(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    // The braces give the number of operands, one file here. A result of zero or more is the exit
    // status to return; a negative one means go on.
    const int usage = ToolPrologue(args, {1}, QdsToolDumpUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    TDM_QD_20 dm;
    if (!LoadToolList(dm, parsed.Operands[0], err))
        return 1;
    try {
        // Built in full before printing, so an exception while the rows are computed leaves no
        // half-written object on out.
        const std::string json = DatabaseJson(dm);
        out << QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size()));
        out.flush();
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

int QdsToolResave(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    TToolSyntax syntax{2};
    syntax.Backup = true;
    const int usage = ToolPrologue(args, syntax, QdsToolResaveUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    TDM_QD_20 dm;
    // A rejected IN returns here, before the save is reached, so OUT keeps its content.
    if (!LoadToolList(dm, parsed.Operands[0], err))
        return 1;
    return SaveToolList(dm, parsed.Operands[1], parsed.Backup, err) ? 0 : 1;
}
