#pragma once
// Opening and closing the port around a conversation with the receiver's loader, and stopping one
// on request.

#include "IClock.h"
#include "ILinkUser.h"
#include "ISerialPort.h"
#include "StopRequest.h"

// Closes a port an earlier conversation may have left open, opens the chosen one and
// empties both directions.
void OpenPortForConversation(ISerialPort& port, ILinkUser& user);

// Lets every written byte leave, closes the port and puts the progress bar back to 0. Failures that end a conversation
// at once skip this: the port stays open and the bar keeps its place until the next one.
void ClosePortAfterConversation(ISerialPort& port, ILinkUser& user);

// The clock a conversation paces itself with when it can be stopped: each pause waits on the
// request, and a stop requested before or during a pause raises ELinkStopped. WaitInput pauses
// through it too, so every pause and every wait looks at the request.
class TStoppableClock : public IClock {
public:
    TStoppableClock(IClock& clock, const TStopRequest& stop) : FClock(clock), FStop(stop) {}
    void Pause(int ms) override;

private:
    IClock& FClock;
    const TStopRequest& FStop;
};

// Runs a conversation's steps so that it can be stopped. A stop requested before the start
// touches nothing; one honoured on the way lets the bytes already written go out, closes the
// port (its earlier settings back) and puts the bar to 0, then ELinkStopped goes on to the caller.
template <typename Steps> auto RunStoppable(ISerialPort& port, ILinkUser& user, const TStopRequest& stop, Steps steps) {
    if (stop.Requested())
        throw ELinkStopped();
    // A write that would wait on a stalled line gives up on a stop too.
    struct TWatch {
        ISerialPort& Port;
        ~TWatch() { Port.WatchStop(nullptr); }
    } watch{port};
    port.WatchStop(&stop);
    try {
        return steps();
    } catch (const ELinkStopped&) {
        try {
            port.Drain();
        } catch (...) {
            // The stop is what the user asked for; a line that cannot drain is closed all the same.
        }
        port.Close();
        user.SetProgressPosition(0);
        throw;
    }
}
