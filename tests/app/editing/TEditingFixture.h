#pragma once
// The window fixture with the channel lists the editing tests work on, and the user's gestures
// on a grid: a click on a row, a drag from one row to another, a click on a column title.

#include "TWindowFixture.h"

#include <QString>
#include <QStringList>

class QAction;
class TMemTable;

class TEditingFixture : public TWindowFixture {
public:
    // Satellites Astra, Hotbird, Sirius, Thor, Amos (codes 0 to 4, used: the first two).
    // Transponders 11000 (Astra), 11100 (Hotbird), 11200 (Astra), 11300 (Hotbird), 11400 (Astra),
    // codes 0 to 4. Channels in natural order, codes 0 to 6:
    //   A (Astra, 11000, TV), B (Astra, 11200, TV), r1 (Astra, 11000, radio), C (Hotbird, 11100, TV),
    //   D (Hotbird, 11300, TV), r2 (Hotbird, 11300, radio), E (Astra, 11400, TV).
    // Then what an opened document leaves: TV tab, switch off, first rows current.
    void FillLists();

    // A grid by short name: sat, tp, tv, radio.
    TDBGridEh& Grid(const QString& shortName) const;
    // The column that shows a table's name of a row: sat_name, Freq, prog_name.
    static int NameColumn(const TDBGridEh& grid);

    // Runs one user step; returns false (after a failed check) for an unknown step. Steps:
    //   filter | tab:N | click:GRID:ROW | key:GRID:down|up | title:GRID:COLUMN | item:ACTION
    //   drag:GRID:FROM:TO (TO "title": released above the rows) | rightPressOnly:GRID:ROW
    //   ctrl:GRID:ROW | shift:GRID:ROW | ctrlshift:GRID:ROW (clicks with those keys held)
    //   keys:GRID:SEQUENCE (a key with its modifiers: "Shift+Down", "Ctrl+A", "Ctrl+Up")
    //   unfiltered (the channel filter cleared directly: every channel in both channel grids)
    void Run(const QString& step);
    void RunAll(const QStringList& steps);

    // Every row's name in the table's natural order, whatever filter or sort is showing; leaves
    // the filter and the sort as they were (the current row moves to the first row).
    static QStringList NaturalNames(TMemTable& table);
    // The name of the table's current row, empty without one.
    static QString CurrentName(TMemTable& table);
    // The names a grid shows, top to bottom.
    static QStringList Shown(const TDBGridEh& grid);
    // The names of the rows a grid has selected, top to bottom.
    static QStringList Selected(const TDBGridEh& grid);
    // Saves the list as the Save command does (which leaves the TV tab shown, the switch off) and
    // returns the file's bytes.
    QByteArray WrittenImage();

    static QPoint RowPoint(const TDBGridEh& grid, int row);
};
