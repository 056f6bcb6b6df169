#pragma once
// The three tables as spreadsheet files in one folder: satellites.csv, transponders.csv and
// channels.csv. UTF-8 with a byte-order mark (spreadsheets on Windows then read Cyrillic),
// comma-separated, quoted as RFC 4180 says, CRLF line ends. A header row names the table's data
// fields in declared order, then its lookup and calculated fields, which are there to be read
// and are ignored when the files come back. Numbers the image stores are written as it stores
// them (the low 8 or 16 bits), booleans as 1 and 0, texts as UTF-8.

#include "EFileError.h"

#include <QString>

#include <functional>
#include <memory>

class TDM_QD_20;

namespace CsvFolderText {
constexpr const char* SatellitesFile = "satellites.csv";
constexpr const char* TranspondersFile = "transponders.csv";
constexpr const char* ChannelsFile = "channels.csv";
constexpr const char* CannotCreateFolder = "Cannot create folder \"%1\".";
} // namespace CsvFolderText

// Writes every row of the three tables, whatever the filters (they come back as they were), in
// the order Save writes them, into the folder (made when missing). The three files are written
// aside first; none replaces its old file until all three are written whole, and every file to
// be replaced must be writable before the first is. Failures raise EFileError.
void ExportCsvFolder(TDM_QD_20& dm, const QString& folder);

// The three files of a folder read and checked cell by cell, aside from any data module; only a
// folder read whole fills one.
class TCsvImport {
public:
    TCsvImport();
    ~TCsvImport();
    TCsvImport(const TCsvImport&) = delete;
    TCsvImport& operator=(const TCsvImport&) = delete;

    // False at the first thing refused, with ErrorString() naming the file, the line (the
    // physical line of the file, the header being line 1) and the field:
    // "channels.csv, line 6, s_Id: 70000 is not a number from 0 to 65535".
    bool Read(const QString& folder);
    const QString& ErrorString() const { return FError; }

    // Replaces the tables of dm with the rows read: a new document, its history started afresh,
    // no filter and no sort. Only after Read returned true.
    void Fill(TDM_QD_20& dm) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
    QString FError;
};

// Reads the folder, and only when every file passed runs beforeReplace (the window's own
// steps) and replaces the tables of dm with it, views detached meanwhile. False with the reason
// when it was refused; dm, its filters, sorts and views are then as they were.
bool OpenCsvFolder(TDM_QD_20& dm, const QString& folder, QString& error,
                   const std::function<void()>& beforeReplace = nullptr);
