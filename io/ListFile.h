#pragma once
// The one door for list files, for the editor, qdstool and the tools alike. A list is read from a
// receiver image (a NAME.bak backup is one too), a folder of CSV files or one of its CSV files,
// and refused with one text built in one place; it is written as image bytes, the replaced file
// kept as NAME.bak when asked, and put in place in one step. Every other file the programs write
// (a PDF, a desktop entry, a received list) goes through WholeFile.h or TStreamedFile below.

#include "EFileError.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QSaveFile;
class TDM_QD_20;
class TMemoryStream;
struct TImageRefusal;
struct TCsvWarning;

// What NAME.bak is: the file a save replaced, one generation.
constexpr const char* BackupSuffix = ".bak";

// Why a list could not be read, one text wherever it is shown.
struct TListRefusal {
    enum class TKind {
        None,               // read
        File,               // the file could not be read: its name and why, in words
        Image,              // the loader refused the image: "Data Error !", the file, where and why
        DuplicateSatellite, // the table refused a second satellite with one number
        Csv                 // a cell of a CSV file was refused: the file, the line and the field
    };
    TKind Kind = TKind::None;
    QString Text;
};

// The refusal builder: the one text of each kind. In the editor in the language of its interface.
TListRefusal RefusalOf(const EFileError& error);
TListRefusal RefusalOf(const TImageRefusal& refusal, const QString& fileName); // no name: a received list
TListRefusal CsvRefusal(const QString& text);

// What LoadList reads besides an image.
enum class TListSources {
    Image,     // the file is read as an image whatever its name
    ImageOrCsv, // a folder, or a file ending in .csv, is read as a folder of CSV files (its own)
    CsvFolder   // the path names a folder of CSV files, whether it exists or not
};

// Reads the list at path aside and only when it is taken runs beforeReplace (the window's own
// steps), then replaces dm's tables with it, views detached meanwhile: a new document with a fresh
// history. False with the refusal otherwise; dm, its filters, sorts and views are then as they were.
// unused: the cells of a CSV list that were not used (CsvFolder.h), where wanted.
bool LoadList(TDM_QD_20& dm, const QString& path, TListRefusal& refusal,
              TListSources sources = TListSources::Image, const std::function<void()>& beforeReplace = nullptr,
              TCsvWarning* unused = nullptr);

struct TSaveListOptions {
    enum class TBackup {
        None,     // the file is replaced without a copy
        IfPossible, // the file replaced is kept as NAME.bak; a backup that fails does not stop the save
        Required  // the file replaced is kept as NAME.bak; a backup that fails leaves the file as it was
    };
    TBackup Backup = TBackup::None;
};

// Replaces path with the image bytes in one step: until every byte is written, flushed and counted
// the old file stays as it was, and no temporary file is left behind. A backup is made only of a
// file that exists, before it is replaced (atomically too). Returns why a backup asked IfPossible
// failed, in words (empty when it was written or not asked); failures of the save raise EFileError.
QString SaveList(const TMemoryStream& image, const QString& path, const TSaveListOptions& options = {});
// Save's steps on dm (SaveImage), then the above.
QString SaveList(TDM_QD_20& dm, const QString& path, const TSaveListOptions& options = {});

// The file replaced copied to path + ".bak", replaced atomically; nothing when path is no file.
// EFileError when it could not be read or the copy written.
void KeepBackupOf(const QString& path);

// A file written as a stream (a PDF writer's device) and put in place in one step by Commit.
// Dropped without Commit, or when Commit fails, it leaves the old file as it was and nothing
// beside it. Failures raise EFileError naming the file and why.
class TStreamedFile {
public:
    explicit TStreamedFile(const QString& name);
    ~TStreamedFile();
    TStreamedFile(const TStreamedFile&) = delete;
    TStreamedFile& operator=(const TStreamedFile&) = delete;

    QIODevice& Device();
    void Commit();

private:
    QString FName;
    std::unique_ptr<QSaveFile> FFile;
};
