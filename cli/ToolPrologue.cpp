/*
 * Gives the commands their common argument parser and their common way to load, save and report a
 * list. A command describes what it accepts in a TToolSyntax, and ToolPrologue either fills a
 * TToolArguments or prints the usage and hands back an exit status. The load and save helpers turn
 * failures into a printed message and false, leaving the choice of status to the command. No state
 * is kept between calls.
 */
#include "ToolPrologue.h"

#include "CsvCommands.h"
#include "CsvFolder.h"

#include "Dmform.h"
#include "ImageOpen.h"
#include "ListFile.h"
#include "MemoryStream.h"

#include <QTextStream>

#include <exception>

namespace {

const QString HelpOption = QStringLiteral("--help");
const QString ShortHelpOption = QStringLiteral("-h");
const QString PortOption = QStringLiteral("--port");
const QString PortPrefix = QStringLiteral("--port=");
const QString SatelliteOption = QStringLiteral("--satellite");
const QString SatellitePrefix = QStringLiteral("--satellite=");

} // namespace

int ToolPrologue(const QStringList& args, const TToolSyntax& syntax, const QString& usage, QTextStream& out,
                 QTextStream& err, TToolArguments& parsed) {
    // Cleared first, so nothing from an earlier use of the same object survives.
    parsed = {};
    bool help = false;
    bool wrong = false;
    bool portSeen = false;
    // Errors only set wrong and the loop goes on, because a --help further along still has to win
    // over them.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == HelpOption || arg == ShortHelpOption) {
            help = true;
        } else if (syntax.AllowEmpty && arg == QLatin1String("--allow-empty")) {
            parsed.AllowEmpty = true;
        } else if (syntax.BySatellite && arg == QLatin1String("--by-satellite")) {
            parsed.BySatellite = true;
        } else if (syntax.Backup && arg == QLatin1String("--backup")) {
            parsed.Backup = true;
        } else if (syntax.Verify && arg == QLatin1String("--verify")) {
            parsed.Verify = true;
        } else if (syntax.Port && (arg == PortOption || arg.startsWith(PortPrefix))) {
            // A second --port, or one with nothing after it, is wrong use. The end of the list
            // must be checked here, before args[++i] reads past it.
            if (portSeen || (arg == PortOption && i + 1 >= args.size())) {
                wrong = true;
                continue;
            }
            // The separate form takes the next argument whatever it looks like, even with a
            // leading '-', and ++i keeps the loop from seeing it again.
            parsed.Port = arg == PortOption ? args[++i] : arg.mid(PortPrefix.size());
            portSeen = true;
        } else if (syntax.Satellite && (arg == SatelliteOption || arg.startsWith(SatellitePrefix))) {
            if (arg == SatelliteOption && i + 1 >= args.size()) {
                wrong = true;
                continue;
            }
            // Unlike --port, this option may be repeated; the names are kept in the order given.
            parsed.Satellites.append(arg == SatelliteOption ? args[++i] : arg.mid(SatellitePrefix.size()));
        } else if (syntax.Flags.contains(arg)) {
            if (parsed.Flags.contains(arg))
                wrong = true;
            // A switch the syntax does not list never gets here: it falls through to the check for
            // a leading '-' and counts as wrong.
            parsed.Flags.append(arg);
        } else if (const QString option = arg.section(QLatin1Char('='), 0, 0); syntax.Values.contains(option)) {
            // For --source=19.2E the option is the 8 characters before the first '=', shorter than
            // the 14 of the argument, so the value is joined and starts at 9: 19.2E. Later '='
            // signs stay in the value.
            const bool joined = option.size() < arg.size();
            if (parsed.Values.contains(option) || (!joined && i + 1 >= args.size())) {
                wrong = true;
                continue;
            }
            // A lone "-" has size 1, so it passes this test and is counted as an operand.
            parsed.Values.insert(option, joined ? arg.mid(option.size() + 1) : args[++i]);
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            wrong = true;
        } else {
            parsed.Operands.append(arg);
        }
    }
    // Help is answered before the checks below, so it gives 0 even when operands are missing or
    // another argument is wrong.
    if (help) {
        out << usage;
        return 0;
    }
    // An empty port name is refused in the same way as a missing one.
    if (wrong || parsed.Operands.size() != syntax.Operands || (syntax.Port && parsed.Port.isEmpty())) {
        err << usage;
        return 2;
    }
    return -1;
}

QString ToolUsage() {
    return QStringLiteral(
        "Usage: qdstool COMMAND [ARGUMENTS]\n"
        "       qdstool --help | --version\n"
        "\n"
        "Commands:\n"
        "  dump FILE                print the receiver image FILE as JSON\n"
        "  resave IN OUT            load the image IN and write it to OUT as Save does\n"
        "  diff A B                 print what differs between the images A and B\n"
        "  export-csv FILE DIR      write the three tables of FILE as CSV files into DIR\n"
        "  import-csv DIR OUT       read the CSV files of DIR and write the image OUT\n"
        "  export-pdf FILE OUT.pdf  write the channel list of FILE as a printable PDF\n"
        "  apply-order REF IN OUT   put IN in the order of the reference list REF\n"
        "  dedupe IN OUT            remove repeated channels and transponders of IN\n"
        "  merge LIST OTHER OUT     add what the list OTHER has and LIST lacks\n"
        "  import-transponders LIST SOURCE OUT\n"
        "                           update a satellite's transponders from a\n"
        "                           satellites.xml, .ini or DVB scan table\n"
        "  receive --port NAME OUT  fetch the receiver's list over the serial cable\n"
        "  send --port NAME FILE    send the image FILE to the receiver\n"
        "\n"
        "resave, import-csv, export-pdf, apply-order, dedupe, merge,\n"
        "import-transponders and receive take --backup: an existing OUT is kept as\n"
        "OUT.bak before it is replaced.\n"
        "\n"
        "Run \"qdstool COMMAND --help\" for the arguments and exit status of one command.\n");
}

QString ToolVersion() {
    // QDS_VERSION has to be a string literal for QStringLiteral to accept it, while qVersion()
    // reports the Qt library in use at run time.
    return QStringLiteral("qdstool %1 (Qt %2)\n").arg(QStringLiteral(QDS_VERSION), QString::fromLatin1(qVersion()));
}

void PrintRefusal(QTextStream& err, const TListRefusal& refusal) {
    // Only a file's failure gets the tool's name in front; other kinds are printed as they stand.
    if (refusal.Kind == TListRefusal::TKind::File)
        err << "qdstool: ";
    err << refusal.Text << Qt::endl;
}

void PrintFileError(QTextStream& err, const EFileError& error) {
    PrintRefusal(err, RefusalOf(error));
}

bool LoadToolList(TDM_QD_20& dm, const QString& path, QTextStream& err, bool csv) {
    TListRefusal refusal;
    TCsvWarning unused;
    // The csv flag only widens what LoadList accepts. On success, what it left in unused goes to
    // PrintCsvWarning; on a refusal only the refusal is printed.
    if (LoadList(dm, path, refusal, csv ? TListSources::ImageOrCsv : TListSources::Image, nullptr, &unused)) {
        PrintCsvWarning(unused, err);
        return true;
    }
    PrintRefusal(err, refusal);
    return false;
}

bool SaveToolList(TDM_QD_20& dm, const QString& path, bool backup, QTextStream& err) {
    // The whole image is built in memory before the path is used, so a list that cannot be encoded
    // fails here with the old file untouched.
    TMemoryStream image;
    try {
        image = SaveImage(dm);
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return false;
    }
    try {
        TSaveListOptions options;
        // Required, not a best effort: a backup that cannot be made has to stop the replacement.
        options.Backup = backup ? TSaveListOptions::TBackup::Required : TSaveListOptions::TBackup::None;
        SaveList(image, path, options);
    } catch (const EFileError& error) {
        PrintFileError(err, error);
        return false;
    }
    return true;
}
