#pragma once
// A virtual clock whose pauses also take their time on the real clock: the scripted receiver
// answers on virtual time while the conversation lasts as long as it would against a receiver.

#include "VirtualClock.h"

#include <chrono>
#include <thread>

class PacedClock : public VirtualClock {
public:
    void Pause(int ms) override {
        VirtualClock::Pause(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};
