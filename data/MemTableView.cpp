// The view of a table: which rows its filter shows in what order, the cursor that walks them,
// and the notifications that tell the views at its data sources what changed.
#include "MemTable.h"

#include "DataSource.h"
#include "MemTableRows.h"

#include <algorithm>

using namespace MemTableDetail;

// ---------------------------------------------------------------------------------------------
// View and cursor

bool TMemTable::Matches(TRowId id) const {
    // The terms are joined by AND, so an empty filter passes any row. Values come from the kept
    // columns, not the row's bytes: PrepareColumns must have set term.Column, and SyncKeptColumns
    // must have run for a row whose values changed.
    for (const TFilterTerm& term : FFilter) {
        if (FColumns[static_cast<std::size_t>(term.Column)][id] != term.Value)
            return false;
    }
    return true;
}

// Gives each filter term a column with its field's value for each row slot, so that filtering
// reads flat arrays instead of decoding rows. A built column stays for later filters, and two
// terms on one field share it.
void TMemTable::PrepareColumns() {
    if (!FLayout)
        BuildLayout();
    // New entries get -1, no column yet; entries from earlier calls keep their column number.
    FColumnOf.resize(FFields.size(), -1);
    for (TFilterTerm& term : FFilter) {
        int& column = FColumnOf[static_cast<std::size_t>(term.Field)];
        if (column < 0) {
            column = static_cast<int>(FColumns.size());
            FColumnField.push_back(term.Field);
            std::vector<std::int32_t> values(FRowSlots);
            for (TRowId id = 0; id < FRowSlots; ++id)
                values[id] = GetInt(Row(id), term.Field);
            FColumns.push_back(std::move(values));
        }
        term.Column = column;
    }
}

void TMemTable::SyncKeptColumns(TRowId id) {
    const std::uint8_t* row = Row(id);
    for (std::size_t c = 0; c < FColumns.size(); ++c) {
        std::vector<std::int32_t>& column = FColumns[c];
        // Row ids index the column directly, so it must reach past id before the write: id 40
        // needs 41 elements.
        if (column.size() <= id)
            column.resize(static_cast<std::size_t>(id) + 1);
        column[id] = GetInt(row, FColumnField[c]);
    }
}

// Writes the rows that pass into a view sized for the worst case, the whole of Order(), then cuts
// it to what was written. FCursor is not touched and may no longer fit, so the callers place it
// afterwards.
void TMemTable::RebuildView() {
    const std::vector<TRowId>& order = Order();
    FView.resize(order.size());
    TRowId* out = FView.data();
    const std::uint8_t* alive = FAlive.data();
    if (FFilter.empty()) {
        for (TRowId id : order)
            if (alive[id])
                *out++ = id;
    } else if (FFilter.size() == 1) {
        // the usual case, one comparison: a tight loop over one column
        const std::int32_t* column = FColumns[static_cast<std::size_t>(FFilter[0].Column)].data();
        const std::int32_t value = FFilter[0].Value;
        for (TRowId id : order)
            if (alive[id] && column[id] == value)
                *out++ = id;
    } else {
        for (TRowId id : order)
            if (alive[id] && Matches(id))
                *out++ = id;
    }
    FView.resize(static_cast<std::size_t>(out - FView.data()));
    FViewLive = FView.size();
    FViewDirty = false;
    FViewHead = 0;
}

// Closes the gaps that dead rows leave in the view. Raw positions change here: with rows 5, 7, 9
// of which 7 is dead, a cursor at 2 moves to 1 and stays on row 9. A cursor on a dead row becomes
// -1.
void TMemTable::EnsureViewClean() const {
    if (!FViewDirty)
        return;
    int cursor = -1;
    std::size_t out = 0;
    for (std::size_t i = 0; i < FView.size(); ++i) {
        const TRowId id = FView[i];
        if (!Alive(id))
            continue;
        if (static_cast<int>(i) == FCursor)
            cursor = static_cast<int>(out);
        // out never passes i, so only entries already read are overwritten.
        FView[out++] = id;
    }
    FView.resize(out);
    FCursor = cursor;
    FViewDirty = false;
    FViewHead = 0;
}

// Works on raw positions and compacts nothing; a raw of -1 searches from the start.
int TMemTable::NextLive(int raw) const {
    for (std::size_t i = static_cast<std::size_t>(raw + 1); i < FView.size(); ++i) {
        if (Alive(FView[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// The view's size is a valid raw here: the search then begins at the last entry, as Last needs.
int TMemTable::PriorLive(int raw) const {
    for (int i = raw - 1; i >= 0; --i) {
        if (Alive(FView[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

TMemTable::TRowId TMemTable::CurrentRow() const {
    if (!FActive || FCursor < 0 || static_cast<std::size_t>(FCursor) >= FView.size())
        return NoRow;
    const TRowId id = FView[static_cast<std::size_t>(FCursor)];
    // A dead row can stay in the view until the next compaction; a cursor on one counts as no row.
    return Alive(id) ? id : NoRow;
}

int TMemTable::FindViewRaw(TRowId id) const {
    EnsureViewClean();
    // Without sort keys the view must run in FSeq order, which the binary search relies on. With
    // sort keys the scan compares ids alone and needs nothing of the rows' values.
    if (FSortKeys.empty()) {
        auto it =
            std::lower_bound(FView.begin(), FView.end(), id, [this](TRowId a, TRowId b) { return FSeq[a] < FSeq[b]; });
        if (it != FView.end() && *it == id)
            return static_cast<int>(it - FView.begin());
        return -1;
    }
    auto it = std::find(FView.begin(), FView.end(), id);
    return it == FView.end() ? -1 : static_cast<int>(it - FView.begin());
}

void TMemTable::CursorToRowOrFirst(TRowId id) {
    EnsureViewClean();
    int raw = id == NoRow ? -1 : static_cast<int>(std::find(FView.begin(), FView.end(), id) - FView.begin());
    // For a row that is not in the view, raw equals the size here; it falls back to the first row
    // as NoRow does, or to -1 in an empty view.
    if (raw < 0 || static_cast<std::size_t>(raw) >= FView.size())
        raw = FView.empty() ? -1 : 0;
    FCursor = raw;
    FEof = FView.empty();
    FBof = FView.empty() || raw == 0;
}

// Takes the cursor's row out of the view; the next row becomes current, or the new last one.
void TMemTable::RemoveCursorRowFromView(bool notify) {
    // The cursor must stand on a row. Compacting first makes pos a count of live rows, which is
    // what the links are given.
    EnsureViewClean();
    const int pos = FCursor;
    FView.erase(FView.begin() + pos);
    --FViewLive;
    const int size = static_cast<int>(FView.size());
    // In a view of three, removing position 1 leaves the cursor at 1, on the former third row;
    // removing position 2 moves it to 1. Removing a sole row gives -1.
    FCursor = pos < size ? pos : size - 1;
    FEof = FBof = size == 0;
    if (notify) {
        const int current = FCursor;
        Notify([pos, current](TDataLink& link) {
            link.RowsRemoved(pos, 1);
            link.CurrentChanged(current);
        });
    }
}

// A posted row takes its sorted place, or leaves the view when it no longer passes the filter.
void TMemTable::PlacePosted(TRowId id, bool notify) {
    // Expects the cursor on the posted row: both the move and the removal below take FCursor for
    // its position.
    EnsureViewClean();
    const bool inView = Matches(id);
    if (!FSortKeys.empty()) {
        // The row comes out before the search, because its new values may break the order that
        // lower_bound needs. This is done even when the filter drops the row, so FSorted stays in
        // order.
        auto it = std::find(FSorted.begin(), FSorted.end(), id);
        if (it != FSorted.end())
            FSorted.erase(it);
        FSorted.insert(
            std::lower_bound(FSorted.begin(), FSorted.end(), id, [this](TRowId a, TRowId b) { return SortLess(a, b); }),
            id);
    }
    if (!inView) {
        RemoveCursorRowFromView(notify);
        return;
    }
    if (FSortKeys.empty())
        return;
    // With A, B, C and A now sorting between B and C, from is 0, the view without A is B, C, and
    // to is 1: a position counted after the removal.
    const int from = FCursor;
    FView.erase(FView.begin() + from);
    auto place =
        std::lower_bound(FView.begin(), FView.end(), id, [this](TRowId a, TRowId b) { return SortLess(a, b); });
    const int to = static_cast<int>(place - FView.begin());
    FView.insert(place, id);
    FCursor = to;
    if (notify && from != to) {
        Notify([from, to](TDataLink& link) {
            link.RowMoved(from, to);
            link.CurrentChanged(to);
        });
    }
}

std::int32_t TMemTable::ViewRowCode(int viewRow) const {
    if (!FActive || FPrimaryIndexField < 0 || viewRow < 0)
        return 0;
    EnsureViewClean();
    if (static_cast<std::size_t>(viewRow) >= FView.size())
        return 0;
    return GetInt(Row(FView[static_cast<std::size_t>(viewRow)]), FPrimaryIndexField);
}

// A code the index finds may belong to a row the filter hides; FindViewRaw then gives -1.
int TMemTable::ViewIndexOfCode(std::int32_t code) const {
    TRowId id;
    if (!FActive || FPrimaryIndexField < 0 || !FIndex.Find(code, id) || !Alive(id))
        return -1;
    return FindViewRaw(id);
}

// Uses the running count, since FView may still include dead rows; asking costs no compaction.
int TMemTable::RecordCount() const {
    return FActive ? static_cast<int>(FViewLive) : 0;
}

int TMemTable::CurrentViewIndex() const {
    if (CurrentRow() == NoRow)
        return -1;
    // Compaction may renumber the cursor, so FCursor is read only after it.
    EnsureViewClean();
    return FCursor;
}

void TMemTable::First() {
    CheckBrowseMode();
    const int before = FCursor;
    int raw = -1;
    // No live row lies before FViewHead, so a First after each deletion resumes there instead of
    // passing the dead rows again. EnsureViewClean and RebuildView renumber the view and reset it
    // to 0.
    for (std::size_t i = static_cast<std::size_t>(FViewHead); i < FView.size(); ++i) {
        if (Alive(FView[i])) {
            raw = static_cast<int>(i);
            break;
        }
    }
    FViewHead = raw < 0 ? static_cast<int>(FView.size()) : raw;
    FCursor = raw;
    FBof = true;
    FEof = raw < 0;
    if (raw != before)
        NotifyCurrent();
}

void TMemTable::Last() {
    CheckBrowseMode();
    const int before = FCursor;
    FCursor = PriorLive(static_cast<int>(FView.size()));
    FEof = true;
    FBof = FCursor < 0;
    if (FCursor != before)
        NotifyCurrent();
}

void TMemTable::Next() {
    if (FState != dsBrowse)
        CheckBrowseMode();
    int next = -1;
    if (FCursor >= 0) {
        const std::size_t candidate = static_cast<std::size_t>(FCursor) + 1;
        next = candidate < FView.size() && Alive(FView[candidate]) ? static_cast<int>(candidate) : NextLive(FCursor);
    }
    // At the end the cursor stays on the last row and only FEof is raised, without a notification.
    if (next < 0) {
        FEof = true;
        return;
    }
    FCursor = next;
    FEof = FBof = false;
    if (FDisableCount == 0 && !FSources.empty())
        NotifyCurrent();
}

void TMemTable::Prior() {
    CheckBrowseMode();
    const int prior = FCursor < 0 ? -1 : PriorLive(FCursor);
    if (prior < 0) {
        FBof = true;
        return;
    }
    FCursor = prior;
    FEof = FBof = false;
    NotifyCurrent();
}

void TMemTable::MoveToViewIndex(int viewRow) {
    CheckBrowseMode();
    EnsureViewClean();
    if (viewRow < 0 || static_cast<std::size_t>(viewRow) >= FView.size() || viewRow == FCursor)
        return;
    FCursor = viewRow;
    FEof = FBof = false;
    NotifyCurrent();
}

// Reads a row without moving the cursor. A closed table or a position outside the view gives
// values with the layout but no bytes.
TRecordValues TMemTable::FetchRow(int viewRow) {
    TRecordValues values;
    values.FLayout = FLayout;
    if (!FActive)
        return values;
    EnsureViewClean();
    if (viewRow < 0 || static_cast<std::size_t>(viewRow) >= FView.size())
        return values;
    const TRowId id = FView[static_cast<std::size_t>(viewRow)];
    const std::uint8_t* row = Row(id);
    // For the pending row ComputeOwnPending runs before the bytes are copied; for another row
    // Compute works on the copy, not on the stored row.
    if (id == FPendingRow) {
        ComputeOwnPending();
        values.FBytes.assign(row, row + FLayout->RowSize);
        return values;
    }
    values.FBytes.assign(row, row + FLayout->RowSize);
    Compute(values.FBytes.data());
    return values;
}

void TMemTable::Refresh() {
    CheckBrowseMode();
    // Remembered by id, because the rebuild changes positions.
    const TRowId current = CurrentRow();
    if (!FKilled.empty())
        PurgeOrders();
    RebuildView();
    CursorToRowOrFirst(current);
    // CursorToRowOrFirst raises FBof at position 0; after a refresh with a current row neither end
    // counts as reached.
    if (FCursor >= 0)
        FEof = FBof = false;
    Changed();
    NotifyDataSetChanged();
}

void TMemTable::SetFilter(const std::string& text) {
    std::vector<TFilterTerm> terms = ParseFilterExpression(*this, text); // refused before anything changes

    if (FActive)
        CheckBrowseMode();
    FFilterText = text;
    FFilter = std::move(terms);
    // Sets Column in the terms just moved in, so it must come after the move and before
    // RebuildView.
    PrepareColumns();
    if (!FActive)
        return;
    if (!FKilled.empty())
        PurgeOrders();
    RebuildView();
    FCursor = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    Changed();
    NotifyDataSetChanged();
}

bool TMemTable::Locate(const std::string& fieldName, int value) {
    CheckBrowseMode();
    const TField* field = FieldByName(fieldName);
    EnsureViewClean();
    int found = -1;
    if (field->FKind == fkData && field->FType != ftString) {
        // One pass builds first positions of every value; repeated Locates (marking used rows
        // while loading) then cost one look-up each until the table changes.
        if (FLocateField != field->FIndex) {
            FLocateMap.clear();
            // emplace keeps the first entry of a value: with 7 at positions 2 and 5 the map says
            // 2.
            for (std::size_t i = 0; i < FView.size(); ++i)
                FLocateMap.emplace(GetInt(Row(FView[i]), field->FIndex), static_cast<int>(i));
            FLocateField = field->FIndex;
        }
        // For a boolean field any nonzero value looks for 1.
        auto it = FLocateMap.find(field->FType == ftBoolean ? (value != 0) : value);
        if (it != FLocateMap.end())
            found = it->second;
    } else {
        // Fields that are not plain stored numbers are computed in a scratch copy of each row. A
        // text must equal the decimal form exactly: 7 finds "7", not "07".
        for (std::size_t i = 0; i < FView.size() && found < 0; ++i) {
            const std::uint8_t* row = Row(FView[i]);
            FScratch.assign(row, row + FLayout->RowSize);
            Compute(FScratch.data());
            if (field->FType == ftString ? SlotText(*FLayout, FScratch.data(), field->FIndex) == std::to_string(value)
                                         : SlotInt(*FLayout, FScratch.data(), field->FIndex) == value)
                found = static_cast<int>(i);
        }
    }
    if (found < 0)
        return false;
    const bool moved = found != FCursor;
    FCursor = found;
    FEof = FBof = false;
    if (moved)
        NotifyCurrent();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TMemTable::DisableControls() {
    ++FDisableCount;
}

// Calls nest: the one that brings the count to 0 sends a single DataSetChanged in place of what
// was held back. A call without a matching DisableControls is ignored.
void TMemTable::EnableControls() {
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0)
        NotifyDataSetChanged();
}

bool TMemTable::Notifying() const {
    if (FDisableCount > 0)
        return false;
    for (const TDataSource* source : FSources) {
        if (!source->FLinks.empty())
            return true;
    }
    return false;
}

void TMemTable::Notify(const std::function<void(TDataLink&)>& call) {
    // links may leave while they are told
    const std::vector<TDataSource*> sources = FSources;
    for (TDataSource* source : sources) {
        const std::vector<TDataLink*> links = source->FLinks;
        for (TDataLink* link : links) {
            // The live list is asked again, because an earlier call may have removed this link and
            // its copied pointer must not be used then.
            if (std::find(source->FLinks.begin(), source->FLinks.end(), link) != source->FLinks.end())
                call(*link);
        }
    }
}

void TMemTable::NotifyCurrent() {
    if (!Notifying())
        return;
    // Worked out once for all links, and only when one listens, since it may compact the view.
    const int pos = CurrentViewIndex();
    Notify([pos](TDataLink& link) { link.CurrentChanged(pos); });
}

void TMemTable::NotifyDataSetChanged() {
    if (Notifying())
        Notify([](TDataLink& link) { link.DataSetChanged(); });
}

void TMemTable::TellChangeDone() {
    // ChangeDone stands before Notifying so that it runs even when no link listens.
    if (FRecorder && FRecorder->ChangeDone(*this) && Notifying())
        Notify([](TDataLink& link) { link.StateChanged(); });
}

void TMemTable::NotifyValuesChanged() {
    if (Notifying())
        Notify([](TDataLink& link) { link.ValuesChanged(); });
}
