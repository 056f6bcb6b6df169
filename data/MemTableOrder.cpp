// Order of a table: sort keys and sorting, record numbers in the current order, and moving rows
// within the natural order.
#include "MemTable.h"

#include "DataSource.h"
#include "MemTableRows.h"
#include "TableFields.h"

#include <algorithm>
#include <cstring>

using namespace MemTableDetail;

namespace {

// A text slot's collation key, padded with zeros to the collation's width for the slot.
void WriteTextKey(const TTextCollation& collation, const std::uint8_t* row, const TRowLayout::TSlot& slot,
                  std::uint8_t* key) {
    // The slot holds a two-byte length and then the text. The length is cut to the slot's size, so
    // the read stays inside this slot whatever the length field holds. Padding gives each row's
    // key the same width, which a plain byte comparison of whole keys relies on.
    std::uint16_t length;
    std::memcpy(&length, row + slot.Offset, 2);
    length = std::min(length, slot.Size);
    const std::size_t written = collation.WriteKey(reinterpret_cast<const char*>(row + slot.Offset + 2), length, key);
    const std::size_t width = collation.MaxKeyLength(slot.Size);
    if (written < width)
        std::memset(key + written, 0, width - written);
}

} // namespace

// Compares field by field and stops at the first difference, giving a negative, zero or positive
// result. It should rank rows as the bytes of WriteSortKey do: a change to how one of them treats
// a type belongs in the other as well.
int TMemTable::CompareKeys(TRowId a, TRowId b) const {
    const std::uint8_t* ra = Row(a);
    const std::uint8_t* rb = Row(b);
    for (int field : FSortKeys) {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        int c;
        if (slot.Type == ftString && FCollation) {
            const std::size_t width = FCollation->MaxKeyLength(slot.Size);
            std::vector<std::uint8_t> ka(width, 0), kb(width, 0);
            WriteTextKey(*FCollation, ra, slot, ka.data());
            WriteTextKey(*FCollation, rb, slot, kb.data());
            c = std::memcmp(ka.data(), kb.data(), width);
        } else if (slot.Type == ftString) {
            std::uint16_t la, lb;
            std::memcpy(&la, ra + slot.Offset, 2);
            std::memcpy(&lb, rb + slot.Offset, 2);
            // Without a collation, texts compare by their shared bytes, and on a tie the shorter
            // comes first: "ab" against "abc" ties over two bytes, then length 2 against 3 gives
            // -1.
            const int common = std::min(la, lb);
            c = common ? std::memcmp(ra + slot.Offset + 2, rb + slot.Offset + 2, static_cast<std::size_t>(common)) : 0;
            if (c == 0)
                c = la < lb ? -1 : la > lb ? 1 : 0;
        } else {
            const std::int32_t va = SlotInt(*FLayout, ra, field);
            const std::int32_t vb = SlotInt(*FLayout, rb, field);
            // Compared rather than subtracted, because the difference of two 32-bit values can
            // overflow, as with -2147483648 and 1.
            c = va < vb ? -1 : va > vb ? 1 : 0;
        }
        // Descending flips the sign of the first field that differs, so one direction holds for
        // all the sort keys together.
        if (c != 0)
            return FSortDesc ? -c : c;
    }
    return 0;
}

// The tie-break on FSeq makes this a total order over rows with distinct ranks. It is applied
// after the direction, so a descending sort does not reverse rows with equal keys.
bool TMemTable::SortLess(TRowId a, TRowId b) const {
    const int c = CompareKeys(a, b);
    // equal keys keep the natural order, in either direction
    return c != 0 ? c < 0 : FSeq[a] < FSeq[b];
}

// Sort keys as bytes that compare like the fields: integers big-endian with the sign flipped,
// texts padded and followed by their length (or their collation keys, padded), everything
// inverted when descending.
std::size_t TMemTable::SortKeyWidth() const {
    // These widths must match what WriteSortKey writes for each type, since RebuildSorted sizes
    // its buffer from them. A text slot of size 20 without collation takes 22 bytes, a boolean 1
    // and an integer 4, so a sort on all three gives 27.
    std::size_t width = 0;
    for (int field : FSortKeys) {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        if (slot.Type == ftString && FCollation)
            width += FCollation->MaxKeyLength(slot.Size);
        else
            width += slot.Type == ftString ? slot.Size + 2u : slot.Type == ftBoolean ? 1u : 4u;
    }
    return width;
}

// Writes exactly SortKeyWidth() bytes at key, which the caller must have room for. Each field has
// a fixed width, so the same field starts at the same offset in every row's key and memcmp
// compares like with like.
void TMemTable::WriteSortKey(TRowId id, std::uint8_t* key) const {
    const std::uint8_t* row = Row(id);
    std::uint8_t* out = key;
    for (int field : FSortKeys) {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        if (slot.Type == ftString && FCollation) {
            WriteTextKey(*FCollation, row, slot, out);
            out += FCollation->MaxKeyLength(slot.Size);
        } else if (slot.Type == ftString) {
            std::uint16_t length;
            std::memcpy(&length, row + slot.Offset, 2);
            length = std::min(length, slot.Size);
            std::memcpy(out, row + slot.Offset + 2, length);
            // Zero padding puts a shorter text before a longer one with the same start. The length
            // behind it decides only when the padded texts are equal, as for a text and the same
            // text with a zero byte at its end.
            std::memset(out + length, 0, slot.Size - length);
            out += slot.Size;
            *out++ = static_cast<std::uint8_t>(length >> 8);
            *out++ = static_cast<std::uint8_t>(length);
        } else if (slot.Type == ftBoolean) {
            *out++ = row[slot.Offset] != 0;
        } else {
            std::int32_t value;
            std::memcpy(&value, row + slot.Offset, 4);
            // Flipping the top bit moves negative numbers below positive ones in unsigned order:
            // -1 becomes 7FFFFFFF, 0 becomes 80000000 and 1 becomes 80000001. The high byte goes
            // out first so that memcmp meets the most significant part first.
            const std::uint32_t u = static_cast<std::uint32_t>(value) ^ 0x80000000u;
            *out++ = static_cast<std::uint8_t>(u >> 24);
            *out++ = static_cast<std::uint8_t>(u >> 16);
            *out++ = static_cast<std::uint8_t>(u >> 8);
            *out++ = static_cast<std::uint8_t>(u);
        }
    }
    if (FSortDesc) {
        // Inverting each byte of equally wide keys reverses their order: 02 and 05 become FD and
        // FA. Padding and lengths are inverted too, so longer texts then come before their own
        // beginnings.
        for (std::uint8_t* p = key; p != out; ++p)
            *p = static_cast<std::uint8_t>(~*p);
    }
}

// Makes FSorted anew from FNatural and the current sort keys. FNatural must already be in its
// final order, because rows with equal keys take their sequence from it. The view is not touched,
// so callers rebuild it afterwards.
void TMemTable::RebuildSorted() {
    // Keys are laid out once; the sort then mostly compares their first eight bytes as a number.
    const std::size_t width = SortKeyWidth();
    // At least eight bytes per row, so the prefix loop below stays within the row's own key. A
    // width of 5 gives a stride of 8, and the three spare bytes are zero in each row and cannot
    // affect the order.
    const std::size_t stride = std::max<std::size_t>(width, 8);
    std::vector<TRowId> rows;
    rows.reserve(FLiveRows);
    for (TRowId id : FNatural) {
        if (Alive(id))
            rows.push_back(id);
    }
    std::vector<std::uint8_t> keys(rows.size() * stride, 0);
    // Only these small items move during the sort. Index is the row's place in both rows and keys,
    // which stay where they are.
    struct TItem {
        std::uint64_t Prefix;
        std::uint32_t Index;
    };
    std::vector<TItem> items(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::uint8_t* key = keys.data() + i * stride;
        WriteSortKey(rows[i], key);
        // The first key byte ends up in the highest place of the number, so comparing two prefixes
        // gives the same order as memcmp over those eight bytes.
        std::uint64_t prefix = 0;
        for (int b = 0; b < 8; ++b)
            prefix = (prefix << 8) | key[b];
        items[i] = {prefix, static_cast<std::uint32_t>(i)};
    }
    // The sort must be stable: the items start in natural order, and that is what leaves equal
    // keys in natural order, matching SortLess.
    std::stable_sort(items.begin(), items.end(), [&keys, stride, width](const TItem& a, const TItem& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        // The first eight bytes are known to be equal here. With a width of 8 or less they were
        // the whole key, so the rows tie; otherwise the remaining width - 8 bytes decide.
        return width > 8 &&
               std::memcmp(keys.data() + a.Index * stride + 8, keys.data() + b.Index * stride + 8, width - 8) < 0;
    });
    FSorted.resize(rows.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        FSorted[i] = rows[items[i].Index];
}

// Counts live rows from 1 in the table's order up to the current row, so the cost grows with the
// position. The count follows Order(), not the view, so it also covers live rows that the view
// does not show. Without a current row the result is -1.
int TMemTable::RecNo() const {
    const TRowId id = CurrentRow();
    if (id == NoRow)
        return -1;
    int position = 0;
    for (TRowId row : Order()) {
        if (!Alive(row))
            continue;
        ++position;
        if (row == id)
            return position;
    }
    return -1;
}

// The row at from takes position to; the rows between shift one place toward from. Each position
// keeps its rank, so the ranks still rise along the natural order. Orders hold live rows only.
void TMemTable::RotateNatural(int from, int to) {
    // from and to are counted from 1, lo and hi from 0. With rows A B C D E, from 2 and to 4 give
    // lo 1 and hi 3, and the result is A C D B E.
    const int lo = std::min(from, to) - 1;
    const int hi = std::max(from, to) - 1;
    std::vector<std::uint32_t> seqs;
    seqs.reserve(static_cast<std::size_t>(hi - lo + 1));
    // The ranks are copied out by position before the rows move, since FSeq is indexed by row and
    // would otherwise have to be read and overwritten at the same time.
    for (int i = lo; i <= hi; ++i)
        seqs.push_back(FSeq[FNatural[static_cast<std::size_t>(i)]]);
    auto first = FNatural.begin() + lo;
    auto last = FNatural.begin() + hi + 1;
    if (from < to)
        std::rotate(first, first + 1, last);
    else
        std::rotate(first, last - 1, last);
    for (int i = lo; i <= hi; ++i)
        FSeq[FNatural[static_cast<std::size_t>(i)]] = seqs[static_cast<std::size_t>(i - lo)];
}

// Both positions count from 1 in the natural order. A sorted table refuses the move, as do
// positions out of range or equal ones. Deleted rows are purged first, so that a position is a
// direct index into FNatural.
bool TMemTable::MoveRecord(int from, int to) {
    CheckBrowseMode();
    if (!FSortKeys.empty())
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    EnsureViewClean();
    const int n = static_cast<int>(FNatural.size());
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return false;
    const TRowId moved = FNatural[static_cast<std::size_t>(from - 1)];
    // The current row, its number and the moved row's place in the view are all read before the
    // rotation, because afterwards they would describe the new order.
    const TRowId current = CurrentRow();
    const int recNo = RecNo();
    const int oldView = FindViewRaw(moved);

    // Out at from, back in directly before the row that stood at to.
    const int placed = from < to ? to - 1 : to;
    // With A B C D E, from 2 and to 5 give placed 4 and the order A C D B E: B now stands directly
    // before E. Moving up, from 4 to 2, placed stays 2 and the order is A D B C E.
    RotateNatural(from, placed);

    int newView = -1;
    if (oldView >= 0) {
        FView.erase(FView.begin() + oldView);
        // The binary search needs the view to rise by FSeq. It does: the moved row has been taken
        // out, the others kept their relative order, and RotateNatural has already set the new
        // ranks.
        auto place = std::lower_bound(FView.begin(), FView.end(), moved,
                                      [this](TRowId a, TRowId b) { return FSeq[a] < FSeq[b]; });
        newView = static_cast<int>(place - FView.begin());
        FView.insert(place, moved);
    }
    // The cursor keeps its position: the row now standing there is current when it is shown.
    int cursor = -1;
    if (recNo > 0)
        cursor = FindViewRaw(FNatural[static_cast<std::size_t>(recNo - 1)]);
    // The row now at the old position may be filtered out of the view; then the cursor goes with
    // the row that was current before.
    if (cursor < 0 && current != NoRow)
        cursor = FindViewRaw(current);
    FCursor = cursor;
    Changed();
    if (FRecorder)
        FRecorder->RowMoved(*this, Row(moved), from, placed);
    if (Notifying()) {
        Notify([oldView, newView, cursor](TDataLink& link) {
            if (oldView >= 0 && oldView != newView)
                link.RowMoved(oldView, newView);
            link.CurrentChanged(cursor);
        });
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Many rows at once

// Live rows by id, marked when their code is among codes; count: how many distinct rows.
std::vector<std::uint8_t> TMemTable::MarkRows(const std::vector<std::int32_t>& codes, std::size_t& count) const {
    // Indexed by row id, so callers can test a row directly. Unknown codes and deleted rows are
    // passed over without an error, and a code given twice counts once, which lets callers compare
    // count with the rows they meet.
    std::vector<std::uint8_t> marked(FRowSlots, 0);
    count = 0;
    for (std::int32_t code : codes) {
        TRowId id;
        if (FIndex.Find(code, id) && id < FRowSlots && Alive(id) && !marked[id]) {
            marked[id] = 1;
            ++count;
        }
    }
    return marked;
}

// The natural order becomes order, a rearrangement of its rows. Each position keeps its rank, as
// RotateNatural does; the recorder hears of the span that changed, named after the row given
// (NoRow: the first row of the span), or after none when unnamed.
// The cursor stays on its row.
bool TMemTable::RearrangeNatural(const std::vector<TRowId>& order, TRowId named, bool unnamed) {
    // order must name each row once. The check further down finds rows from outside the changed
    // span but not repeated ones, so callers build order from marks or a seen list. Returns false
    // when nothing differs, and then nobody is notified.
    const std::size_t n = FNatural.size();
    if (order.size() != n)
        return false;
    std::size_t lo = 0;
    while (lo < n && order[lo] == FNatural[lo])
        ++lo;
    if (lo == n)
        return false;
    std::size_t hi = n - 1;
    // This needs no lower bound: the position lo is known to differ, so the loop stops there at
    // the latest.
    while (order[hi] == FNatural[hi])
        --hi;
    std::vector<int> oldPosition(FRowSlots, -1);
    for (std::size_t i = lo; i <= hi; ++i)
        oldPosition[FNatural[i]] = static_cast<int>(i) + 1;
    // For each new position in the span, the place its row had before, counted from 1. Going from
    // A B C D E to A C D B E, the span covers positions 2 to 4 and from holds 3, 4, 2.
    std::vector<int> from(hi - lo + 1);
    for (std::size_t i = lo; i <= hi; ++i) {
        from[i - lo] = oldPosition[order[i]];
        if (from[i - lo] < 0)
            return false; // not a rearrangement of the span: nothing changes
    }
    if (named == NoRow)
        named = order[lo];
    // Everything that can refuse the change comes before this point; from here on the order is
    // altered. The current row is kept by id, because its place in the view is about to change.
    const TRowId current = CurrentRow();
    std::vector<std::uint32_t> seqs(hi - lo + 1);
    for (std::size_t i = lo; i <= hi; ++i)
        seqs[i - lo] = FSeq[FNatural[i]];
    for (std::size_t i = lo; i <= hi; ++i) {
        FNatural[i] = order[i];
        FSeq[order[i]] = seqs[i - lo];
    }
    RebuildView();
    CursorToRowOrFirst(current);
    if (FCursor >= 0)
        FEof = FBof = false;
    Changed();
    if (FRecorder)
        FRecorder->RowsMoved(*this, unnamed ? nullptr : Row(named), static_cast<int>(lo) + 1, from);
    NotifyDataSetChanged();
    return true;
}

// Moves the rows as one block next to the anchor, in their natural order and not in the order of
// codes. With A B C D E, the codes of D and B, and E as anchor with after set, the result is A C E
// B D. An anchor that is itself among the moving rows is refused, since it would leave no fixed
// place.
bool TMemTable::MoveRowsBeside(const std::vector<std::int32_t>& codes, std::int32_t anchor, bool after) {
    CheckBrowseMode();
    if (!FSortKeys.empty() || FPrimaryIndexField < 0)
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    std::size_t count = 0;
    const std::vector<std::uint8_t> moving = MarkRows(codes, count);
    TRowId anchorRow;
    if (count == 0 || !FIndex.Find(anchor, anchorRow) || !Alive(anchorRow) || moving[anchorRow])
        return false;
    std::vector<TRowId> block;
    block.reserve(count);
    for (TRowId id : FNatural)
        if (moving[id])
            block.push_back(id);
    std::vector<TRowId> order;
    order.reserve(FNatural.size());
    for (TRowId id : FNatural) {
        if (moving[id])
            continue;
        if (id == anchorRow && !after)
            order.insert(order.end(), block.begin(), block.end());
        order.push_back(id);
        if (id == anchorRow && after)
            order.insert(order.end(), block.begin(), block.end());
    }
    return RearrangeNatural(order, block.front());
}

// Moves the rows one place up (-1) or down (1) as the view shows them. Each unbroken run steps
// over its neighbour: with A B C D E shown, moving B and D down gives A C B E D. If a single run
// stands at the edge, or a row to be moved is not shown, nothing moves at all.
bool TMemTable::StepRows(const std::vector<std::int32_t>& codes, int step) {
    CheckBrowseMode();
    if (!FSortKeys.empty() || FPrimaryIndexField < 0 || (step != -1 && step != 1))
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    EnsureViewClean();
    std::size_t count = 0;
    const std::vector<std::uint8_t> moving = MarkRows(codes, count);
    if (count == 0)
        return false;
    // Runs as the view shows them, each with the row it steps over; every row must be shown.
    std::vector<int> runOf(FRowSlots, -1); // by the row stepped over
    std::vector<std::vector<TRowId>> runs;
    std::size_t shown = 0;
    const std::size_t size = FView.size();
    for (std::size_t i = 0; i < size;) {
        if (!moving[FView[i]]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < size && moving[FView[end]])
            ++end;
        if ((step < 0 && i == 0) || (step > 0 && end == size))
            return false; // at the edge: nothing moves
        // The neighbour comes from the view, so one step can pass hidden rows. With A x B in
        // natural order and x hidden, moving B up gives B A x. Two runs cannot share a neighbour
        // in the same direction, so one entry per row is enough.
        const TRowId over = step < 0 ? FView[i - 1] : FView[end];
        runOf[over] = static_cast<int>(runs.size());
        runs.emplace_back(FView.begin() + static_cast<std::ptrdiff_t>(i),
                          FView.begin() + static_cast<std::ptrdiff_t>(end));
        shown += end - i;
        i = end;
    }
    if (shown != count)
        return false;
    std::vector<TRowId> order;
    order.reserve(FNatural.size());
    TRowId named = NoRow;
    for (TRowId id : FNatural) {
        if (moving[id]) {
            if (named == NoRow)
                named = id;
            continue;
        }
        // The natural order is written again without the moving rows, and each run is put in
        // beside the row it steps over: before it going up, after it going down. Rows hidden
        // between members of a run do not travel with it.
        const int run = runOf[id];
        if (run >= 0 && step < 0)
            order.insert(order.end(), runs[static_cast<std::size_t>(run)].begin(),
                         runs[static_cast<std::size_t>(run)].end());
        order.push_back(id);
        if (run >= 0 && step > 0)
            order.insert(order.end(), runs[static_cast<std::size_t>(run)].begin(),
                         runs[static_cast<std::size_t>(run)].end());
    }
    return RearrangeNatural(order, named);
}

// Collects the rows into one block, in natural order, whose first row lands at position, counted
// from 1. With A B C D E, moving B and D to 2 gives A B D C E.
bool TMemTable::MoveRowsTo(const std::vector<std::int32_t>& codes, int position) {
    CheckBrowseMode();
    if (!FSortKeys.empty() || FPrimaryIndexField < 0)
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    std::size_t count = 0;
    const std::vector<std::uint8_t> moving = MarkRows(codes, count);
    if (count == 0)
        return false;
    std::vector<TRowId> block, rest;
    block.reserve(count);
    rest.reserve(FNatural.size() - count);
    for (TRowId id : FNatural)
        (moving[id] ? block : rest).push_back(id);
    // Positions of 1 or less mean the front, which also keeps negative values out of the unsigned
    // cast. Positions past the remaining rows mean the end: with three rows left, position 9 gives
    // 3.
    const std::size_t at =
        position <= 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position) - 1, rest.size());
    std::vector<TRowId> order;
    order.reserve(FNatural.size());
    order.insert(order.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(at));
    order.insert(order.end(), block.begin(), block.end());
    order.insert(order.end(), rest.begin() + static_cast<std::ptrdiff_t>(at), rest.end());
    return RearrangeNatural(order, block.front());
}

// Takes the complete order as codes. The list must have as many codes as there are rows after
// purging, and each must name a different live row; together this means every row appears exactly
// once. One bad code refuses the whole list before anything changes.
bool TMemTable::ArrangeRows(const std::vector<std::int32_t>& codesInOrder) {
    CheckBrowseMode();
    if (FPrimaryIndexField < 0)
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    if (codesInOrder.size() != FNatural.size())
        return false;
    std::vector<std::uint8_t> seen(FRowSlots, 0);
    std::vector<TRowId> order;
    order.reserve(codesInOrder.size());
    for (std::int32_t code : codesInOrder) {
        TRowId id;
        if (!FIndex.Find(code, id) || id >= FRowSlots || !Alive(id) || seen[id]++)
            return false;
        order.push_back(id);
    }
    return RearrangeNatural(order, NoRow);
}

// Makes the order the sort shows the natural one and then drops the sort. Returns false only when
// no sort is in effect; if the natural order already matches, RearrangeNatural does nothing and
// the sort is still removed.
bool TMemTable::TakeSortAsOrder() {
    CheckBrowseMode();
    if (FSortKeys.empty())
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    // The natural order first, while the sort still shows the rows as they are: the user sees no
    // change, and the history gets the move and the sort as two changes of one step.
    const std::vector<TRowId> shown = FSorted;
    RearrangeNatural(shown, NoRow, true);
    // Copied before ApplySort, which clears FSortText, so that the recorder can be told the sort
    // that was in effect. The last argument is false because the rows shown stay in the same
    // order.
    const std::string before = FSortText;
    const TRowId current = CurrentRow();
    SortFields.clear();
    ApplySort({}, FSortDesc);
    RebuildView();
    CursorToRowOrFirst(current);
    if (FCursor >= 0 && current != NoRow)
        FEof = FBof = false;
    Changed();
    if (FRecorder)
        FRecorder->SortChanged(*this, before, FSortDesc, false);
    NotifyDataSetChanged();
    return true;
}

// Writes running numbers into an integer field and returns how many rows changed. Only a stored
// integer field of this table is accepted, and never the primary index field, whose values
// identify the rows; otherwise the result is 0.
int TMemTable::NumberRows(const TField& field, TNumbered rows) {
    CheckBrowseMode();
    const int f = field.Index();
    if (field.DataSet() != this || field.FieldKind() != fkData || !IsIntType(field.DataType()) ||
        f == FPrimaryIndexField)
        return 0;
    if (!FKilled.empty())
        PurgeOrders();
    if (rows == TNumbered::ShownRows)
        EnsureViewClean();
    std::vector<TTableRecorder::TIntegerChange> changes;
    int position = 0;
    // The view is the order filtered, so it numbers in the same order.
    for (TRowId id : rows == TNumbered::ShownRows ? FView : Order()) {
        if (!Alive(id))
            continue;
        // The position advances for rows that already hold the right number too, so skipping them
        // leaves no gap in the numbering.
        const std::int32_t n = NOfPosition(position++);
        std::uint8_t* row = Row(id);
        const bool null = ReadNullBit(row, f);
        // A null is recorded as 0 with BeforeNull set, which tells it apart from a real 0. A null
        // row is written even when its new number is 0.
        const std::int32_t old = null ? 0 : GetInt(row, f);
        if (!null && old == n)
            continue;
        TTableRecorder::TIntegerChange change;
        change.Code = CodeOf(row);
        change.Before = old;
        change.After = n;
        change.BeforeNull = null;
        changes.push_back(change);
        SetInt(row, f, n);
        SyncColumns(id);
    }
    if (changes.empty())
        return 0;
    Changed();
    if (FRecorder)
        FRecorder->IntegersChanged(*this, f, changes);
    // the rows keep their places: a view keeps its current row and what is being done there
    NotifyValuesChanged();
    return static_cast<int>(changes.size());
}

// ---------------------------------------------------------------------------------------------
// Sorting

std::vector<int> TMemTable::ParseSortFields(const std::string& text) const {
    // Names are separated by semicolons, with spaces trimmed and empty parts skipped, so "a; b;;c"
    // gives the indexes of a, b and c in that order. An empty text gives no keys, which means no
    // sort.
    std::vector<int> keys;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = Trimmed(text.substr(start, end - start));
        if (!name.empty())
            keys.push_back(FieldByName(name)->Index());
        start = end + 1;
    }
    return keys;
}

// The sort in effect becomes keys: the sorted order is made again; the view is the caller's.
void TMemTable::ApplySort(const std::vector<int>& keys, bool descending) {
    // FSortText is built from the fields' own names, so it does not depend on the spacing or empty
    // parts of the text the keys came from, and SortDefault can compare it to see whether the sort
    // changed. The keys and direction must be set before RebuildSorted, which reads them.
    FSortKeys = keys;
    FSortDesc = descending;
    FSortText.clear();
    for (int key : FSortKeys) {
        if (!FSortText.empty())
            FSortText += ';';
        FSortText += FFields[static_cast<std::size_t>(key)]->FieldName();
    }
    if (FSortKeys.empty())
        FSorted.clear();
    else
        RebuildSorted();
}

// The rows in the table's order, deleted ones left out.
std::vector<TMemTable::TRowId> TMemTable::LiveOrder() const {
    // Returns a copy, so SortDefault can hold the order from before a sort and compare it with the
    // one after.
    std::vector<TRowId> rows;
    rows.reserve(FLiveRows);
    for (TRowId id : Order())
        if (Alive(id))
            rows.push_back(id);
    return rows;
}

// Applies SortFields and SortDescending, and returns whether the order of the rows changed, not
// whether the sort did. Sorting by a field whose values already rise returns false, yet the
// recorder still hears of the new sort. The names are parsed first, ahead of any change to the
// table.
bool TMemTable::SortDefault() {
    CheckBrowseMode();
    const std::vector<int> keys = ParseSortFields(SortFields); // an unknown name changes nothing
    const TRowId current = CurrentRow();
    if (!FKilled.empty())
        PurgeOrders();
    const std::string before = FSortText;
    const bool descendingBefore = FSortDesc;
    const std::vector<TRowId> oldOrder = LiveOrder();
    ApplySort(keys, SortDescending);
    RebuildView();
    // The cursor is looked up again by row, because rebuilding the view moves rows to other
    // places.
    CursorToRowOrFirst(current);
    if (FCursor >= 0 && current != NoRow)
        FEof = FBof = false;
    Changed();
    const bool orderChanged = LiveOrder() != oldOrder;
    if (FRecorder && (before != FSortText || descendingBefore != FSortDesc))
        FRecorder->SortChanged(*this, before, descendingBefore, orderChanged);
    NotifyDataSetChanged();
    return orderChanged;
}

// A null collation puts texts back to plain byte order. When the table is closed or unsorted, the
// collation is only stored. Otherwise FSorted was made with the old keys and must be rebuilt
// before the view, which takes its order from it.
void TMemTable::SetTextCollation(std::shared_ptr<const TTextCollation> collation) {
    FCollation = std::move(collation);
    if (FActive && !FSortKeys.empty()) {
        const TRowId current = CurrentRow();
        if (!FKilled.empty())
            PurgeOrders();
        RebuildSorted();
        RebuildView();
        CursorToRowOrFirst(current);
        if (FCursor >= 0 && current != NoRow)
            FEof = FBof = false;
        Changed();
        NotifyDataSetChanged();
    }
}
