#include "ListFile.h"

#include "CsvFolder.h"
#include "Dmform.h"
#include "FileReason.h"
#include "ImageFile.h"
#include "ImageOpen.h"
#include "MemoryStream.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TListRefusal RefusalOf(const EFileError& error) {
    return {TListRefusal::TKind::File, error.Text()};
}

TListRefusal RefusalOf(const TImageRefusal& refusal, const QString& fileName) {
    const std::string text = ImageRefusalMessage(refusal, QDir::toNativeSeparators(fileName).toStdString());
    return {refusal.DuplicateSatellite ? TListRefusal::TKind::DuplicateSatellite : TListRefusal::TKind::Image,
            QString::fromStdString(text)};
}

TListRefusal CsvRefusal(const QString& text) {
    return {TListRefusal::TKind::Csv, text};
}

namespace {

// A folder, or a CSV file of one: the folder is read.
bool IsCsvSource(const QFileInfo& info) {
    return info.isDir() || info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

QByteArray Wrapped(const TMemoryStream& image) {
    // Without a copy: the stream outlives the save.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(image.Data()),
                                   static_cast<qsizetype>(image.Size()));
}

} // namespace

bool LoadList(TDM_QD_20& dm, const QString& path, TListRefusal& refusal, TListSources sources,
              const std::function<void()>& beforeReplace, TCsvWarning* unused) {
    refusal = {};
    const QFileInfo info(path);
    if (sources == TListSources::CsvFolder || (sources == TListSources::ImageOrCsv && IsCsvSource(info))) {
        const QString folder = sources == TListSources::CsvFolder || info.isDir() ? path : info.absolutePath();
        QString error;
        if (OpenCsvFolder(dm, folder, error, beforeReplace, unused))
            return true;
        refusal = CsvRefusal(error);
        return false;
    }
    TMemoryStream stream;
    try {
        ReadImageFile(path, stream);
    } catch (const EFileError& error) {
        refusal = RefusalOf(error);
        return false;
    }
    TImageRefusal imageRefusal;
    if (OpenImage(dm, stream, imageRefusal, beforeReplace))
        return true;
    refusal = RefusalOf(imageRefusal, path);
    return false;
}

void KeepBackupOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return;
    SaveWholeFile(path + QString::fromLatin1(BackupSuffix), ReadWholeFile(path));
}

QString SaveList(const TMemoryStream& image, const QString& path, const TSaveListOptions& options) {
    QString backupFailure;
    switch (options.Backup) {
    case TSaveListOptions::TBackup::None:
        break;
    case TSaveListOptions::TBackup::IfPossible:
        try {
            KeepBackupOf(path);
        } catch (const EFileError& error) {
            backupFailure = error.Reason();
        }
        break;
    case TSaveListOptions::TBackup::Required:
        KeepBackupOf(path);
        break;
    }
    SaveWholeFile(path, Wrapped(image));
    return backupFailure;
}

QString SaveList(TDM_QD_20& dm, const QString& path, const TSaveListOptions& options) {
    return SaveList(SaveImage(dm), path, options);
}

TStreamedFile::TStreamedFile(const QString& name) : FName(name), FFile(std::make_unique<QSaveFile>(name)) {
    // Unbuffered, a refused write brings the system's reason back at once and keeps it: a later
    // write or flush would put "Unknown error" in its place.
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileErrorOf(FileText::CannotCreate, FName, *FFile, true);
}

// Not committed: the file written aside is removed, the old one stays.
TStreamedFile::~TStreamedFile() {
    if (FFile->isOpen())
        FFile->cancelWriting();
}

QIODevice& TStreamedFile::Device() {
    return *FFile;
}

void TStreamedFile::Commit() {
    // A write refused on the way (a full disk) is remembered by the device; a short one shows as
    // fewer bytes than were written.
    const bool whole = FFile->error() == QFileDevice::NoError && FFile->flush() && FFile->size() == FFile->pos();
    if (!whole) {
        const QString reason = FileReason(*FFile, FName, true);
        FFile->cancelWriting();
        throw FileErrorOf(FileText::CannotWrite, FName, reason);
    }
    if (!FFile->commit())
        throw FileErrorOf(FileText::CannotWrite, FName, *FFile, true);
}
