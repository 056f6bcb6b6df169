/*
 * Turns a failed file operation into an EFileError with a reason in the interface's language. The
 * FileErrorOf that takes a device asks FileReason for the reason and passes it to the other one,
 * which fills in the format. FileReason weighs the device's error, what stands at the path and the
 * system's text, which FileReasonOfSystemText looks up in one table of known codes.
 */
#include "FileReason.h"

#include "WholeFile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#endif

namespace {

// The system's error codes with words of their own, by what they mean.
struct TKnownCode {
    int Code;
    const char* Words;
};

const TKnownCode KnownCodes[] = {
#ifdef Q_OS_WIN
    {ERROR_FILE_NOT_FOUND, FileReasonText::NotFound},
    {ERROR_PATH_NOT_FOUND, FileReasonText::NotFound},
    {ERROR_ACCESS_DENIED, FileReasonText::NoPermission},
    {ERROR_WRITE_PROTECT, FileReasonText::ReadOnlyDisk},
    {ERROR_SHARING_VIOLATION, FileReasonText::InUse},
    {ERROR_LOCK_VIOLATION, FileReasonText::InUse},
    {ERROR_HANDLE_DISK_FULL, FileReasonText::DiskFull},
    {ERROR_DISK_FULL, FileReasonText::DiskFull},
    {ERROR_FILENAME_EXCED_RANGE, FileReasonText::NameTooLong},
#else
    {ENOENT, FileReasonText::NotFound},
    {ENOTDIR, FileReasonText::NotFound},
    {EACCES, FileReasonText::NoPermission},
    {EPERM, FileReasonText::NoPermission},
    {EROFS, FileReasonText::ReadOnlyDisk},
    {ENOSPC, FileReasonText::DiskFull},
#ifdef EDQUOT
    {EDQUOT, FileReasonText::DiskFull},
#endif
    {EFBIG, FileReasonText::TooLarge},
    {EISDIR, FileReasonText::IsFolder},
    {ENAMETOOLONG, FileReasonText::NameTooLong},
    {ETXTBSY, FileReasonText::InUse},
    {EBUSY, FileReasonText::InUse},
#endif
};

} // namespace

QString FileReasonOfSystemText(const QString& systemText) {
    for (const TKnownCode& known : KnownCodes) {
        // Only the text is at hand here, not the code, so each known code is turned into text the
        // same way and compared.
        if (systemText == qt_error_string(known.Code))
            return FileTextTr(known.Words);
    }
    return systemText;
}

QString FileReason(const QFileDevice& file, const QString& name, bool writing) {
    // The caller found a failure the device knows nothing of, so bytes are missing without a
    // system reason.
    if (file.error() == QFileDevice::NoError)
        return FileTextTr(FileReasonText::ShortWrite);
    // A folder in the file's place, whatever the system calls it (Windows: access denied).
    const QFileInfo info(name);
    if (info.isDir())
        return FileTextTr(FileReasonText::IsFolder);
    const QString system = file.errorString();
    const QString words = FileReasonOfSystemText(system);
    // The lookup gives its input back when it finds no match, so a difference means known words.
    if (words != system)
        return words;
    // Qt's own text for what the system was not asked: an existing file that may not be written.
    if (info.exists() && (writing ? !info.isWritable() : !info.isReadable()))
        return FileTextTr(FileReasonText::NoPermission);
    return system;
}

EFileError FileErrorOf(const char* format, const QString& name, const QString& reason) {
    // Both values go in with one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return EFileError(FileTextTr(format).arg(QDir::toNativeSeparators(name), reason), reason);
}

EFileError FileErrorOf(const char* format, const QString& name, const QFileDevice& file, bool writing) {
    return FileErrorOf(format, name, FileReason(file, name, writing));
}
