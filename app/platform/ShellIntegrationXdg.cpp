/*
 * Registers the program as the opener of its file type by writing small text files and an icon
 * under the user's data and config folders. RegisterFileType drives it: each content is built in
 * memory and handed to WriteIfChanged, whose flag later decides whether a database is refreshed.
 * The list of defaults is instead read, examined and edited as text, since it also holds other
 * programs' lines. File failures come back as false, while a missing or hung outside tool never
 * changes the result.
 */
#include "ShellIntegrationXdg.h"

#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace {

// Compared with a whole trimmed line, brackets included, by both the reader and the writer of the
// list.
const QString DefaultApplicationsGroup = QStringLiteral("[Default Applications]");
const QString DesktopEntryName = QStringLiteral("Channel Editor for Tavrix DI-20");

// mimeapps.list is a small text file; anything larger is not ours to rewrite.
constexpr qint64 MaxMimeAppsListSize = 1024 * 1024;

// The size is checked before reading, so an oversized file is never loaded; exactly 1 MiB still
// passes. On a read error content may hold a part of the file, so use it only after true.
bool ReadSmallFile(const QString& path, QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxMimeAppsListSize)
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Replaces the file atomically, and only when its content differs, so a start that finds
// everything in place touches nothing.
bool WriteIfChanged(const QString& path, const QByteArray& content, bool& changed) {
    // Reset first, so every early return reports that nothing was written.
    changed = false;
    QByteArray existing;
    // A file that exists but cannot be read counts as different and is replaced; a caller that
    // must keep such a file has to check it beforehand, as RegisterFileType does for
    // mimeapps.list.
    if (QFileInfo::exists(path) && ReadSmallFile(path, existing) && existing == content)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    try {
        SaveWholeFile(path, content);
    } catch (const EFileError&) {
        return false;
    }
    changed = true;
    return true;
}

// Runs a database refresh tool where it is installed, never for longer than the time-out.
void RunRefreshTool(const QString& name, const QString& folder) {
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {folder});
    if (!process.waitForStarted(TShellIntegrationXdg::ToolTimeoutMs))
        return;
    // After kill, the second wait lets the process end before the QProcess is destroyed.
    if (!process.waitForFinished(TShellIntegrationXdg::ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(TShellIntegrationXdg::ToolTimeoutMs);
    }
}

} // namespace

// Qt returns an empty string for a location it cannot determine; RegisterFileType refuses to work
// with one.
TXdgDirs TXdgDirs::FromEnvironment() {
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

// Blocks while the tool runs. Every failure gives the same empty string as "no default set", so
// RegisterFileType then goes on to set its own default.
QString XdgMimeQueryDefault(const QString& mimeType, const TXdgDirs& dirs) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only these two variables are replaced; the rest of the environment is inherited, so
    // system-wide settings still count in the answer.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dirs.DataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dirs.ConfigHome);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForStarted(TShellIntegrationXdg::ToolTimeoutMs))
        return QString();
    if (!process.waitForFinished(TShellIntegrationXdg::ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(TShellIntegrationXdg::ToolTimeoutMs);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    // One desktop id on one line; anything else is no answer.
    const QString answer = QString::fromUtf8(process.readAllStandardOutput().left(4096)).trimmed();
    return answer.contains(QLatin1Char('\n')) ? QString() : answer;
}

// An empty defaultQuery is allowed: RegisterFileType tests it before the call and then relies on
// mimeapps.list alone.
TShellIntegrationXdg::TShellIntegrationXdg(const QString& programPath, const TXdgDirs& dirs,
                                           TDefaultApplicationQuery defaultQuery)
    : ProgramPath(programPath), Dirs(dirs), DefaultQuery(std::move(defaultQuery)) {}

QString TShellIntegrationXdg::MimePackagePath() const {
    return Dirs.DataHome + QLatin1String("/mime/packages/") + QLatin1String(QdsDesktopName) + QLatin1String(".xml");
}

QString TShellIntegrationXdg::DesktopEntryPath() const {
    return Dirs.DataHome + QLatin1String("/applications/") + QLatin1String(QdsDesktopName) + QLatin1String(".desktop");
}

// The base name must stay equal to the Icon key in DesktopEntryContent, which gives no folder or
// extension.
QString TShellIntegrationXdg::IconPath() const {
    return Dirs.DataHome + QLatin1String("/icons/hicolor/256x256/apps/") + QLatin1String(QdsDesktopName) +
           QLatin1String(".png");
}

QString TShellIntegrationXdg::MimeAppsListPath() const {
    return Dirs.ConfigHome + QLatin1String("/mimeapps.list");
}

bool TShellIntegrationXdg::RegisterFileType() {
    // With an empty folder the paths would begin at the file system's root, such as
    // "/mime/packages/".
    if (ProgramPath.isEmpty() || Dirs.DataHome.isEmpty() || Dirs.ConfigHome.isEmpty())
        return false;

    // A flag stays false when its step is skipped or fails, so the refreshes below follow only
    // real writes.
    bool mimeChanged = false;
    bool desktopChanged = false;
    bool listChanged = false;
    bool ok = WriteIfChanged(MimePackagePath(), MimePackageContent(), mimeChanged);
    if (ok) {
        // The desktop entry names the icon by its name in the icon theme's folder.
        QFile icon(QStringLiteral(":/icons/channel-editor-256.png"));
        bool iconChanged = false;
        ok = icon.open(QIODevice::ReadOnly) && WriteIfChanged(IconPath(), icon.readAll(), iconChanged);
    }
    if (ok)
        ok = WriteIfChanged(DesktopEntryPath(), DesktopEntryContent(ProgramPath), desktopChanged);
    if (ok) {
        // An existing list that cannot be read is left alone rather than replaced by ours alone.
        QByteArray list;
        // A missing list is no failure: the text stays empty and WithDefaultApplication builds a
        // new one from it.
        const bool exists = QFileInfo::exists(MimeAppsListPath());
        ok = !exists || ReadSmallFile(MimeAppsListPath(), list);
        const QString desktopId = QLatin1String(QdsDesktopName) + QLatin1String(".desktop");
        const QString mimeType = QLatin1String(QdsMimeType);
        // The user's own choice wins: another program opens .qds files until the user changes it.
        QString chosen = DefaultApplication(QString::fromUtf8(list), mimeType);
        // The query may start a process, so it is asked only when the list itself names nothing.
        if (ok && chosen.isEmpty() && DefaultQuery)
            chosen = DefaultQuery(mimeType, Dirs);
        // When another program is chosen, the list is not touched and ok stays true: respecting
        // that choice counts as success.
        if (ok && (chosen.isEmpty() || chosen == desktopId)) {
            const QString updated = WithDefaultApplication(QString::fromUtf8(list), mimeType, desktopId);
            ok = WriteIfChanged(MimeAppsListPath(), updated.toUtf8(), listChanged);
        }
    }

    // Runs even when a later step failed, because the package is already on disk and the database
    // should know it.
    if (mimeChanged)
        RunRefreshTool(QStringLiteral("update-mime-database"), Dirs.DataHome + QLatin1String("/mime"));
    if (desktopChanged)
        RunRefreshTool(QStringLiteral("update-desktop-database"), Dirs.DataHome + QLatin1String("/applications"));
    return ok;
}

// The leading QByteArray turns the additions into string concatenation. The constants go in
// without XML escaping, so they must not contain characters such as & or <.
QByteArray TShellIntegrationXdg::MimePackageContent() {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                      "  <mime-type type=\"") +
           QdsMimeType + "\">\n    <comment>" + QdsTypeDescription + "</comment>\n    <glob pattern=\"*" +
           QdsExtension + "\"/>\n  </mime-type>\n</mime-info>\n";
}

// The %f stays outside the quotes, where the launcher replaces it with the file to open.
// QuoteExecArgument doubles any percent sign in the path, so this is the only field code in the
// line.
QByteArray TShellIntegrationXdg::DesktopEntryContent(const QString& programPath) {
    // NoDisplay: like the registry entries, this associates the type without adding a menu entry.
    const QString entry = QLatin1String("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=") +
                          DesktopEntryName + QLatin1String("\nExec=") + QuoteExecArgument(programPath) +
                          QLatin1String(" %f\nIcon=") + QLatin1String(QdsDesktopName) + QLatin1String("\nMimeType=") +
                          QLatin1String(QdsMimeType) + QLatin1String(";\nNoDisplay=true\nTerminal=false\n");
    return entry.toUtf8();
}

// Works in two passes whose order matters: the second must also double the backslashes the first
// one added. For example, /opt/a$b 5% first becomes "/opt/a\$b 5%" and then "/opt/a\\$b 5%%".
QString TShellIntegrationXdg::QuoteExecArgument(const QString& path) {
    // The quoting rule of the Exec key...
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');

    // ...then the escapes of a string value and of field codes, which readers undo first.
    QString escaped;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char('%'))
            escaped += QLatin1String("%%");
        else
            escaped += c;
    }
    return escaped;
}

// Edits the text line by line and returns it with a closing newline, even if the input had none.
QString TShellIntegrationXdg::WithDefaultApplication(const QString& mimeAppsList, const QString& mimeType,
                                                     const QString& desktopId) {
    QStringList lines;
    if (!mimeAppsList.isEmpty()) {
        lines = mimeAppsList.split(QLatin1Char('\n'));
        // Splitting "a\nb\n" gives "a", "b" and an empty piece; keeping that piece would add a
        // blank line at each rewrite.
        if (mimeAppsList.endsWith(QLatin1Char('\n')))
            lines.removeLast();
    }
    const QString entry = mimeType + QLatin1Char('=') + desktopId;

    qsizetype groupStart = -1;
    for (qsizetype i = 0; i < lines.size() && groupStart < 0; ++i)
        if (lines[i].trimmed() == DefaultApplicationsGroup)
            groupStart = i;

    if (groupStart < 0) {
        // Sets the new group apart with a blank line, unless the text is empty or already ends in
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines << DefaultApplicationsGroup << entry;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // Starting at the header puts the entry right below it in an empty group. Otherwise it follows
    // the last non-blank line: with the header at 0, an entry at 1, a blank at 2 and the next
    // group at 3, it is inserted at 2.
    qsizetype lastEntry = groupStart;
    bool replaced = false;
    for (qsizetype i = groupStart + 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('[')))
            break;
        if (line.isEmpty())
            continue;
        lastEntry = i;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Every line of the type is replaced: readers take the last of repeated keys.
        if (!line.startsWith(QLatin1Char('#')) && equals > 0 && line.left(equals).trimmed() == mimeType) {
            lines[i] = entry;
            replaced = true;
        }
    }
    if (!replaced)
        lines.insert(lastEntry + 1, entry);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Later matches overwrite earlier ones, so the last line decides, even when its value is empty.
// For "type=a.desktop;b.desktop" the result is "a.desktop".
QString TShellIntegrationXdg::DefaultApplication(const QString& mimeAppsList, const QString& mimeType) {
    QString found;
    bool inGroup = false;
    for (const QString& raw : mimeAppsList.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header ends the group, so a line for the same type under another heading
            // is not taken as the default.
            inGroup = line == DefaultApplicationsGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A position of -1 means no equals sign and 0 an empty key; neither is an entry.
        if (!inGroup || line.startsWith(QLatin1Char('#')) || equals <= 0 || line.left(equals).trimmed() != mimeType)
            continue;
        // A list of entries: the first that is there opens the type; ours is judged by the first.
        found = line.mid(equals + 1).section(QLatin1Char(';'), 0, 0).trimmed();
    }
    return found;
}

// Leaves the query to its default argument, so xdg-mime is asked.
std::unique_ptr<TShellIntegration> CreateShellIntegration(const QString& programPath) {
    return std::make_unique<TShellIntegrationXdg>(programPath, TXdgDirs::FromEnvironment());
}
