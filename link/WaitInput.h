#pragma once
// The one bounded wait of the conversations: checks at 0, 0.5, ... 9.5 s whether at least
// count received bytes are unread, then gives up after the twentieth pause.

#include "IClock.h"
#include "ISerialPort.h"

namespace LinkTiming {
constexpr int WaitChecks = 20;
constexpr int WaitStepMs = 500;
} // namespace LinkTiming

// True as soon as a check finds count bytes pending; reads nothing.
bool WaitInput(ISerialPort& port, IClock& clock, int count);

// Reads and drops every byte pending now.
void DiscardInput(ISerialPort& port);

// Reads every byte pending now and returns the first; -1 when nothing is pending.
int ReadReplyFirstByte(ISerialPort& port);
