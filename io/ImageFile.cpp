/*
 * Moves whole files between disk and TMemoryStream, leaving the file work and its errors to
 * ReadWholeFile and SaveWholeFile.
 */
#include "ImageFile.h"

#include "WholeFile.h"

void ReadImageFile(const QString& name, TMemoryStream& stream) {
    // Throws before the assignment below, so a failed read leaves stream untouched.
    const QByteArray bytes = ReadWholeFile(name);
    stream = TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void SaveImageFile(const QString& name, const TMemoryStream& stream) {
    // Wrapped without a copy: the stream outlives the save.
    SaveWholeFile(name, QByteArray::fromRawData(reinterpret_cast<const char*>(stream.Data()),
                                                static_cast<qsizetype>(stream.Size())));
}
