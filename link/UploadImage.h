#pragma once
// Sends an image to the receiver: "W" (greeting), "W" (ready), the header in one write, then
// each record one byte per write with a fresh checksum, each acknowledged by 'N', then "E".

#include "IClock.h"
#include "ILinkUser.h"
#include "ISerialPort.h"
#include "StopRequest.h"

#include <MemoryStream.h>

// Marked for translation: the window shows them in the language of its interface (see ILinkUser).
namespace UploadText {
constexpr const char* TimeOut1 = QT_TRANSLATE_NOOP("Link", "Time OUT1   !");
constexpr const char* TimeOut2 = QT_TRANSLATE_NOOP("Link", "Time OUT2   !");
constexpr const char* DataError2 = QT_TRANSLATE_NOOP("Link", "Data Error 2!");
constexpr const char* TimeOut4 = QT_TRANSLATE_NOOP("Link", "Time OUT4   !");
constexpr const char* SendDataError2 = QT_TRANSLATE_NOOP("Link", "Send Data Error2 !");
constexpr const char* DataError1 = QT_TRANSLATE_NOOP("Link", "Data Error 1 !");
constexpr const char* TimeOut3 = QT_TRANSLATE_NOOP("Link", "Time OUT3   !");
constexpr const char* SendDataError1 = QT_TRANSLATE_NOOP("Link", "Send Data Error1 !");
constexpr const char* Success = QT_TRANSLATE_NOOP(
    "Link", "1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) ");
} // namespace UploadText

namespace UploadTiming {
constexpr int GreetingBytes = 108;
constexpr int AfterRecordByteMs = 1;
constexpr int AfterRecordMs = 30;
constexpr int BeforeEndMs = 100;
} // namespace UploadTiming

// The pauses the upload takes per record of the image, whatever the line: 1 ms per byte and 30 ms
// for each record, on average over the image's records. What an estimate of the time left can
// count on; 0 for an image without records.
double UploadPacingPerRecordMs(const TMemoryStream& stream);

// Reads the stream from its start and leaves it unchanged (its position after the last byte
// read). Reports success and failure by messages only; port errors (EComPortError) pass through.
// A stop request honoured at a pause or wait closes the port and raises ELinkStopped: the
// receiver then holds part of the list.
void UploadImage(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream,
                 const TStopRequest& stop = TStopRequest::Never());
