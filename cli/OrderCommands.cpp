/*
 * Runs two commands that rewrite a receiver list: one puts it in the order of a reference list,
 * the other drops repeated rows. Both follow the same path: ToolPrologue parses the arguments and
 * may end the command, LoadToolList fills a TDM_QD_20, the list is changed in memory, a report
 * line goes to err, and SaveToolList writes the result. The output path is used only in that last
 * step, so an earlier return leaves the file there as it was.
 */
#include "OrderCommands.h"

#include "Dmform.h"
#include "ListOrder.h"
#include "ReportTexts.h"
#include "SavedList.h"
#include "ToolPrologue.h"

#include <QTextStream>

#include <exception>

QString QdsToolApplyOrderUsage() {
    return QStringLiteral(
        "Usage: qdstool apply-order [--backup] REF IN OUT\n"
        "\n"
        "Loads the receiver image IN as the editor's Open does, puts its rows in the\n"
        "order of the reference list REF (a receiver image, or a folder of CSV files as\n"
        "export-csv writes them, or one of its files) and writes the list to OUT as Save\n"
        "does, as the editor's \"Упорядочить по образцу...\" does. Pairs are found first to\n"
        "first: satellites by name (whatever the case and the blanks around it), the rest\n"
        "by position; transponders by their satellite's pair, polarisation and a\n"
        "frequency within 2 MHz, the nearest first; channels by their transponder's pair\n"
        "and service id, the rest by name (whatever the case) among channels of the same\n"
        "kind. Rows with a pair take the reference's order; the others follow in their\n"
        "own. Nothing but the order changes. The report's first line goes to standard\n"
        "error, as in\n"
        "  Упорядочено по образцу: каналов 812 из 830; без пары: 18\n"
        "OUT is replaced only when the whole image was written.\n"
        "\n"
        "--backup keeps an existing OUT as OUT.bak before it is replaced; when that copy\n"
        "cannot be written, OUT is left as it was.\n"
        "\n"
        "Exit status: 0 written; 1 OUT could not be written or the list does not fit an\n"
        "image; 2 wrong arguments, or REF or IN could not be read or was refused (the\n"
        "message names it).\n");
}

QString QdsToolDedupeUsage() {
    return QStringLiteral(
        "Usage: qdstool dedupe [--backup] IN OUT\n"
        "\n"
        "Loads the receiver image IN as the editor's Open does, removes what repeats an\n"
        "earlier row and writes the list to OUT as Save does, as the editor's \"Удалить\n"
        "дубликаты\" does. A channel repeats one of the same transponder (satellite,\n"
        "frequency and polarisation) and service id; a transponder repeats one of the\n"
        "same satellite, frequency, polarisation and symbol rate, and its channels go to\n"
        "the first one before it is removed. The first of each stays. What was removed\n"
        "goes to standard error, as in\n"
        "  удалено каналов: 3, транспондеров: 1\n"
        "OUT is replaced only when the whole image was written.\n"
        "\n"
        "--backup keeps an existing OUT as OUT.bak before it is replaced; when that copy\n"
        "cannot be written, OUT is left as it was.\n"
        "\n"
        "Exit status: 0 written; 1 IN could not be read or was rejected, or OUT could not\n"
        "be written; 2 wrong arguments.\n");
}

int QdsToolApplyOrder(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    // The 3 sets Operands, the first member of TToolSyntax. Parsing succeeds only with exactly
    // that many operands, which is why Operands[0] to Operands[2] can be indexed below without a
    // size check.
    TToolSyntax syntax{3};
    syntax.Backup = true;
    const int usage = ToolPrologue(args, syntax, QdsToolApplyOrderUsage(), out, err, parsed);
    // The test is >= 0 because 0 is a final status too: after --help the command has to stop, and
    // only -1 means go on.
    if (usage >= 0)
        return usage;
    try {
        TDM_QD_20 reference;
        TDM_QD_20 dm;
        // The reference is read first and || stops at the first failure, so one refusal is
        // printed, not two. Only the reference gets the csv argument; the list to be reordered has
        // to be an image. Either failure returns 2, where QdsToolDedupe returns 1 for its input.
        if (!LoadToolList(reference, parsed.Operands[0], err, true) || !LoadToolList(dm, parsed.Operands[1], err))
            return 2;
        // dm is the list that takes the new order and is saved below; reference is not used after
        // this call.
        const TReferenceOrder result = ApplyReferenceOrder(dm, reference);
        // Each arg fills the lowest numbered marker left in the text, so the order of the three
        // calls matters. With 812 of 830 channels matched they are 812, 830 and 830 - 812 = 18.
        err << QString::fromUtf8(ReportText::Ordered)
                   .arg(result.ChannelsMatched)
                   .arg(result.Channels)
                   .arg(result.Channels - result.ChannelsMatched)
            << Qt::endl;
        // The report is already out when saving starts, so a failed save prints its message after
        // it; the exit status tells whether OUT was written.
        return SaveToolList(dm, parsed.Operands[2], parsed.Backup, err) ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}

int QdsToolDedupe(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    TToolSyntax syntax{2};
    syntax.Backup = true;
    const int usage = ToolPrologue(args, syntax, QdsToolDedupeUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    try {
        TDM_QD_20 dm;
        if (!LoadToolList(dm, parsed.Operands[0], err))
            return 1;
        // Finding and removing are separate steps: duplicates keeps what was found, so its sizes
        // still give the counts for the report after the rows have gone from dm.
        const TDuplicates duplicates = FindDuplicates(dm);
        RemoveDuplicates(dm, duplicates);
        err << QString::fromUtf8(ReportText::DuplicatesRemoved)
                   .arg(duplicates.Channels.size())
                   .arg(duplicates.Transponders.size())
            << Qt::endl;
        return SaveToolList(dm, parsed.Operands[1], parsed.Backup, err) ? 0 : 1;
    } catch (const std::exception& e) {
        // Reached by what the load, the removal or the save throws without handling it themselves;
        // a refused file or a failed write comes back as false instead and has printed its own
        // message.
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}
