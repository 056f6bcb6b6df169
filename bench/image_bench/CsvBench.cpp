// The largest image (65,535 records) out to its three CSV files and back into a data module,
// each printed beside LoadImage of the same image, measured in the same run: the spreadsheet
// commands should take no longer than opening the list many times over. Goal: 2 s each.

#include "BareImage.h"
#include "CsvFolder.h"
#include "Dmform.h"
#include "MemoryStream.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr double GoalMs = 2000;

const std::vector<std::uint8_t>& Maximal() {
    static const std::vector<std::uint8_t> bytes = BareSerialise(MaximalImage());
    return bytes;
}

const QString& Folder() {
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

bool LoadMaximal(TDM_QD_20& dm) {
    TMemoryStream stream(Maximal());
    dm.DetachViews();
    const bool loaded = dm.LoadImage(stream);
    dm.AttachViews();
    return loaded;
}

// The whole command: every row fetched, the three files written aside and put in place.
void BM_ExportCsv(benchmark::State& state) {
    TDM_QD_20 dm;
    if (!LoadMaximal(dm))
        state.SkipWithError("the maximal image was not loaded");
    for (auto _ : state)
        ExportCsvFolder(dm, Folder());
}

// The whole command: the three files read and checked, then the tables filled.
void BM_ImportCsv(benchmark::State& state) {
    {
        TDM_QD_20 source;
        if (!LoadMaximal(source))
            state.SkipWithError("the maximal image was not loaded");
        ExportCsvFolder(source, Folder());
    }
    TDM_QD_20 dm;
    QString error;
    for (auto _ : state) {
        if (!OpenCsvFolder(dm, Folder(), error))
            state.SkipWithError(error.toStdString().c_str());
    }
    TMemoryStream written;
    dm.WriteImage(written);
    if (written.Bytes() != Maximal())
        state.SkipWithError("the imported tables write another image");
}

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

} // namespace

// Called by the program's summary with every benchmark's CPU time per iteration (ms).
void PrintCsvFigures(const std::map<std::string, double>& milliseconds) {
    const auto load = milliseconds.find("BM_LoadImage");
    if (load == milliseconds.end())
        return;
    const std::pair<const char*, const char*> figures[] = {
        {"Export to CSV (three files written)", "BM_ExportCsv"},
        {"Import from CSV (checked, tables filled)", "BM_ImportCsv"},
    };
    for (const auto& [figure, name] : figures) {
        const auto it = milliseconds.find(name);
        if (it == milliseconds.end())
            continue;
        std::printf("%-44s %9.2f ms   %-16s %8.3f ms   %6.1fx   goal <= %.0f ms   %s\n", figure, it->second,
                    "LoadImage", load->second, it->second / load->second, GoalMs,
                    it->second <= GoalMs ? "met" : "MISSED");
    }
}
