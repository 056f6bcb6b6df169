#pragma once
// A request to stop a conversation with the receiver, made from another thread: the window's
// "Прервать", a signal to qdstool, a console's Ctrl+C. The conversations look at it in every pause
// and wait, and the real clock waits on it instead of sleeping blind, so a stop takes effect at
// once rather than after the pause.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

class TStopRequest {
public:
    TStopRequest() = default;
    TStopRequest(const TStopRequest&) = delete;
    TStopRequest& operator=(const TStopRequest&) = delete;

    // From any thread; wakes whoever waits on it.
    void Request();
    bool Requested() const { return FRequested.load(); }
    // Waits ms, or less when a stop is requested meanwhile; true when one was.
    bool WaitFor(int ms) const;

    // A request nobody makes, for conversations started without one.
    static const TStopRequest& Never();

private:
    std::atomic<bool> FRequested{false};
    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
};

// Raised out of a conversation that stopped on request. The conversation has let the bytes
// already written go out and closed the port (its settings back as before) on the way.
class ELinkStopped : public std::runtime_error {
public:
    ELinkStopped() : std::runtime_error("the conversation with the receiver was stopped") {}
};
