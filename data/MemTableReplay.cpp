// Replaying the undo journal: rows taken out of a table and put back exactly as they were stored,
// Code, rank and every field included, without the table's handlers. A replay touches the
// storage only; ReplayFinish rebuilds the orders and the view once and tells the views then.
#include "MemTable.h"

#include "DataSource.h"
#include "MemTableRows.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace MemTableDetail;

namespace {

std::size_t SlotWidth(const TRowLayout::TSlot& slot) {
    return slot.Type == ftString ? 2u + slot.Size : slot.Type == ftBoolean ? 1u : 4u;
}

bool SameSlot(const TRowLayout::TSlot& slot, const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a + slot.Offset, b + slot.Offset, SlotWidth(slot)) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Row images

std::int32_t TMemTable::CodeOf(const std::uint8_t* image) const {
    return FPrimaryIndexField >= 0 ? GetInt(image, FPrimaryIndexField) : 0;
}

TRecordValues TMemTable::ValuesOf(const std::uint8_t* image) const {
    TRecordValues values;
    values.FLayout = FLayout;
    if (FLayout)
        values.FBytes.assign(image, image + FLayout->RowSize);
    return values;
}

bool TMemTable::SameData(const std::uint8_t* a, const std::uint8_t* b) const {
    for (const auto& field : FFields) {
        if (field->FKind != fkData)
            continue;
        const int f = field->FIndex;
        const bool nullA = ReadNullBit(a, f);
        if (nullA != ReadNullBit(b, f))
            return false;
        if (nullA)
            continue;
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(f)];
        if (slot.Type == ftString) {
            if (SlotText(*FLayout, a, f) != SlotText(*FLayout, b, f))
                return false;
        } else if (SlotInt(*FLayout, a, f) != SlotInt(*FLayout, b, f)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Replay

void TMemTable::ReplayBegin() {
    CheckActive();
    // an unposted change is dropped first, as Esc would: the history holds stored rows only
    if (FState == dsInsert || FState == dsEdit)
        Cancel();
    ComputePending();
}

bool TMemTable::ReplayRemove(std::int32_t code, std::uint8_t* image, std::uint32_t* rank) {
    TRowId id;
    if (!FIndex.Find(code, id) || !Alive(id))
        return false;
    if (image)
        std::memcpy(image, Row(id), FLayout->RowSize);
    if (rank)
        *rank = FSeq[id];
    FIndex.Erase(code);
    FAlive[id] = 0;
    --FLiveRows;
    FKilled.push_back(id);
    FReplayed = true;
    return true;
}

void TMemTable::ReplayRevive(const std::uint8_t* image, std::uint32_t rank) {
    const TRowId id = NewRow();
    std::memcpy(Row(id), image, FLayout->RowSize);
    FSeq[id] = rank; // its old place: between the ranks of the rows that were around it
    SyncColumns(id);
    if (FPrimaryIndexField >= 0)
        FIndex.Insert(CodeOf(image), id);
    FRevived.push_back(id);
    FReplayed = true;
}

void TMemTable::ReplayAppend(const std::uint8_t* image) {
    // a fresh rank, the highest: the end of the natural order, where Append put it
    const TRowId id = NewRow();
    std::memcpy(Row(id), image, FLayout->RowSize);
    SyncColumns(id);
    if (FPrimaryIndexField >= 0)
        FIndex.Insert(CodeOf(image), id);
    FNatural.push_back(id);
    FReplayed = true;
}

// The data fields in which from and to differ take their value from to; the others keep what
// the row holds now (N as the last save numbered it, say).
bool TMemTable::ReplayOverwrite(std::int32_t code, const std::uint8_t* from, const std::uint8_t* to) {
    TRowId id;
    if (!FIndex.Find(code, id) || !Alive(id))
        return false;
    std::uint8_t* row = Row(id);
    for (const auto& field : FFields) {
        if (field->FKind != fkData)
            continue;
        const int f = field->FIndex;
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(f)];
        const bool nullFrom = ReadNullBit(from, f), nullTo = ReadNullBit(to, f);
        if (nullFrom == nullTo && SameSlot(slot, from, to))
            continue;
        std::memcpy(row + slot.Offset, to + slot.Offset, SlotWidth(slot));
        const auto bit = static_cast<std::uint8_t>(1u << (f & 7));
        row[f >> 3] = static_cast<std::uint8_t>(nullTo ? row[f >> 3] & ~bit : row[f >> 3] | bit);
    }
    const std::int32_t newCode = CodeOf(row);
    if (FPrimaryIndexField >= 0 && newCode != code) {
        FIndex.Erase(code);
        FIndex.Insert(newCode, id);
    }
    Compute(row); // lookups, calculated values and the caches as a post leaves them
    SyncColumns(id);
    FReplayed = true;
    return true;
}

void TMemTable::ReplayMove(int from, int to) {
    MergeRevived();
    if (!FKilled.empty())
        PurgeOrders();
    const int n = static_cast<int>(FNatural.size());
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return;
    RotateNatural(from, to);
    FReplayed = true;
}

// Undone, the span holds again the rows as they stood before; redone, as they stood after.
void TMemTable::ReplayRearrange(int first, const std::vector<int>& from, bool undo) {
    MergeRevived();
    if (!FKilled.empty())
        PurgeOrders();
    const std::size_t count = from.size();
    if (first < 1 || count == 0 || static_cast<std::size_t>(first - 1) + count > FNatural.size())
        return;
    std::vector<std::uint8_t> seen(count, 0);
    for (int position : from) {
        if (position < first || static_cast<std::size_t>(position - first) >= count ||
            seen[static_cast<std::size_t>(position - first)]++)
            return; // not a rearrangement of the span
    }
    const auto lo = static_cast<std::size_t>(first - 1);
    const std::vector<TRowId> span(FNatural.begin() + static_cast<std::ptrdiff_t>(lo),
                                   FNatural.begin() + static_cast<std::ptrdiff_t>(lo + count));
    std::vector<std::uint32_t> seqs(count);
    for (std::size_t i = 0; i < count; ++i)
        seqs[i] = FSeq[span[i]];
    for (std::size_t i = 0; i < count; ++i) {
        const auto other = static_cast<std::size_t>(from[i] - first);
        if (undo)
            FNatural[lo + other] = span[i];
        else
            FNatural[lo + i] = span[other];
    }
    for (std::size_t i = 0; i < count; ++i)
        FSeq[FNatural[lo + i]] = seqs[i];
    FReplayed = true;
}

// The sort as it was (undone) or became (redone); ReplayFinish sorts the rows again.
void TMemTable::ReplaySort(const std::string& fields, bool descending) {
    SortFields = fields;
    SortDescending = descending;
    FSortKeys = ParseSortFields(fields);
    FSortDesc = descending;
    FSortText = fields;
    FSorted.clear();
    FReplayed = true;
}

void TMemTable::ReplayIntegers(int field, const TTableRecorder::TIntegerChange* changes, std::size_t count, bool undo) {
    if (field < 0 || field >= FieldCount())
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const TTableRecorder::TIntegerChange& change = changes[i];
        TRowId id;
        if (!FIndex.Find(change.Code, id) || !Alive(id))
            continue;
        std::uint8_t* row = Row(id);
        if (undo && change.BeforeNull)
            SetNull(row, field);
        else
            SetInt(row, field, undo ? change.Before : change.After);
        SyncColumns(id);
    }
    FReplayed = true;
}

// Rows put back join the natural order by rank: one merge for any number of them.
void TMemTable::MergeRevived() {
    if (FRevived.empty())
        return;
    if (!FKilled.empty())
        PurgeOrders();
    FRevived.erase(std::remove_if(FRevived.begin(), FRevived.end(), [this](TRowId id) { return !Alive(id); }),
                   FRevived.end());
    auto byRank = [this](TRowId a, TRowId b) { return FSeq[a] < FSeq[b]; };
    std::sort(FRevived.begin(), FRevived.end(), byRank);
    std::vector<TRowId> merged;
    merged.reserve(FNatural.size() + FRevived.size());
    std::merge(FNatural.begin(), FNatural.end(), FRevived.begin(), FRevived.end(), std::back_inserter(merged), byRank);
    FNatural.swap(merged);
    FRevived.clear();
}

void TMemTable::ReplayFinish(bool placeCursor, std::int32_t code) {
    if (!FReplayed)
        return;
    FReplayed = false;
    const TRowId current = CurrentRow();
    MergeRevived();
    if (!FKilled.empty())
        PurgeOrders();
    if (!FSortKeys.empty())
        RebuildSorted();
    RebuildView();
    TRowId target = current;
    TRowId touched;
    if (placeCursor && FIndex.Find(code, touched) && Alive(touched) && FindViewRaw(touched) >= 0)
        target = touched;
    CursorToRowOrFirst(target);
    Changed();
    NotifyDataSetChanged();
}
