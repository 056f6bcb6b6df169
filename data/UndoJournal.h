// The history of the user's changes to the channel tables: every stored insert, edit, delete and
// move, grouped into one step per user command, to be undone and redone. Standard library only.
#pragma once

#include "MemTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TUndoJournal : private TTableRecorder {
public:
    // Sort: a table's sort changed; Renumber: one integer field of many rows (N) at once.
    enum class TChange : std::uint8_t { Insert, Edit, Delete, Move, Sort, Renumber };
    // Text of a step that no command named: a cell edit posted by a grid, say.
    using TDescriber = std::function<std::string(TMemTable& table, TChange change, const TRecordValues& row)>;
    // Puts a name back into a cache beside the tables (cache, code, name).
    using TNameSetter = std::function<void(int cache, int code, const std::string& name)>;
    // Called as a step that added or deleted rows ends, with the tables it added rows to and those
    // it deleted rows from; what it changes belongs to the same step (the rows' N numbered again).
    using TStepEnding =
        std::function<void(const std::vector<TMemTable*>& inserted, const std::vector<TMemTable*>& deleted)>;

    // The row a step changed last, for the window to show it.
    struct TTouched {
        TMemTable* Table = nullptr; // nullptr: nothing to show
        std::int32_t Code = 0;
    };

    TUndoJournal();
    ~TUndoJournal();
    TUndoJournal(const TUndoJournal&) = delete;
    TUndoJournal& operator=(const TUndoJournal&) = delete;

    // The tables recorded from now on; they must outlive the journal or be detached first.
    void Attach(const std::vector<TMemTable*>& tables, TDescriber describer, TNameSetter names);
    void SetStepEnding(TStepEnding ending) { FStepEnding = std::move(ending); }

    // A user command: every change until the matching EndStep is one step. Nested pairs join the
    // outer step, whose text counts; an empty text is made from the step's first change, as is the
    // text of a change made with no step open, which is a step of its own. A step that changed
    // nothing is dropped. A sort that left every row where it stood changed nothing the image
    // would show: it is no step of its own but goes with the next step recorded, as the names
    // beside the tables do, so that undoing that step brings the sort back too.
    void BeginStep(const std::string& text);
    void EndStep();
    bool InStep() const { return FDepth > 0; }

    // Pending inserts and edits of the tables are cancelled first. Afterwards the tables hold what
    // they held before (after) the step, and the views are told.
    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < FSteps.size(); }
    std::string UndoText() const; // empty when there is nothing to undo
    std::string RedoText() const;
    bool Undo();
    bool Redo();
    const TTouched& LastTouched() const { return FTouched; }

    // A new document: no steps, and the tables as they stand are the unchanged state.
    void ClearHistory();
    // Saved: the tables as they stand are the unchanged state. Undoing back to it counts as
    // unchanged; a new step after undoing past it makes it unreachable.
    void MarkClean();
    // A document that no file holds (an import): modified whatever is undone, until saved.
    void MarkUnsaved();
    bool IsModified() const;
    // Counts the steps made, undone, redone and the histories cleared: the tables changed since
    // a reader last looked when it differs from what it saw then.
    std::uint64_t Revision() const { return FRevision; }

    // Changes made while suspended are not recorded (loading, the writer's renumbering); nests.
    void Suspend();
    void Resume();
    class TSuspended {
    public:
        explicit TSuspended(TUndoJournal& journal) : FJournal(journal) { FJournal.Suspend(); }
        ~TSuspended() { FJournal.Resume(); }
        TSuspended(const TSuspended&) = delete;
        TSuspended& operator=(const TSuspended&) = delete;

    private:
        TUndoJournal& FJournal;
    };
    // RAII BeginStep/EndStep: an exception half-way still closes the step with what it changed.
    class TStep {
    public:
        TStep(TUndoJournal& journal, const std::string& text) : FJournal(journal) { FJournal.BeginStep(text); }
        ~TStep() { FJournal.EndStep(); }
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;

    private:
        TUndoJournal& FJournal;
    };

    // A name beside the tables changed (the data module's caches); undone with the step it
    // belongs to: the open step, else the next step recorded.
    bool Recording() const { return FSuspendCount == 0 && !FReplaying && !FTables.empty(); }
    void NameChanged(int cache, int code, const std::string& before, const std::string& after);

    std::size_t StepCount() const { return FSteps.size(); }
    std::uint64_t AllocatedBytes() const; // the memory the history holds
    std::uint64_t RowImageBytes() const;  // of which row images (each a table's row size)

private:
    struct TEntry;
    struct TNameChange;
    class TImageStore;
    struct THistoryStep;

    void RowPosted(TMemTable& table, const std::uint8_t* before, const std::uint8_t* after, int markBefore) override;
    void RowDeleted(TMemTable& table, const std::uint8_t* row, std::uint32_t rank) override;
    void RowMoved(TMemTable& table, const std::uint8_t* row, int from, int to) override;
    void RowsMoved(TMemTable& table, const std::uint8_t* row, int first, const std::vector<int>& from) override;
    void SortChanged(TMemTable& table, const std::string& fieldsBefore, bool descendingBefore,
                     bool orderChanged) override;
    void IntegersChanged(TMemTable& table, int field, const std::vector<TIntegerChange>& changes) override;
    bool ChangeDone(TMemTable& table) override;

    THistoryStep& StepForChange();
    std::unique_ptr<THistoryStep> NewStep();
    void Apply(THistoryStep& step, TEntry& entry, bool undo);
    std::string TextOf(const THistoryStep& step) const;
    void ChangeRecorded(TMemTable& table, const std::uint8_t* row);
    void Commit();
    void EndingOf(THistoryStep& step);
    void RevertPendingNames();
    void Replay(THistoryStep& step, bool undo);
    std::uint8_t TableIndex(const TMemTable& table) const;

    std::vector<TMemTable*> FTables;
    TDescriber FDescriber;
    TNameSetter FNameSetter;
    TStepEnding FStepEnding;
    bool FEnding = false; // FStepEnding runs: its changes join the step being ended
    std::vector<std::unique_ptr<THistoryStep>> FSteps;
    std::size_t FDone = 0;                  // steps [0, FDone) are done, the rest undone
    std::unique_ptr<THistoryStep> FOpen;    // the step being recorded
    int FDepth = 0;                         // BeginStep nesting
    bool FImplicit = false;                 // FOpen was opened by a change with no step open
    std::vector<TNameChange> FPendingNames; // changed while no step was open
    std::unique_ptr<THistoryStep> FCarried; // sorts that moved no row, for the next step
    long long FClean = 0;                   // FDone at the unchanged state; -1: unreachable
    std::uint64_t FRevision = 0;            // see Revision()
    int FSuspendCount = 0;
    bool FReplaying = false;
    TTouched FTouched;
};
