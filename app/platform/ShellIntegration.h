#pragma once
// Registers the image file type with the system shell so that opening a ".qds" file starts this
// program with the file as its only argument. One implementation per platform:
// ShellIntegrationWin.cpp (registry), ShellIntegrationXdg.cpp (freedesktop files).

#include <QString>

#include <memory>

inline constexpr char QdsExtension[] = ".qds";
inline constexpr char QdsClassName[] = "qds.File";
inline constexpr char QdsTypeDescription[] = "DI-20 Settings file";

class TShellIntegration {
public:
    virtual ~TShellIntegration() = default;

    // Writes the association for the program, overwriting earlier values. Runs at every start;
    // shows nothing and throws nothing. False when some part could not be written.
    virtual bool RegisterFileType() = 0;
};

// The implementation for this platform, for the program file at programPath (full path).
std::unique_ptr<TShellIntegration> CreateShellIntegration(const QString& programPath);
