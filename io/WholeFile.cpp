#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <memory>

namespace {

EFileError FileError(const char* format, const QString& name, const QString& reason) {
    return FileErrorOf(format, name, reason);
}

// The device's own reason in words, taken right where the step failed: a later close or cancel
// replaces it with "Unknown error".
QString Reason(const QFileDevice& file, const QString& name, bool writing = true) {
    return FileReason(file, name, writing);
}

// Writes every byte into the open file; false when not all of them went out. A full disk first
// takes part of a write without complaint; only the next write says why.
bool WriteWhole(QSaveFile& file, const QByteArray& bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    qint64 written = 0;
    while (written < size) {
        const qint64 n = file.write(bytes.constData() + written, size - written);
        if (n <= 0)
            break;
        written += n;
    }
    // commit() alone may rename a short file into place after a partial write: the bytes must
    // be out and all there before the old file is given up.
    return written == size && file.flush() && file.size() == size;
}

} // namespace

QString FileTextTr(const char* text) {
    return QCoreApplication::translate("WholeFile", text);
}

QByteArray ReadWholeFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileText::CannotOpen, name, Reason(file, name, false));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileText::CannotRead, name, Reason(file, name, false));
    return bytes;
}

void SaveWholeFiles(const std::vector<std::pair<QString, QByteArray>>& files) {
    // A file another program holds open (a spreadsheet, on Windows) refuses to be replaced. Found
    // only at the end, the files before it would already be new: every old file is tried first.
    if (files.size() > 1) {
        for (const auto& file : files) {
            QFile old(file.first);
            if (old.exists() && !old.open(QIODevice::ReadWrite))
                throw FileError(FileText::CannotWrite, file.first, Reason(old, file.first));
        }
    }
    std::vector<std::unique_ptr<QSaveFile>> saves;
    for (const auto& file : files) {
        saves.push_back(std::make_unique<QSaveFile>(file.first));
        QSaveFile& save = *saves.back();
        // Unbuffered, each write reaches the system at once and a refused one brings its reason back.
        if (!save.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw FileError(FileText::CannotCreate, file.first, Reason(save, file.first));
        if (!WriteWhole(save, file.second)) {
            const QString reason = Reason(save, file.first);
            save.cancelWriting();
            throw FileError(FileText::CannotWrite, file.first, reason);
        }
    }
    // The files not yet committed are dropped with their savers when one fails.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!saves[i]->commit())
            throw FileError(FileText::CannotWrite, files[i].first, Reason(*saves[i], files[i].first));
    }
}

void SaveWholeFile(const QString& name, const QByteArray& bytes) {
    SaveWholeFiles({{name, bytes}});
}
