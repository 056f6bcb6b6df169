// The list's order on the largest image (65,535 records), each figure beside LoadImage of the
// same image, measured in the same run: a reference's order taken over (the whole list shuffled,
// every row to move) and repeated rows removed should cost about what opening the list costs.

#include "BareImage.h"
#include "BenchFigures.h"
#include "BenchLists.h"
#include "Dmform.h"
#include "ListOrder.h"
#include "MemoryStream.h"
#include "SavedList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

const std::vector<std::uint8_t>& Maximal() {
    static const std::vector<std::uint8_t> bytes = BareSerialise(MaximalImage());
    return bytes;
}

// The largest image with copies: its last 5,000 channels repeat its first 5,000 (transponder and
// service), and its last 500 transponders repeat 500 others, channels and all.
const std::vector<std::uint8_t>& WithCopies() {
    static const std::vector<std::uint8_t> bytes = [] {
        BareImage image = MaximalImage();
        const std::size_t channels = image.Channels.size(), transponders = image.Transponders.size();
        for (std::size_t i = 0; i < 5000; ++i)
            image.Channels[channels - 5000 + i] = image.Channels[i];
        for (std::size_t i = 0; i < 500; ++i)
            image.Transponders[transponders - 500 + i] = image.Transponders[i];
        return BareSerialise(image);
    }();
    return bytes;
}

// The whole command on the open list: pairs found, the three tables rearranged, N numbered, the
// step recorded. The list is opened afresh for each run, outside the time.
void BM_ApplyReferenceOrder(benchmark::State& state) {
    TDM_QD_20 reference;
    if (!LoadBenchList(reference, Maximal()))
        state.SkipWithError("the maximal image was not loaded");
    ShuffleBenchList(reference, 20);
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        LoadBenchList(dm, Maximal());
        state.ResumeTiming();
        const TReferenceOrder result = ApplyReferenceOrder(dm, reference);
        if (!result.Changed || result.ChannelsMatched != result.Channels)
            state.SkipWithError("the shuffled copy did not give its order");
    }
}

// Found and removed, in one step: 5,000 channels and 500 transponders, whose channels move.
void BM_RemoveDuplicates(benchmark::State& state) {
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        LoadBenchList(dm, WithCopies());
        state.ResumeTiming();
        const TDuplicates duplicates = FindDuplicates(dm);
        RemoveDuplicates(dm, duplicates);
        if (duplicates.Transponders.size() != 500 || duplicates.Channels.size() < 5000)
            state.SkipWithError("the copies were not found");
    }
}

BENCHMARK(BM_ApplyReferenceOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond);

} // namespace

// Called by the program's summary with every benchmark's CPU time per iteration (ms).
void PrintOrderFigures(const std::map<std::string, double>& milliseconds) {
    PrintBesideLoadImage(milliseconds, "apply-order: a shuffled copy's order taken", "BM_ApplyReferenceOrder", 2);
    PrintBesideLoadImage(milliseconds, "dedupe: 5,000 channels, 500 transponders", "BM_RemoveDuplicates", 1);
}
