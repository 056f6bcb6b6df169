#include "ImageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

EFileError FileError(const char* format, const QString& name, const QString& reason) {
    return EFileError(QCoreApplication::translate("ImageFile", format).arg(QDir::toNativeSeparators(name), reason),
                      reason);
}

// The device's own reason, taken right where the step failed: a later close or cancel replaces
// it with "Unknown error".
QString Reason(const QFileDevice& file) {
    if (file.error() == QFileDevice::NoError)
        return QCoreApplication::translate("ImageFile", ImageFileText::ShortWrite);
    return file.errorString();
}

} // namespace

void ReadImageFile(const QString& name, TMemoryStream& stream) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(ImageFileText::CannotOpen, name, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(ImageFileText::CannotRead, name, file.errorString());
    stream = TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void SaveImageFile(const QString& name, const TMemoryStream& stream) {
    QSaveFile file(name);
    // Unbuffered, each write reaches the system at once and a refused one brings its reason back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(ImageFileText::CannotCreate, name, file.errorString());
    const auto size = static_cast<qint64>(stream.Size());
    const char* data = reinterpret_cast<const char*>(stream.Data());
    // A full disk first takes part of a write without complaint; only the next write says why.
    qint64 written = 0;
    while (written < size) {
        const qint64 n = file.write(data + written, size - written);
        if (n <= 0)
            break;
        written += n;
    }
    // commit() alone may rename a short file into place after a partial write: the bytes must
    // be out and all there before the old file is given up.
    if (written != size || !file.flush() || file.size() != size) {
        const QString reason = Reason(file);
        file.cancelWriting();
        throw FileError(ImageFileText::CannotWrite, name, reason);
    }
    if (!file.commit())
        throw FileError(ImageFileText::CannotWrite, name, Reason(file));
}
