// The table engine on a full channel list (65,535 rows), each figure beside a baseline measured
// in the same run: sorting (by bytes and as the user's language orders names), filtering and
// walking, record numbers and moves, appending, memory.
#include "Dmform.h"
#include "ListOrder.h"
#include "UserCollation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // our operator new allocates with malloc
#pragma GCC diagnostic ignored "-Warray-bounds"          // the size sits just before each block
#endif

// Live heap bytes, for the memory figure: every allocation carries its size in front.
namespace {
// Atomic because any thread may allocate. It counts only what comes through the operators below; a
// block that a library takes straight from malloc is not in the figure.
std::atomic<long long> LiveBytes{0};
// The size needs only sizeof(std::size_t) bytes, but a full maximum alignment is set aside, so
// that block + Prefix is aligned as well as malloc's own pointer was.
constexpr std::size_t Prefix = alignof(std::max_align_t);
} // namespace

// Asks malloc for Prefix bytes more than wanted, writes the requested size at the start and
// returns the address just past the prefix. The count grows by the requested size alone, without
// prefix or malloc overhead. Every form of delete below must therefore step back by Prefix before
// freeing.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + Prefix);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    LiveBytes += static_cast<long long>(size);
    return static_cast<char*>(block) + Prefix;
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    // Back to the address malloc gave. The size has to be read before the free, as it lies inside
    // the block.
    void* block = static_cast<char*>(p) - Prefix;
    LiveBytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}
// The array forms go through the single-object ones, so both kinds of block have the same layout
// and enter the same count.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
// The size the compiler passes is ignored; the one stored in the prefix is what was added, so the
// count comes back to where it was.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// Row indices run from 0 to 65534. Tables and baselines both take their length from here, so each
// pair of figures is about the same number of rows.
constexpr int Rows = 65535;

// The source data as three parallel vectors: index i in each of them is row i. Tables and
// baselines read the same values, which is what makes their times comparable.
struct TListData {
    std::vector<std::string> Names;
    std::vector<int> Kinds, Satellites;
    TListData() {
        // A fixed seed gives the same list on every run. The values are reduced with % and not
        // with a standard distribution, whose results may differ between library implementations.
        // All draws come from one generator, so adding or reordering one changes everything after
        // it.
        std::mt19937 random(65535);
        const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < Rows; ++i) {
            std::string name;
            // 6 to 14 characters.
            const int length = 6 + int(random() % 9);
            for (int k = 0; k < length; ++k)
                name += letters[random() % (sizeof letters - 1)];
            Names.push_back(name);
            // About two rows in three get kind 1, the ones the filter ChTyp=1 keeps.
            Kinds.push_back(random() % 3 ? 1 : 0);
            Satellites.push_back(int(random() % 40));
        }
    }
};

// Built on the first call and shared from then on; callers get a reference and must not expect a
// copy to change.
const TListData& List() {
    static const TListData data;
    return data;
}

// Appends Rows channels from List() to what the table already holds, so callers pass a fresh
// TDM_QD_20. The four fields are looked up once, ahead of the loop, to keep the search by name out
// of each row; between Append and Post they write to the row being added. The views are detached
// meanwhile and attached again after the last Post.
void FillChannels(TDM_QD_20& dm) {
    const TListData& list = List();
    TMemTable& t = dm.ChannelTable;
    TField* name = t.FieldByName("prog_name");
    TField* kind = t.FieldByName("ChTyp");
    TField* sat = t.FieldByName("SatIndex");
    TField* tp = t.FieldByName("tpIdx");
    const TUndoJournal::TSuspended unrecorded(dm.History()); // filled as a load fills: no user steps
    dm.DetachViews();
    for (int i = 0; i < Rows; ++i) {
        t.Append();
        name->SetAsString(list.Names[std::size_t(i)]);
        kind->SetAsInteger(list.Kinds[std::size_t(i)]);
        sat->SetAsInteger(list.Satellites[std::size_t(i)]);
        tp->SetAsInteger(i % 900);
        t.Post();
    }
    dm.AttachViews();
}

// One filled list shared by several benchmarks. It is made on the first call, which they place
// before their timed loop, and is not deleted, so nothing depends on the order of destruction at
// exit. Whoever sorts or filters it puts it back with Natural.
TDM_QD_20& Filled() {
    static TDM_QD_20* dm = [] {
        auto* d = new TDM_QD_20();
        FillChannels(*d);
        return d;
    }();
    return *dm;
}

// Returns a shared table to no sort fields, ascending direction and no filter, so that the next
// benchmark does not depend on which one ran before. SortDefault comes after both sort settings,
// since it is the call that applies them.
void Natural(TMemTable& t) {
    t.SortFields.clear();
    t.SortDescending = false;
    t.SortDefault();
    t.SetFilter("");
}

// ---- sorting

void SortByText(benchmark::State& state) {
    // Fetching the list before the loop and restoring it after the loop keeps the fill and the way
    // back out of the measured time.
    TMemTable& t = Filled().ChannelTable;
    for (auto _ : state) {
        t.SortFields = "prog_name";
        t.SortDefault();
    }
    Natural(t);
}
BENCHMARK(SortByText)->Unit(benchmark::kMillisecond);

void BaselineStableSortText(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // stable_sort works in place, so each run needs a new unsorted copy; copying is paused out
        // of the figure.
        std::vector<std::string> keys = List().Names;
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end());
        // Makes the result count as used, or the optimiser could drop the sort.
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BaselineStableSortText)->Unit(benchmark::kMillisecond);

void SortByTwoFields(benchmark::State& state) {
    TMemTable& t = Filled().ChannelTable;
    for (auto _ : state) {
        // ChTyp is the first key and prog_name decides among equal ones, the same order in which
        // the pairs of the baseline below compare.
        t.SortFields = "ChTyp;prog_name";
        t.SortDefault();
    }
    Natural(t);
}
BENCHMARK(SortByTwoFields)->Unit(benchmark::kMillisecond);

void BaselineStableSortTwo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A pair compares its first member and looks at the second only on a tie, so no comparator
        // is needed to match "ChTyp;prog_name".
        std::vector<std::pair<int, std::string>> keys;
        keys.reserve(Rows);
        for (int i = 0; i < Rows; ++i)
            keys.emplace_back(List().Kinds[std::size_t(i)], List().Names[std::size_t(i)]);
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BaselineStableSortTwo)->Unit(benchmark::kMillisecond);

// ---- sorting names as the user's language orders them

// Names as lists have them, in Windows-1251: Cyrillic and Latin words, upper and lower case, numbers.
std::vector<std::string> CollatedNames() {
    // A generator of its own, so these names do not change when TListData draws differently.
    std::mt19937 random(1251);
    // Written as byte escapes, so the encoding of this source file cannot alter them.
    const char* const words[] = {"\xCA\xE0\xED\xE0\xEB",
                                 "\xCD\xEE\xE2\xEE\xF1\xF2\xE8",
                                 "\xB2\xED\xF2\xE5\xF0",
                                 "\xA8\xEB\xEA\xE0",
                                 "\xAA\xE2\xF0\xEE",
                                 "\xF1\xEF\xEE\xF0\xF2",
                                 "Sport",
                                 "NEWS",
                                 "music",
                                 "Kino"};
    std::vector<std::string> names;
    for (int i = 0; i < Rows; ++i) {
        // A word, a space, a number from 0 to 999 and, about half the time, a second word. Each
        // draw is in a statement of its own, which fixes the order in which the generator is read.
        std::string name = words[random() % 10];
        name += ' ';
        name += std::to_string(random() % 1000);
        if (random() % 2) {
            name += ' ';
            name += words[random() % 10];
        }
        // Cuts to 14 bytes: "Sport 123 Sport" has 15 and becomes "Sport 123 Spor". Windows-1251
        // uses one byte per character, so the cut cannot split one. The key baseline below relies
        // on this limit of 14.
        names.push_back(name.substr(0, 14));
    }
    return names;
}

// Kept after the first call, so the table and the key baseline sort the very same names.
const std::vector<std::string>& Collated() {
    static const std::vector<std::string> names = CollatedNames();
    return names;
}

// The counterpart of Filled() for the two collated benchmarks: shared, made on first use, not
// deleted. Only prog_name is set; the other fields keep what Append gives them. The collation is
// set while the table is still empty, so all rows are posted under it.
TDM_QD_20& FilledCollated() {
    static TDM_QD_20* dm = [] {
        auto* d = new TDM_QD_20();
        d->ChannelTable.SetTextCollation(UserCollation(QLocale(QLocale::Russian, QLocale::Russia)));
        const TUndoJournal::TSuspended unrecorded(d->History());
        TField* name = d->ChannelTable.FieldByName("prog_name");
        d->DetachViews();
        for (const std::string& text : Collated()) {
            d->ChannelTable.Append();
            name->SetAsString(text);
            d->ChannelTable.Post();
        }
        d->AttachViews();
        return d;
    }();
    return *dm;
}

// The sort itself: each run the other direction, so that every row moves.
void SortByNameCollated(benchmark::State& state) {
    TDM_QD_20& dm = FilledCollated();
    TMemTable& t = dm.ChannelTable;
    // Held to the end of the function, so neither the sorts nor the closing Natural leave steps in
    // the shared history.
    const TUndoJournal::TSuspended unrecorded(dm.History());
    for (auto _ : state) {
        t.SortFields = "prog_name";
        // Without the flip each run after the first would ask for the order the rows already have.
        t.SortDescending = !t.SortDescending;
        t.SortDefault();
    }
    Natural(t);
}
BENCHMARK(SortByNameCollated)->Unit(benchmark::kMillisecond);

// A title click as the window runs it: one step of the history, N numbered as Save will.
void TitleClickCollated(benchmark::State& state) {
    TDM_QD_20& dm = FilledCollated();
    TMemTable& t = dm.ChannelTable;
    for (auto _ : state) {
        // Lives for one pass of the loop, so closing the step at the end of the body is part of
        // the measured time, as are the sort and the numbering by SortRows.
        const TUndoJournal::TStep step(dm.History(), "sort");
        t.SortFields = "prog_name";
        t.SortDescending = !t.SortDescending;
        SortRows(t, *dm.ChFields().N);
    }
    // The list is shared, so the steps the loop recorded are dropped here, and the way back to the
    // natural order is made with the history suspended to add no new one.
    dm.History().ClearHistory();
    const TUndoJournal::TSuspended unrecorded(dm.History());
    Natural(t);
}
BENCHMARK(TitleClickCollated)->Unit(benchmark::kMillisecond);

// std::stable_sort of the same collation keys, made beforehand.
void BaselineStableSortCollationKeys(benchmark::State& state) {
    const auto collation = UserCollation(QLocale(QLocale::Russian, QLocale::Russia));
    std::vector<std::string> prepared;
    for (const std::string& name : Collated()) {
        // The buffer takes the longest key that 14 bytes of text can give, filled with zeros.
        // WriteKey's result is not used to shorten it, so all keys have one length and bytes it
        // leaves untouched stay zero. std::string compares its chars as unsigned bytes, so sorting
        // the strings sorts the keys bytewise.
        std::string key(collation->MaxKeyLength(14), '\0');
        collation->WriteKey(name.data(), name.size(), reinterpret_cast<std::uint8_t*>(key.data()));
        prepared.push_back(key);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> keys = prepared;
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BaselineStableSortCollationKeys)->Unit(benchmark::kMillisecond);

// ---- filtering and walking

void FilterAndWalk(benchmark::State& state) {
    TMemTable& t = Filled().ChannelTable;
    for (auto _ : state) {
        // Set again in each run, so the figure covers applying the filter as well as the walk over
        // the rows it lets through.
        t.SetFilter("ChTyp=1");
        int count = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    Natural(t);
}
BENCHMARK(FilterAndWalk)->Unit(benchmark::kMicrosecond);

void BaselineLinearScan(benchmark::State& state) {
    const std::vector<int>& kinds = List().Kinds;
    std::vector<std::uint32_t> view;
    for (auto _ : state) {
        // clear keeps the capacity, so the reserve below allocates in the first run only and later
        // runs measure the scan alone.
        view.clear();
        view.reserve(kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == 1)
                view.push_back(std::uint32_t(i));
        int count = 0;
        // Row indices end at 65534, so the comparison is true for each row and count ends as the
        // size of the view; it is there to make the loop read every element.
        for (std::uint32_t row : view)
            count += row != 0xFFFFFFFFu;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BaselineLinearScan)->Unit(benchmark::kMicrosecond);

// ---- record number and moves in the middle

void RecNoMiddle(benchmark::State& state) {
    TMemTable& t = Filled().ChannelTable;
    // Puts the cursor on Code 32767 once, outside the loop; only the question for its record
    // number is timed.
    t.Locate("Code", Rows / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.RecNo());
}
BENCHMARK(RecNoMiddle)->Unit(benchmark::kMicrosecond);

// Alternates two moves over about a hundred places, so the rows go back and forth and do not drift
// over many runs. With Rows / 2 = 32767 the calls are (32767, 32867) and then (32866, 32767): the
// second starts one below the first one's target, so change the two together.
void MoveRecordMiddle(benchmark::State& state) {
    TMemTable& t = Filled().ChannelTable;
    bool down = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(down ? t.MoveRecord(Rows / 2, Rows / 2 + 100) : t.MoveRecord(Rows / 2 + 99, Rows / 2));
        down = !down;
    }
}
BENCHMARK(MoveRecordMiddle)->Unit(benchmark::kMicrosecond);

// one pass over the row ids of the whole list
void BaselineIdPass(benchmark::State& state) {
    std::vector<std::uint32_t> ids(Rows);
    for (std::uint32_t i = 0; i < Rows; ++i)
        ids[i] = i;
    for (auto _ : state) {
        // The value sought, 65534, is the last one, so find has to read the whole vector.
        benchmark::DoNotOptimize(std::find(ids.begin(), ids.end(), std::uint32_t(Rows - 1)));
        // Tells the compiler that memory may have changed; otherwise it could do the search once
        // and reuse the answer for all runs.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BaselineIdPass)->Unit(benchmark::kMicrosecond);

// ---- appending

void AppendPostAll(benchmark::State& state) {
    // One TDM_QD_20 for all runs, emptied with the timer paused, so each run appends to an empty
    // table and pays neither for construction nor for the views.
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        dm.ResetTables();
        dm.DetachViews();
        state.ResumeTiming();
        for (int i = 0; i < Rows; ++i) {
            dm.ChannelTable.Append();
            dm.ChannelTable.Post();
        }
        state.PauseTiming();
        dm.AttachViews();
        // The timer must be running when the body ends: the next run starts with PauseTiming, and
        // the library stops the timer itself after the last one.
        state.ResumeTiming();
    }
}
BENCHMARK(AppendPostAll)->Unit(benchmark::kMillisecond);

// The same with the history suspended, as the loader appends: each post above is a step.
void AppendPostAllUnrecorded(benchmark::State& state) {
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        dm.ResetTables();
        dm.DetachViews();
        state.ResumeTiming();
        // Begins after the reset and lasts to the end of the body, so it covers all appends and
        // the attaching of the views.
        const TUndoJournal::TSuspended unrecorded(dm.History());
        for (int i = 0; i < Rows; ++i) {
            dm.ChannelTable.Append();
            dm.ChannelTable.Post();
        }
        state.PauseTiming();
        dm.AttachViews();
        state.ResumeTiming();
    }
}
BENCHMARK(AppendPostAllUnrecorded)->Unit(benchmark::kMillisecond);

// A channel as a plain struct, for the baselines. They fill it by position, so the order of the
// members must match their braced lists; the third value is SatIndex, which the erase baseline
// tests.
struct TBareChannel {
    int Code, N, SatIndex, TpIdx, SId, Audio, VPid, PcrPid, ProgType, APid, ChTyp;
    bool IsCas;
    std::string Name;
};

void BaselinePushBack(benchmark::State& state) {
    for (auto _ : state) {
        // No reserve, so the growth of the vector is in the figure, and so is its destruction at
        // the end of the body.
        std::vector<TBareChannel> rows;
        for (int i = 0; i < Rows; ++i)
            rows.push_back({i, i + 1, 0, 0, 1, -26, 1, 1, 0, 1, 1, false, "New_Channal"});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BaselinePushBack)->Unit(benchmark::kMillisecond);

// ---- deleting a satellite's channels

void DeleteSatelliteChannels(benchmark::State& state) {
    TDM_QD_20 dm;
    // Looked up once and used after each ResetTables, which relies on the reset keeping the
    // table's field objects.
    TField* sat = dm.ChannelTable.FieldByName("SatIndex");
    for (auto _ : state) {
        state.PauseTiming();
        dm.ResetTables();
        // Suspend and Resume are called by hand because the suspension has to end in the middle of
        // the body, before the delete; a scoped TSuspended would last to its end.
        dm.History().Suspend(); // filled as a load fills; the delete below is recorded
        dm.DetachViews();
        for (int i = 0; i < Rows; ++i) {
            dm.ChannelTable.Append();
            // Every fourth row below 60000 goes to satellite 2, which makes 15,000, and 65,535 -
            // 15,000 leaves 50,535 on satellite 1. The rows to delete are thus spread among rows
            // that stay.
            sat->SetAsInteger(i % 4 == 3 && i < 60000 ? 2 : 1); // 50,535 channels on satellite 1
            dm.ChannelTable.Post();
        }
        dm.AttachViews();
        dm.History().Resume();
        state.ResumeTiming();
        dm.DeleteChannelsByFilter("SatIndex=1");
    }
}
// The number of runs is fixed because paused time does not count towards the library's minimum
// time; left to itself it could repeat the long refill many times.
BENCHMARK(DeleteSatelliteChannels)->Iterations(3)->Unit(benchmark::kMillisecond);

void BaselineEraseRemove(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TBareChannel> rows;
        for (int i = 0; i < Rows; ++i)
            rows.push_back({i, i + 1, i % 4 == 3 && i < 60000 ? 2 : 1, 0, 1, -26, 1, 1, 0, 1, 1, false, "x"});
        state.ResumeTiming();
        // The same division of rows as above: remove_if moves the 15,000 kept rows to the front in
        // their order and erase cuts off the rest.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TBareChannel& c) { return c.SatIndex == 1; }),
                   rows.end());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BaselineEraseRemove)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- undo and redo: a satellite with 50,000 channels deleted as one step

constexpr int SatelliteChannels = 50000;

// Three satellites, 300 transponders, 65,535 channels of which 50,000 on satellite 1; filled
// unrecorded, as a load is. The satellite table's cursor stands on satellite 1.
void FillSatellites(TDM_QD_20& dm) {
    const TUndoJournal::TSuspended unrecorded(dm.History());
    dm.ResetTables();
    dm.DetachViews();
    TMemTable& s = dm.SatelliteTable;
    TMemTable& t = dm.TransponderTable;
    TMemTable& c = dm.ChannelTable;
    for (int i = 0; i < 3; ++i) {
        s.Append();
        s.FieldByName("sat_name")->SetAsString("Sat " + std::to_string(i));
        s.Post();
    }
    for (int i = 0; i < 300; ++i) {
        t.Append();
        t.FieldByName("SatIndex")->SetAsInteger(i % 3);
        t.FieldByName("Freq")->SetAsInteger(10700 + i);
        t.Post();
    }
    const TListData& list = List();
    for (int i = 0; i < Rows; ++i) {
        c.Append();
        // Channels below 50000 get 1, 4, ... 298, all on satellite 1: i = 7 gives 1 + 21 = 22, and
        // 22 % 3 = 1. The others avoid it: i = 50001 gives 3, on satellite 0, and i = 50002 gives
        // 6 + 2 = 8, on satellite 2. The largest is 299, so each number names one of the 300
        // transponders.
        const int tp = i < SatelliteChannels ? 1 + 3 * (i % 100) : 3 * (i % 100) + (i % 2 ? 0 : 2);
        c.FieldByName("tpIdx")->SetAsInteger(tp);
        // The same rule that gave transponder tp its satellite, so a channel and its transponder
        // agree.
        c.FieldByName("SatIndex")->SetAsInteger(tp % 3);
        c.FieldByName("prog_name")->SetAsString(list.Names[std::size_t(i)]);
        c.FieldByName("ChTyp")->SetAsInteger(list.Kinds[std::size_t(i)]);
        c.Post();
    }
    dm.AttachViews();
    s.Locate("Code", 1);
}

// What the window's "Удалить спутник" does: one step for the satellite and its dependants.
void DeleteSatellite(TDM_QD_20& dm) {
    TMemTable& s = dm.SatelliteTable;
    // Made first and so closed last, after the views are attached again: both filtered deletes and
    // the satellite's own fall into one step. Its text is taken while the satellite is still the
    // current row.
    const TUndoJournal::TStep step(dm.History(), dm.StepText(TUndoJournal::TChange::Delete, s));
    dm.DetachViews();
    // Read before anything is deleted, as the filters need the code and s.Delete() takes away the
    // row that holds it.
    const std::string code = std::to_string(s.FieldByName("Code")->AsInteger());
    dm.DeleteTranspondersByFilter("SatIndex=" + code);
    dm.DeleteChannelsByFilter("SatIndex=" + code);
    s.Delete();
    dm.TransponderTable.SetFilter("");
    dm.ChannelTable.SetFilter("ChTyp=1");
    dm.AttachViews();
}

void DeleteSatelliteStep(benchmark::State& state) {
    // Refilled with the timer paused in each run, since the delete uses up the satellite. The step
    // closes when DeleteSatellite returns, so its cost is in the figure.
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        FillSatellites(dm);
        state.ResumeTiming();
        DeleteSatellite(dm);
    }
}
BENCHMARK(DeleteSatelliteStep)->Iterations(5)->Unit(benchmark::kMillisecond);

void DeleteSatelliteUnrecorded(benchmark::State& state) {
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        FillSatellites(dm);
        state.ResumeTiming();
        // The same call with the history suspended; the difference from DeleteSatelliteStep is the
        // price of recording.
        const TUndoJournal::TSuspended unrecorded(dm.History());
        DeleteSatellite(dm);
    }
}
BENCHMARK(DeleteSatelliteUnrecorded)->Iterations(5)->Unit(benchmark::kMillisecond);

void UndoDeleteSatellite(benchmark::State& state) {
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        FillSatellites(dm);
        DeleteSatellite(dm);
        state.ResumeTiming();
        // The fill is unrecorded, so the last step in the history is the satellite's delete and
        // this takes back exactly that.
        dm.History().Undo();
    }
}
BENCHMARK(UndoDeleteSatellite)->Iterations(5)->Unit(benchmark::kMillisecond);

void RedoDeleteSatellite(benchmark::State& state) {
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        FillSatellites(dm);
        DeleteSatellite(dm);
        // Redo needs a step that was undone, so delete and undo both run as preparation, with the
        // timer paused.
        dm.History().Undo();
        state.ResumeTiming();
        dm.History().Redo();
    }
}
BENCHMARK(RedoDeleteSatellite)->Iterations(5)->Unit(benchmark::kMillisecond);

// One channel deleted at the top of the full list, as "Удалить канал" does: its step numbers every
// channel after it again (N as Save writes it), beside the same delete without the numbering.
void DeleteOneChannel(benchmark::State& state, bool numbered) {
    TDM_QD_20 dm;
    if (!numbered)
        dm.History().SetStepEnding(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        FillSatellites(dm);
        // All channels in view and the cursor on the first: the delete then has 65,534 channels
        // after it to number again, the longest case.
        dm.ChannelTable.SetFilter("");
        dm.ChannelTable.First();
        state.ResumeTiming();
        dm.ChannelTable.Delete();
    }
}
void DeleteOneChannelNumbered(benchmark::State& state) {
    DeleteOneChannel(state, true);
}
BENCHMARK(DeleteOneChannelNumbered)->Iterations(10)->Unit(benchmark::kMillisecond);

void BaselineDeleteOneChannel(benchmark::State& state) {
    DeleteOneChannel(state, false);
}
BENCHMARK(BaselineDeleteOneChannel)->Iterations(10)->Unit(benchmark::kMillisecond);

// What the history holds after the delete beside the bytes of the row images in it.
void HistoryMemory(benchmark::State& state) {
    TDM_QD_20 dm;
    for (auto _ : state) {
        FillSatellites(dm);
        // Taken after the fill, so the tables' own rows are not counted. HeapMB is a net figure:
        // what the delete gives back is subtracted from what the history takes. The other two
        // counters come from the history's own accounting.
        const long long before = LiveBytes.load();
        DeleteSatellite(dm);
        state.counters["MB"] = double(dm.History().AllocatedBytes()) / (1024.0 * 1024.0);
        state.counters["RowsMB"] = double(dm.History().RowImageBytes()) / (1024.0 * 1024.0);
        state.counters["HeapMB"] = double(LiveBytes.load() - before) / (1024.0 * 1024.0);
    }
}
// One run, as the counters are the result here and a further run would only overwrite them.
BENCHMARK(HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- memory

void ChannelMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto* dm = new TDM_QD_20();
        // Read after construction, so the figure is the growth caused by the rows and not the cost
        // of an empty TDM_QD_20.
        const long long before = LiveBytes.load();
        FillChannels(*dm);
        state.counters["MB"] = double(LiveBytes.load() - before) / (1024.0 * 1024.0);
        delete dm;
    }
}
BENCHMARK(ChannelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// the channel records of the receiver image: 32 bytes each
void BaselineImageBytes(benchmark::State& state) {
    for (auto _ : state) {
        const long long before = LiveBytes.load();
        // 65,535 x 32 = 2,097,120 bytes, just under 2 MB, in a single allocation between the two
        // readings.
        std::vector<std::uint8_t> bytes(std::size_t(Rows) * 32);
        state.counters["MB"] = double(LiveBytes.load() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BaselineImageBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps each run's time (ns) and counters for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the full benchmark name, which carries a suffix such as "/iterations:5" where the
    // runs are fixed; that is why Get searches by prefix. A name reported twice keeps its last
    // values.
    std::map<std::string, double> Nanos, CpuNanos;
    std::map<std::string, double> Megabytes, RowMegabytes, HeapMegabytes;
    void ReportRuns(const std::vector<Run>& runs) override {
        // The usual console output still appears; the maps are filled in addition.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The adjusted times are per iteration in the benchmark's own unit, and the factor
            // brings them to nanoseconds: 12.5 in milliseconds is stored as 12.5e6. The default
            // case is nanoseconds, with factor 1.
            double factor = 1;
            switch (run.time_unit) {
            case benchmark::kMicrosecond:
                factor = 1e3;
                break;
            case benchmark::kMillisecond:
                factor = 1e6;
                break;
            case benchmark::kSecond:
                factor = 1e9;
                break;
            default:
                break;
            }
            Nanos[run.benchmark_name()] = run.GetAdjustedRealTime() * factor;
            CpuNanos[run.benchmark_name()] = run.GetAdjustedCPUTime() * factor;
            auto it = run.counters.find("MB");
            if (it != run.counters.end())
                Megabytes[run.benchmark_name()] = it->second.value;
            if ((it = run.counters.find("RowsMB")) != run.counters.end())
                RowMegabytes[run.benchmark_name()] = it->second.value;
            if ((it = run.counters.find("HeapMB")) != run.counters.end())
                HeapMegabytes[run.benchmark_name()] = it->second.value;
        }
    }
};

// Returns the first entry whose name begins with prefix, or -1 when there is none. The map is
// sorted, so with both present "AppendPostAll" comes before "AppendPostAllUnrecorded" and the
// shorter prefix finds its own run.
double Get(const std::map<std::string, double>& values, const std::string& prefix) {
    for (const auto& [name, value] : values)
        if (name.compare(0, prefix.size(), prefix) == 0)
            return value;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv; a filter among them may leave some benchmarks
    // out, which the summary below allows for.
    benchmark::Initialize(&argc, argv);
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Real time decides; CPU time is shown too, as the machine may be busy with other work.
    std::printf("\n%-36s %11s %11s %11s %11s %7s  %s\n", "figure (65,535 rows)", "measured", "(cpu)", "baseline",
                "(cpu)", "ratio", "goal");
    // Prints one row of the summary, in milliseconds, with measured over baseline as the ratio.
    // The row is left out when either benchmark did not run: Get then gives -1, and the test for
    // baseValue <= 0 also keeps the division from a zero.
    auto line = [&](const char* figure, const char* name, const char* base, const char* goal) {
        const double value = Get(reporter.Nanos, name) / 1e6, baseValue = Get(reporter.Nanos, base) / 1e6;
        if (value < 0 || baseValue <= 0)
            return;
        std::printf("%-36s %8.3f ms %8.3f ms %8.3f ms %8.3f ms %6.2fx  %s\n", figure, value,
                    Get(reporter.CpuNanos, name) / 1e6, baseValue, Get(reporter.CpuNanos, base) / 1e6,
                    value / baseValue, goal);
    };
    line("sort by a text field", "SortByText", "BaselineStableSortText", "<= 3x std::stable_sort of the keys");
    line("sort by two fields", "SortByTwoFields", "BaselineStableSortTwo", "<= 3x std::stable_sort of the keys");
    line("sort by name, the language's order", "SortByNameCollated", "BaselineStableSortCollationKeys",
         "<= 50 ms (baseline: std::stable_sort of the same keys)");
    line("title click: sort as a step, N", "TitleClickCollated", "BaselineStableSortCollationKeys",
         "<= 50 ms (baseline: std::stable_sort of the same keys)");
    line("filter ChTyp=1 and walk First..Eof", "FilterAndWalk", "BaselineLinearScan",
         "<= 3x a linear scan of the values");
    line("RecNo in the middle", "RecNoMiddle", "BaselineIdPass", "<= 1 ms (baseline: one pass over the ids)");
    line("MoveRecord in the middle", "MoveRecordMiddle", "BaselineIdPass", "<= 1 ms (baseline: one pass over the ids)");
    line("Append+Post of every row", "AppendPostAll", "BaselinePushBack",
         "<= 100 ms (baseline: vector push_back); each post a step");
    line("Append+Post, history suspended", "AppendPostAllUnrecorded", "BaselinePushBack",
         "<= 100 ms (baseline: vector push_back)");
    line("delete 50,535 channels by filter", "DeleteSatelliteChannels", "BaselineEraseRemove",
         "well under 1 s (baseline: erase-remove)");
    line("delete a satellite with 50,000 channels", "DeleteSatelliteStep", "DeleteSatelliteUnrecorded",
         "the recorded step beside the same delete unrecorded");
    // Undo and redo take the recorded delete itself as their baseline, so the ratio reads directly
    // against the goal of 3x.
    line("undo: the satellite comes back", "UndoDeleteSatellite", "DeleteSatelliteStep",
         "<= 100 ms and <= 3x the delete itself");
    line("redo: the satellite goes again", "RedoDeleteSatellite", "DeleteSatelliteStep",
         "<= 100 ms and <= 3x the delete itself");
    line("delete a channel, N numbered again", "DeleteOneChannelNumbered", "BaselineDeleteOneChannel",
         "about 6 ms (baseline: the same delete, N left as it was)");
    const double history = Get(reporter.Megabytes, "HistoryMemory");
    const double historyRows = Get(reporter.RowMegabytes, "HistoryMemory");
    // Both counters must be there, and the row images must not be zero, as they are the divisor.
    if (history >= 0 && historyRows > 0)
        std::printf("%-36s %8.3f MB %11s %8.3f MB %11s %6.2fx  %s (heap grew %.3f MB)\n",
                    "memory of that step's history", history, "", historyRows, "", history / historyRows,
                    "<= 2x the row images it holds", Get(reporter.HeapMegabytes, "HistoryMemory"));
    const double memory = Get(reporter.Megabytes, "ChannelMemory");
    const double image = Get(reporter.Megabytes, "BaselineImageBytes");
    if (memory >= 0 && image > 0)
        std::printf("%-36s %8.3f MB %11s %8.3f MB %11s %6.2fx  %s\n", "memory of the channel rows", memory, "", image,
                    "", memory / image, "<= 16 MB (baseline: the image's channel bytes)");
    return 0;
}
