#pragma once
// The three tables as spreadsheet files in one folder: satellites.csv, transponders.csv and
// channels.csv. Written as CsvWriter.h writes (UTF-8 with a byte-order mark, comma-separated, RFC
// 4180 quoting, CR LF), with the columns of CsvColumns.h; read as CsvReader.h reads, so a file a
// Russian spreadsheet saved (semicolons, Windows-1251) reads as the same list. Numbers the image
// stores are written as it stores them (the low 8 or 16 bits), booleans as 1 and 0.

#include "EFileError.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class TDM_QD_20;

// The cells of the worked-out and looked-up columns that said other than the list gives, and so
// were not used: how many, and the first of them by file, line and column. An empty cell says
// nothing and is not counted.
struct TCsvWarning {
    int Cells = 0;
    QString File;   // "channels.csv"
    int Line = 0;   // the physical line, the header being 1
    QString Column; // "ChTyp"
};

// Writes every row of the three tables, whatever the filters (they come back as they were), as
// Save writes them, into the folder (made when missing): the rows in Save's order, references as
// Save resolves them, the worked-out columns as the saved list reads back and the looked-up ones
// as an import of the files works them out, so that the files read back without a warning. The three files are
// written aside first; none replaces its old file until all three are written whole, and every
// file to be replaced must be writable before the first is. Failures raise EFileError.
void ExportCsvFolder(TDM_QD_20& dm, const QString& folder);

// The three files of a folder read and checked cell by cell, aside from any data module; only a
// folder read whole fills one. Reading holds no more than the rows read, in a compact form: a
// row is refused at its first cell past the header, a cell at its first character past what its
// field could hold.
class TCsvImport {
public:
    TCsvImport();
    ~TCsvImport();
    TCsvImport(const TCsvImport&) = delete;
    TCsvImport& operator=(const TCsvImport&) = delete;

    // False at the first thing refused, with ErrorString() naming the file, the line (the
    // physical line of the file, the header being line 1) and the field:
    // "channels.csv, line 6, s_Id: 70000 is not a number from 0 to 65535". Rows come in the
    // files' order; an N, where given, must rise along them. A row without a Code gets a new one.
    bool Read(const QString& folder);
    // The same of the three files' bytes, in the order satellites, transponders, channels.
    bool Read(const std::array<QByteArray, 3>& files);
    const QString& ErrorString() const { return FError; }

    // Replaces the tables of dm with the rows read: a new document, its history started afresh,
    // no filter and no sort. Only after Read returned true. Returns the cells not used.
    TCsvWarning Fill(TDM_QD_20& dm) const;

private:
    bool ReadTables(const std::function<bool(std::size_t table, QByteArray& bytes, QString& error)>& bytesOf);

    struct TData;
    std::unique_ptr<TData> FData;
    QString FError;
};

// Reads the folder, and only when every file passed runs beforeReplace (the window's own
// steps) and replaces the tables of dm with it, views detached meanwhile. False with the reason
// when it was refused; dm, its filters, sorts and views are then as they were. warning: the
// cells not used, where wanted.
bool OpenCsvFolder(TDM_QD_20& dm, const QString& folder, QString& error,
                   const std::function<void()>& beforeReplace = nullptr, TCsvWarning* warning = nullptr);
