// Download and upload of a 1,000-record image against receiver-sim over a socat pty pair, each
// timed beside the protocol's own floor for that image: the pauses the conversation must take
// whatever the machine. A ratio near 1 means the port layer adds next to nothing.

#include "PtyPair.h"

#include <CollectingLinkUser.h>
#include <ComPort.h>
#include <DownloadImage.h>
#include <ImageFormat.h>
#include <SystemClock.h>
#include <UploadImage.h>

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// The sleeping the conversation asked for, measured in the same run.
class CountingClock : public IClock {
public:
    void Pause(int ms) override {
        requestedMs += ms;
        ++pauses;
        FClock.Pause(ms);
    }
    long long requestedMs = 0;
    long long pauses = 0;

private:
    SystemClock FClock;
};

struct Setup {
    PtyPair pty;
    SimulatorProcess sim;
    QByteArray image;
    QByteArray received; // the image as a download gets it: each record summed over its device tag
    int records = 0;
    int satellites = 0, transponders = 0, channels = 0;
};
Setup* TheSetup = nullptr;

QByteArray MakeImage(int satellites, int transponders, int channels) {
    const int count = satellites + transponders + channels;
    QByteArray image("T\x03", 2);
    image += char(count >> 8);
    image += char(count & 0xFF);
    image += char(ByteSum(reinterpret_cast<const std::uint8_t*>(image.constData()), 4));
    auto add = [&image](char tag, int n) {
        const int size = int(ImageFormat::RecordSizeForTag(std::uint8_t(tag)));
        QByteArray record(size, '\0');
        record[0] = tag;
        record[1] = char(size - 2);
        for (int i = 2; i < size - 1; ++i)
            record[i] = char(n * 7 + i);
        record[size - 1] = char(ByteSum(reinterpret_cast<const std::uint8_t*>(record.constData()), size - 1));
        image += record;
    };
    for (int i = 0; i < satellites; ++i)
        add('S', i);
    for (int i = 0; i < transponders; ++i)
        add('H', i);
    for (int i = 0; i < channels; ++i)
        add('P', i);
    return image;
}

// Each record's last byte as the receiver sends it: its sum over the lower-case tag.
QByteArray AsReceived(const QByteArray& image) {
    QByteArray out = image;
    qsizetype at = qsizetype(ImageFormat::HeaderSize);
    while (at < out.size()) {
        const qsizetype size = qsizetype(ImageFormat::RecordSizeForTag(std::uint8_t(out[at])));
        if (size == 0 || at + size > out.size())
            break;
        out[at + size - 1] = char(std::uint8_t(out[at + size - 1]) + 0x20);
        at += size;
    }
    return out;
}

// Download: 100 ms before the greeting is looked at, one 500 ms step for the ready reply (it
// cannot be there the instant "R" leaves), 50 ms per "N" including the one answered by 'E'.
double DownloadFloorMs(int records) {
    return DownloadTiming::AfterGreetingRequestMs + 500 + DownloadTiming::AfterRecordRequestMs * (records + 1.0);
}

// Upload: one 500 ms step each for the greeting, the ready reply and the header reply (none can
// be there the instant its request leaves), 1 ms per record byte, 30 ms per record, 100 ms before "E".
double UploadFloorMs(const Setup& s) {
    const double recordBytes = double(s.image.size()) - ImageFormat::HeaderSize;
    return 3 * 500.0 + UploadTiming::AfterRecordByteMs * recordBytes + UploadTiming::AfterRecordMs * double(s.records) +
           UploadTiming::BeforeEndMs;
}

// How late this machine wakes from a 1 ms sleep right now, in ms: on a busy machine every one
// of the upload's thousands of pauses is stretched by it, whatever the port layer does.
double MeasureSleepOvershootMs() {
    SystemClock clock;
    constexpr int Samples = 500;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Samples; ++i)
        clock.Pause(1);
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return elapsed / Samples - 1.0;
}

void Report(benchmark::State& state, double wallMs, double floorMs, const CountingClock& clock, double overshootMs) {
    state.SetIterationTime(wallMs / 1000.0);
    const double machineFloorMs = floorMs + overshootMs * double(clock.pauses);
    state.counters["floor_ms"] = floorMs;
    state.counters["paused_ms"] = double(clock.requestedMs);
    state.counters["sleep_late_us"] = overshootMs * 1000.0;
    state.counters["machine_floor_ms"] = machineFloorMs;
    state.counters["wall_per_floor"] = wallMs / floorMs;
    state.counters["wall_per_machine_floor"] = wallMs / machineFloorMs;
}

void BM_Download(benchmark::State& state) {
    for (auto _ : state) {
        ComPort port;
        CountingClock clock;
        TCollectingLinkUser user(TheSetup->pty.EditorEnd());
        TMemoryStream stream;
        const double overshootMs = MeasureSleepOvershootMs();
        const auto start = std::chrono::steady_clock::now();
        const bool downloaded = DownloadImage(port, clock, user, stream);
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const QByteArray got(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
        if (!downloaded || !user.Messages.isEmpty() || got != TheSetup->received) {
            state.SkipWithError(user.Messages.isEmpty() ? "download differs from the served image"
                                                        : qPrintable(user.Messages.join(QStringLiteral("; "))));
            return;
        }
        Report(state, wallMs, DownloadFloorMs(TheSetup->records), clock, overshootMs);
    }
}

void BM_Upload(benchmark::State& state) {
    for (auto _ : state) {
        ComPort port;
        CountingClock clock;
        TCollectingLinkUser user(TheSetup->pty.EditorEnd());
        TMemoryStream stream(std::vector<std::uint8_t>(TheSetup->image.begin(), TheSetup->image.end()));
        const double overshootMs = MeasureSleepOvershootMs();
        const auto start = std::chrono::steady_clock::now();
        UploadImage(port, clock, user, stream);
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (user.Messages != QStringList{QString::fromUtf8(UploadText::Success)}) {
            state.SkipWithError(qPrintable(user.Messages.join(QStringLiteral("; "))));
            return;
        }
        Report(state, wallMs, UploadFloorMs(*TheSetup), clock, overshootMs);
    }
}

} // namespace

BENCHMARK(BM_Download)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    if (PtyPair::Socat().isEmpty()) {
        std::fprintf(stderr, "link_bench: socat is not installed\n");
        return 1;
    }
    auto setup = std::make_unique<Setup>();
    // 1,000 records by default; QDS_LINK_BENCH_RECORDS makes a quicker run for a smoke check.
    setup->records = qEnvironmentVariableIsSet("QDS_LINK_BENCH_RECORDS")
                         ? qBound(3, qEnvironmentVariableIntValue("QDS_LINK_BENCH_RECORDS"), 65535)
                         : 1000;
    setup->satellites = qMax(1, setup->records / 50);
    setup->transponders = qMax(1, setup->records / 5);
    setup->channels = setup->records - setup->satellites - setup->transponders;
    setup->image = MakeImage(setup->satellites, setup->transponders, setup->channels);
    setup->received = AsReceived(setup->image);

    QString error;
    if (!setup->pty.Start(&error)) {
        std::fprintf(stderr, "link_bench: %s\n", qPrintable(error));
        return 1;
    }
    const QString imagePath = setup->pty.Folder() + QStringLiteral("/bench.qds");
    QFile file(imagePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(setup->image) != setup->image.size()) {
        std::fprintf(stderr, "link_bench: cannot write %s\n", qPrintable(imagePath));
        return 1;
    }
    file.close();
    const QString received = setup->pty.Folder() + QStringLiteral("/received.qds");
    if (!setup->sim.Start(QStringLiteral(QDS_BIN_DIR "/receiver-sim"),
                          {QStringLiteral("--out"), received, setup->pty.ReceiverEnd(), imagePath}, &error)) {
        std::fprintf(stderr, "link_bench: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("link_bench: %d records (%d satellites, %d transponders, %d channels), %lld bytes;\n"
                "floor_ms is the protocol's own pacing for this image (goal: wall_per_floor <= 1.10);\n"
                "machine_floor_ms adds this machine's measured lateness waking from a sleep to every pause\n",
                setup->records, setup->satellites, setup->transponders, setup->channels,
                static_cast<long long>(setup->image.size()));
    std::fflush(stdout);

    TheSetup = setup.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheSetup = nullptr;
    return 0;
}
