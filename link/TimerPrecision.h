#pragma once
// The upload sleeps 1 ms after every byte: thousands of short pauses, each of which the system
// may stretch (timer slack on Linux, the 15.6 ms tick on Windows). While an object of this class
// lives, the calling thread's short sleeps are kept close to what was asked for.

class TimerPrecision {
public:
    TimerPrecision();
    ~TimerPrecision();
    TimerPrecision(const TimerPrecision&) = delete;
    TimerPrecision& operator=(const TimerPrecision&) = delete;

private:
    long FSaved = -1;
};
