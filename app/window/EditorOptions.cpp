/*
 * Sorts the command line into options, one error text or positions of arguments left for later,
 * and supplies the usage, version and display answers. Parsing goes left to right and stops at the
 * first wrong argument, so flags met before it stay set beside Error. None of these functions
 * needs an application object.
 */
#include "EditorOptions.h"

#include "Languages.h"

#include <QtGlobal>

TEditorOptions ParseEditorOptions(const QStringList& arguments) {
    TEditorOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.Help = true;
        } else if (argument == QLatin1String("--version")) {
            options.Version = true;
        } else if (argument == QLatin1String("--lang") || argument.startsWith(QLatin1String("--lang="))) {
            QString language;
            if (argument.startsWith(QLatin1String("--lang="))) {
                // "--lang=" is 7 characters long, so "--lang=en" leaves "en".
                language = argument.mid(7);
            } else if (i + 1 < arguments.size()) {
                // Steps over the value as well, so it is not taken for a file on the next turn.
                language = arguments[++i];
            }
            // A --lang with nothing after it arrives here as an empty string and is refused too.
            if (!Languages::IsKnown(language)) {
                options.Error = QStringLiteral("--lang takes ru or en");
                return options;
            }
            options.Language = language;
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Only two dashes are refused here: "-platform" falls through to RestIndexes. The echo
            // is cut to 40 characters to keep the line short.
            options.Error = QStringLiteral("unknown option %1").arg(argument.left(40));
            return options;
        } else {
            // The position counts without the program's name.
            options.RestIndexes.append(static_cast<int>(i));
        }
    }
    return options;
}

QString EditorUsage() {
    return QStringLiteral(
        "Usage: channel-editor [--lang ru|en] [FILE.qds]\n"
        "       channel-editor --help | --version\n"
        "\n"
        "Edits the satellite, transponder and channel lists of the Tavrix DI-20 receiver.\n"
        "FILE.qds is opened when the window first shows.\n"
        "\n"
        "  --lang ru|en   the interface in Russian or English for this run\n"
        "  --help         print this text and exit\n"
        "  --version      print the version and exit\n"
        "\n"
        "Exit status: 0 the window was closed; 1 the editor could not start (no display);\n"
        "2 wrong arguments.\n");
}

QString EditorVersion() {
    return QStringLiteral("channel-editor %1 (Qt %2)").arg(QStringLiteral(QDS_VERSION), QLatin1String(qVersion()));
}

bool HasDisplay() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    // One non-empty variable is enough; a variable set to nothing counts as unset.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}
