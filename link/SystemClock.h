#pragma once
// Pauses the calling thread. The upload sleeps 1 ms after every byte, so the sleep must be
// close to what was asked for: the clock keeps the thread's timer precision raised while it lives.

#include "IClock.h"
#include "TimerPrecision.h"

class SystemClock : public IClock {
public:
    void Pause(int ms) override;

private:
    TimerPrecision FPrecision;
};
