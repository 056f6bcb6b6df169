#pragma once
// Why a file could not be read or written, in words of the interface's language ("нет прав на
// доступ", "диск заполнен"), worked out from the device's error and the system's own reason; a
// reason this program has no words for is the system's text as it stands.

#include "EFileError.h"

#include <QString>
#include <QtGlobal>

class QFileDevice;

namespace FileReasonText {
constexpr const char* NotFound = QT_TRANSLATE_NOOP("WholeFile", "нет такого файла или папки");
constexpr const char* NoPermission = QT_TRANSLATE_NOOP("WholeFile", "нет прав на доступ");
constexpr const char* DiskFull = QT_TRANSLATE_NOOP("WholeFile", "диск заполнен");
constexpr const char* TooLarge = QT_TRANSLATE_NOOP("WholeFile", "файл слишком велик");
constexpr const char* ReadOnlyDisk = QT_TRANSLATE_NOOP("WholeFile", "диск защищён от записи");
constexpr const char* IsFolder = QT_TRANSLATE_NOOP("WholeFile", "это папка, а не файл");
constexpr const char* NameTooLong = QT_TRANSLATE_NOOP("WholeFile", "слишком длинное имя");
constexpr const char* InUse = QT_TRANSLATE_NOOP("WholeFile", "файл занят другой программой");
// Said when a write came up short and the system gave no reason of its own.
constexpr const char* ShortWrite = QT_TRANSLATE_NOOP("WholeFile", "записаны не все байты");
} // namespace FileReasonText

// The reason for the device's last failure on the named file; writing: it failed while writing.
// Taken right where the step failed: a later close or cancel replaces the device's reason.
QString FileReason(const QFileDevice& file, const QString& name, bool writing);

// The reason for a system error text as the file layer gives it (qt_error_string of a code).
QString FileReasonOfSystemText(const QString& systemText);

// format (one of FileText's) with the file's native name and the reason.
EFileError FileErrorOf(const char* format, const QString& name, const QString& reason);
EFileError FileErrorOf(const char* format, const QString& name, const QFileDevice& file, bool writing);
