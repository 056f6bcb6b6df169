#pragma once
// Copies kept of what the user could lose: every list received from the receiver, in received/
// of the program's data folder, and the file a save replaces, as NAME.qds.bak beside it (written
// by the file door, io/ListFile.h). Each says what went wrong, empty on success: a backup never
// stops the command.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Backups {

// The newest received lists kept; older ones are removed as new ones come.
constexpr int ReceivedKept = 100;

// $XDG_DATA_HOME/channel-editor on Linux, %LOCALAPPDATA%\channel-editor on Windows.
QString DataFolder();
// Puts the data folder elsewhere (tests keep theirs in a temporary folder on every platform: on
// Windows no variable moves %LOCALAPPDATA%); an empty folder goes back to the standard one.
void SetDataFolder(const QString& folder);
QString ReceivedFolder();

// The image as received, written to received/YYYY-MM-DD_HH-MM-SS.qds (when, local time).
QString KeepReceived(const QByteArray& image, const QDateTime& when);
// The status bar's text when the copy of the file a save replaced (NAME.qds.bak, made by
// SaveList in io/ListFile.h) could not be written; reason: why, in words.
QString ReplacedFailure(const QString& name, const QString& reason);

} // namespace Backups
