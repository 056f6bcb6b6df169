#pragma once
// The columns of each table's CSV file. First the data fields in declared order, each taking what
// its field may hold (LimitsOf, from the record layout); then, there to be read, the fields Save
// and the loader work out (N, a channel's SatIndex and ChTyp, Used: SavedList.h) and the lookup
// and calculated fields, in declared order. An import takes the data columns and works the others
// out from them, telling where a cell said otherwise.

#include <ImageFormat.h>
#include <SavedList.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class TDM_QD_20;
class TMemTable;
class TRecordValues;

enum class TCsvKind { Integer, Boolean, Text };
enum class TCsvRole { Data, WorkedOut, ReadOnly };

struct TCsvColumn {
    std::string Name;
    int FieldIndex = 0;
    TCsvKind Kind = TCsvKind::Integer;
    TCsvRole Role = TCsvRole::Data;
    ImageFormat::TFieldLimits Limits;
    bool IsCode = false;      // the primary index: one row per value
    bool IsReference = false; // a Code of the table before (a transponder's satellite, a channel's transponder)
    TWorkedOut WorkedOut = TWorkedOut::No;
    // Where a data column's value lies in a row as an import keeps it: bytes into the row's
    // numbers (Width 1, 2 or 4), or the index among its texts.
    int Offset = 0;
    int Width = 0;
    int TextIndex = -1;

    // The longest cell of UTF-8 that can hold a value of the field; a longer one is refused as it
    // is read.
    std::size_t MaxCellBytes() const;
};

struct TCsvTable {
    const char* File = nullptr;
    const char* RowName = nullptr; // "a satellite", for the references to it
    TMemTable* Table = nullptr;
    std::vector<TCsvColumn> Columns; // in the file's order: data, then worked out and read-only
    int NumberBytes = 0;             // a row's numbers as an import keeps them
    int Texts = 0;

    const TCsvColumn* Find(const std::string& name) const;
    std::size_t DataColumns() const;
};

// The three tables in the order of their files; each table's references name the one before.
std::array<TCsvTable, 3> CsvTablesOf(TDM_QD_20& dm);

// The value Save and the loader give a worked-out field of the row at position (table 0, 1 or 2
// as above), in the Codes of the list; channel: what AddChannel gave for that row.
int WorkedOutValue(TWorkedOut field, std::size_t table, const TSavedList& saved, int position,
                   const TSavedList::TChannel& channel);

