#pragma once
// Where the settings file lives: in the user's configuration folder for an installed program, and
// beside the program for a copy in a folder of its own (portable), unless that folder cannot be
// written.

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

// The installer's uninstaller on Windows, beside the installed program.
inline constexpr char UninstallerName[] = "Uninstall.exe";

// True for a program that a package or an installer put where it is: on Linux in /usr/bin,
// /usr/local/bin or the build's own install folder; on Windows in a folder that holds the
// installer's uninstaller. An installed program keeps its settings in the user's folder, whatever
// its own folder allows, and leaves the .qds association to the package or the installer.
bool IsInstalledProgramFolder(const QString& folder);

using TFolderWritableCheck = std::function<bool(const QString& folder)>;

// The settings file to use: SettingsFileName in userFolder for an installed program or when appDir
// cannot be written, otherwise SettingsFileName in appDir.
QString SettingsFilePath(const QString& appDir, const QString& userFolder,
                         const TFolderWritableCheck& isWritable = IsFolderWritable);

// The same for the running program.
QString SettingsFilePath();
