#pragma once
// The editor's own command-line options, read before the application object exists, so that
// --help and --version answer without a display:
//   channel-editor [--lang ru|en] [FILE.qds]
//   channel-editor --help | --version

#include <QString>
#include <QList>
#include <QStringList>

struct TEditorOptions {
    bool Help = false;
    bool Version = false;
    QString Language;  // "ru" or "en" for this run; empty: the settings' or the system's
    QString Error;     // a wrong argument, in one line; empty when the command line is sound
    // Where each argument the window gets (the file to open, Qt's own options) stands among the
    // arguments.
    QList<int> RestIndexes;
};

// arguments without the program's name.
TEditorOptions ParseEditorOptions(const QStringList& arguments);

// The usage, in English as qdstool's, at most 80 columns a line.
QString EditorUsage();
// "channel-editor 1.0.0.4 (Qt 6.4.2)".
QString EditorVersion();

// False where a window cannot be shown: on Linux without DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM. Said in one line instead of Qt's abort.
bool HasDisplay();
inline constexpr char NoDisplayText[] =
    "channel-editor: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set; "
    "QT_QPA_PLATFORM=offscreen runs it without one)";
