/*
 * Decides which rows of a grid are selected, holding their primary index codes in FSelected and
 * turning them into view rows on demand. A gesture starts with Before(), moves the cursor under a
 * THold and ends in Pressed or KeyMoved, which change the selection from that snapshot and
 * remember the new current row. Cursor moves without a hold are judged by CurrentMoved, and
 * RowsRead drops codes the view no longer has. When Table() returns nullptr, the queries answer
 * with the table's current row and the choosing methods do nothing.
 */
#include "TGridSelection.h"

#include <algorithm>

namespace {

// The keys that move the cursor from row to row; with Shift they select as they go.
bool IsRowKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

TGridSelection::TGridSelection(const TTableModel& model) : FModel(model) {}

void TGridSelection::SetEnabled(bool on) {
    if (FEnabled == on)
        return;
    FEnabled = on;
    FSelected.clear();
    FHasAnchor = FHasCurrent = FCollapseOnRelease = false;
    FGeneration = 0;
    FFilter.clear();
    // These two run last, on the cleared state. With FHasCurrent false, CurrentMoved takes the
    // table's current row as new and, unless a THold lives, selects it, so switching on starts
    // with that row selected. After switching off Table() is nullptr and both return at once.
    RowsRead();
    CurrentMoved();
}

TMemTable* TGridSelection::Table() const {
    TMemTable* table = FEnabled ? FModel.Table() : nullptr;
    return table && table->HasPrimaryIndex() ? table : nullptr;
}

void TGridSelection::Changed() {
    if (OnChanged)
        OnChanged();
}

// ---- what is selected

bool TGridSelection::IsRowSelected(int viewRow) const {
    TMemTable* table = Table();
    if (!table)
        return viewRow >= 0 && viewRow == FModel.CurrentRow();
    if (viewRow < 0 || viewRow >= table->ViewCount())
        return false;
    return FSelected.count(table->ViewRowCode(viewRow)) > 0;
}

bool TGridSelection::IsCodeSelected(std::int32_t code) const {
    TMemTable* table = Table();
    if (!table) {
        // Table() is nullptr also when selection is on but the table has no primary index, so the
        // model's table is asked directly and its index tested before a row code is read.
        TMemTable* shown = FModel.Table();
        const int row = shown ? shown->CurrentViewIndex() : -1;
        return row >= 0 && shown->HasPrimaryIndex() && shown->ViewRowCode(row) == code;
    }
    // A code can stay in FSelected after its row has left the view, until RowsRead runs; the
    // second test covers that time.
    return FSelected.count(code) > 0 && table->ViewIndexOfCode(code) >= 0;
}

std::vector<int> TGridSelection::SelectedRows() const {
    std::vector<int> rows;
    TMemTable* table = Table();
    if (!table) {
        if (FModel.CurrentRow() >= 0)
            rows.push_back(FModel.CurrentRow());
        return rows;
    }
    // A single code is looked up directly. Larger selections walk the view, because the set has no
    // order and the rows must come out top to bottom: with codes 7 and 3 selected and a view of 3,
    // 5, 7, the walk gives rows 0 and 2.
    if (FSelected.size() == 1) {
        const int row = table->ViewIndexOfCode(*FSelected.begin());
        if (row >= 0)
            rows.push_back(row);
        return rows;
    }
    if (FSelected.empty())
        return rows;
    const int count = table->ViewCount();
    for (int row = 0; row < count; ++row)
        if (FSelected.count(table->ViewRowCode(row)))
            rows.push_back(row);
    return rows;
}

std::vector<std::int32_t> TGridSelection::SelectedCodes() const {
    std::vector<std::int32_t> codes;
    // The model's table is used instead of Table(), so that the current row also yields its code
    // while selection is off.
    TMemTable* table = FModel.Table();
    if (!table || !table->HasPrimaryIndex())
        return codes;
    for (int row : SelectedRows())
        codes.push_back(table->ViewRowCode(row));
    return codes;
}

int TGridSelection::SelectedCount() const {
    return static_cast<int>(SelectedRows().size());
}

// ---- choosing rows

void TGridSelection::SelectAll() {
    TMemTable* table = Table();
    if (!table)
        return;
    const int count = table->ViewCount();
    FSelected.clear();
    FSelected.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        FSelected.insert(table->ViewRowCode(row));
    // An anchor already set survives; otherwise the remembered current row becomes one.
    if (!FHasAnchor && FHasCurrent) {
        FAnchor = FCurrentCode;
        FHasAnchor = true;
    }
    Changed();
}

void TGridSelection::SelectCodes(const std::vector<std::int32_t>& codes) {
    TMemTable* table = Table();
    if (!table)
        return;
    FSelected.clear();
    FHasAnchor = false;
    for (std::int32_t code : codes) {
        if (table->ViewIndexOfCode(code) < 0)
            continue;
        FSelected.insert(code);
        if (!FHasAnchor) {
            FAnchor = code;
            FHasAnchor = true;
        }
    }
    Changed();
}

void TGridSelection::SelectOnly(int row) {
    TMemTable* table = Table();
    if (!table || row < 0 || row >= table->ViewCount())
        return;
    FSelected.clear();
    FAnchor = table->ViewRowCode(row);
    FHasAnchor = true;
    FSelected.insert(FAnchor);
    Changed();
}

void TGridSelection::ToggleRow(int row) {
    TMemTable* table = Table();
    if (!table || row < 0 || row >= table->ViewCount())
        return;
    const std::int32_t code = table->ViewRowCode(row);
    // erase returns how many codes it removed, so 0 means the row was not selected and has to go
    // in.
    if (!FSelected.erase(code))
        FSelected.insert(code);
    FAnchor = code;
    FHasAnchor = true;
    Changed();
}

void TGridSelection::SelectRange(int fromRow, int toRow, bool add) {
    TMemTable* table = Table();
    if (!table)
        return;
    const int count = table->ViewCount();
    // A start outside the view shrinks the range to toRow alone, while a bad toRow leaves the
    // selection untouched, so both are settled before the clear below. An existing anchor is not
    // moved: with the anchor in row 5, Shift to row 2 selects 2 to 5, and Shift on to row 4 then
    // selects only 4 and 5.
    if (fromRow < 0 || fromRow >= count)
        fromRow = toRow;
    if (toRow < 0 || toRow >= count)
        return;
    if (!add)
        FSelected.clear();
    for (int row = std::min(fromRow, toRow); row <= std::max(fromRow, toRow); ++row)
        FSelected.insert(table->ViewRowCode(row));
    if (!FHasAnchor) {
        FAnchor = table->ViewRowCode(fromRow);
        FHasAnchor = true;
    }
    Changed();
}

// ---- the grid's gestures

TGridSelection::TBefore TGridSelection::Before(int pressedRow) const {
    TBefore before;
    TMemTable* table = Table();
    if (!table)
        return before;
    // To be taken before the cursor moves, since CurrentMoved overwrites FCurrentCode even under a
    // hold. An anchor that is missing or not shown gives way to the current row.
    const int anchorRow = FHasAnchor ? table->ViewIndexOfCode(FAnchor) : -1;
    before.AnchorRow = anchorRow >= 0 ? anchorRow : table->CurrentViewIndex();
    before.HadCurrent = FHasCurrent;
    before.Current = FCurrentCode;
    before.PressedSelected = pressedRow >= 0 && IsRowSelected(pressedRow);
    return before;
}

TGridSelection::THold::THold(TGridSelection& selection, bool on) : FSelection(selection), FWas(selection.FHolding) {
    // Holds nest: an inner one made with on false keeps the outer hold, and the destructor puts
    // back the value found here, so holds must end in the reverse order of their creation.
    FSelection.FHolding = FWas || on;
}

TGridSelection::THold::~THold() {
    FSelection.FHolding = FWas;
}

bool TGridSelection::SelectionKey(const QKeyEvent& e) {
    const Qt::KeyboardModifiers modifiers = e.modifiers() & ~Qt::KeypadModifier;
    if (e.matches(QKeySequence::SelectAll)) {
        SelectAll();
        return true;
    }
    if (e.key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        TMemTable* table = Table();
        // Without a table or a current row, ToggleRow gets -1 and changes nothing; the key still
        // counts as handled.
        ToggleRow(table ? table->CurrentViewIndex() : -1);
        return true;
    }
    return false;
}

void TGridSelection::Pressed(const TBefore& before, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    FCollapseOnRelease = false;
    TMemTable* table = Table();
    // Only a press that left the cursor on the pressed row selects. If the table stayed on another
    // row, the selection is kept.
    if (table && row >= 0 && table->CurrentViewIndex() == row) {
        const bool ctrl = modifiers & Qt::ControlModifier;
        const bool shift = modifiers & Qt::ShiftModifier;
        if (button != Qt::LeftButton) {
            // the menu of a right click acts on the selection it was opened in
            if (!before.PressedSelected)
                SelectOnly(row);
        } else if (shift) {
            SelectRange(before.AnchorRow, row, ctrl);
        } else if (ctrl) {
            ToggleRow(row);
        } else if (before.PressedSelected && FSelected.size() > 1) {
            // the selection may be about to be dragged: the release decides
            FCollapseCode = table->ViewRowCode(row);
            // With four rows selected, a plain press on one of them keeps all four for now.
            // Released narrows them to FCollapseCode, and the next press drops the flag.
            FCollapseOnRelease = true;
            FAnchor = FCollapseCode;
            FHasAnchor = true;
        } else {
            SelectOnly(row);
        }
    }
    RememberCurrent();
}

void TGridSelection::Released(Qt::MouseButton button) {
    if (!FCollapseOnRelease)
        return;
    FCollapseOnRelease = false;
    TMemTable* table = Table();
    const int row = table ? table->CurrentViewIndex() : -1;
    // The code is compared, not a row number, so the row is still recognised if its place in the
    // view changed since the press.
    if (row >= 0 && button == Qt::LeftButton && table->ViewRowCode(row) == FCollapseCode)
        SelectOnly(row);
    RememberCurrent();
}

void TGridSelection::KeyMoved(const TBefore& before, int key, Qt::KeyboardModifiers modifiers) {
    TMemTable* table = Table();
    if (!table)
        return;
    const int row = table->CurrentViewIndex();
    // A key that leaves the cursor on the same code keeps the selection, with or without Shift. If
    // there was no current row before, any row reached counts as moved.
    const bool moved = row >= 0 && (!before.HadCurrent || table->ViewRowCode(row) != before.Current);
    if (moved) {
        if (IsRowKey(key) && (modifiers & Qt::ShiftModifier))
            SelectRange(before.AnchorRow, row, false);
        else
            SelectOnly(row);
    }
    RememberCurrent();
}

// ---- the table's moves

void TGridSelection::RememberCurrent() {
    // Ends a gesture by noting where the cursor stands, so that a later CurrentMoved for the same
    // row finds no difference and leaves the selection alone.
    TMemTable* table = Table();
    const int row = table ? table->CurrentViewIndex() : -1;
    FHasCurrent = row >= 0;
    FCurrentCode = FHasCurrent ? table->ViewRowCode(row) : 0;
}

void TGridSelection::CurrentMoved() {
    TMemTable* table = Table();
    if (!table)
        return;
    const int row = table->CurrentViewIndex();
    const bool has = row >= 0;
    const std::int32_t code = has ? table->ViewRowCode(row) : 0;
    if (has == FHasCurrent && code == FCurrentCode)
        return;
    FHasCurrent = has;
    FCurrentCode = code;
    // The row is remembered even under a hold, which is why KeyMoved compares with the TBefore
    // copy. Without a hold, reaching a row that is already selected keeps the others selected too.
    if (FHolding)
        return;
    if (!has) {
        FSelected.clear();
        FHasAnchor = false;
        Changed();
    } else if (!FSelected.count(code)) {
        SelectOnly(row);
    }
}

void TGridSelection::RowsRead() {
    TMemTable* table = Table();
    if (!table)
        return;
    if (table->Generation() != FGeneration || table->Filter() != FFilter) {
        // another list, or other rows shown: what was selected means nothing now
        FGeneration = table->Generation();
        FFilter = table->Filter();
        FSelected.clear();
        // Clearing FHasCurrent makes the next CurrentMoved treat the current row as new, even if
        // its code is the same as before.
        FHasAnchor = FHasCurrent = FCollapseOnRelease = false;
        Changed();
        return;
    }
    if (FSelected.size() > 1) {
        // The codes still shown are gathered from the view and swapped in: 1, 4 and 9 selected,
        // with row 4 gone, leaves 1 and 9.
        std::unordered_set<std::int32_t> shown;
        const int count = table->ViewCount();
        for (int row = 0; row < count; ++row) {
            const std::int32_t code = table->ViewRowCode(row);
            if (FSelected.count(code))
                shown.insert(code);
        }
        FSelected.swap(shown);
    } else if (FSelected.size() == 1 && table->ViewIndexOfCode(*FSelected.begin()) < 0) {
        FSelected.clear();
    }
    if (FHasAnchor && table->ViewIndexOfCode(FAnchor) < 0)
        FHasAnchor = false;
}
