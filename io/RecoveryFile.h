#pragma once
// The file the editor keeps of a list with unsaved changes, so that a crash, a killed process or a
// power cut loses no more than the last moments of work. It holds the image bytes as Save writes
// them, the list's file name, whether it counted as changed and when it was taken, and ends in a
// checksum of everything before it: a file cut short or damaged is refused whole, never read half.
//
// Layout, numbers little-endian: the magic "QDS-RECOVERY", a 16-bit version (1), the 32-bit length
// and UTF-8 bytes of the file name, one byte for the changed mark, the 64-bit time in milliseconds
// since 1970 (UTC), the 32-bit length and bytes of the image, then the 32-byte SHA-256 of all of it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct TRecoveredList {
    QString DocFileName; // empty: a list no file holds (received, say)
    bool Modified = true;
    QDateTime Time;
    QByteArray Image;
};

namespace RecoveryFile {

// The files' names end in Suffix; one refused is set aside with BrokenSuffix added to its name.
constexpr const char* Suffix = ".qdsrec";
constexpr const char* BrokenSuffix = ".broken";

// Why a file was refused, in the interface's language where the editor shows it.
constexpr const char* NotRecoveryText = QT_TRANSLATE_NOOP("RecoveryFile", "это не файл восстановления");
constexpr const char* VersionText = QT_TRANSLATE_NOOP("RecoveryFile", "файл записан другой версией программы");
constexpr const char* TruncatedText = QT_TRANSLATE_NOOP("RecoveryFile", "файл обрезан");
constexpr const char* ChecksumText = QT_TRANSLATE_NOOP("RecoveryFile", "контрольная сумма не сходится");
constexpr const char* TooLargeText = QT_TRANSLATE_NOOP("RecoveryFile", "файл слишком велик");
// The one line said of a refused file: its name, why, and where it went.
constexpr const char* BrokenText =
    QT_TRANSLATE_NOOP("RecoveryFile", "Файл восстановления «%1» повреждён (%2) и отложен как «%3».");

// The largest file the reader takes: the longest name and the largest image an image can be.
qint64 MaxFileSize();

QByteArray Encode(const TRecoveredList& list);
// False with why (one of the texts above, translated) for bytes that are no whole recovery file.
bool Decode(const QByteArray& bytes, TRecoveredList& list, QString& why);

// Encodes and replaces the file in one step (WholeFile.h); EFileError on failure.
void Write(const QString& path, const TRecoveredList& list);

enum class TReadResult {
    Read,      // list holds the file's contents
    Broken,    // refused and set aside: message says so in one line
    Unreadable // the file could not be read (message: the file layer's words); left where it is
};
// Reads the file, never one larger than MaxFileSize(); a damaged one is set aside.
TReadResult Read(const QString& path, TRecoveredList& list, QString& message);

// Moves the file to its name with BrokenSuffix (replacing an older one); the new name, or the old
// name when it could not be moved.
QString SetAside(const QString& path);

} // namespace RecoveryFile
