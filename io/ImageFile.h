#pragma once
// Image files on disk, for the editor and qdstool alike: a whole file read into a memory
// stream, and a stream saved so that the old file stays whole until the new one is all there.
// Failures raise EFileError with the system's reason.

#include "EFileError.h"

#include <MemoryStream.h>

#include <QString>
#include <QtGlobal>

// In the editor in the language of its interface; qdstool prints them as they are written.
namespace ImageFileText {
constexpr const char* CannotOpen = QT_TRANSLATE_NOOP("ImageFile", "Cannot open file \"%1\". %2");
constexpr const char* CannotRead = QT_TRANSLATE_NOOP("ImageFile", "Cannot read file \"%1\". %2");
constexpr const char* CannotCreate = QT_TRANSLATE_NOOP("ImageFile", "Cannot create file \"%1\". %2");
constexpr const char* CannotWrite = QT_TRANSLATE_NOOP("ImageFile", "Cannot write file \"%1\". %2");
// Said when a write came up short and the system gave no reason of its own.
constexpr const char* ShortWrite = QT_TRANSLATE_NOOP("ImageFile", "Not all bytes were written");
} // namespace ImageFileText

// The whole file into the stream; the stream is left as it was when the file cannot be read.
void ReadImageFile(const QString& name, TMemoryStream& stream);

// Replaces the file with the stream's bytes in one step: until every byte is written, flushed
// and counted, the old file stays as it was and no temporary file is left behind.
void SaveImageFile(const QString& name, const TMemoryStream& stream);
