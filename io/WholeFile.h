#pragma once
// Files read whole and replaced in one step, for every file the editor and qdstool read and
// write: images and CSV folders alike. Failures raise EFileError naming the file and why in words.

#include "EFileError.h"
#include "FileReason.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

// In the editor in the language of its interface; qdstool, which loads no translation, prints
// them as they are written. %2 is the reason in words (FileReason.h).
namespace FileText {
constexpr const char* CannotOpen = QT_TRANSLATE_NOOP("WholeFile", "Не удалось открыть файл «%1»: %2");
constexpr const char* CannotRead = QT_TRANSLATE_NOOP("WholeFile", "Не удалось прочитать файл «%1»: %2");
constexpr const char* CannotCreate = QT_TRANSLATE_NOOP("WholeFile", "Не удалось создать файл «%1»: %2");
constexpr const char* CannotWrite = QT_TRANSLATE_NOOP("WholeFile", "Не удалось записать файл «%1»: %2");
constexpr const char* CannotCreateFolder = QT_TRANSLATE_NOOP("WholeFile", "Не удалось создать папку «%1»");
// Said when a file written aside could not take the place of the old one, or the old one not make way.
constexpr const char* NotMoved = QT_TRANSLATE_NOOP("WholeFile", "файл не удалось переместить");
// Said of a file read whole that is larger than its reader takes; %1 the limit in MiB.
constexpr const char* TooLarge = QT_TRANSLATE_NOOP("WholeFile", "файл больше %1 МиБ");
} // namespace FileText

// One of the texts above, translated.
QString FileTextTr(const char* text);

// The whole file.
QByteArray ReadWholeFile(const QString& name);
// The whole file when it holds at most limit bytes: a larger one is refused before a byte of it
// is read (CannotRead, TooLarge), and one that grows while it is read at the limit.
QByteArray ReadWholeFile(const QString& name, qint64 limit);

// Replaces each file with its bytes, all or none: every file is written aside, flushed and counted
// before the first replaces its old one, and every old file must be writable before any is
// replaced (a spreadsheet may hold one open). Then the old files are moved aside and the new ones
// put in their place; where a move fails, the new ones go and the old ones come back. No
// temporary file is left behind.
void SaveWholeFiles(const std::vector<std::pair<QString, QByteArray>>& files);

// The rename SaveWholeFiles moves files with (QFile::rename); a test puts in one that fails.
using TRenameFile = std::function<bool(const QString& from, const QString& to)>;
void SetRenameFile(TRenameFile rename);
void SaveWholeFile(const QString& name, const QByteArray& bytes);
