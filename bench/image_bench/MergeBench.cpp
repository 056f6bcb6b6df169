// Rows taken from another list on the largest image (65,535 records), beside LoadImage of the same
// image, measured in the same run: a shuffled copy of the list merged (every row paired, none
// added), and the full list merged into itself short of its last 20,000 channels (every row
// paired or added, 20,000 added in one step).

#include "BareImage.h"
#include "BenchFigures.h"
#include "BenchLists.h"
#include "Dmform.h"
#include "ListMerge.h"
#include "MemoryStream.h"
#include "SavedList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int Missing = 20000;

const std::vector<std::uint8_t>& Maximal() {
    static const std::vector<std::uint8_t> bytes = BareSerialise(MaximalImage());
    return bytes;
}

TMergeSelection Everything() {
    TMergeSelection all;
    all.Everything = true;
    return all;
}

void BM_MergeShuffledCopy(benchmark::State& state) {
    TDM_QD_20 other;
    if (!LoadBenchList(other, Maximal()))
        state.SkipWithError("the maximal image was not loaded");
    ShuffleBenchList(other, 28);
    TDM_QD_20 dm;
    LoadBenchList(dm, Maximal());
    for (auto _ : state) {
        const TMergeResult result = MergeList(dm, other, Everything());
        if (result.Added() || result.Refusal != TMergeResult::TRefusal::None)
            state.SkipWithError("the shuffled copy added rows");
    }
}

// The list is opened afresh and cut for each run, outside the time.
void BM_MergeAddingChannels(benchmark::State& state) {
    TDM_QD_20 other;
    if (!LoadBenchList(other, Maximal()))
        state.SkipWithError("the maximal image was not loaded");
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        LoadBenchList(dm, Maximal());
        {
            std::vector<std::int32_t> last;
            const TField& code = *dm.ChannelTable.FieldByName("Code");
            dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) { last.push_back(row.Integer(code)); });
            last.erase(last.begin(), last.end() - Missing);
            const TUndoJournal::TSuspended quiet(dm.History());
            dm.ChannelTable.DeleteRows(last);
        }
        state.ResumeTiming();
        const TMergeResult result = MergeList(dm, other, Everything());
        if (result.Channels != Missing || result.Transponders != 0)
            state.SkipWithError("the channels cut were not all added back");
    }
}

BENCHMARK(BM_MergeShuffledCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAddingChannels)->Unit(benchmark::kMillisecond);

} // namespace

// Called by the program's summary with every benchmark's CPU time per iteration (ms).
void PrintMergeFigures(const std::map<std::string, double>& milliseconds) {
    PrintBesideLoadImage(milliseconds, "merge: a shuffled copy, nothing added", "BM_MergeShuffledCopy", 2);
    PrintBesideLoadImage(milliseconds, "merge: 20,000 channels added", "BM_MergeAddingChannels", 2);
}
