#pragma once
// Pauses the calling thread. The upload sleeps 1 ms after every byte, so the sleep must be
// close to what was asked for: the clock keeps the thread's timer precision raised while it lives
// (make it on the thread that pauses).

#include "IClock.h"
#include "TimerPrecision.h"

class SystemClock : public IClock {
public:
    void Pause(int ms) override;
    // Waits on the stop request, so that a stop ends the pause at once.
    void PauseOrStop(int ms, const TStopRequest& stop) override;

private:
    TimerPrecision FPrecision;
};
