#include "StopSignals.h"

#include "HandlerGate.h"

#include <csignal>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <chrono>
#include <thread>
#else
#include <pthread.h>
#include <thread>
#include <time.h>
#endif

namespace {

constexpr int StatusOfSignal(int signal) {
    return 128 + signal;
}

} // namespace

#ifdef _WIN32

// The console calls the handler on a thread of its own; it finds the request here.
struct TStopOnSignals::TWatch {
    TStopRequest* Stop = nullptr;
    std::atomic<int> Status{0};
    std::atomic<bool> Ended{false};
};

namespace {

// The console's thread may be inside the handler while the watch goes away: the destructor closes
// the gate, which waits until that handler has let go of the watch and the stop request.
THandlerGate<TStopOnSignals::TWatch> Active;

BOOL WINAPI ConsoleEvent(DWORD event) {
    const THandlerGate<TStopOnSignals::TWatch>::TPass pass(Active);
    TStopOnSignals::TWatch* watch = pass.Get();
    if (watch == nullptr)
        return FALSE;
    int status = StatusOfSignal(SIGTERM);
    if (event == CTRL_C_EVENT)
        status = StatusOfSignal(SIGINT);
    int none = 0;
    watch->Status.compare_exchange_strong(none, status);
    watch->Stop->Request();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The process ends when this returns: let the conversation put the port back first.
        for (int i = 0; i < 40 && !watch->Ended.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return TRUE;
}

} // namespace

TStopOnSignals::TStopOnSignals(TStopRequest& stop) : FWatch(std::make_unique<TWatch>()) {
    FWatch->Stop = &stop;
    Active.Open(FWatch.get());
    SetConsoleCtrlHandler(ConsoleEvent, TRUE);
}

TStopOnSignals::~TStopOnSignals() {
    // Ended first: a handler waiting for the conversation to let go of the port returns at once.
    FWatch->Ended.store(true);
    SetConsoleCtrlHandler(ConsoleEvent, FALSE);
    Active.Close(); // no handler holds the watch or the request after this
}

int TStopOnSignals::ExitStatus() const {
    const int status = FWatch->Status.load();
    return status != 0 ? status : StatusOfSignal(SIGINT);
}

#else

// The two signals are blocked and taken by a thread of their own with sigtimedwait: a stop
// request wakes its waiters through a mutex, which a signal handler may not touch.
struct TStopOnSignals::TWatch {
    sigset_t Signals{};
    sigset_t SavedMask{};
    std::atomic<bool> Ended{false};
    std::atomic<int> Signal{0};
    std::thread Watcher;
};

namespace {

// The watcher looks whether it is still wanted this often.
constexpr long WatchSliceNs = 100'000'000;

} // namespace

TStopOnSignals::TStopOnSignals(TStopRequest& stop) : FWatch(std::make_unique<TWatch>()) {
    TWatch& watch = *FWatch;
    sigemptyset(&watch.Signals);
    sigaddset(&watch.Signals, SIGINT);
    sigaddset(&watch.Signals, SIGTERM);
    // Blocked before the watcher starts, so that it is the only thread they can reach.
    pthread_sigmask(SIG_BLOCK, &watch.Signals, &watch.SavedMask);
    watch.Watcher = std::thread([&watch, &stop] {
        while (!watch.Ended.load()) {
            const timespec slice{0, WatchSliceNs};
            const int signal = sigtimedwait(&watch.Signals, nullptr, &slice);
            if (signal == SIGINT || signal == SIGTERM) {
                int none = 0;
                watch.Signal.compare_exchange_strong(none, signal);
                stop.Request();
            }
        }
    });
}

TStopOnSignals::~TStopOnSignals() {
    FWatch->Ended.store(true);
    FWatch->Watcher.join();
    // A signal that came after the watcher let go is dropped here, not delivered as a kill.
    const timespec none{0, 0};
    while (sigtimedwait(&FWatch->Signals, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &FWatch->SavedMask, nullptr);
}

int TStopOnSignals::ExitStatus() const {
    const int signal = FWatch->Signal.load();
    return StatusOfSignal(signal != 0 ? signal : SIGINT);
}

#endif
