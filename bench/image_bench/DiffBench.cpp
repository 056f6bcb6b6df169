// Two maximal images compared: as qdstool diff does it (both images loaded, then compared), the
// comparison alone on lists already loaded, and the editor's comparison of the open list as Save
// would write it. Printed beside LoadImage, measured in the same run.

#include "DiffBench.h"
#include "BenchLists.h"

#include "BareImage.h"
#include "Dmform.h"
#include "ListDiff.h"
#include "MemoryStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace ImageFormat;

// RecordField returns a reference into the layout array, so subtracting the array's start gives
// the field's index. The edits below use that index to reach the same field in a record's Values.
template <class TFields, std::size_t Count> int Place(const TRecordField<TFields> (&layout)[Count], const char* name) {
    return static_cast<int>(&RecordField(layout, name) - layout);
}

// The maximal image after an evening of editing: channels renamed, PIDs changed, channels
// deleted and added, a block of channels dragged to the top, transponders and a satellite changed.
std::vector<std::uint8_t> EditedBytes() {
    BareImage image = MaximalImage();
    const int aPid = Place(ChannelFields, "A_Pid");
    // Both tests count from row 0, so channel 0 is renamed and also gets a new PID. With 55,279
    // channels, 570 are renamed (0, 97 ... 55,193) and 622 get a PID one higher (0, 89 ...
    // 55,269).
    for (std::size_t i = 0; i < image.Channels.size(); ++i) {
        if (i % 97 == 0)
            image.Channels[i].Name = "Renamed " + std::to_string(i);
        if (i % 89 == 0)
            ++image.Channels[i].Values[aPid];
    }
    // Runs from the back so that an erase shifts only rows already visited and i still means the
    // row's place before any deletion. 110 channels go: 0, 503 ... 54,827.
    for (std::size_t i = image.Channels.size(); i-- > 0;) {
        if (i % 503 == 0)
            image.Channels.erase(image.Channels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The last 300 channels become the first 300, and the rest keep their order behind them.
    std::rotate(image.Channels.begin(), image.Channels.end() - 300, image.Channels.end());
    const int tpIdx = Place(ChannelFields, "tpIdx");
    const int serviceId = Place(ChannelFields, "s_Id");
    // The copies are taken from the block just moved to the top. Each gets its own service number,
    // 60001 to 60100, and a transponder index from 0 to 3663 in steps of 37. With 110 channels
    // deleted and 100 added, the list ends ten shorter, so it stays within the size of the maximal
    // image.
    for (int i = 0; i < 100; ++i) {
        BareChannel c = image.Channels[static_cast<std::size_t>(i)];
        c.Values[tpIdx] = (i * 37) % 10000;
        c.Values[serviceId] = 60001 + i;
        c.Name = "New " + std::to_string(i);
        image.Channels.push_back(c);
    }
    const int symbol = Place(TransponderFields, "Symbol");
    // Touches 21 of the 10,000 transponders: 0, 499 ... 9,980.
    for (std::size_t i = 0; i < image.Transponders.size(); i += 499)
        image.Transponders[i].Values[symbol] = 22000;
    image.Satellites[17].Name = "Renamed";
    return BareSerialise(image);
}

// Built on the first call and kept until the program ends, so the benchmarks and the summary share
// one copy and the reference stays valid.
const std::vector<std::uint8_t>& MaximalBytes() {
    static const std::vector<std::uint8_t> bytes = BareSerialise(MaximalImage());
    return bytes;
}

const std::vector<std::uint8_t>& EditedMaximalBytes() {
    static const std::vector<std::uint8_t> bytes = EditedBytes();
    return bytes;
}

// Lines expected of the edits above: enough to tell a comparison that found nothing.
constexpr std::size_t FewestLines = 1500;

// Both loads sit inside the timed loop, and the lists are declared outside it, so each pass loads
// into the same two objects. The entries are also turned into text here, which the other two
// benchmarks leave out.
void BM_DiffImages(benchmark::State& state) {
    TDM_QD_20 a, b;
    std::size_t lines = 0;
    for (auto _ : state) {
        if (!LoadBenchList(a, MaximalBytes()) || !LoadBenchList(b, EditedMaximalBytes()))
            state.SkipWithError("a maximal image was not loaded");
        const std::string text = DiffText(CompareLists(ListAsWritten(a), ListAsWritten(b)));
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        benchmark::DoNotOptimize(text.data());
    }
    // Checks the newlines counted in the last pass's text, whereas the benchmarks below check the
    // number of entries.
    if (lines < FewestLines)
        state.SkipWithError("the comparison missed the edits");
    state.counters["lines"] = static_cast<double>(lines);
}

// The lists are loaded once before the loop, so the time covers only ListAsWritten and
// CompareLists.
void BM_CompareLoadedLists(benchmark::State& state) {
    TDM_QD_20 a, b;
    LoadBenchList(a, MaximalBytes());
    LoadBenchList(b, EditedMaximalBytes());
    for (auto _ : state) {
        const std::vector<TDiffEntry> entries = CompareLists(ListAsWritten(a), ListAsWritten(b));
        if (entries.size() < FewestLines)
            state.SkipWithError("the comparison missed the edits");
        benchmark::DoNotOptimize(entries.data());
    }
}

void BM_CompareOpenList(benchmark::State& state) {
    TDM_QD_20 open, b;
    LoadBenchList(open, MaximalBytes());
    LoadBenchList(b, EditedMaximalBytes());
    // Set once before the loop and never cleared, so every pass compares with the filter on; only
    // the open list has one.
    open.ChannelTable.SetFilter("ChTyp=1"); // as the TV tab leaves it
    for (auto _ : state) {
        const std::vector<TDiffEntry> entries = CompareLists(ListAsWritten(open), ListAsWritten(b));
        if (entries.size() < FewestLines)
            state.SkipWithError("the comparison missed the edits");
        benchmark::DoNotOptimize(entries.data());
    }
}

// The function names are the keys PrintDiffFigures looks up, and the millisecond unit is what
// makes the collected times milliseconds. An option that adds a suffix to the benchmark's name,
// such as an argument, would make its summary line disappear.
BENCHMARK(BM_DiffImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareLoadedLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareOpenList)->Unit(benchmark::kMillisecond);

void PrintFigure(const std::map<std::string, double>& ms, const char* figure, const char* name, double maxMs) {
    const auto it = ms.find(name);
    const auto base = ms.find("BM_LoadImage");
    // A run filtered on the command line may lack this benchmark or LoadImage; the line is then
    // left out, which also avoids a ratio without a base.
    if (it == ms.end() || base == ms.end())
        return;
    // The ratio is for information only; the goal is judged on the time alone. For example, 250 ms
    // beside a 50 ms LoadImage prints 5.0x and is met under a limit of 1000 ms.
    std::printf("%-44s %9.2f ms   %-16s %8.3f ms   %6.1fx   goal <= %.0f ms   %s\n", figure, it->second, "LoadImage",
                base->second, it->second / base->second, maxMs, it->second <= maxMs ? "met" : "MISSED");
}

} // namespace

// Loads and compares the two images once more, outside any timing, to get the count for the
// heading. The heading is therefore printed even when none of the three benchmarks ran.
void PrintDiffFigures(const std::map<std::string, double>& milliseconds) {
    TDM_QD_20 a, b;
    LoadBenchList(a, MaximalBytes());
    LoadBenchList(b, EditedMaximalBytes());
    std::printf("\nTwo maximal images compared, %zu lines of differences:\n",
                CompareLists(ListAsWritten(a), ListAsWritten(b)).size());
    PrintFigure(milliseconds, "diff: both images loaded, then compared", "BM_DiffImages", 1000);
    PrintFigure(milliseconds, "comparison of two loaded lists", "BM_CompareLoadedLists", 1000);
    PrintFigure(milliseconds, "comparison of the open list as written", "BM_CompareOpenList", 1000);
}
