// qdstool: the channel database and the receiver image without a window, for scripts and checks.

#include "ConsoleOutput.h"
#include "CsvCommands.h"
#include "DiffCommand.h"
#include "ImageCommands.h"

#include "LinkCommands.h"
#include "OrderCommands.h"
#include "PdfCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString ToolUsage() {
    QString text = QStringLiteral(
        "Usage: qdstool COMMAND [ARGUMENTS]\n"
        "\n"
        "Commands:\n"
        "  dump FILE                 print the receiver image FILE as JSON (satellites, transponders, channels)\n"
        "  resave IN OUT             load the image IN and write it to OUT as the editor saves it\n"
        "  diff A B                  print what differs between the images A and B, one line per difference\n"
        "  export-csv FILE DIR       write the three tables of the image FILE as CSV files into DIR\n"
        "  import-csv DIR OUT        read the CSV files of DIR and write them to the image OUT\n"
        "  export-pdf FILE OUT.pdf   write the channel list of the image FILE as a printable PDF\n"
        "  apply-order REF IN OUT    put the lists of IN in the order of the reference REF, write OUT\n"
        "  dedupe IN OUT             remove repeated channels and transponders of IN, write OUT\n");
    text += QStringLiteral("  receive --port NAME OUT   fetch the receiver's database over the serial cable into OUT\n"
                           "  send --port NAME FILE     send the image FILE to the receiver over the serial cable\n");
    text += QStringLiteral("\n"
                           "Run \"qdstool COMMAND --help\" for the arguments and exit status of one command.\n");
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    // The PDF's text needs the fonts of a GUI application; without a display it draws offscreen.
    const bool drawing = argc > 1 && std::strcmp(argv[1], "export-pdf") == 0;
#ifndef Q_OS_WIN
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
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
    } else if (command == QLatin1String("dump")) {
        result = QdsToolDump(rest, out, err);
    } else if (command == QLatin1String("resave")) {
        result = QdsToolResave(rest, out, err);
    } else if (command == QLatin1String("diff")) {
        result = QdsToolDiff(rest, out, err);
    } else if (command == QLatin1String("export-csv")) {
        result = QdsToolExportCsv(rest, out, err);
    } else if (command == QLatin1String("import-csv")) {
        result = QdsToolImportCsv(rest, out, err);
    } else if (command == QLatin1String("export-pdf")) {
        result = QdsToolExportPdf(rest, out, err);
    } else if (command == QLatin1String("apply-order")) {
        result = QdsToolApplyOrder(rest, out, err);
    } else if (command == QLatin1String("dedupe")) {
        result = QdsToolDedupe(rest, out, err);
    } else if (command == QLatin1String("receive")) {
        result = QdsToolReceive(rest, out, err);
    } else if (command == QLatin1String("send")) {
        result = QdsToolSend(rest, out, err);
    } else {
        err << "qdstool: unknown command \"" << command << "\"\n\n" << ToolUsage();
        result = 2;
    }
    out.flush();
    err.flush();
    return result;
}
