// transfer_bench: Receive and Send of a 1,000-record list through the editor window, offscreen,
// against receiver-sim over a socat pty pair: the conversation on the link thread behind the
// progress window, as the user runs it. Each is timed beside the protocol's own floor for that
// list (the pauses the conversation must take whatever the machine) and beside the same
// conversation run bare on one thread in the same run. While the upload runs, a timer on the
// window's thread measures the longest the window went without serving it, beside a 16 ms frame.

#include "Dmform.h"
#include "Languages.h"
#include "PtyPair.h"
#include "ShellIntegration.h"
#include "TApplication.h"
#include "TRecordingDialogs.h"
#include "TTransferProgress.h"
#include "Unit1.h"

#include <CollectingLinkUser.h>
#include <ComPort.h>
#include <DownloadImage.h>
#include <ImageFormat.h>
#include <SystemClock.h>
#include <UploadImage.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

// A list the loader takes, of about the given number of records: a satellite per 50 records, a
// transponder per 5, the rest channels.
QByteArray MakeList(int records, int& satellites, int& transponders, int& channels) {
    satellites = std::max(1, records / 50);
    transponders = std::max(1, records / 5);
    channels = std::max(0, records - satellites - transponders);
    TDM_QD_20 dm;
    dm.DetachViews();
    for (int s = 0; s < satellites; ++s) {
        dm.SatelliteTable.Append();
        dm.SatelliteTable.FieldByName("sat_name")->SetAsString("Satellite " + std::to_string(s));
        dm.SatelliteTable.FieldByName("lnb_low")->SetAsInteger(9750);
        dm.SatelliteTable.FieldByName("lnb_high")->SetAsInteger(10600);
        dm.SatelliteTable.Post();
    }
    for (int t = 0; t < transponders; ++t) {
        dm.TransponderTable.Append();
        dm.TransponderTable.FieldByName("SatIndex")->SetAsInteger(t % satellites);
        dm.TransponderTable.FieldByName("Freq")->SetAsInteger(10700 + t);
        dm.TransponderTable.FieldByName("Symbol")->SetAsInteger(27500);
        dm.TransponderTable.FieldByName("H_V")->SetAsInteger(t % 2);
        dm.TransponderTable.Post();
    }
    for (int c = 0; c < channels; ++c) {
        const int tp = c % transponders;
        dm.ChannelTable.Append();
        dm.ChannelTable.FieldByName("tpIdx")->SetAsInteger(tp);
        dm.ChannelTable.FieldByName("SatIndex")->SetAsInteger(tp % satellites);
        dm.ChannelTable.FieldByName("prog_name")->SetAsString("Channel " + std::to_string(c));
        dm.ChannelTable.FieldByName("s_Id")->SetAsInteger(c + 1);
        dm.ChannelTable.FieldByName("V_Pid")->SetAsInteger(c % 5 ? 512 : 0);
        dm.ChannelTable.FieldByName("A_Pid")->SetAsInteger(650);
        dm.ChannelTable.Post();
    }
    dm.AttachViews();
    TMemoryStream stream;
    dm.WriteImage(stream);
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

int RecordCount(const QByteArray& image) {
    return std::uint8_t(image[2]) * 256 + std::uint8_t(image[3]);
}

// As link_bench: 100 ms before the greeting is looked at, one 500 ms step for the ready reply,
// 50 ms per "N" including the one answered by 'E'.
double DownloadFloorMs(int records) {
    return DownloadTiming::AfterGreetingRequestMs + 500 + DownloadTiming::AfterRecordRequestMs * (records + 1.0);
}

// One 500 ms step each for the greeting, the ready reply and the header reply, 1 ms per record
// byte, 30 ms per record, 100 ms before "E".
double UploadFloorMs(const QByteArray& image) {
    const double recordBytes = double(image.size()) - ImageFormat::HeaderSize;
    return 3 * 500.0 + UploadTiming::AfterRecordByteMs * recordBytes +
           UploadTiming::AfterRecordMs * double(RecordCount(image)) + UploadTiming::BeforeEndMs;
}

double MsSince(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The window's thread while a command runs: how long it went without serving a 1 ms timer while
// the transfer ran; beside it, a thread of its own sleeping 1 ms at a time over the same run, whose
// longest gap is what the machine alone took from the process.
class TGapWatch {
public:
    explicit TGapWatch(TfrmMain& window)
        : FControl([this] {
              qint64 last = -1;
              while (!FEnd.load()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const qint64 now = FClock.nsecsElapsed();
                  if (FRunning.load() && last >= 0)
                      MachineLongestMs = std::max(MachineLongestMs, (now - last) / 1e6);
                  last = FRunning.load() ? now : -1;
              }
          }) {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this, &window] {
            FRunning = window.TransferRunning();
            if (!FRunning) {
                FLast = -1;
                return;
            }
            const qint64 now = FClock.nsecsElapsed();
            if (FLast >= 0)
                LongestMs = std::max(LongestMs, (now - FLast) / 1e6);
            FLast = now;
            ++Ticks;
        });
        FTimer.start();
    }
    ~TGapWatch() { Stop(); }
    // Ends the control thread; MachineLongestMs may be read after.
    void Stop() {
        FTimer.stop();
        if (FControl.joinable()) {
            FEnd = true;
            FControl.join();
        }
    }
    double LongestMs = 0;
    double MachineLongestMs = 0;
    long long Ticks = 0;

private:
    QElapsedTimer FClock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    QTimer FTimer;
    qint64 FLast = -1;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FEnd{false};
    std::thread FControl;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TRecordingDialogs dialogs;
    TApplication app(argc, argv, &dialogs);
    TfrmMain::ShellIntegrationFactory = [](const QString&) { return std::unique_ptr<TShellIntegration>(); };
    // The expected messages below are the Russian ones, whatever the machine's language.
    Languages::SystemLocale = [] { return QLocale(QLocale::Russian, QLocale::Russia); };
    if (PtyPair::Socat().isEmpty()) {
        std::fprintf(stderr, "transfer_bench: socat is not installed\n");
        return 1;
    }

    // 1,000 records by default; QDS_LINK_BENCH_RECORDS makes a quicker run for a smoke check.
    const int wanted = qEnvironmentVariableIsSet("QDS_LINK_BENCH_RECORDS")
                           ? qBound(3, qEnvironmentVariableIntValue("QDS_LINK_BENCH_RECORDS"), 65535)
                           : 1000;
    int satellites = 0, transponders = 0, channels = 0;
    const QByteArray image = MakeList(wanted, satellites, transponders, channels);
    const int records = RecordCount(image);

    PtyPair pty;
    QString error;
    if (!pty.Start(&error)) {
        std::fprintf(stderr, "transfer_bench: %s\n", qPrintable(error));
        return 1;
    }
    const QString imagePath = pty.Folder() + QStringLiteral("/bench.qds");
    QFile file(imagePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        std::fprintf(stderr, "transfer_bench: cannot write %s\n", qPrintable(imagePath));
        return 1;
    }
    file.close();
    SimulatorProcess sim;
    if (!sim.Start(
            QStringLiteral(QDS_BIN_DIR "/receiver-sim"),
            {QStringLiteral("--out"), pty.Folder() + QStringLiteral("/received.qds"), pty.ReceiverEnd(), imagePath},
            &error)) {
        std::fprintf(stderr, "transfer_bench: %s\n", qPrintable(error));
        return 1;
    }

    // A measurement leaves no trace: settings and the received lists' backups in a folder of its own.
    QTemporaryDir settingsDir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(settingsDir.filePath(QStringLiteral("data"))));
    app.CreateForms(settingsDir.path());
    TfrmMain& w = *frmMain;
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.OpenDocument(imagePath);
    w.TBXComboBoxItem1->setCurrentText(pty.EditorEnd());
    std::printf("transfer_bench: %d records (%d satellites, %d transponders, %d channels), %lld bytes;\n"
                "floor_ms is the protocol's own pacing for this list (goal: window / floor <= 1.10);\n"
                "bare is the same conversation on one thread without the window, in the same run\n",
                records, satellites, transponders, channels, static_cast<long long>(image.size()));
    std::fflush(stdout);

    bool failed = false;
    auto expect = [&failed, &dialogs](const QStringList& messages, const char* what) {
        const QStringList said = dialogs.Messages + dialogs.Errors;
        if (said != messages) {
            std::fprintf(stderr, "transfer_bench: %s said: %s\n", what, qPrintable(said.join("; ")));
            failed = true;
        }
        dialogs.Clear();
    };
    const QString receiveInstruction = QStringLiteral("1. Выключите прибор \n2. Нажать и удерживать 5 сек. Вкл");
    const QString sendInstruction = QStringLiteral("1. Выключить прибор \n2. Нажать и удерживать 5 сек. Вкл");
    const QString sent = QString::fromUtf8(UploadText::Success);

    // Each runs once (a 1,000-record transfer takes about a minute), in this order.
    double windowDownloadMs = 0, windowUploadMs = 0, bareDownloadMs = 0, bareUploadMs = 0;
    double longestGapMs = 0;
    double machineGapMs = 0;
    long long ticks = 0;
    auto once = [](const char* name, std::function<double()> run) {
        benchmark::RegisterBenchmark(name,
                                     [run](benchmark::State& state) {
                                         for (auto _ : state)
                                             state.SetIterationTime(run() / 1000.0);
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    // Through the window: the instruction, the conversation beside it, the list loaded.
    once("Download/window", [&] {
        const auto start = std::chrono::steady_clock::now();
        w.Receivedtem->trigger();
        windowDownloadMs = MsSince(start);
        expect({receiveInstruction}, "the window's Receive");
        return windowDownloadMs;
    });
    once("Upload/window", [&] {
        const auto start = std::chrono::steady_clock::now();
        w.SendItem->trigger();
        windowUploadMs = MsSince(start);
        expect({sendInstruction, sent}, "the window's Send");
        return windowUploadMs;
    });
    // The same upload once more, watched: the watch's own timers would weigh on the timing above.
    once("UploadWatched/window", [&] {
        const auto start = std::chrono::steady_clock::now();
        TGapWatch gaps(w);
        w.SendItem->trigger();
        const double ms = MsSince(start);
        gaps.Stop();
        longestGapMs = gaps.LongestMs;
        machineGapMs = gaps.MachineLongestMs;
        ticks = gaps.Ticks;
        expect({sendInstruction, sent}, "the window's watched Send");
        return ms;
    });
    // Bare: the conversation alone on this thread, over the same port layer and clock.
    once("Download/bare", [&] {
        ComPort port;
        SystemClock clock;
        TCollectingLinkUser user(pty.EditorEnd());
        TMemoryStream received;
        const auto start = std::chrono::steady_clock::now();
        const bool downloaded = DownloadImage(port, clock, user, received);
        bareDownloadMs = MsSince(start);
        if (!downloaded || !user.Messages.isEmpty()) {
            std::fprintf(stderr, "transfer_bench: the bare download said: %s\n", qPrintable(user.Messages.join("; ")));
            failed = true;
        }
        return bareDownloadMs;
    });
    once("Upload/bare", [&] {
        ComPort port;
        SystemClock clock;
        TCollectingLinkUser user(pty.EditorEnd());
        TMemoryStream toSend(std::vector<std::uint8_t>(image.begin(), image.end()));
        const auto start = std::chrono::steady_clock::now();
        UploadImage(port, clock, user, toSend);
        bareUploadMs = MsSince(start);
        if (user.Messages != QStringList{sent}) {
            std::fprintf(stderr, "transfer_bench: the bare upload said: %s\n", qPrintable(user.Messages.join("; ")));
            failed = true;
        }
        return bareUploadMs;
    });
    // "Прервать" in the middle of a receive: from the click to the end of the command.
    double stopMs = -1;
    once("Stop/window", [&] {
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        poll.setInterval(1);
        std::chrono::steady_clock::time_point clicked;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            TTransferProgress* progress = w.TransferProgress();
            if (progress && progress->StopButton->isEnabled() && progress->Done() >= 10) {
                clicked = std::chrono::steady_clock::now();
                progress->StopButton->click();
            }
        });
        poll.start();
        w.Receivedtem->trigger();
        stopMs = MsSince(clicked);
        expect({receiveInstruction, QStringLiteral("Приём прерван.")}, "the stopped Receive");
        return stopMs;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const double downloadFloor = DownloadFloorMs(records);
    const double uploadFloor = UploadFloorMs(image);
    std::printf("\n%-10s %10s %12s %12s %14s %12s\n", "transfer", "floor_ms", "window_ms", "bare_ms", "window/floor",
                "bare/floor");
    std::printf("%-10s %10.0f %12.0f %12.0f %14.3f %12.3f\n", "download", downloadFloor, windowDownloadMs,
                bareDownloadMs, windowDownloadMs / downloadFloor, bareDownloadMs / downloadFloor);
    std::printf("%-10s %10.0f %12.0f %12.0f %14.3f %12.3f\n", "upload", uploadFloor, windowUploadMs, bareUploadMs,
                windowUploadMs / uploadFloor, bareUploadMs / uploadFloor);
    std::printf("\nlongest the window's thread went without serving a 1 ms timer during the upload: %.1f ms "
                "(%lld ticks);\na frame is 16 ms; a thread of its own sleeping 1 ms at a time meanwhile waited up to "
                "%.1f ms (the machine)\n",
                longestGapMs, ticks, machineGapMs);
    std::printf("\n\"Прервать\" in the middle of a receive to the end of the command: %.1f ms (goal 200 ms)\n", stopMs);
    std::fflush(stdout);
    app.DestroyForms();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
