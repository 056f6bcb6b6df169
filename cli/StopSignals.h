#pragma once
// While an object of this class lives, SIGINT and SIGTERM (on Windows: Ctrl+C, and Ctrl+Break or
// the console closing) stop the conversation with the receiver as the editor's "Прервать" does,
// instead of killing qdstool with the port in the receiver's settings and OUT half made.

#include <StopRequest.h>

#include <atomic>
#include <memory>

class TStopOnSignals {
public:
    explicit TStopOnSignals(TStopRequest& stop);
    ~TStopOnSignals();
    TStopOnSignals(const TStopOnSignals&) = delete;
    TStopOnSignals& operator=(const TStopOnSignals&) = delete;

    // What a stopped command exits with, as a shell reports a program ended by the signal:
    // 130 for SIGINT (Ctrl+C), 143 for SIGTERM; 130 when no signal came.
    int ExitStatus() const;

    struct TWatch; // what the platform's handler needs to see

private:
    std::unique_ptr<TWatch> FWatch;
};
