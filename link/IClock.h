#pragma once
// The pauses of the conversations. The real clock sleeps; tests advance a virtual one.

class TStopRequest;

class IClock {
public:
    virtual ~IClock() = default;
    virtual void Pause(int ms) = 0;
    // The same pause, ended early once the stop is requested. A clock that takes no real time
    // need not look: the conversation looks at the request after every pause.
    virtual void PauseOrStop(int ms, const TStopRequest& /*stop*/) { Pause(ms); }
};
