// One satellite's transponders brought up to date from a satellites.xml of every satellite of the
// DVB scan tables, into the largest image, beside LoadImage of that image, measured in the same
// run: the whole command (the file read, its satellite picked, the plan, the one step) should cost
// no more than opening the list.

#include "BareImage.h"
#include "BenchFigures.h"
#include "BenchLists.h"
#include "Dmform.h"
#include "MemoryStream.h"
#include "TransponderImport.h"
#include "TransponderSource.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// satellites.xml made at run time from /usr/share/dvb/dvb-s (Debian's dtv-scan-tables); where the
// folder is missing, an equivalent: 330 satellites of 30 transponders each.
struct TSatellitesXml {
    QByteArray Bytes;
    int Satellites = 0;
    std::string Busiest; // the name of the satellite with the most transponders
    bool FromScanTables = false;
};

const TSatellitesXml& SatellitesXml() {
    static const TSatellitesXml xml = [] {
        std::vector<TSourceSatellite> satellites;
        const QDir tables(QStringLiteral("/usr/share/dvb/dvb-s"));
        for (const QString& name : tables.entryList(QDir::Files)) {
            QFile file(tables.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            TTransponderSource source = ParseTransponderSource(file.readAll(), name);
            for (TSourceSatellite& satellite : source.Satellites)
                satellites.push_back(std::move(satellite));
        }
        TSatellitesXml made;
        made.FromScanTables = !satellites.empty();
        if (satellites.empty()) {
            for (int s = 0; s < 330; ++s) {
                TSourceSatellite satellite;
                satellite.HasPosition = true;
                satellite.Position = s * 10 - 1650;
                satellite.Name = "Satellite " + PositionText(satellite.Position);
                for (int t = 0; t < 30; ++t)
                    satellite.Transponders.push_back({10700000 + t * 60000 + s, 27500000, t % 2 ? 'V' : 'H', false});
                satellites.push_back(std::move(satellite));
            }
        }
        std::size_t busiest = 0;
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
        for (std::size_t i = 0; i < satellites.size(); ++i) {
            const TSourceSatellite& satellite = satellites[i];
            if (satellite.Transponders.size() > satellites[busiest].Transponders.size())
                busiest = i;
            bytes += "\t<sat name=\"" + QString::fromStdString(satellite.Name).toHtmlEscaped().toUtf8() +
                     "\" position=\"" + QByteArray::number(satellite.Position) + "\">\n";
            for (const TSourceTransponder& tp : satellite.Transponders)
                bytes += "\t\t<transponder frequency=\"" + QByteArray::number(qint64(tp.FrequencyKHz)) +
                         "\" symbol_rate=\"" + QByteArray::number(qint64(tp.SymbolRate)) + "\" polarization=\"" +
                         QByteArray::number(int(QByteArray("HVLR").indexOf(tp.Polarisation))) + "\" system=\"" +
                         (tp.DvbS2 ? "1" : "0") + "\"/>\n";
            bytes += "\t</sat>\n";
        }
        bytes += "</satellites>\n";
        made.Bytes = bytes;
        made.Satellites = static_cast<int>(satellites.size());
        made.Busiest = satellites[busiest].Name;
        return made;
    }();
    return xml;
}

const std::vector<std::uint8_t>& Maximal() {
    static const std::vector<std::uint8_t> bytes = BareSerialise(MaximalImage());
    return bytes;
}

// The whole command on the open list, for its first satellite: the file parsed, the busiest
// satellite picked by name, the plan with DVB-S2 and removal, the step. The list is opened afresh
// for each run, outside the time.
void BM_ImportTransponders(benchmark::State& state) {
    const TSatellitesXml& xml = SatellitesXml();
    TDM_QD_20 dm;
    for (auto _ : state) {
        state.PauseTiming();
        LoadBenchList(dm, Maximal());
        state.ResumeTiming();
        const TTransponderSource source = ParseTransponderSource(xml.Bytes, QStringLiteral("satellites.xml"));
        const int picked = PickSourceSatellite(source.Satellites, xml.Busiest);
        if (picked < 0) {
            state.SkipWithError("the satellites.xml was refused");
            break;
        }
        TImportOptions options;
        options.DvbS2 = true;
        options.RemoveUnused = true;
        const TImportPlan plan =
            PlanTransponderImport(dm, 0, source.Satellites[static_cast<std::size_t>(picked)], options);
        ApplyTransponderImport(dm, 0, plan, "import");
        if (plan.Added.empty() && plan.Updated.empty())
            state.SkipWithError("nothing was imported");
    }
}

BENCHMARK(BM_ImportTransponders)->Unit(benchmark::kMillisecond);

} // namespace

// Called by the program's summary with every benchmark's CPU time per iteration (ms).
void PrintTransponderFigures(const std::map<std::string, double>& milliseconds) {
    PrintBesideLoadImage(milliseconds,
                         "import-transponders: 1 of " + std::to_string(SatellitesXml().Satellites) +
                             (SatellitesXml().FromScanTables ? " (scan tables)" : " (synthetic)"),
                         "BM_ImportTransponders", 1);
}
