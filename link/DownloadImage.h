#pragma once
// Fetches the receiver's whole database: "R" (greeting), "R" (ready reply with the announced
// count), then "N" per record until 'E'. The records come out grouped by kind behind a header
// that counts what actually arrived.

#include "IClock.h"
#include "ILinkUser.h"
#include "ISerialPort.h"
#include "StopRequest.h"

#include <MemoryStream.h>

// Marked for translation: the window shows them in the language of its interface (see ILinkUser).
namespace DownloadText {
constexpr const char* TimeOut = QT_TRANSLATE_NOOP("Link", "Time OUT !");
constexpr const char* DataError = QT_TRANSLATE_NOOP("Link", "Data Error !");
// The image's header counts its records in 16 bits: a bigger database cannot be kept whole.
constexpr const char* TooManyRecords = QT_TRANSLATE_NOOP("Link", "Data Error: more than 65535 records !");
} // namespace DownloadText

namespace DownloadTiming {
constexpr int GreetingBytes = 109;
constexpr int ReadyReplyBytes = 6;
constexpr int AfterGreetingRequestMs = 100;
constexpr int AfterRecordRequestMs = 50;
// The pause each record costs whatever the line: what an estimate of the time left can count on.
constexpr int PacingPerRecordMs = AfterRecordRequestMs;
} // namespace DownloadTiming

// On success writes the image into the stream and returns true; on failure writes nothing, has
// shown its message and returns false. Port errors (EComPortError) pass through. A stop request
// honoured at a pause or wait writes nothing either, closes the port and raises ELinkStopped.
bool DownloadImage(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream,
                   const TStopRequest& stop = TStopRequest::Never());
