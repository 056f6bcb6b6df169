// Several rows of a grid selected at once, kept by the table's primary index (Code), so that
// sorting and moving keep them. The grid hands over its gestures (presses, keys, drags) and the
// table's moves; this class decides what is selected. The table's current row stays the table's.
#pragma once

#include "TTableModel.h"

#include <QKeyEvent>

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class TGridSelection {
public:
    explicit TGridSelection(const TTableModel& model);

    // Off (the start), the current row is the one selected. Switching clears what was selected.
    void SetEnabled(bool on);
    bool Enabled() const { return FEnabled; }
    // The model's table while rows can be selected (on, and with a primary index), else nullptr.
    TMemTable* Table() const;
    // The rows selected changed: the grid draws them again.
    std::function<void()> OnChanged;

    bool IsRowSelected(int viewRow) const;
    bool IsCodeSelected(std::int32_t code) const;
    std::vector<int> SelectedRows() const;           // view rows, top to bottom
    std::vector<std::int32_t> SelectedCodes() const; // the same rows' primary index values
    int SelectedCount() const;
    void SelectAll(); // every row shown
    // The rows of those codes that the table shows, and only them; the first shown is the anchor.
    void SelectCodes(const std::vector<std::int32_t>& codes);
    void SelectOnly(int row);                           // that row alone; it becomes the anchor
    void ToggleRow(int row);                            // in or out; it becomes the anchor
    void SelectRange(int fromRow, int toRow, bool add); // add: to what was selected, else instead

    // What a gesture starts from: the anchor's row (else the current row), the cursor's row and
    // whether the pressed row was selected.
    struct TBefore {
        int AnchorRow = -1;
        bool HadCurrent = false;
        std::int32_t Current = 0;
        bool PressedSelected = false;
    };
    TBefore Before(int pressedRow = -1) const;

    // While one lives, a gesture of the grid is moving the cursor: the cursor's moves are the
    // gesture's to judge, not moves from elsewhere that leave the reached row alone selected.
    class THold {
    public:
        explicit THold(TGridSelection& selection, bool on = true);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TGridSelection& FSelection;
        bool FWas;
    };

    // Ctrl+A selects every row shown, Ctrl+Space puts the current row in or out: true when the key
    // was one of them.
    bool SelectionKey(const QKeyEvent& e);
    // After a press in the grid (row: the pressed view row, -1 outside the rows): a row made current
    // by it is selected as the button and the keys held say.
    void Pressed(const TBefore& before, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A release: a plain click on a row of the selection, not dragged, selects that row alone.
    void Released(Qt::MouseButton button);
    // After a key: a row key with Shift selects from the anchor to the row reached, any other move
    // selects the row reached alone.
    void KeyMoved(const TBefore& before, int key, Qt::KeyboardModifiers modifiers);

    // The table's cursor moved: onto a row outside the selection, not by a gesture, that row alone.
    void CurrentMoved();
    // The rows were read again: another table generation or filter clears the selection, rows no
    // longer shown leave it.
    void RowsRead();

private:
    void RememberCurrent();
    void Changed();

    const TTableModel& FModel;
    bool FEnabled = false;
    bool FHolding = false; // a gesture of the grid moves the cursor
    std::unordered_set<std::int32_t> FSelected;
    std::int32_t FAnchor = 0;
    bool FHasAnchor = false;
    std::int32_t FCurrentCode = 0; // the cursor's row as the selection last saw it
    bool FHasCurrent = false;
    std::uint64_t FGeneration = 0; // of the table and the filter the selection belongs to
    std::string FFilter;
    std::int32_t FCollapseCode = 0; // a plain press on a selected row: alone selected unless dragged
    bool FCollapseOnRelease = false;
};
