#include "DiffCommand.h"

#include "Dmform.h"
#include "ImageCommands.h"
#include "ListDiff.h"

#include <QTextStream>

#include <exception>

QString QdsToolDiffUsage() {
    return QStringLiteral("Usage: qdstool diff A B\n"
                          "\n"
                          "Loads the receiver images A and B as the editor's Open does, takes each as Save would\n"
                          "write it (so a file and its resave are the same) and prints, one line per difference in\n"
                          "UTF-8, what B has that A has not (\"добавлен\"), what A has that B has not (\"удалён\"),\n"
                          "rows whose place among the others changed (\"перемещён\", with N in A and in B) and\n"
                          "stored fields that changed (field, value in A, value in B). Satellites are matched by\n"
                          "sat_name, then by their settings, then by number among the rest; transponders by their\n"
                          "satellite's match, Freq and H_V; channels by their transponder's match and s_Id, two of\n"
                          "one s_Id on one transponder by prog_name first. Transponders and channels that came or\n"
                          "went with their satellite or transponder are counted on its line. Satellites come\n"
                          "first, then transponders, then channels, each in B's order.\n"
                          "\n"
                          "Exit status: 0 the lists are the same (nothing is printed); 1 they differ; 2 wrong\n"
                          "arguments, or a file that could not be read or was rejected (the message names it).\n");
}

int QdsToolDiff(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolDiffUsage();
        return 0;
    }
    bool option = false;
    for (const QString& arg : args)
        option = option || arg.startsWith(QLatin1Char('-'));
    if (args.size() != 2 || option) {
        err << QdsToolDiffUsage();
        return 2;
    }
    try {
        TDM_QD_20 a;
        TDM_QD_20 b;
        // As the other commands load a file; here it is 2, since 1 says that the lists differ.
        if (!LoadImageFile(a, args[0], err) || !LoadImageFile(b, args[1], err))
            return 2;
        const std::string text = DiffText(CompareLists(ListAsWritten(a), ListAsWritten(b)));
        out << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        out.flush();
        return text.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 2;
    }
}
