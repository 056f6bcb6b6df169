#pragma once
// Pauses the calling thread. The upload sleeps 1 ms after every byte, so the sleep must be
// close to what was asked for.

#include "IClock.h"

class SystemClock : public IClock {
public:
    void Pause(int ms) override;
};
