// qdstool: the channel database and the receiver image without a window, for scripts and checks.

#include "ConsoleOutput.h"
#include "CsvCommands.h"
#include "DiffCommand.h"
#include "ImageCommands.h"

#include "LinkCommands.h"
#include "MergeCommand.h"
#include "OrderCommands.h"
#include "PdfCommand.h"
#include "ToolPrologue.h"
#include "TransponderCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

using TCommand = int (*)(const QStringList& args, QTextStream& out, QTextStream& err);

// Every command by its name; ToolUsage() lists them.
const std::pair<const char*, TCommand> Commands[] = {
    {"dump", QdsToolDump},
    {"resave", QdsToolResave},
    {"diff", QdsToolDiff},
    {"export-csv", QdsToolExportCsv},
    {"import-csv", QdsToolImportCsv},
    {"export-pdf", QdsToolExportPdf},
    {"apply-order", QdsToolApplyOrder},
    {"dedupe", QdsToolDedupe},
    {"merge", QdsToolMerge},
    {"import-transponders", QdsToolImportTransponders},
    {"receive", QdsToolReceive},
    {"send", QdsToolSend},
};

} // namespace

// Picks a command by the first argument and hands it the rest. The exit code is 0 for help and
// version, 2 when the command is absent or unknown, and otherwise whatever the command's function
// returns.
int main(int argc, char* argv[]) {
    // The PDF's text needs the fonts of a GUI application; without a display it draws offscreen.
    const bool drawing = argc > 1 && std::strcmp(argv[1], "export-pdf") == 0;
#ifndef Q_OS_WIN
    // Set before the application object is made, since QGuiApplication chooses its platform plugin
    // while it is constructed. A value the user has already put in the variable is kept.
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Declared ahead of the streams, so the application is destroyed after them. Qt allows one
    // application object at a time, hence a single pointer of the base type for both kinds.
    std::unique_ptr<QCoreApplication> app;
    if (drawing)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qdstool"));
    TStandardStream standardOut(stdout);
    TStandardStream standardErr(stderr);
    QTextStream& out = standardOut.Text();
    QTextStream& err = standardErr.Text();

    // Skips the program name: "qdstool diff A B" gives diff, A and B here, and the command
    // receives just A and B.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        err << ToolUsage();
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    int result = 2;
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << ToolUsage();
        result = 0;
    } else if (command == QLatin1String("--version")) {
        out << ToolVersion();
        result = 0;
    } else {
        // Names are compared whole and by case, so "Dump" is an unknown command and leaves the
        // result at 2.
        const auto found = std::find_if(std::begin(Commands), std::end(Commands),
                                        [&command](const auto& entry) { return command == QLatin1String(entry.first); });
        if (found != std::end(Commands)) {
            result = found->second(rest, out, err);
        } else {
            err << "qdstool: unknown command \"" << command << "\"\n\n" << ToolUsage();
        }
    }
    // Flushed here, so that buffered text goes out before the caller sees the exit code.
    out.flush();
    err.flush();
    return result;
}
