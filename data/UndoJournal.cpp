#include "UndoJournal.h"

#include <algorithm>
#include <cstring>

// One stored change. Images are the table's row bytes as stored: the new row (insert), the row
// before and after (edit, one after the other), the deleted row (delete), the moved row (move,
// for the step's text). A move of several rows at once keeps, after the row naming it, the old
// position of each row of the span it rearranged. A sort keeps the field names before and after,
// one after the other; a renumbering its changes (TIntegerChange) one after the other.
struct TUndoJournal::TEntry {
    TChange Kind;
    std::uint8_t Table;
    std::int32_t A;     // insert, edit: high-water mark before; move: the position it came from
                        // (several rows: the span's first position); sort: the length of the
                        // names before; renumber: the field
    std::int32_t B;     // insert, edit: high-water mark after; move: the position it went to;
                        // sort: the length of the names after
    std::uint32_t Rank; // delete: the row's rank in the natural order; move: 0 for one row, else
                        // the length of the span; sort: SortFlags; renumber: the number of rows
    std::uint64_t Image;
    bool Unnamed = false; // a move no row names (a sort taken as the order): no text of its own
};

namespace {

// A sort entry's Rank.
constexpr std::uint32_t DescendingBefore = 1, DescendingAfter = 2, OrderChanged = 4;

} // namespace

struct TUndoJournal::TNameChange {
    int Cache;
    int Code;
    std::string Before, After;
};

// Row images in chunks that grow with the step: a one-cell step holds a few hundred bytes, a
// delete of 50,000 rows a few megabytes, neither more than a fraction beyond its rows.
class TUndoJournal::TImageStore {
public:
    std::uint64_t Add(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
        return Add(a, size, b, b ? size : 0);
    }
    std::uint64_t Add(const std::uint8_t* a, std::size_t sizeA, const std::uint8_t* b, std::size_t sizeB) {
        const std::size_t need = sizeA + sizeB;
        if (FChunks.empty() || FFill + need > FCapacity) {
            FCapacity = std::max(need, std::min<std::size_t>(MaxChunk, FUsed));
            FChunks.emplace_back(new std::uint8_t[FCapacity]);
            FAllocated += FCapacity;
            FFill = 0;
        }
        std::uint8_t* at = FChunks.back().get() + FFill;
        std::memcpy(at, a, sizeA);
        if (sizeB)
            std::memcpy(at + sizeA, b, sizeB);
        const std::uint64_t handle = (std::uint64_t(FChunks.size() - 1) << 32) | FFill;
        FFill += need;
        FUsed += need;
        return handle;
    }
    std::uint8_t* At(std::uint64_t handle) const { return FChunks[handle >> 32].get() + (handle & 0xFFFFFFFFu); }
    std::uint64_t AllocatedBytes() const { return FAllocated + FChunks.capacity() * sizeof(void*); }

private:
    static constexpr std::size_t MaxChunk = 256 * 1024;
    std::vector<std::unique_ptr<std::uint8_t[]>> FChunks;
    std::size_t FCapacity = 0, FFill = 0, FUsed = 0, FAllocated = 0;
};

struct TUndoJournal::THistoryStep {
    std::string Text; // empty: made from its first change when asked
    std::vector<TEntry> Entries;
    TImageStore Images;
    std::vector<TNameChange> Names; // in the order made, replayed after the rows
    std::uint8_t TouchedTable = 0xFF;
    std::int32_t TouchedCode = 0;
};

TUndoJournal::TUndoJournal() = default;

TUndoJournal::~TUndoJournal() {
    for (TMemTable* table : FTables) {
        if (table->Recorder() == this)
            table->SetRecorder(nullptr);
    }
}

void TUndoJournal::Attach(const std::vector<TMemTable*>& tables, TDescriber describer, TNameSetter names) {
    for (TMemTable* table : FTables)
        table->SetRecorder(nullptr);
    FTables = tables;
    FDescriber = std::move(describer);
    FNameSetter = std::move(names);
    for (TMemTable* table : FTables)
        table->SetRecorder(FSuspendCount == 0 ? this : nullptr);
    ClearHistory();
}

std::uint8_t TUndoJournal::TableIndex(const TMemTable& table) const {
    for (std::size_t i = 0; i < FTables.size(); ++i) {
        if (FTables[i] == &table)
            return static_cast<std::uint8_t>(i);
    }
    return 0xFF; // not attached: never reaches here, the table's recorder is someone else
}

// ---------------------------------------------------------------------------------------------
// Steps

void TUndoJournal::BeginStep(const std::string& text) {
    if (FDepth++ > 0)
        return;
    if (FOpen) // a change made with no step open is committed at once: nothing is open here
        Commit();
    FOpen = NewStep();
    FOpen->Text = text;
    FImplicit = false;
}

// A step starts with what waits for it: the names changed and the sorts made since the last one.
std::unique_ptr<TUndoJournal::THistoryStep> TUndoJournal::NewStep() {
    std::unique_ptr<THistoryStep> step = FCarried ? std::move(FCarried) : std::make_unique<THistoryStep>();
    step->Names = std::move(FPendingNames);
    FPendingNames.clear();
    return step;
}

void TUndoJournal::EndStep() {
    if (FDepth == 0)
        return;
    if (--FDepth == 0)
        Commit();
}

TUndoJournal::THistoryStep& TUndoJournal::StepForChange() {
    if (!FOpen) {
        FOpen = NewStep();
        FImplicit = true;
    }
    return *FOpen;
}

void TUndoJournal::ChangeRecorded(TMemTable& table, const std::uint8_t* row) {
    // The row to show: the last one added, changed or deleted (a delete takes the dependent rows
    // first, the row itself last); of moves the first, the dragged row. Sorts and renumberings
    // name no row.
    const TChange kind = FOpen->Entries.back().Kind;
    const bool move = kind == TChange::Move;
    if (row && (!move || FOpen->TouchedTable == 0xFF)) {
        FOpen->TouchedTable = TableIndex(table);
        FOpen->TouchedCode = table.CodeOf(row);
    }
    // A post or a delete ends its step once the table has finished it (ChangeDone): the rows
    // counted again belong to it.
    if (FImplicit && FDepth == 0 && !FEnding && kind != TChange::Insert && kind != TChange::Delete)
        Commit();
}

bool TUndoJournal::ChangeDone(TMemTable& /*table*/) {
    if (!FOpen || !FImplicit || FDepth > 0 || FEnding)
        return false;
    Commit();
    return true;
}

// The tables the step added rows to or deleted rows from, told before the step is closed.
void TUndoJournal::EndingOf(THistoryStep& step) {
    if (!FStepEnding || FEnding)
        return;
    std::vector<TMemTable*> inserted, deleted;
    for (const TEntry& e : step.Entries) {
        std::vector<TMemTable*>* tables =
            e.Kind == TChange::Insert ? &inserted : e.Kind == TChange::Delete ? &deleted : nullptr;
        if (tables && std::find(tables->begin(), tables->end(), FTables[e.Table]) == tables->end())
            tables->push_back(FTables[e.Table]);
    }
    if (inserted.empty() && deleted.empty())
        return;
    FEnding = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FEnding};
    FStepEnding(inserted, deleted);
}

void TUndoJournal::Commit() {
    if (FOpen)
        EndingOf(*FOpen);
    std::unique_ptr<THistoryStep> step = std::move(FOpen);
    FImplicit = false;
    if (!step)
        return;
    const bool neutral = std::all_of(step->Entries.begin(), step->Entries.end(), [](const TEntry& e) {
        return e.Kind == TChange::Sort && (e.Rank & OrderChanged) == 0;
    });
    if (neutral) {
        // nothing the image shows changed: the names and the sorts wait for the next step
        FPendingNames = std::move(step->Names);
        step->Names.clear();
        step->Text.clear();
        if (!step->Entries.empty())
            FCarried = std::move(step);
        return;
    }
    step->Entries.shrink_to_fit();
    // a new step after undoing drops the steps undone
    FSteps.resize(FDone);
    if (FClean > static_cast<long long>(FDone))
        FClean = -1;
    FSteps.push_back(std::move(step));
    ++FDone;
    ++FRevision;
}

std::string TUndoJournal::UndoText() const {
    return CanUndo() ? TextOf(*FSteps[FDone - 1]) : std::string();
}

std::string TUndoJournal::RedoText() const {
    return CanRedo() ? TextOf(*FSteps[FDone]) : std::string();
}

// Described when asked, not when recorded: a grid posting row after row pays nothing for texts.
std::string TUndoJournal::TextOf(const THistoryStep& step) const {
    if (!step.Text.empty() || step.Entries.empty() || !FDescriber)
        return step.Text;
    // the first change of a row; a sort that came before it is not what the user did last
    auto first = std::find_if(step.Entries.begin(), step.Entries.end(), [](const TEntry& e) {
        return e.Kind != TChange::Sort && e.Kind != TChange::Renumber && !e.Unnamed;
    });
    if (first == step.Entries.end())
        return FDescriber(*FTables[step.Entries.front().Table], step.Entries.front().Kind, TRecordValues());
    const TEntry& e = *first;
    TMemTable& table = *FTables[e.Table];
    const std::uint8_t* image = step.Images.At(e.Image);
    if (e.Kind == TChange::Edit)
        image += table.RowBytes(); // the row as the edit left it
    return FDescriber(table, e.Kind, table.ValuesOf(image));
}

void TUndoJournal::ClearHistory() {
    ++FRevision;
    FSteps.clear();
    FDone = 0;
    FClean = 0;
    FPendingNames.clear();
    FCarried.reset();
    if (FOpen) {
        auto fresh = std::make_unique<THistoryStep>();
        fresh->Text = FOpen->Text;
        FOpen = std::move(fresh);
    }
    FTouched = TTouched();
}

void TUndoJournal::MarkClean() {
    FClean = static_cast<long long>(FDone);
}

void TUndoJournal::MarkUnsaved() {
    FClean = -1;
}

bool TUndoJournal::IsModified() const {
    return FClean != static_cast<long long>(FDone);
}

void TUndoJournal::Suspend() {
    if (FSuspendCount++ == 0) {
        for (TMemTable* table : FTables)
            table->SetRecorder(nullptr);
    }
}

void TUndoJournal::Resume() {
    if (FSuspendCount > 0 && --FSuspendCount == 0) {
        for (TMemTable* table : FTables)
            table->SetRecorder(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Recording

void TUndoJournal::RowPosted(TMemTable& table, const std::uint8_t* before, const std::uint8_t* after, int markBefore) {
    if (FReplaying)
        return;
    const int markAfter = table.HighWaterMark();
    // an edit posted without a change (a grid leaving a row it only visited) is no step
    if (before && markBefore == markAfter && table.SameData(before, after))
        return;
    const TChange kind = before ? TChange::Edit : TChange::Insert;
    THistoryStep& step = StepForChange();
    TEntry entry{kind, TableIndex(table), markBefore, markAfter, 0, 0};
    entry.Image =
        before ? step.Images.Add(before, after, table.RowBytes()) : step.Images.Add(after, nullptr, table.RowBytes());
    step.Entries.push_back(entry);
    ChangeRecorded(table, after);
}

void TUndoJournal::RowDeleted(TMemTable& table, const std::uint8_t* row, std::uint32_t rank) {
    if (FReplaying)
        return;
    THistoryStep& step = StepForChange();
    TEntry entry{TChange::Delete, TableIndex(table), 0, 0, rank, 0};
    entry.Image = step.Images.Add(row, nullptr, table.RowBytes());
    step.Entries.push_back(entry);
    ChangeRecorded(table, row);
}

void TUndoJournal::RowMoved(TMemTable& table, const std::uint8_t* row, int from, int to) {
    if (FReplaying)
        return;
    THistoryStep& step = StepForChange();
    TEntry entry{TChange::Move, TableIndex(table), from, to, 0, 0};
    entry.Image = step.Images.Add(row, nullptr, table.RowBytes()); // for the step's text only
    step.Entries.push_back(entry);
    ChangeRecorded(table, row);
}

void TUndoJournal::RowsMoved(TMemTable& table, const std::uint8_t* row, int first, const std::vector<int>& from) {
    if (FReplaying || from.empty())
        return;
    THistoryStep& step = StepForChange();
    const auto count = static_cast<std::int32_t>(from.size());
    TEntry entry{TChange::Move, TableIndex(table), first, first + count - 1, static_cast<std::uint32_t>(count), 0};
    entry.Unnamed = row == nullptr;
    std::vector<std::int32_t> positions(from.begin(), from.end());
    const std::vector<std::uint8_t> blank(row ? 0 : table.RowBytes(), 0); // the row image's place
    entry.Image = step.Images.Add(row ? row : blank.data(), table.RowBytes(),
                                  reinterpret_cast<const std::uint8_t*>(positions.data()),
                                  positions.size() * sizeof(std::int32_t));
    step.Entries.push_back(entry);
    ChangeRecorded(table, row);
}

void TUndoJournal::SortChanged(TMemTable& table, const std::string& fieldsBefore, bool descendingBefore,
                               bool orderChanged) {
    if (FReplaying)
        return;
    THistoryStep& step = StepForChange();
    const std::string& fieldsAfter = table.SortedBy();
    const std::uint32_t flags = (descendingBefore ? DescendingBefore : 0u) |
                                (table.SortedDescending() ? DescendingAfter : 0u) | (orderChanged ? OrderChanged : 0u);
    TEntry entry{TChange::Sort,
                 TableIndex(table),
                 static_cast<std::int32_t>(fieldsBefore.size()),
                 static_cast<std::int32_t>(fieldsAfter.size()),
                 flags,
                 0};
    // the names one after the other, and a last byte so that no image is empty
    const std::string names = fieldsBefore + fieldsAfter + '\0';
    entry.Image = step.Images.Add(reinterpret_cast<const std::uint8_t*>(names.data()), names.size(), nullptr, 0);
    step.Entries.push_back(entry);
    ChangeRecorded(table, nullptr);
}

void TUndoJournal::IntegersChanged(TMemTable& table, int field, const std::vector<TIntegerChange>& changes) {
    if (FReplaying || changes.empty())
        return;
    THistoryStep& step = StepForChange();
    TEntry entry{TChange::Renumber, TableIndex(table), field, 0, static_cast<std::uint32_t>(changes.size()), 0};
    entry.Image = step.Images.Add(reinterpret_cast<const std::uint8_t*>(changes.data()),
                                  changes.size() * sizeof(TIntegerChange), nullptr, 0);
    step.Entries.push_back(entry);
    ChangeRecorded(table, nullptr);
}

void TUndoJournal::NameChanged(int cache, int code, const std::string& before, const std::string& after) {
    if (!Recording())
        return;
    std::vector<TNameChange>& names = FOpen ? FOpen->Names : FPendingNames;
    names.push_back(TNameChange{cache, code, before, after});
}

// ---------------------------------------------------------------------------------------------
// Replaying

void TUndoJournal::RevertPendingNames() {
    for (auto it = FPendingNames.rbegin(); it != FPendingNames.rend(); ++it) {
        if (FNameSetter)
            FNameSetter(it->Cache, it->Code, it->Before);
    }
    FPendingNames.clear();
}

bool TUndoJournal::Undo() {
    if (FDepth > 0 || !CanUndo())
        return false;
    for (TMemTable* table : FTables)
        table->ReplayBegin();
    Replay(*FSteps[FDone - 1], true);
    --FDone;
    ++FRevision;
    return true;
}

bool TUndoJournal::Redo() {
    if (FDepth > 0 || !CanRedo())
        return false;
    for (TMemTable* table : FTables)
        table->ReplayBegin();
    Replay(*FSteps[FDone], false);
    ++FDone;
    ++FRevision;
    return true;
}

void TUndoJournal::Replay(THistoryStep& step, bool undo) {
    FReplaying = true;
    // the names changed since the last step go back first: they belong to no step
    RevertPendingNames();
    // whatever happens, the tables end with their orders and views rebuilt
    struct TFinish {
        TUndoJournal& Journal;
        THistoryStep& Step;
        ~TFinish() {
            for (std::size_t i = 0; i < Journal.FTables.size(); ++i)
                Journal.FTables[i]->ReplayFinish(Step.TouchedTable == i, Step.TouchedCode);
            Journal.FReplaying = false;
        }
    } finish{*this, step};

    // so do the sorts made since, which moved no row
    if (FCarried) {
        for (auto it = FCarried->Entries.rbegin(); it != FCarried->Entries.rend(); ++it)
            Apply(*FCarried, *it, true);
        FCarried.reset();
    }
    if (undo) {
        for (auto it = step.Entries.rbegin(); it != step.Entries.rend(); ++it)
            Apply(step, *it, true);
        for (auto it = step.Names.rbegin(); it != step.Names.rend(); ++it)
            if (FNameSetter)
                FNameSetter(it->Cache, it->Code, it->Before);
    } else {
        for (TEntry& e : step.Entries)
            Apply(step, e, false);
        for (const TNameChange& name : step.Names)
            if (FNameSetter)
                FNameSetter(name.Cache, name.Code, name.After);
    }
    FTouched = TTouched();
    if (step.TouchedTable < FTables.size()) {
        FTouched.Table = FTables[step.TouchedTable];
        FTouched.Code = step.TouchedCode;
    }
}

void TUndoJournal::Apply(THistoryStep& step, TEntry& e, bool undo) {
    TMemTable& table = *FTables[e.Table];
    std::uint8_t* image = step.Images.At(e.Image);
    const std::size_t size = table.RowBytes();
    switch (e.Kind) {
    case TChange::Insert:
        if (undo) {
            // kept as it stands now, for the redo (the writer may have renumbered it)
            table.ReplayRemove(table.CodeOf(image), image, nullptr);
            table.ReplaySetMark(e.A);
        } else {
            table.ReplayAppend(image);
            table.ReplaySetMark(e.B);
        }
        break;
    case TChange::Edit:
        if (undo) {
            table.ReplayOverwrite(table.CodeOf(image + size), image + size, image);
            table.ReplaySetMark(e.A);
        } else {
            table.ReplayOverwrite(table.CodeOf(image), image, image + size);
            table.ReplaySetMark(e.B);
        }
        break;
    case TChange::Delete:
        if (undo)
            table.ReplayRevive(image, e.Rank);
        else
            table.ReplayRemove(table.CodeOf(image), image, &e.Rank);
        break;
    case TChange::Move:
        if (e.Rank > 0) {
            std::vector<int> from(e.Rank);
            for (std::size_t i = 0; i < from.size(); ++i) {
                std::int32_t position;
                std::memcpy(&position, image + size + i * sizeof position, sizeof position);
                from[i] = position;
            }
            table.ReplayRearrange(e.A, from, undo);
        } else if (undo) {
            table.ReplayMove(e.B, e.A);
        } else {
            table.ReplayMove(e.A, e.B);
        }
        break;
    case TChange::Sort: {
        const char* names = reinterpret_cast<const char*>(image);
        if (undo)
            table.ReplaySort(std::string(names, static_cast<std::size_t>(e.A)), (e.Rank & DescendingBefore) != 0);
        else
            table.ReplaySort(std::string(names + e.A, static_cast<std::size_t>(e.B)), (e.Rank & DescendingAfter) != 0);
        break;
    }
    case TChange::Renumber: {
        // copied out: the store keeps no alignment
        std::vector<TIntegerChange> changes(e.Rank);
        std::memcpy(changes.data(), image, changes.size() * sizeof(TIntegerChange));
        table.ReplayIntegers(e.A, changes.data(), changes.size(), undo);
        break;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Figures

std::uint64_t TUndoJournal::AllocatedBytes() const {
    std::uint64_t bytes = FSteps.capacity() * sizeof(void*);
    auto stepBytes = [](const THistoryStep& step) {
        std::uint64_t b = sizeof(THistoryStep) + step.Text.capacity() + step.Entries.capacity() * sizeof(TEntry) +
                          step.Images.AllocatedBytes() + step.Names.capacity() * sizeof(TNameChange);
        for (const TNameChange& name : step.Names)
            b += name.Before.capacity() + name.After.capacity();
        return b;
    };
    for (const auto& step : FSteps)
        bytes += stepBytes(*step);
    if (FOpen)
        bytes += stepBytes(*FOpen);
    if (FCarried)
        bytes += stepBytes(*FCarried);
    return bytes;
}

std::uint64_t TUndoJournal::RowImageBytes() const {
    std::uint64_t bytes = 0;
    for (const auto& step : FSteps) {
        for (const TEntry& e : step->Entries) {
            if (e.Kind == TChange::Sort || e.Kind == TChange::Renumber)
                continue;
            const std::uint64_t size = FTables[e.Table]->RowBytes();
            bytes += e.Kind == TChange::Edit ? 2 * size : size;
        }
    }
    return bytes;
}
