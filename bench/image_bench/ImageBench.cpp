// The largest image there is (256 satellites, 10,000 transponders, 55,279 channels: 65,535
// records) through LoadImage and WriteImage, each beside a bare parse or serialisation of the
// same bytes into plain structs, measured in the same run.

#include "BareImage.h"
#include "BenchFigures.h"
#include "DiffBench.h"
#include "Dmform.h"
#include "MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const std::vector<std::uint8_t>& MaximalBytes() {
    static const std::vector<std::uint8_t> bytes = BareSerialise(MaximalImage());
    return bytes;
}

void BM_BareParse(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = MaximalBytes();
    BareImage image; // reused, as the tables keep their memory from one load to the next
    for (auto _ : state) {
        benchmark::DoNotOptimize(BareParse(bytes, image));
        benchmark::DoNotOptimize(image.Channels.data());
    }
}

void BM_LoadImage(benchmark::State& state) {
    TDM_QD_20 dm;
    TMemoryStream stream(MaximalBytes());
    for (auto _ : state) {
        // As Open runs it: the loader resets the tables itself.
        dm.DetachViews();
        const bool loaded = dm.LoadImage(stream);
        dm.AttachViews();
        if (!loaded || dm.ChannelTable.RecordCount() != 55279)
            state.SkipWithError("the maximal image was not loaded");
    }
}

void BM_BareSerialise(benchmark::State& state) {
    BareImage image;
    BareParse(MaximalBytes(), image);
    for (auto _ : state)
        benchmark::DoNotOptimize(BareSerialise(image).data());
}

// Every row's N set to 0, unrecorded: the next save renumbers every row, as after a drag or a
// sort that moved the first rows.
void ClearN(TDM_QD_20& dm) {
    const TUndoJournal::TSuspended unrecorded(dm.History());
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        TField* n = table->FieldByName("N");
        for (table->First(); !table->Eof(); table->Next()) {
            table->Edit();
            n->SetAsInteger(0);
            table->Post();
        }
    }
}

// Save of the list as loaded (the usual save: N is already 1, 2, 3 ... and stays), or with every
// row renumbered.
void WriteImage(benchmark::State& state, bool renumberEveryRow) {
    TDM_QD_20 dm;
    TMemoryStream input(MaximalBytes());
    dm.LoadImage(input);
    TMemoryStream output;
    for (auto _ : state) {
        if (renumberEveryRow) {
            state.PauseTiming();
            ClearN(dm);
            state.ResumeTiming();
        }
        // As Save runs it.
        dm.ClearFilters();
        dm.DetachViews();
        dm.WriteImage(output);
        dm.AttachViews();
    }
    if (output.Bytes() != MaximalBytes())
        state.SkipWithError("the written image differs from the loaded one");
    dm.ChannelTable.Last();
    if (dm.ChannelTable.FieldByName("N")->AsInteger() != 55279)
        state.SkipWithError("the channels were not renumbered");
}

void BM_WriteImage(benchmark::State& state) {
    WriteImage(state, false);
}

void BM_WriteImageRenumbered(benchmark::State& state) {
    WriteImage(state, true);
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteImageRenumbered)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time per iteration (ms) for the summary: the machine is shared, wall time is not.
class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                Milliseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintFigure(const TCollectingReporter& r, const char* figure, const char* name, const char* baselineName,
                 const char* baseline, double maxRatio, double maxMs) {
    const auto it = r.Milliseconds.find(name);
    const auto base = r.Milliseconds.find(baselineName);
    if (it == r.Milliseconds.end() || base == r.Milliseconds.end())
        return;
    const double ratio = it->second / base->second;
    const bool ok = ratio <= maxRatio && (maxMs <= 0 || it->second <= maxMs);
    std::printf("%-44s %9.2f ms   %-16s %8.3f ms   %6.1fx   goal <= %.0fx", figure, it->second, baseline, base->second,
                ratio, maxRatio);
    if (maxMs > 0)
        std::printf(" and <= %.0f ms", maxMs);
    std::printf("   %s\n", ok ? "met" : "MISSED");
}

} // namespace

void PrintBesideLoadImage(const std::map<std::string, double>& milliseconds, const std::string& figure,
                          const char* name, double goal) {
    const auto load = milliseconds.find("BM_LoadImage");
    const auto it = milliseconds.find(name);
    if (load == milliseconds.end() || it == milliseconds.end())
        return;
    const double ratio = it->second / load->second;
    std::printf("%-44s %9.2f ms   %-16s %8.3f ms   %6.1fx   goal <= %.0fx   %s\n", figure.c_str(), it->second,
                "LoadImage", load->second, ratio, goal, ratio <= goal ? "met" : "MISSED");
}

void PrintCsvFigures(const std::map<std::string, double>& milliseconds);         // CsvBench.cpp
void PrintOrderFigures(const std::map<std::string, double>& milliseconds);       // OrderBench.cpp
void PrintMergeFigures(const std::map<std::string, double>& milliseconds);       // MergeBench.cpp
void PrintTransponderFigures(const std::map<std::string, double>& milliseconds); // TransponderBench.cpp

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMaximal image, 65,535 records (%zu bytes):\n", MaximalBytes().size());
    PrintFigure(reporter, "LoadImage (tables filled, used marks set)", "BM_LoadImage", "BM_BareParse", "bare parse", 4,
                60);
    PrintFigure(reporter, "WriteImage (as loaded, N unchanged)", "BM_WriteImage", "BM_BareSerialise", "bare serialise",
                3, 0);
    PrintFigure(reporter, "WriteImage (every row's N posted)", "BM_WriteImageRenumbered", "BM_BareSerialise",
                "bare serialise", 3, 0);
    PrintDiffFigures(reporter.Milliseconds);
    PrintCsvFigures(reporter.Milliseconds);
    PrintOrderFigures(reporter.Milliseconds);
    PrintMergeFigures(reporter.Milliseconds);
    PrintTransponderFigures(reporter.Milliseconds);
    benchmark::Shutdown();
    return 0;
}
