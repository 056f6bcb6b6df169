#include "SystemClock.h"

#include "StopRequest.h"

#include <chrono>
#include <thread>

namespace {

// Pauses up to this long sleep as asked: a stop waits for at most that, and a condition wait may
// round each of the upload's thousands of 1 ms pauses up by a tick on some systems.
constexpr int PreciseSleepMaxMs = 50;

} // namespace

void SystemClock::Pause(int ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::PauseOrStop(int ms, const TStopRequest& stop) {
    if (ms <= PreciseSleepMaxMs) {
        Pause(ms);
        return;
    }
    stop.WaitFor(ms);
}
