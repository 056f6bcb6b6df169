#include "Backups.h"

#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Texts the user sees in the status bar, in the language of the interface when the backup failed.
const char* const ReceivedFailedText =
    QT_TRANSLATE_NOOP("Backups", "Резервная копия полученного списка не сохранена: %1");
const char* const ReplacedFailedText = QT_TRANSLATE_NOOP("Backups", "Резервная копия файла \"%1\" не сохранена: %2");
const char* const CannotCreateFolderText = QT_TRANSLATE_NOOP("Backups", "нельзя создать папку \"%1\"");

const char* const DataFolderName = "channel-editor";
const char* const ReceivedFolderName = "received";
const char* const StampFormat = "yyyy-MM-dd_HH-mm-ss";

// The file helper's write: every byte out, flushed and counted before the file is in place.
QString WriteWhole(const QString& name, const QByteArray& bytes) {
    try {
        SaveWholeFile(name, bytes);
    } catch (const EFileError& error) {
        return error.Reason();
    }
    return {};
}

// Only the names this program gives: a file the user put there is never removed.
bool IsReceivedName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?\\.qds$"));
    return pattern.match(name).hasMatch();
}

} // namespace

namespace Backups {

namespace {
QString ChosenDataFolder;
} // namespace

QString DataFolder() {
    if (!ChosenDataFolder.isEmpty())
        return ChosenDataFolder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QString::fromLatin1(DataFolderName));
}

void SetDataFolder(const QString& folder) {
    ChosenDataFolder = folder;
}

QString ReceivedFolder() {
    return QDir(DataFolder()).filePath(QString::fromLatin1(ReceivedFolderName));
}

QString KeepReceived(const QByteArray& image, const QDateTime& when) {
    const QString folder = ReceivedFolder();
    if (!QDir().mkpath(folder)) {
        return QCoreApplication::translate("Backups", ReceivedFailedText)
            .arg(QCoreApplication::translate("Backups", CannotCreateFolderText).arg(QDir::toNativeSeparators(folder)));
    }
    const QDir dir(folder);
    const QString stamp = when.toString(QString::fromLatin1(StampFormat));
    // Two lists received within one second keep both: the later one takes a number.
    QString name = stamp + QStringLiteral(".qds");
    for (int n = 2; dir.exists(name); ++n) {
        name = stamp + QStringLiteral("_%1.qds").arg(n);
    }
    const QString reason = WriteWhole(dir.filePath(name), image);
    if (!reason.isEmpty()) {
        return QCoreApplication::translate("Backups", ReceivedFailedText).arg(reason);
    }
    // Names sort by time: the oldest go first.
    QStringList kept = dir.entryList({QStringLiteral("*.qds")}, QDir::Files, QDir::Name);
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QString& n) { return !IsReceivedName(n); }),
               kept.end());
    for (int i = 0; i + ReceivedKept < kept.size(); ++i) {
        QFile::remove(dir.filePath(kept.at(i)));
    }
    return {};
}

QString ReplacedFailure(const QString& name, const QString& reason) {
    return QCoreApplication::translate("Backups", ReplacedFailedText).arg(QDir::toNativeSeparators(name), reason);
}

} // namespace Backups
