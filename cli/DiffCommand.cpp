#include "DiffCommand.h"

#include "Dmform.h"
#include "ImageCommands.h"
#include "ListDiff.h"

#include <QTextStream>

#include <exception>

QString QdsToolDiffUsage() {
    return QStringLiteral("Usage: qdstool diff A B\n"
                          "\n"
                          "Loads the receiver images A and B as the editor's Open does and prints, one line per\n"
                          "difference in UTF-8, what B has that A has not (\"добавлен\"), what A has that B has not\n"
                          "(\"удалён\"), rows whose place among the others changed (\"перемещён\", with N in A and\n"
                          "in B) and stored fields that changed (field, value in A, value in B). Satellites are\n"
                          "matched by number, transponders by satellite number, Freq and H_V, channels by their\n"
                          "transponder and s_Id. Transponders and channels that came or went with their\n"
                          "satellite or transponder are counted on its line. Satellites come first, then\n"
                          "transponders, then channels, each in B's order.\n"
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
        const std::string text = DiffText(CompareLists(ListAsLoaded(a), ListAsLoaded(b)));
        out << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        out.flush();
        return text.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 2;
    }
}
