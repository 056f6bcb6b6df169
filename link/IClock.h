#pragma once
// The pauses of the conversations. The real clock sleeps; tests advance a virtual one.

class IClock {
public:
    virtual ~IClock() = default;
    virtual void Pause(int ms) = 0;
};
