#pragma once
// The freedesktop file association: a shared-mime-info package declaring the image type for
// "*.qds", a desktop entry that opens a file with this program, and the type's default
// application in mimeapps.list. Files are written atomically and only when their content differs.

#include "ShellIntegration.h"

#include <QByteArray>
#include <QString>

#include <functional>

inline constexpr char QdsMimeType[] = "application/x-di20-qds";
inline constexpr char QdsDesktopName[] = "di20-channel-editor"; // the .xml and .desktop files' base name

// The folders the association goes to: $XDG_DATA_HOME and $XDG_CONFIG_HOME.
struct TXdgDirs {
    QString DataHome;   // default ~/.local/share
    QString ConfigHome; // default ~/.config

    static TXdgDirs FromEnvironment();
};

// The desktop entry that opens a type today, as `xdg-mime query default TYPE` answers with the
// association's folders in place of the user's; empty where none is set or xdg-mime is missing.
using TDefaultApplicationQuery = std::function<QString(const QString& mimeType, const TXdgDirs& dirs)>;
QString XdgMimeQueryDefault(const QString& mimeType, const TXdgDirs& dirs);

class TShellIntegrationXdg : public TShellIntegration {
public:
    // The refresh tools get at most this long each, so a hung tool cannot hold up the start.
    static constexpr int ToolTimeoutMs = 2000;

    TShellIntegrationXdg(const QString& programPath, const TXdgDirs& dirs,
                         TDefaultApplicationQuery defaultQuery = XdgMimeQueryDefault);

    // Writes the MIME package, then the program's icon, then the desktop entry, then the default
    // in mimeapps.list, stopping at the first that fails; refreshes the MIME and desktop
    // databases after a change where update-mime-database and update-desktop-database are
    // installed. A default application the user chose for the type (another entry, in
    // mimeapps.list or as xdg-mime answers) is left as it is.
    bool RegisterFileType() override;

    QString MimePackagePath() const;  // <DataHome>/mime/packages/<name>.xml
    QString DesktopEntryPath() const; // <DataHome>/applications/<name>.desktop
    QString MimeAppsListPath() const; // <ConfigHome>/mimeapps.list
    QString IconPath() const;         // <DataHome>/icons/hicolor/256x256/apps/<name>.png

    static QByteArray MimePackageContent();
    static QByteArray DesktopEntryContent(const QString& programPath);
    // The program path as one quoted argument of a desktop entry's Exec key, escaped for the
    // key's string value: "a b" -> "\"a b\"", a backslash -> four backslashes, % -> %%.
    static QString QuoteExecArgument(const QString& path);
    // mimeapps.list text with mimeType's line in [Default Applications] set to desktopId; every
    // other line, group and comment is kept as it was.
    static QString WithDefaultApplication(const QString& mimeAppsList, const QString& mimeType,
                                          const QString& desktopId);
    // The desktop entry mimeAppsList's [Default Applications] names for mimeType (the last line
    // of the type, as readers take it); empty where there is none.
    static QString DefaultApplication(const QString& mimeAppsList, const QString& mimeType);

private:
    QString ProgramPath;
    TXdgDirs Dirs;
    TDefaultApplicationQuery DefaultQuery;
};
