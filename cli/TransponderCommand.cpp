/*
 * Updates one satellite's transponders in a receiver list from a transponder file, or adds the
 * file's satellite as a new one. The command loads both inputs, settles which satellite is meant
 * on each side, and builds a TImportPlan. That plan is checked against the image limits before the
 * list is changed, then applied, reported and saved. The satellite choosers hand back their error
 * text through a shared message string, which the command prints.
 */
#include "TransponderCommand.h"

#include "Cp1251.h"
#include "Dmform.h"
#include "ReportTexts.h"
#include "SavedList.h"
#include "ToolPrologue.h"
#include "TransponderImport.h"
#include "TransponderSource.h"

#include <QTextStream>

#include <cstdlib>
#include <exception>

namespace {

const QString SatelliteOption = QStringLiteral("--satellite");
const QString SourceOption = QStringLiteral("--source");
const QString AddOption = QStringLiteral("--add-satellite");
const QString RemoveOption = QStringLiteral("--remove-unused");
const QString DvbS2Option = QStringLiteral("--dvbs2");

QString Folded(const QString& name) {
    // simplified() trims the ends and turns each inner run of blanks into one space, so "  Hot
    // BIRD " and "hot bird" compare equal. Both sides of a comparison have to go through this.
    return name.simplified().toCaseFolded();
}

// The list's satellite: the one named (whatever the case and the blanks), or the only one. -1 and
// the message when there is none to take.
std::int32_t ListSatellite(const TDM_QD_20& dm, const QString& wanted, QString& message) {
    const TSatelliteFields& s = dm.SatFields();
    std::vector<std::pair<std::int32_t, QString>> satellites;
    dm.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
        // Stored names are CP1251 and are converted here, so that they can be compared with the
        // argument and Cyrillic names match too.
        satellites.emplace_back(row.Integer(*s.Code), QString::fromStdString(Cp1251ToUtf8(row.Text(*s.sat_name))));
    });
    // A null string means the option was not given: the hash returns one for a key it lacks. Then
    // a list with exactly one satellite decides for itself, and one with none or several is an
    // error that states the count.
    if (wanted.isNull()) {
        if (satellites.size() == 1)
            return satellites.front().first;
        message =
            QStringLiteral("qdstool: the list has %1 satellites: name one with --satellite").arg(satellites.size());
        return -1;
    }
    // Should two names fold to the same text, the first stored row is taken.
    for (const auto& [code, name] : satellites) {
        if (Folded(name) == Folded(wanted))
            return code;
    }
    message = QStringLiteral("qdstool: the list has no satellite named \"%1\"").arg(wanted);
    return -1;
}

// The file's satellite: the one --source names (a position within 0.1°, else a name whatever the
// case), the only one, or the one at the position the list satellite's name holds. -1 and the
// message otherwise.
int SourceSatellite(const std::vector<TSourceSatellite>& sources, const QString& wanted, const QString& listName,
                    QString& message) {
    if (!wanted.isNull()) {
        int position = 0;
        // Positions are compared in tenths of a degree, so a difference of 1 is the 0.1° allowed:
        // 19.2 accepts 19.1 to 19.3. The first satellite in file order within that range is taken,
        // and entries without a position are passed over.
        if (PositionInName(wanted.toStdString(), position)) {
            for (std::size_t i = 0; i < sources.size(); ++i) {
                if (sources[i].HasPosition && std::abs(sources[i].Position - position) <= 1)
                    return static_cast<int>(i);
            }
        }
        // Also reached when the argument reads as a position but no satellite lies there, since
        // the same text may still be a satellite's name.
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (Folded(QString::fromStdString(sources[i].Name)) == Folded(wanted))
                return static_cast<int>(i);
        }
        message = QStringLiteral("qdstool: the file has no satellite \"%1\"").arg(wanted);
        return -1;
    }
    // A file with a single satellite is taken without comparing its position with the list's, so a
    // file for another position is not refused here.
    if (sources.size() == 1)
        return 0;
    int position = 0;
    // With --add-satellite there is no list satellite and listName is empty, so a file with
    // several satellites then needs --source.
    if (!listName.isEmpty() && PositionInName(listName.toStdString(), position)) {
        const int picked = PickSourceSatellite(sources, listName.toStdString());
        // The pick is accepted only if it has a position within 0.1° of the one in the list's
        // name. Otherwise the user is asked to name the satellite, rather than have another one's
        // transponders imported.
        if (picked >= 0 && sources[static_cast<std::size_t>(picked)].HasPosition &&
            std::abs(sources[static_cast<std::size_t>(picked)].Position - position) <= 1)
            return picked;
    }
    message = QStringLiteral("qdstool: the file has %1 satellites: name one with --source").arg(sources.size());
    return -1;
}

QString SatelliteName(const TDM_QD_20& dm, std::int32_t code) {
    return QString::fromStdString(Cp1251ToUtf8(dm.SatName(code)));
}

} // namespace

QString QdsToolImportTranspondersUsage() {
    return QStringLiteral("Usage: qdstool import-transponders [OPTIONS] LIST SOURCE OUT\n"
                          "\n"
                          "Loads the receiver image LIST as the editor's Open does, brings one satellite's\n"
                          "transponders up to date from SOURCE and writes the list to OUT as Save does, as\n"
                          "the editor's \"Обновить транспондеры из файла...\" does. SOURCE is a\n"
                          "satellites.xml, a .ini transponder file or a DVB scan table (dtv-scan-tables),\n"
                          "told apart by what it holds. A file's transponder pairs with one of the\n"
                          "satellite's on its polarisation within 2 MHz, the closest first, and takes the\n"
                          "file's frequency and symbol rate (MHz and kSym/s, halves up); the rest are\n"
                          "appended as the editor adds a transponder, by frequency, H before V. L and R\n"
                          "are skipped, as are DVB-S2 ones and repeats. What was done goes to standard\n"
                          "error, as in\n"
                          "  Транспондеры из файла: добавлено 3, обновлено 12, без изменений 80,\n"
                          "  оставлено 2, удалено 0, пропущено 5\n"
                          "OUT is replaced only when the whole image was written; on a refusal it is not\n"
                          "written at all.\n"
                          "\n"
                          "  --satellite NAME   the list's satellite (not needed when the list has one)\n"
                          "  --source POS|NAME  the file's satellite, by position (19.2E, 30W) or name;\n"
                          "                     not needed when the file has one or the position in the\n"
                          "                     list satellite's name decides\n"
                          "  --add-satellite    add the file's satellite as a new one instead\n"
                          "  --remove-unused    remove the satellite's transponders the file lacks that no\n"
                          "                     channel uses\n"
                          "  --dvbs2            take DVB-S2 transponders too\n"
                          "  --backup           keep an existing OUT as OUT.bak before it is replaced; when\n"
                          "                     that copy cannot be written, OUT is left as it was\n"
                          "\n"
                          "Exit status: 0 written; 1 OUT could not be written; 2 wrong arguments, LIST or\n"
                          "SOURCE could not be read or was refused, or a satellite was not found (the\n"
                          "message says which).\n");
}

int QdsToolImportTransponders(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    TToolSyntax syntax{3};
    syntax.Backup = true;
    // These go in as Flags and Values, so the parser lets each appear once at most. The syntax's
    // own Satellite member stays false; set, it would catch --satellite first and collect it in
    // parsed.Satellites, where this command does not look.
    syntax.Flags = {AddOption, RemoveOption, DvbS2Option};
    syntax.Values = {SatelliteOption, SourceOption};
    const int usage = ToolPrologue(args, syntax, QdsToolImportTranspondersUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    const bool add = parsed.Flags.contains(AddOption);
    // The parser checks options one by one and cannot tell that these two exclude each other: a
    // new satellite leaves no existing one to name. It is treated as wrong use, before any file is
    // read.
    if (add && parsed.Values.contains(SatelliteOption)) {
        err << QdsToolImportTranspondersUsage();
        return 2;
    }
    try {
        TDM_QD_20 dm;
        if (!LoadToolList(dm, parsed.Operands[0], err))
            return 2;
        const TTransponderSource source = ReadTransponderSource(parsed.Operands[1]);
        // A source that is refused comes back as text in Refusal, not as an exception, so it has
        // to be tested before Satellites is used.
        if (!source.Refusal.isEmpty()) {
            err << "qdstool: " << source.Refusal << Qt::endl;
            return 2;
        }
        QString message;
        // Stays -1 with --add-satellite; the calls that take it run only without that option.
        std::int32_t satellite = -1;
        QString listName;
        if (!add) {
            satellite = ListSatellite(dm, parsed.Values.value(SatelliteOption), message);
            // Failure is recognised by the message, not by the -1, so ListSatellite must leave
            // message empty when it succeeds.
            if (!message.isEmpty()) {
                err << message << Qt::endl;
                return 2;
            }
            listName = SatelliteName(dm, satellite);
        }
        // message is still empty here, as a failure above has already returned.
        const int picked = SourceSatellite(source.Satellites, parsed.Values.value(SourceOption), listName, message);
        if (picked < 0) {
            err << message << Qt::endl;
            return 2;
        }
        // A reference into source, which therefore has to live until the plan is made and the new
        // satellite is added.
        const TSourceSatellite& from = source.Satellites[static_cast<std::size_t>(picked)];
        TImportOptions options;
        options.DvbS2 = parsed.Flags.contains(DvbS2Option);
        options.RemoveUnused = parsed.Flags.contains(RemoveOption);
        const TImportPlan plan =
            add ? PlanNewSatellite(from, options) : PlanTransponderImport(dm, satellite, from, options);
        TMergeResult refusal;
        // Checked before AddSourceSatellite or ApplyTransponderImport touches dm, so an import
        // that is too big is refused whole, with status 1 and OUT untouched.
        if (!ImportFits(dm, plan, add, ImageLimits(), refusal)) {
            err << QString::fromStdString(MergeRefusalText(refusal)) << Qt::endl;
            return 1;
        }
        if (add) {
            // The name is made for the width of the sat_name field, taken from the table itself.
            // The report then reads it back through the new code, so it shows the name as stored,
            // not as the file has it.
            const std::int32_t code = AddSourceSatellite(
                dm, StoredSatelliteName(from, static_cast<std::size_t>(dm.SatFields().sat_name->Size())), plan,
                std::string());
            err << QString::fromStdString(
                       FormatText(TranslateText(ReportText::Context, ReportText::SatelliteImported),
                                  {Cp1251ToUtf8(dm.SatName(code)), std::to_string(plan.Added.size())}))
                << Qt::endl;
        } else {
            ApplyTransponderImport(dm, satellite, plan, std::string());
        }
        // Printed for both branches from the same plan, before saving, so a failed save still
        // leaves the report on err, followed by its own message. Skipped entries get a line only
        // when there is something to tell.
        err << QString::fromStdString(ImportReportText(plan)) << Qt::endl;
        const std::string skipped = ImportSkippedText(plan);
        if (!skipped.empty())
            err << QString::fromStdString(skipped) << Qt::endl;
        return SaveToolList(dm, parsed.Operands[2], parsed.Backup, err) ? 0 : 1;
    } catch (const std::exception& e) {
        // An exception from any step, reading LIST or SOURCE included, ends with 1, while the
        // refusals handled above for those files return 2.
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}
