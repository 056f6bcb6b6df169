#pragma once
// Image files on disk, for the editor and qdstool alike: a whole file read into a memory
// stream, and a stream saved so that the old file stays whole until the new one is all there.
// Failures raise EFileError with the system's reason (WholeFile.h).

#include "EFileError.h"

#include <MemoryStream.h>

#include <QString>

// The whole file into the stream; the stream is left as it was when the file cannot be read.
void ReadImageFile(const QString& name, TMemoryStream& stream);

// Replaces the file with the stream's bytes in one step: until every byte is written, flushed
// and counted, the old file stays as it was and no temporary file is left behind.
void SaveImageFile(const QString& name, const TMemoryStream& stream);
