// Storage of a table: rows in blocks with their natural ranks, opening and closing, and the edit
// states that add, change and remove rows (Append, Edit, Post, Cancel, Delete).
#include "MemTable.h"

#include "DataSource.h"
#include "MemTableRows.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace MemTableDetail;

// ---------------------------------------------------------------------------------------------
// Rows

TMemTable::TRowId TMemTable::NewRow() {
    // Only the slot is allotted here. The caller links the id into the orders: Append pushes it
    // onto FNatural, while ReplayRevive queues it in FRevived.
    TRowId id;
    if (!FFreeRows.empty()) {
        id = FFreeRows.back();
        FFreeRows.pop_back();
    } else {
        // Ids stop short of NoRow, which has to stay free to mean no row at all.
        if (FRowSlots == NoRow - 1)
            throw EDatabaseError(FName + ": Too many rows");
        id = FRowSlots++;
        // Close sets FRowSlots back to 0 but keeps FBlocks, so after a reopen the block for an id
        // may already be there.
        if ((id >> BlockShift) >= FBlocks.size())
            FBlocks.emplace_back(new std::uint8_t[std::size_t(BlockRows) * FLayout->RowSize]);
        // FAlive and FSeq are indexed by row id, so they grow by one entry with every fresh slot.
        FAlive.push_back(0);
        FSeq.push_back(0);
    }
    // A reused slot or a kept block still holds old bytes. Zeroing also clears the null bits, and
    // a clear bit means null, so every field starts as null.
    std::memset(Row(id), 0, FLayout->RowSize);
    FAlive[id] = 1;
    // A reused slot gets a new highest rank as well; ReplayRevive overwrites it with the old one.
    FSeq[id] = FNextSeq++;
    ++FLiveRows;
    SyncColumns(id);
    return id;
}

// ---------------------------------------------------------------------------------------------
// Open, close, states

void TMemTable::CheckActive() const {
    if (!FActive)
        throw EDatabaseError(FName + ": Cannot perform this operation on a closed dataset");
}

void TMemTable::Open() {
    if (FActive)
        return;
    // The layout outlives Close, so a reopened table keeps the one it has.
    if (!FLayout)
        BuildLayout();
    FActive = true;
    FState = dsBrowse;
    // One below the first number: Append hands out the mark plus 1, so the first row of a newly
    // opened table gets 0.
    FHighWaterMark = -1;
    ++FGeneration;
    PrepareColumns();
    FEof = FBof = true;
    FCursor = -1;
    Changed();
    if (Notifying())
        Notify([](TDataLink& link) { link.ActiveChanged(true); });
}

void TMemTable::Close() {
    if (!FActive)
        return;
    ComputeOwnPending(); // its side effects outlive the row
    TakeComputePending();
    FActive = false;
    FState = dsInactive;
    ++FGeneration;
    FPendingRow = NoRow;
    FEditBackup.clear();
    FModified = FInAfterInsert = FCalcDirty = false;
    // The row blocks stay for the next rows: a reset before every load then costs no fresh memory.
    FAlive.clear();
    FSeq.clear();
    FFreeRows.clear();
    FKilled.clear();
    FNatural.clear();
    FSorted.clear();
    FView.clear();
    // Ids start again at 0. This has to go with emptying FAlive and FSeq, because NewRow pushes
    // one entry for each new slot and relies on the entry's position being the id.
    FRowSlots = 0;
    FLiveRows = 0;
    FNextSeq = 0;
    FCursor = -1;
    FViewDirty = false;
    FViewHead = 0;
    FViewLive = 0;
    FEof = FBof = true;
    FSortKeys.clear();
    FSortText.clear();
    SortFields.clear();
    FIndex.Clear();
    FColumnOf.clear();
    FColumnField.clear();
    FColumns.clear();
    FHighWaterMark = -1;
    Changed();
    // Links are told last, when the table is already inactive and empty.
    if (Notifying())
        Notify([](TDataLink& link) { link.ActiveChanged(false); });
}

void TMemTable::CheckBrowseMode() {
    CheckActive();
    // Post throws on a duplicate code and leaves the row pending, so callers such as Append and
    // DeleteRows stop here before they have changed anything.
    if (FState == dsInsert || FState == dsEdit)
        Post();
}

void TMemTable::Append() {
    CheckBrowseMode();
    // Tested before NewRow, so a refusal leaves no half-made row to take back.
    if (FAutoIncField >= 0 && FHighWaterMark == INT_MAX)
        throw EDatabaseError(FName + ": No code left for a new row");
    const TRowId id = NewRow();
    FNatural.push_back(id);
    // FSorted is filled only while sort keys are set. The row waits at its end, whatever its
    // values, until it is posted.
    if (!FSortKeys.empty())
        FSorted.push_back(id);
    FView.push_back(id);
    ++FViewLive;
    FCursor = static_cast<int>(FView.size()) - 1;
    FEof = FBof = false;
    std::uint8_t* row = Row(id);
    // The mark itself is not raised until Post. With a mark of 7 the row gets 8, and if it is
    // cancelled the next Append gives 8 again.
    if (FAutoIncField >= 0)
        SetInt(row, FAutoIncField, FHighWaterMark + 1); // checked above: below INT_MAX
    // NewRow synced the row while it was all zero; the number written since needs a second pass.
    SyncColumns(id);
    FPendingRow = id;
    FState = dsInsert;
    FModified = false;
    Changed();

    // The new row is announced even when AfterInsert fails: it exists, in insert state.
    auto announce = [this] {
        FInAfterInsert = false;
        if (Notifying()) {
            const int pos = CurrentViewIndex();
            Notify([pos](TDataLink& link) {
                link.RowsInserted(pos, 1);
                link.CurrentChanged(pos);
                link.StateChanged();
            });
        }
    };
    ComputePending(); // another table's pending compute precedes this handler
    FInAfterInsert = true;
    try {
        if (AfterInsert)
            AfterInsert(*this);
        FInAfterInsert = false;
        MarkComputePending(); // the defaults, computed once
        if (!ComputesDeferred)
            ComputeOwnPending();
    } catch (...) {
        // The row is not withdrawn on failure: the table stays in insert state, links hear of the
        // row, and the caller who gets the exception can still Post or Cancel it.
        FInAfterInsert = false;
        MarkComputePending();
        announce();
        throw;
    }
    announce();
}

void TMemTable::Edit() {
    CheckActive();
    // A second Edit must not take a new backup: it would hold the half-edited bytes, and Cancel
    // could no longer restore the stored row.
    if (FState == dsInsert || FState == dsEdit)
        return;
    const TRowId id = CurrentRow();
    if (id == NoRow)
        throw EDatabaseError(FName + ": " + EmptyDataSetText);
    const std::uint8_t* row = Row(id);
    // The whole row is kept, for three uses: Cancel copies it back, Post reads the old code from
    // it, and the recorder gets it as the image before the change.
    FEditBackup.assign(row, row + FLayout->RowSize);
    FPendingRow = id;
    FState = dsEdit;
    FModified = false;
    // The stored calculated values are those of the last post; a read now must see what a fetch
    // would show (a satellite renamed since, say).
    MarkComputePending();
    if (Notifying())
        Notify([](TDataLink& link) { link.StateChanged(); });
}

void TMemTable::Post() {
    CheckActive();
    if (FState != dsInsert && FState != dsEdit)
        return;
    const TRowId id = FPendingRow;
    std::uint8_t* row = Row(id);
    // The duplicate test comes before any state changes, so after the exception the row is still
    // pending and its code can be corrected. An edited row that finds itself under its own code
    // passes.
    if (FPrimaryIndexField >= 0) {
        const std::int32_t code = GetInt(row, FPrimaryIndexField);
        TRowId other;
        if (FIndex.Find(code, other) && other != id)
            throw EDatabaseError(DuplicateIndexText);
    }
    // the stored lookup and calculated values are those at the last post (sorting uses them)
    TakeComputePending();
    Compute(row);
    if (FPrimaryIndexField >= 0) {
        const std::int32_t code = GetInt(row, FPrimaryIndexField);
        if (FState == dsEdit) {
            // The index still holds the code from before the edit. Changing 5 to 9 erases 5 and
            // inserts 9; an unchanged code leaves the index alone.
            const std::int32_t oldCode = GetInt(FEditBackup.data(), FPrimaryIndexField);
            if (oldCode != code) {
                FIndex.Erase(oldCode);
                FIndex.Insert(code, id);
            }
        } else {
            // An inserted row enters the index only now, which is why Cancel has nothing to erase
            // from it.
            FIndex.Insert(code, id);
        }
    }
    // Taken before the mark moves, so the recorder learns the earlier value. With a mark of 7 and
    // a row numbered 12, it gets 7, the mark becomes 12 and the next Append gives 13. A lower
    // number leaves the mark as it is.
    const int markBefore = FHighWaterMark;
    if (FAutoIncField >= 0) {
        const std::int32_t code = GetInt(row, FAutoIncField);
        if (code > FHighWaterMark)
            FHighWaterMark = code;
    }
    const bool wasEdit = FState == dsEdit;
    FState = dsBrowse;
    FPendingRow = NoRow;
    // Must come before FEditBackup is cleared, since the recorder is handed a pointer into it. A
    // null before image stands for an inserted row.
    if (FRecorder)
        FRecorder->RowPosted(*this, wasEdit ? FEditBackup.data() : nullptr, row, markBefore);
    FEditBackup.clear();
    FModified = false;
    Changed();
    const bool notify = Notifying();
    PlacePosted(id, notify);
    if (notify) {
        // Worked out after PlacePosted, as the row may have moved. If it is no longer the current
        // row, links hear only of the state change.
        const int pos = CurrentRow() == id ? CurrentViewIndex() : -1;
        Notify([pos](TDataLink& link) {
            if (pos >= 0)
                link.RowChanged(pos);
            link.StateChanged();
        });
    }
    TellChangeDone();
}

void TMemTable::Cancel() {
    CheckActive();
    ComputeOwnPending(); // what the edit's last assignment wrote into the caches, before the undo
    if (FState == dsEdit) {
        std::uint8_t* row = Row(FPendingRow);
        std::memcpy(row, FEditBackup.data(), FLayout->RowSize);
        SyncColumns(FPendingRow);
        FState = dsBrowse;
        FPendingRow = NoRow;
        FEditBackup.clear();
        FModified = false;
        Changed();
        // fetched again: the handler's side effects (the name caches) follow the old values
        FScratch.assign(row, row + FLayout->RowSize);
        Compute(FScratch.data());
        if (Notifying()) {
            const int pos = CurrentViewIndex();
            Notify([pos](TDataLink& link) {
                link.RowChanged(pos);
                link.StateChanged();
            });
        }
        return;
    }
    if (FState != dsInsert)
        return;
    const TRowId id = FPendingRow;
    const bool notify = Notifying();
    FState = dsBrowse;
    FPendingRow = NoRow;
    FModified = false;
    // the new row leaves every order; its number is given again to the next new row
    auto drop = [id](std::vector<TRowId>& order) {
        // Searched from the back, because Append pushed the row last. A reverse iterator's base
        // lies one element further on, hence the step with next before erasing.
        auto it = std::find(order.rbegin(), order.rend(), id);
        if (it != order.rend())
            order.erase(std::next(it).base());
    };
    drop(FNatural);
    drop(FSorted);
    RemoveCursorRowFromView(notify);
    FAlive[id] = 0;
    --FLiveRows;
    // The slot can be reused at once, as no order holds the id any more. Deleted rows go through
    // FKilled instead, because their ids stay in the orders until PurgeOrders.
    FFreeRows.push_back(id);
    Changed();
    if (notify)
        Notify([](TDataLink& link) { link.StateChanged(); });
}

void TMemTable::Delete() {
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    const bool wasEditing = FState == dsEdit;
    // The edit is undone first so that the recorder and the index see the stored row. If code 5
    // was being changed to 9, the index still knows the row as 5, and 5 is what must be erased.
    if (wasEditing) {
        ComputeOwnPending();
        std::memcpy(Row(FPendingRow), FEditBackup.data(), FLayout->RowSize);
        SyncColumns(FPendingRow);
        FState = dsBrowse;
        FPendingRow = NoRow;
        FEditBackup.clear();
        FModified = false;
    }
    const TRowId id = CurrentRow();
    if (id == NoRow)
        throw EDatabaseError(FName + ": " + EmptyDataSetText);
    // Called while the row is still whole. The rank goes along because ReplayRevive needs it to
    // put the row back between its old neighbours.
    if (FRecorder)
        FRecorder->RowDeleted(*this, Row(id), FSeq[id]);
    const bool notify = Notifying();
    if (notify)
        EnsureViewClean(); // view positions are told before the row leaves
    if (FPrimaryIndexField >= 0) {
        const std::int32_t code = GetInt(Row(id), FPrimaryIndexField);
        TRowId indexed;
        if (FIndex.Find(code, indexed) && indexed == id)
            FIndex.Erase(code);
    }
    FAlive[id] = 0;
    --FLiveRows;
    FKilled.push_back(id);
    if (notify) {
        RemoveCursorRowFromView(true);
    } else {
        // Detached bulk deletes leave a hole in the view instead of shifting it: linear overall.
        FViewDirty = true;
        --FViewLive;
        // The row is already marked dead, so the search passes over it: the next live row becomes
        // current, or the one before when the end is reached.
        int next = NextLive(FCursor);
        if (next < 0)
            next = PriorLive(FCursor);
        FCursor = next;
        FEof = FBof = FViewLive == 0;
    }
    Changed();
    // Purging walks whole orders, so it waits until dead rows outnumber live ones by more than
    // 4096. With 1000 live rows it runs at the 5097th dead one, which keeps the cost per delete
    // small.
    if (FKilled.size() > FLiveRows + 4096)
        PurgeOrders();
    if (notify && wasEditing)
        Notify([](TDataLink& link) { link.StateChanged(); });
    TellChangeDone();
}

// The rows go in one pass over the natural order, however many: deleting them one at a time
// would shift the view for each.
int TMemTable::DeleteRows(const std::vector<std::int32_t>& codes) {
    CheckBrowseMode();
    if (FPrimaryIndexField < 0)
        return 0;
    if (!FKilled.empty())
        PurgeOrders();
    EnsureViewClean();
    std::size_t count = 0;
    const std::vector<std::uint8_t> doomed = MarkRows(codes, count);
    if (count == 0)
        return 0;
    // The row to land on is chosen while the view still holds the doomed rows: the next survivor,
    // else the nearest one before. In A B C D with the cursor on B, deleting B and C lands on D;
    // deleting B, C and D lands on A.
    TRowId target = CurrentRow();
    if (target != NoRow && doomed[target]) {
        target = NoRow;
        for (std::size_t i = static_cast<std::size_t>(FCursor) + 1; i < FView.size() && target == NoRow; ++i)
            if (!doomed[FView[i]])
                target = FView[i];
        for (int i = FCursor - 1; i >= 0 && target == NoRow; --i)
            if (!doomed[FView[static_cast<std::size_t>(i)]])
                target = FView[static_cast<std::size_t>(i)];
    }
    for (TRowId id : FNatural) {
        if (!doomed[id])
            continue;
        if (FRecorder)
            FRecorder->RowDeleted(*this, Row(id), FSeq[id]);
        const std::int32_t code = GetInt(Row(id), FPrimaryIndexField);
        TRowId indexed;
        if (FIndex.Find(code, indexed) && indexed == id)
            FIndex.Erase(code);
        FAlive[id] = 0;
        --FLiveRows;
        FKilled.push_back(id);
    }
    // The dead ids must leave the natural order before the view is built again.
    PurgeOrders();
    RebuildView();
    CursorToRowOrFirst(target);
    if (FCursor >= 0)
        FEof = FBof = false;
    Changed();
    NotifyDataSetChanged();
    TellChangeDone();
    return static_cast<int>(count);
}

// Writes straight into stored rows without Edit and Post, yet records each changed row as a post.
// Entries that do not fit are skipped silently, and the result counts the writes made.
int TMemTable::AssignIntegers(const std::vector<TRowInteger>& values) {
    CheckBrowseMode();
    ComputePending();
    if (FPrimaryIndexField < 0)
        return 0;
    int changed = 0;
    std::vector<std::uint8_t> before;
    for (const TRowInteger& value : values) {
        const TField* field = value.Field;
        TRowId id;
        // The primary index field is refused, so no write here can put FIndex out of step.
        if (!field || field->DataSet() != this || field->FieldKind() != fkData || !IsIntType(field->DataType()) ||
            field->Index() == FPrimaryIndexField || !FIndex.Find(value.Code, id) || !Alive(id))
            continue;
        std::uint8_t* row = Row(id);
        const int f = field->Index();
        // Null differs from 0: assigning 0 to a null field is a change and is written.
        if (!ReadNullBit(row, f) && GetInt(row, f) == value.Value)
            continue;
        before.assign(row, row + FLayout->RowSize);
        SetInt(row, f, value.Value);
        Compute(row);
        SyncColumns(id);
        ++changed;
        if (FRecorder)
            FRecorder->RowPosted(*this, before.data(), row, FHighWaterMark);
    }
    if (changed == 0)
        return 0;
    // the rows may now sort or filter elsewhere: the orders and the view are made again once
    const TRowId current = CurrentRow();
    // The cursor is a position in the view, which is about to be rebuilt, so the current row was
    // noted by id beforehand.
    if (!FKilled.empty())
        PurgeOrders();
    if (!FSortKeys.empty())
        RebuildSorted();
    RebuildView();
    CursorToRowOrFirst(current);
    if (FCursor >= 0 && current != NoRow)
        FEof = FBof = false;
    Changed();
    NotifyDataSetChanged();
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Deleted rows leave the orders

void TMemTable::PurgeOrders() {
    // The order matters: a slot may be given out again only when neither the view nor an order
    // names it. Freed earlier, a leftover id would show the new row in the deleted row's place.
    EnsureViewClean();
    auto purge = [this](std::vector<TRowId>& order) {
        // remove_if keeps the remaining rows in sequence, so neither order needs sorting again.
        order.erase(std::remove_if(order.begin(), order.end(), [this](TRowId id) { return !Alive(id); }), order.end());
    };
    purge(FNatural);
    purge(FSorted);
    FFreeRows.insert(FFreeRows.end(), FKilled.begin(), FKilled.end());
    FKilled.clear();
}

// ---------------------------------------------------------------------------------------------
// Memory

std::uint64_t TMemTable::AllocatedBytes() const {
    // Blocks count in full, including those kept after Close. The vectors count by capacity, so
    // the sum shows memory held rather than memory in use.
    std::uint64_t bytes = FBlocks.size() * std::uint64_t(BlockRows) * (FLayout ? FLayout->RowSize : 0);
    bytes += FBlocks.capacity() * sizeof(void*);
    bytes += FAlive.capacity() + FSeq.capacity() * sizeof(std::uint32_t);
    bytes += (FFreeRows.capacity() + FKilled.capacity() + FNatural.capacity() + FSorted.capacity() + FView.capacity()) *
             sizeof(TRowId);
    bytes += FIndex.AllocatedBytes();
    for (const auto& column : FColumns)
        bytes += column.capacity() * sizeof(std::int32_t);
    return bytes;
}
