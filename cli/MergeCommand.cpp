/*
 * Adds to one list what a second one has beyond it and saves the result to a third path. Both
 * lists are loaded, the satellite names given are turned into Codes of the second list, and the
 * merge then changes the first list in memory. A refused merge returns before the save, so the
 * output path is reached only after a merge that went through. Input that fails to load or lacks a
 * named satellite gives 2; a refused merge, a failed save or an exception gives 1.
 */
#include "MergeCommand.h"

#include "Cp1251.h"
#include "Dmform.h"
#include "NameFold.h"
#include "ReportTexts.h"
#include "SavedList.h"
#include "ToolPrologue.h"

#include <QDir>
#include <QTextStream>

#include <exception>

namespace {

// The Codes of other's satellites of the names given; false, with the message, for a name that
// names none.
bool SatellitesNamed(const TDM_QD_20& other, const QStringList& names, const QString& otherPath,
                     std::vector<std::int32_t>& codes, QTextStream& err) {
    const TSatelliteFields& s = other.SatFields();
    for (const QString& name : names) {
        // Stored names are in code page 1251 while the argument is Unicode, so it is converted
        // before folding. Both sides then pass through the same fold, which makes the comparison
        // ignore case and outer blanks.
        const std::string wanted = FoldedName(Utf8ToCp1251(name.toStdString()));
        bool found = false;
        // The walk does not stop at the first match: two satellites with the same folded name both
        // give their Code. A name given twice adds its Codes twice.
        other.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
            if (FoldedName(row.Text(*s.sat_name)) == wanted) {
                codes.push_back(row.Integer(*s.Code));
                found = true;
            }
        });
        if (!found) {
            // One arg call puts in both texts, so a path that itself contains %2 stays as it is;
            // two calls in a row would replace that with the name.
            err << QStringLiteral("qdstool: %1 has no satellite \"%2\"").arg(QDir::toNativeSeparators(otherPath), name)
                << Qt::endl;
            return false;
        }
    }
    return true;
}

} // namespace

QString QdsToolMergeUsage() {
    return QStringLiteral("Usage: qdstool merge [--backup] [--satellite NAME]... LIST OTHER OUT\n"
                          "\n"
                          "Loads the receiver image LIST as the editor's Open does, adds what the list\n"
                          "OTHER (a receiver image, a backup, or a folder of CSV files as export-csv\n"
                          "writes them, or one of its files) has and LIST lacks, and writes the list to\n"
                          "OUT as Save does, as the editor's \"Добавить из списка...\" does. With\n"
                          "--satellite, only the satellites of OTHER so named (whatever the case and the\n"
                          "blanks around the name) are taken, with their transponders and channels.\n"
                          "Satellites are the same by name, transponders by their satellite,\n"
                          "polarisation and a frequency within 2 MHz, channels by their transponder and\n"
                          "service id. What LIST has stays as it is; the rows added follow its own, in\n"
                          "the order of OTHER, a satellite with its LNB and DiSEqC settings. The report\n"
                          "goes to standard error, as in\n"
                          "  Добавлено: спутников 1, транспондеров 12, каналов 140; уже были в списке: 3\n"
                          "A merge that would pass what an image holds (256 satellites, 65535 records)\n"
                          "is refused and OUT is not written. OUT is replaced only when the whole image\n"
                          "was written.\n"
                          "\n"
                          "--backup keeps an existing OUT as OUT.bak before it is replaced; when that copy\n"
                          "cannot be written, OUT is left as it was.\n"
                          "\n"
                          "Exit status: 0 written; 1 the merge was refused or OUT could not be written;\n"
                          "2 wrong arguments, a satellite OTHER lacks, or LIST or OTHER could not be read\n"
                          "or was refused (the message names it).\n");
}

int QdsToolMerge(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    TToolSyntax syntax{3};
    syntax.Backup = true;
    syntax.Satellite = true;
    const int usage = ToolPrologue(args, syntax, QdsToolMergeUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    try {
        TDM_QD_20 dm;
        TDM_QD_20 other;
        // The extra true is passed for OTHER alone, which may also be a backup or CSV files. When
        // LIST fails to load, OTHER is not read.
        if (!LoadToolList(dm, parsed.Operands[0], err) || !LoadToolList(other, parsed.Operands[1], err, true))
            return 2;
        TMergeSelection selection;
        // Without --satellite there are no names to look up and the Codes stay empty, so this flag
        // is what asks for the whole of OTHER.
        selection.Everything = parsed.Satellites.isEmpty();
        if (!SatellitesNamed(other, parsed.Satellites, parsed.Operands[1], selection.Satellites, err))
            return 2;
        // The first argument is the list that grows and is saved below, so swapping the two would
        // save the wrong one.
        const TMergeResult result = MergeList(dm, other, selection);
        if (result.Refusal != TMergeResult::TRefusal::None) {
            err << QString::fromStdString(MergeRefusalText(result)) << Qt::endl;
            return 1;
        }
        err << QString::fromUtf8(ReportText::Merged)
                   .arg(result.Satellites)
                   .arg(result.Transponders)
                   .arg(result.Channels)
                   .arg(result.Present)
            << Qt::endl;
        return SaveToolList(dm, parsed.Operands[2], parsed.Backup, err) ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}
