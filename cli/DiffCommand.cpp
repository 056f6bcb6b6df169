/*
 * Compares two images and turns the outcome into an exit status a script can test. Each file is
 * loaded into a data module of its own and reduced to the list that saving it would write, and the
 * differences between the two lists become one text. Whether that text is empty decides between 0
 * and 1; whatever prevents the comparison gives 2.
 */
#include "DiffCommand.h"

#include "Dmform.h"
#include "ToolPrologue.h"
#include "ListDiff.h"

#include <QTextStream>

#include <exception>

QString QdsToolDiffUsage() {
    return QStringLiteral(
        "Usage: qdstool diff A B\n"
        "\n"
        "Loads the receiver images A and B as the editor's Open does, takes each as Save\n"
        "would write it (so a file and its resave are the same) and prints, one line per\n"
        "difference in UTF-8, what B has that A has not (\"добавлен\"), what A has that B\n"
        "has not (\"удалён\"), rows whose place among the others changed (\"перемещён\", with\n"
        "N in A and in B) and stored fields that changed (field, value in A, value in B).\n"
        "Satellites are matched by sat_name, then by their settings, then by number among\n"
        "the rest; transponders by their satellite's match, Freq and H_V; channels by\n"
        "their transponder's match and s_Id, two of one s_Id on one transponder by\n"
        "prog_name first. Transponders and channels that came or went with their\n"
        "satellite or transponder are counted on its line. Satellites come first, then\n"
        "transponders, then channels, each in B's order.\n"
        "\n"
        "Exit status: 0 the lists are the same (nothing is printed); 1 they differ; 2\n"
        "wrong arguments, or a file that could not be read or was rejected (the message\n"
        "names it).\n");
}

int QdsToolDiff(const QStringList& args, QTextStream& out, QTextStream& err) {
    TToolArguments parsed;
    // Zero or more is the exit status to return at once; a negative result means go on, with both
    // paths in parsed.Operands.
    const int usage = ToolPrologue(args, {2}, QdsToolDiffUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    try {
        TDM_QD_20 a;
        TDM_QD_20 b;
        // As the other commands load a file; here it is 2, since 1 says that the lists differ.
        if (!LoadToolList(a, parsed.Operands[0], err) || !LoadToolList(b, parsed.Operands[1], err))
            return 2;
        const std::string text = DiffText(CompareLists(ListAsWritten(a), ListAsWritten(b)));
        // The whole text is ready before out is touched, so a comparison that throws leaves no
        // partial list of differences there.
        out << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        out.flush();
        return text.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 2;
    }
}
