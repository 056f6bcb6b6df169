// The in-memory table behind every table of the channel database: fields, rows in a natural order,
// a cursor, edit states, a unique index on Code, sorting, filtering and notifications to views.
// Defined by concern: MemTable.cpp (fields, values, computing), MemTableStorage.cpp (rows and edit
// states), MemTableOrder.cpp (sorting, record numbers, moves), MemTableView.cpp (filter, cursor,
// notifications); the index and the filter parser have files of their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "CodeIndex.h"
#include "FilterExpression.h"
#include "TextCollation.h"

class TMemTable;
class TDataSource;
class TDataLink;
class TUndoJournal;

// Told of every change a table stores while it is set: the undo journal. Row images are the
// table's own row bytes (RowBytes long); positions are 1-based in the natural order.
class TTableRecorder {
public:
    // before: the row as it was stored, nullptr for a new row; markBefore: the high-water mark
    // before the post (the table's mark now is the one after).
    virtual void RowPosted(TMemTable& table, const std::uint8_t* before, const std::uint8_t* after, int markBefore) = 0;
    // rank: the row's place in the natural order (RankOf), to put it back there.
    virtual void RowDeleted(TMemTable& table, const std::uint8_t* row, std::uint32_t rank) = 0;
    // from: where the row stood; to: where it stands now.
    virtual void RowMoved(TMemTable& table, const std::uint8_t* row, int from, int to) = 0;
    // Several rows moved at once: positions first, first + 1, ... now hold the rows that stood at
    // from[0], from[1], ... (every one of them within that span); row names the change (nullptr:
    // no row does, as when a sort is taken as the order).
    virtual void RowsMoved(TMemTable& table, const std::uint8_t* row, int first, const std::vector<int>& from) = 0;
    // The sort changed (SortDefault, TakeSortAsOrder): the fields and the direction it had before;
    // the table's are the ones after. orderChanged: the rows now stand in another order.
    virtual void SortChanged(TMemTable& table, const std::string& fieldsBefore, bool descendingBefore,
                             bool orderChanged) = 0;
    // One integer field of many rows at once (NumberRows): each row's code, value before, after.
    struct TIntegerChange {
        std::int32_t Code = 0, Before = 0, After = 0;
        bool BeforeNull = false; // the field was unassigned
    };
    virtual void IntegersChanged(TMemTable& table, int field, const std::vector<TIntegerChange>& changes) = 0;
    // The post or the delete just told is complete: the table is in browse mode again, the row in
    // its place or gone, the views told. True when that ended a step of the history: the views
    // are told once more (a state change), so that whoever shows the history sees the step.
    virtual bool ChangeDone(TMemTable& /*table*/) { return false; }

protected:
    ~TTableRecorder() = default;
};

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Texts of the errors that reach the user.
inline constexpr const char* DuplicateIndexText = "Duplicate index value. Operation aborted.";
inline constexpr const char* EmptyDataSetText = "Cannot perform this operation on an empty dataset";
inline constexpr const char* ExpressionNothingText = "Expression expected but nothing found";

enum TFieldType { ftInteger, ftString, ftBoolean, ftAutoInc };
enum TFieldKind { fkData, fkLookup, fkCalculated };
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Where each field of a row lives in the row's bytes. Shared with the fetched copies of rows.
struct TRowLayout {
    struct TSlot {
        std::uint32_t Offset = 0;
        std::uint16_t Size = 0; // text capacity in characters
        TFieldType Type = ftInteger;
    };
    std::vector<TSlot> Slots;  // by field index
    std::uint32_t RowSize = 0; // null bits first, then the slots
};

// A row's null bits (clear: unassigned) and its integer slots, shared by the table and by
// TStoredRow's reads in place.
namespace MemTableDetail {
inline bool ReadNullBit(const std::uint8_t* row, int field) {
    return (row[field >> 3] & (1u << (field & 7))) == 0;
}

inline std::int32_t SlotInt(const TRowLayout& layout, const std::uint8_t* row, int field) {
    const auto& slot = layout.Slots[static_cast<std::size_t>(field)];
    if (slot.Type == ftBoolean)
        return row[slot.Offset] != 0 ? 1 : 0;
    if (slot.Type == ftString)
        return 0;
    std::int32_t v;
    std::memcpy(&v, row + slot.Offset, sizeof v);
    return v;
}
} // namespace MemTableDetail

class TField {
public:
    const std::string& FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    TFieldKind FieldKind() const { return FKind; }
    int Size() const { return FSize; }
    int Index() const { return FIndex; }
    TMemTable* DataSet() const { return FTable; }

    std::string DisplayLabel() const { return FLabel.empty() ? FName : FLabel; }
    void SetDisplayLabel(const std::string& label) { FLabel = label; }
    // the width given, else the type's default: a text's size, 10 for integers, 5 for booleans
    int DisplayWidth() const {
        return FDisplayWidth > 0 ? FDisplayWidth : FType == ftString ? FSize : FType == ftBoolean ? 5 : 10;
    }
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }

    // Lookup fields: the key field of this table, the vocabulary, its key and its result field.
    TMemTable* LookupDataSet() const { return FLookupTable; }
    const std::string& KeyFields() const { return FKeyFields; }
    const std::string& LookupKeyFields() const { return FLookupKeyFields; }
    const std::string& LookupResultField() const { return FLookupResultField; }

    // Values of the table's active row: the row being computed inside OnCalcFields, else the row
    // being inserted or edited, else the current row. Unassigned reads as 0, "" or false.
    int AsInteger() const;
    void SetAsInteger(int value);
    std::string AsString() const; // Windows-1251 bytes
    void SetAsString(const std::string& value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    bool IsNull() const;
    void Clear(); // back to unassigned

private:
    friend class TMemTable;
    TField() = default;

    TMemTable* FTable = nullptr;
    std::string FName;
    TFieldType FType = ftInteger;
    TFieldKind FKind = fkData;
    int FSize = 0;
    int FIndex = 0;
    std::string FLabel;
    int FDisplayWidth = 0;
    bool FVisible = true;
    TMemTable* FLookupTable = nullptr;
    std::string FKeyFields, FLookupKeyFields, FLookupResultField;
    int FKeyFieldIndex = -1;                     // resolved when the table opens
    int FVocKeyIndex = -1, FVocResultIndex = -1; // fields of the vocabulary, resolved on first use
};

// A computed copy of one row, by field index. Reading past the fields gives the unassigned value.
class TRecordValues {
public:
    TRecordValues() = default;
    int FieldCount() const;
    int Integer(int fieldIndex) const;
    std::string Text(int fieldIndex) const;
    bool Boolean(int fieldIndex) const;
    bool IsNull(int fieldIndex) const;
    std::string DisplayText(int fieldIndex) const; // integers in decimal, text as is, "True"/"False"

private:
    friend class TMemTable;
    std::shared_ptr<const TRowLayout> FLayout;
    std::vector<std::uint8_t> FBytes;
};

// The stored values of one row's data fields, read in place, for walks that read many fields of
// every row (the image writer). Valid until the table changes or its cursor moves; a view of no
// row reads every field as unassigned.
class TStoredRow {
public:
    int Integer(const TField& field) const;
    bool Boolean(const TField& field) const { return Integer(field) != 0; }
    std::string Text(const TField& field) const;

private:
    friend class TMemTable;
    const TRowLayout* FLayout = nullptr;
    const std::uint8_t* FRow = nullptr;
};

inline int TStoredRow::Integer(const TField& field) const {
    const int index = field.Index();
    if (!FRow || MemTableDetail::ReadNullBit(FRow, index))
        return 0; // unassigned
    return MemTableDetail::SlotInt(*FLayout, FRow, index);
}

class TMemTable {
public:
    explicit TMemTable(std::string name);
    ~TMemTable();
    TMemTable(const TMemTable&) = delete;
    TMemTable& operator=(const TMemTable&) = delete;

    const std::string& Name() const { return FName; }

    // Definition, while the table is closed.
    TField* AddField(const std::string& name, TFieldType type, int size = 0);
    TField* AddLookupField(const std::string& name, int size, const std::string& keyField, TMemTable* vocabulary,
                           const std::string& lookupKey = "Code", const std::string& result = "Name");
    TField* AddCalculatedField(const std::string& name, TFieldType type, int size = 0);
    void SetPrimaryIndex(const std::string& fieldName); // unique
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField* Fields(int index) const;
    TField* FieldByName(const std::string& name) const; // throws EDatabaseError when missing
    TField* FindField(const std::string& name) const;   // nullptr when missing; names compare without case

    // Computing a row: lookups first, then this. A row being inserted or edited is computed after
    // every data-field assignment as far as anyone can tell: the compute waits until its result
    // could be seen (see ComputePending). What the handler writes outside the row must be keyed by
    // the primary index field and overwritten by the next compute under the same key.
    std::function<void(TMemTable&)> OnCalcFields;
    std::function<void(TMemTable&)> AfterInsert; // after Append numbered the row

    // Runs the computes that assignments put off, in any table: call it before reading or writing
    // what calculated-field handlers write outside their rows.
    static void ComputePending();
    // Off: every assignment computes at once, the plain way, to check the deferred way against.
    static void SetComputesDeferred(bool deferred);

    void Open();
    void Close(); // discards every row, any pending change and any sort
    bool Active() const { return FActive; }
    TDataSetState State() const { return FState; }

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return FModified; } // a data field assigned since Append/Edit, AfterInsert not counted

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecordCount() const;                                     // rows of the current view
    int RowCount() const { return static_cast<int>(FLiveRows); } // every row, whatever the filter
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const; // 1-based position in the current order, counting hidden rows; -1 without a current row
    bool MoveRecord(int from, int to); // natural order; false while sorted or out of range
    void Refresh();

    // Many rows at once, named by their primary index values (codes not found are left out). Each
    // is one change for the views (DataSetChanged) and keeps the cursor on its row while it stays.
    // DeleteRows: as Delete on each row, recorded one by one; the cursor's row gone, the next row
    // shown after it takes the cursor, else the one before. Returns the number deleted.
    int DeleteRows(const std::vector<std::int32_t>& codes);
    // MoveRowsBeside: the rows leave the natural order and come back together, in their natural
    // order, directly before the anchor row (after it when after is set): what dragging them one
    // by one onto the anchor and onto each other would leave. False, and nothing moves, while
    // sorted, without a primary index, or when the anchor is missing or one of the rows.
    bool MoveRowsBeside(const std::vector<std::int32_t>& codes, std::int32_t anchor, bool after);
    // StepRows: each run of the rows that the view shows next to each other steps over the row
    // shown above it (step -1) or below it (+1), landing directly before (after) that row, as
    // dragging each of its rows onto that row would. False, and nothing moves, while sorted, when
    // a row is not shown, or when one of them is the first (last) row shown.
    bool StepRows(const std::vector<std::int32_t>& codes, int step);

    // Integer data fields of many rows at once, named by their primary index values, stored as
    // Edit and Post on each row would store them (computed, recorded one by one), wherever the
    // rows stand and whatever the filter; the cursor stays on its row. The primary index field is
    // left alone. Returns the number of assignments that changed a row.
    struct TRowInteger {
        std::int32_t Code = 0;
        const TField* Field = nullptr;
        std::int32_t Value = 0;
    };
    int AssignIntegers(const std::vector<TRowInteger>& values);
    // MoveRowsTo: the rows leave the natural order and come back together, in their natural
    // order, the first of them at position (1-based among all rows; past the end: as far as
    // they fit). False, and nothing moves, while sorted or when the order stays as it was.
    bool MoveRowsTo(const std::vector<std::int32_t>& codes, int position);
    // ArrangeRows: the natural order becomes the rows in the order given, which must name every
    // row once. False, and nothing moves, when it does not or when the order stays as it was.
    bool ArrangeRows(const std::vector<std::int32_t>& codesInOrder);
    // The natural order becomes the order the sort shows and the sort goes: what the user sees
    // stays, and rows can be moved again. False when the table was not sorted.
    bool TakeSortAsOrder();
    // Each row's integer field becomes its N (NOfPosition, TableFields.h): its place in the table's
    // order (its sort, else the natural order), whatever the filter, or among the rows the filter
    // shows: the numbers the image writer gives. A row already so is left alone. The rows keep
    // their places, also in a sort on that field, until the next sort. Returns the rows changed.
    enum class TNumbered { EveryRow, ShownRows };
    int NumberRows(const TField& field, TNumbered rows = TNumbered::EveryRow);

    std::string SortFields;      // "N;sat_name"
    bool SortDescending = false; // applies to every sort field
    // Sorts by SortFields and SortDescending; true when the rows now stand in another order.
    bool SortDefault();
    bool Sorted() const { return !FSortKeys.empty(); }
    // The sort in effect, as the last SortDefault set it: the fields' names joined by ";" (empty
    // for the natural order) and its direction.
    const std::string& SortedBy() const { return FSortText; }
    bool SortedDescending() const { return FSortDesc; }
    // Text fields sort by the keys of this collation (nullptr, the default: by their bytes). A
    // sort in effect is redone with it.
    void SetTextCollation(std::shared_ptr<const TTextCollation> collation);
    const TTextCollation* TextCollation() const { return FCollation.get(); }

    void SetFilter(const std::string& text); // parsed at once; EDatabaseError when refused, old filter kept
    const std::string& Filter() const { return FFilterText; }
    bool Locate(const std::string& fieldName, int value);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    int DisableCount() const { return FDisableCount; }
    int HighWaterMark() const { return FHighWaterMark; }

    // For views: rows of the current view (filter and order) by 0-based view position.
    int ViewCount() const { return RecordCount(); }
    // A row's identity for views that remember rows across sorts and moves (a grid's selection):
    // its primary index value, read in place; 0 outside the view or without a primary index.
    bool HasPrimaryIndex() const { return FPrimaryIndexField >= 0; }
    std::int32_t ViewRowCode(int viewRow) const;
    int ViewIndexOfCode(std::int32_t code) const; // -1 when the view does not show it
    // Counts opens and closes: rows of another generation are other rows, whatever their codes.
    std::uint64_t Generation() const { return FGeneration; }
    int CurrentViewIndex() const;        // -1 when the view is empty
    void MoveToViewIndex(int viewRow);   // posts a pending insert/edit first
    TRecordValues FetchRow(int viewRow); // computed copy; the pending values for the row being edited
    TStoredRow CurrentStoredRow() const; // the current row (or the one being edited) as stored
    // Every row as stored, in the table's order (its sort, else the natural order) whatever the
    // filter, for readers of a whole table that must leave the cursor and the views alone.
    template <class TVisit> void ForEachStoredRow(TVisit visit) const;
    // The same over the rows the current view shows (its filter and order): what a walk from First
    // to Eof would visit, without moving the cursor. Rows as stored: a pending edit is not seen.
    template <class TVisit> void ForEachViewRow(TVisit visit) const;
    std::uint64_t AllocatedBytes() const; // rows, orders and index, for the memory figure

    // Recording of stored changes (nullptr: none, the default; costs one test per change).
    void SetRecorder(TTableRecorder* recorder) { FRecorder = recorder; }
    TTableRecorder* Recorder() const { return FRecorder; }
    // Row images as a recorder gets them.
    std::uint32_t RowBytes() const { return FLayout ? FLayout->RowSize : 0; }
    std::int32_t CodeOf(const std::uint8_t* image) const; // the primary index field; 0 without one
    TRecordValues ValuesOf(const std::uint8_t* image) const;
    bool SameData(const std::uint8_t* a, const std::uint8_t* b) const; // data fields equal, nulls too

private:
    friend class TField;
    friend class TDataSource;
    friend class TUndoJournal;

    using TRowId = std::uint32_t;
    static constexpr TRowId NoRow = 0xFFFFFFFFu;
    static constexpr int BlockShift = 12; // rows per storage block: 4096
    static constexpr TRowId BlockRows = TRowId(1) << BlockShift;

    // rows
    std::uint8_t* Row(TRowId id) const {
        return FBlocks[id >> BlockShift].get() + std::size_t(id & (BlockRows - 1)) * FLayout->RowSize;
    }
    TRowId NewRow();
    bool Alive(TRowId id) const { return FAlive[id] != 0; }
    void EnsureViewClean() const;
    void PurgeOrders();
    void RotateNatural(int from, int to); // 1-based, live rows only; ranks stay with the positions
    // see MemTableOrder.cpp
    bool RearrangeNatural(const std::vector<TRowId>& order, TRowId named, bool unnamed = false);
    std::vector<std::uint8_t> MarkRows(const std::vector<std::int32_t>& codes, std::size_t& count) const;

    // Replaying the journal (MemTableReplay.cpp): rows taken out and put back as they were stored,
    // without handlers; ReplayFinish rebuilds the orders and the view once and tells the views.
    void ReplayBegin();
    bool ReplayRemove(std::int32_t code, std::uint8_t* image, std::uint32_t* rank);
    void ReplayRevive(const std::uint8_t* image, std::uint32_t rank);
    void ReplayAppend(const std::uint8_t* image);
    bool ReplayOverwrite(std::int32_t code, const std::uint8_t* from, const std::uint8_t* to);
    void ReplayMove(int from, int to);
    void ReplayRearrange(int first, const std::vector<int>& from, bool undo);
    void ReplaySetMark(int mark) { FHighWaterMark = mark; }
    void ReplaySort(const std::string& fields, bool descending);
    void ReplayIntegers(int field, const TTableRecorder::TIntegerChange* changes, std::size_t count, bool undo);
    void ReplayFinish(bool placeCursor, std::int32_t code);
    void MergeRevived();

    // values in row bytes
    std::int32_t GetInt(const std::uint8_t* row, int field) const {
        return MemTableDetail::SlotInt(*FLayout, row, field);
    }
    void SetInt(std::uint8_t* row, int field, std::int32_t value) const {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        if (slot.Type == ftBoolean)
            row[slot.Offset] = value ? 1 : 0;
        else
            std::memcpy(row + slot.Offset, &value, sizeof value);
        row[field >> 3] |= static_cast<std::uint8_t>(1u << (field & 7));
    }
    void SetText(std::uint8_t* row, int field, const char* text, std::size_t length) const;
    void SetNull(std::uint8_t* row, int field) const;
    bool FindLookup(int keyField, std::int32_t key, int resultField, const std::uint8_t*& text,
                    std::size_t& length) const;

    // field access
    const std::uint8_t* RowForRead(const TField& field);
    std::uint8_t* RowForWrite(const TField& field) {
        // the usual write, a data field of the row being inserted or edited, needs no more checks
        if (FPendingRow != NoRow && !FComputeTarget && field.FKind == fkData && field.FIndex != FPrimaryIndexField)
            return Row(FPendingRow);
        return RowForWriteChecked(field);
    }
    std::uint8_t* RowForWriteChecked(const TField& field);
    void DataAssigned();
    void MarkComputePending();
    void TakeComputePending();
    void ComputeOwnPending();
    void Compute(std::uint8_t* row);
    void BuildLayout();

    // order, view and cursor
    const std::vector<TRowId>& Order() const { return FSortKeys.empty() ? FNatural : FSorted; }
    bool Matches(TRowId id) const;
    void PrepareColumns();
    void SyncColumns(TRowId id) {
        if (!FColumns.empty())
            SyncKeptColumns(id);
    }
    void SyncKeptColumns(TRowId id);
    int CompareKeys(TRowId a, TRowId b) const;
    bool SortLess(TRowId a, TRowId b) const;
    void RebuildView();
    void RebuildSorted();
    std::vector<int> ParseSortFields(const std::string& text) const;
    void ApplySort(const std::vector<int>& keys, bool descending);
    std::vector<TRowId> LiveOrder() const;
    std::size_t SortKeyWidth() const;
    void WriteSortKey(TRowId id, std::uint8_t* key) const;
    TRowId CurrentRow() const;
    int NextLive(int raw) const;
    int PriorLive(int raw) const;
    int FindViewRaw(TRowId id) const; // clean view; -1 when the row is not in it
    void CursorToRowOrFirst(TRowId id);
    void RemoveCursorRowFromView(bool notify);
    void PlacePosted(TRowId id, bool notify);
    void CheckActive() const;
    void CheckBrowseMode(); // posts a pending insert or edit
    void Changed() {
        ++FVersion;
        if (FLocateField >= 0) {
            FLocateField = -1;
            FLocateMap.clear();
        }
    }

    // notifications
    bool Notifying() const;
    void Notify(const std::function<void(TDataLink&)>& call);
    void NotifyCurrent();
    void NotifyDataSetChanged();
    void NotifyValuesChanged();
    void TellChangeDone();

    std::string FName;
    std::vector<std::unique_ptr<TField>> FFields;
    std::shared_ptr<TRowLayout> FLayout;
    std::vector<int> FLookupFields, FCalcFields;
    int FPrimaryIndexField = -1;
    int FAutoIncField = -1;
    bool FActive = false;
    TDataSetState FState = dsInactive;

    // storage: fixed-size rows in blocks, so that row pointers stay put while the table grows
    std::vector<std::unique_ptr<std::uint8_t[]>> FBlocks;
    std::vector<std::uint8_t> FAlive;
    std::vector<std::uint32_t> FSeq; // rank in the natural order, rising along FNatural
    std::vector<TRowId> FFreeRows;   // slots no order refers to any more
    std::vector<TRowId> FKilled;     // deleted rows that orders may still name
    TRowId FRowSlots = 0;
    std::size_t FLiveRows = 0;
    std::uint32_t FNextSeq = 0;

    std::vector<TRowId> FNatural; // may hold deleted rows until PurgeOrders
    std::vector<TRowId> FSorted;
    mutable std::vector<TRowId> FView; // may hold deleted rows while FViewDirty
    mutable int FCursor = -1;          // index into FView
    mutable bool FViewDirty = false;
    mutable int FViewHead = 0; // no live row before this index
    std::size_t FViewLive = 0;
    bool FEof = true, FBof = true;

    std::vector<int> FSortKeys;
    bool FSortDesc = false;
    std::string FSortText; // FSortKeys by name
    std::shared_ptr<const TTextCollation> FCollation;
    std::string FFilterText;
    std::vector<TFilterTerm> FFilter;
    // Integer fields that filters test, kept beside the rows by row id: a filter then scans a
    // few contiguous numbers instead of every row.
    std::vector<int> FColumnOf; // by field: index into FColumns, or -1
    std::vector<int> FColumnField;
    std::vector<std::vector<std::int32_t>> FColumns;

    TCodeIndex FIndex;
    int FHighWaterMark = -1;

    // pending insert or edit
    TRowId FPendingRow = NoRow;
    std::vector<std::uint8_t> FEditBackup;
    bool FModified = false;
    bool FInAfterInsert = false;
    bool FCalcDirty = false;

    // computing
    std::uint8_t* FComputeTarget = nullptr;
    std::vector<std::uint8_t> FScratch;

    // lookups into this table as a vocabulary: first row of each small code, valid for one version
    static constexpr std::int32_t LookupDenseLimit = 1024;
    mutable std::vector<TRowId> FLookupRows;
    mutable int FLookupKeyField = -1;
    mutable std::uint64_t FLookupVersion = 0;

    // Locate: first view position of each value of one field, valid until the table changes
    std::uint64_t FVersion = 0;
    int FLocateField = -1;
    std::unordered_map<std::int32_t, int> FLocateMap;

    int FDisableCount = 0;
    std::vector<TDataSource*> FSources;
    std::uint64_t FGeneration = 0;

    TTableRecorder* FRecorder = nullptr;
    std::vector<TRowId> FRevived; // rows put back by a replay, not yet in the orders
    bool FReplayed = false;
};

template <class TVisit> void TMemTable::ForEachStoredRow(TVisit visit) const {
    if (!FActive)
        return;
    TStoredRow row;
    row.FLayout = FLayout.get();
    for (TRowId id : Order()) {
        if (!Alive(id))
            continue;
        row.FRow = Row(id);
        visit(static_cast<const TStoredRow&>(row));
    }
}

template <class TVisit> void TMemTable::ForEachViewRow(TVisit visit) const {
    if (!FActive)
        return;
    EnsureViewClean();
    TStoredRow row;
    row.FLayout = FLayout.get();
    for (TRowId id : FView) {
        if (!Alive(id))
            continue;
        row.FRow = Row(id);
        visit(static_cast<const TStoredRow&>(row));
    }
}
