#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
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

TRenameFile& RenameFile() {
    static TRenameFile rename;
    return rename;
}

bool Rename(const QString& from, const QString& to) {
    return RenameFile() ? RenameFile()(from, to) : QFile::rename(from, to);
}

// Writes every byte into the open file; false when not all of them went out. A full disk first
// takes part of a write without complaint; only the next write says why.
bool WriteWhole(QFileDevice& file, const QByteArray& bytes) {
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

QByteArray ReadWholeFile(const QString& name, qint64 limit) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileText::CannotOpen, name, Reason(file, name, false));
    const QString tooLarge = FileTextTr(FileText::TooLarge).arg(limit / (1024 * 1024));
    if (file.size() > limit)
        throw FileError(FileText::CannotRead, name, tooLarge);
    // a file read up to one byte past the limit: it may have grown since its size was asked
    QByteArray bytes = file.read(file.isSequential() ? limit + 1 : std::min(file.size(), limit) + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileText::CannotRead, name, Reason(file, name, false));
    if (bytes.size() > limit)
        throw FileError(FileText::CannotRead, name, tooLarge);
    return bytes;
}

void SetRenameFile(TRenameFile rename) {
    RenameFile() = std::move(rename);
}

namespace {

// One file of several being replaced: its new bytes written aside, then its old file moved aside.
struct TReplaced {
    QString Name;
    QString New; // the new bytes beside it; empty once they took its place
    QString Old; // where the old file went; empty: there was none, or it is still in place
    bool Placed = false;

    TReplaced() = default;
    TReplaced(const TReplaced&) = delete;
    TReplaced& operator=(const TReplaced&) = delete;
    ~TReplaced() {
        if (!New.isEmpty())
            QFile::remove(New);
    }
};

// A name for a file beside name that no file has yet, made with the file so that no other
// takes it meanwhile; empty with the reason when none can be made.
QString NameBeside(const QString& name, const QString& suffix, QString& reason) {
    QTemporaryFile file(name + suffix + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        reason = file.errorString();
        return QString();
    }
    file.setAutoRemove(false);
    return file.fileName();
}

// Takes back what the replacing did so far: the new files go, the old ones come back.
void PutBack(std::vector<TReplaced>& files) {
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->Placed) {
            QFile::remove(it->Name);
            it->Placed = false;
        }
        if (!it->Old.isEmpty() && Rename(it->Old, it->Name))
            it->Old.clear();
    }
}

} // namespace

void SaveWholeFiles(const std::vector<std::pair<QString, QByteArray>>& files) {
    if (files.size() == 1) {
        // One file: QSaveFile replaces it in one rename, never leaving the name without a file.
        QSaveFile save(files[0].first);
        if (!save.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw FileError(FileText::CannotCreate, files[0].first, Reason(save, files[0].first));
        if (!WriteWhole(save, files[0].second)) {
            const QString reason = Reason(save, files[0].first);
            save.cancelWriting();
            throw FileError(FileText::CannotWrite, files[0].first, reason);
        }
        if (!save.commit())
            throw FileError(FileText::CannotWrite, files[0].first, Reason(save, files[0].first));
        return;
    }
    // A file another program holds open (a spreadsheet, on Windows) refuses to be replaced. Found
    // only at the end, the files before it would already be new: every old file is tried first.
    for (const auto& file : files) {
        QFile old(file.first);
        if (old.exists() && !old.open(QIODevice::ReadWrite))
            throw FileError(FileText::CannotWrite, file.first, Reason(old, file.first));
    }
    std::vector<TReplaced> replaced(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        TReplaced& file = replaced[i];
        file.Name = files[i].first;
        // Beside its file, so that moving it into place is a rename on one disk.
        QString reason;
        file.New = NameBeside(file.Name, QString(), reason);
        if (file.New.isEmpty())
            throw FileError(FileText::CannotCreate, file.Name, reason);
        QFile save(file.New);
        // Unbuffered, each write reaches the system at once and a refused one brings its reason back.
        if (!save.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw FileError(FileText::CannotCreate, file.Name, Reason(save, file.Name));
        if (!WriteWhole(save, files[i].second))
            throw FileError(FileText::CannotWrite, file.Name, Reason(save, file.Name));
        save.close();
        const QFileInfo old(file.Name);
        save.setPermissions(old.exists() ? old.permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther);
    }
    // The old files aside, the new ones into their places; any move that fails takes every
    // step back. The temporary files left are removed with their objects.
    for (TReplaced& file : replaced) {
        if (!QFileInfo::exists(file.Name))
            continue;
        QString reason;
        const QString asideName = NameBeside(file.Name, QStringLiteral(".old"), reason);
        if (asideName.isEmpty()) {
            PutBack(replaced);
            throw FileError(FileText::CannotWrite, file.Name, reason);
        }
        QFile::remove(asideName); // only the name is wanted: the old file goes there
        if (!Rename(file.Name, asideName)) {
            PutBack(replaced);
            throw FileError(FileText::CannotWrite, file.Name, FileTextTr(FileText::NotMoved));
        }
        file.Old = asideName;
    }
    for (TReplaced& file : replaced) {
        if (!Rename(file.New, file.Name)) {
            PutBack(replaced);
            throw FileError(FileText::CannotWrite, file.Name, FileTextTr(FileText::NotMoved));
        }
        file.New.clear();
        file.Placed = true;
    }
    for (TReplaced& file : replaced) {
        if (!file.Old.isEmpty())
            QFile::remove(file.Old);
    }
}

void SaveWholeFile(const QString& name, const QByteArray& bytes) {
    SaveWholeFiles({{name, bytes}});
}
