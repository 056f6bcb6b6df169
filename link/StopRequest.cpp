#include "StopRequest.h"

#include <chrono>

void TStopRequest::Request() {
    {
        // Under the lock, so that a waiter between its look and its wait cannot miss the wake.
        const std::lock_guard<std::mutex> lock(FMutex);
        FRequested.store(true);
    }
    FChanged.notify_all();
}

bool TStopRequest::WaitFor(int ms) const {
    std::unique_lock<std::mutex> lock(FMutex);
    if (ms > 0)
        FChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FRequested.load(); });
    return FRequested.load();
}

const TStopRequest& TStopRequest::Never() {
    static const TStopRequest never;
    return never;
}
