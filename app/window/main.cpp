// The channel editor: its own options first, then the application object runs start-up and the
// message loop.

#include "EditorOptions.h"
#include "Languages.h"
#include "TApplication.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A window program on Windows has no console of its own: --help and --version write to the
// console they were typed in, unless their output is redirected.
void UseParentConsole() {
#ifdef Q_OS_WIN
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((output == nullptr || output == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const TEditorOptions options = ParseEditorOptions(arguments);
    if (!options.Error.isEmpty() || options.Help || options.Version)
        UseParentConsole();
    if (!options.Error.isEmpty()) {
        std::fprintf(stderr, "channel-editor: %s\nRun \"channel-editor --help\" for the options.\n",
                     options.Error.toLocal8Bit().constData());
        return 2;
    }
    if (options.Help || options.Version) {
        const QString text = options.Help ? EditorUsage() : EditorVersion() + QLatin1Char('\n');
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", NoDisplayText);
        return 1;
    }

    // The window sees its file and Qt's options, not ours.
    std::vector<char*> rest{argv[0]};
    for (const int index : options.RestIndexes)
        rest.push_back(argv[index + 1]);
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    Languages::SetForThisRun(options.Language);
    TApplication application(restCount, rest.data());
    return application.Run();
}
