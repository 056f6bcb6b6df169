/*
 * Polls the count of unread bytes between pauses of the given clock, and takes replies off the
 * port whole.
 */
#include "WaitInput.h"

#include <vector>

bool WaitInput(ISerialPort& port, IClock& clock, int count) {
    for (int check = 0; check < LinkTiming::WaitChecks; ++check) {
        if (port.InBufCount() >= count)
            return true;
        clock.Pause(LinkTiming::WaitStepMs);
    }
    return false;
}

void DiscardInput(ISerialPort& port) {
    const int pending = port.InBufCount();
    if (pending <= 0)
        return;
    std::vector<char> sink(static_cast<std::size_t>(pending));
    port.Read(sink.data(), pending);
}

int ReadReplyFirstByte(ISerialPort& port) {
    const int pending = port.InBufCount();
    if (pending <= 0)
        return -1;
    std::vector<unsigned char> reply(static_cast<std::size_t>(pending));
    const int n = port.Read(reply.data(), pending);
    // The buffer is unsigned so that a first byte of 0x80 or more stays positive and differs from
    // -1.
    return n > 0 ? reply[0] : -1;
}
