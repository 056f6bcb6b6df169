#pragma once
// Where the settings file lives: beside the program, or in the user's configuration folder when
// the program's folder cannot be written (an installed program).

#include <QString>

#include <functional>

inline constexpr char SettingsFileName[] = "VA_Rera.ini";

// The program file's folder, ending in "/" (the window's AppDir).
QString ProgramFolder();

// The user's configuration folder for this program, ending in "/"; it may not exist yet.
QString UserSettingsFolder();

// True when a file can be created in the folder. Probes with a temporary file, because the
// permission bits do not tell the truth everywhere (Windows ACLs, read-only mounts).
bool IsFolderWritable(const QString& folder);

using TFolderWritableCheck = std::function<bool(const QString& folder)>;

// The settings file to use: SettingsFileName in appDir when that folder can be written,
// otherwise SettingsFileName in userFolder.
QString SettingsFilePath(const QString& appDir, const QString& userFolder,
                         const TFolderWritableCheck& isWritable = IsFolderWritable);

// The same for the running program.
QString SettingsFilePath();
