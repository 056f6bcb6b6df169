#pragma once
// Fetches the receiver's whole database: "R" (greeting), "R" (ready reply with the announced
// count), then "N" per record until 'E'. The records come out grouped by kind behind a header
// that counts what actually arrived.

#include "IClock.h"
#include "ILinkUser.h"
#include "ISerialPort.h"

#include <MemoryStream.h>

namespace DownloadText {
constexpr const char* TimeOut = "Time OUT !";
constexpr const char* DataError = "Data Error !";
} // namespace DownloadText

namespace DownloadTiming {
constexpr int GreetingBytes = 109;
constexpr int ReadyReplyBytes = 6;
constexpr int AfterGreetingRequestMs = 100;
constexpr int AfterRecordRequestMs = 50;
} // namespace DownloadTiming

// On success writes the image into the stream; on failure writes nothing and has shown its
// message. Port errors (EComPortError) pass through.
void DownloadImage(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream);
