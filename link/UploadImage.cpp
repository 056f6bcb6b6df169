/*
 * Runs the upload as one straight exchange: a step writes, waits through WaitInput and goes on
 * only if the first byte of the reply is the expected one. UploadImage wraps Upload in
 * RunStoppable and hands it a clock that throws ELinkStopped, so the steps need no checks of their
 * own for a stop. Failures end in a message and a plain return; a wrong reply to the second "W" or
 * to the header also closes the port.
 */
#include "UploadImage.h"

#include "LinkConversation.h"
#include "WaitInput.h"

#include <ImageFormat.h>
#include <SavedList.h>

#include <cstdint>

namespace {

void Upload(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream) {
    stream.SetPosition(0);
    OpenPortForConversation(port, user);

    port.WriteStr("W");
    if (!WaitInput(port, clock, UploadTiming::GreetingBytes)) {
        user.ShowMessage(QString::fromUtf8(UploadText::TimeOut1));
        return;
    }
    // The rest of the greeting has to go first: one leftover byte would satisfy the next wait and
    // be taken for the answer to the second "W".
    DiscardInput(port);

    port.WriteStr("W");
    if (!WaitInput(port, clock, 1)) {
        user.ShowMessage(QString::fromUtf8(UploadText::TimeOut2));
        return;
    }
    if (ReadReplyFirstByte(port) != 'C') {
        user.ShowMessage(QString::fromUtf8(UploadText::DataError2));
        ClosePortAfterConversation(port, user);
        return;
    }

    // A stream too short for what its header announces is refused like a bad tag, before any
    // of the missing bytes would be sent.
    std::uint8_t header[ImageFormat::HeaderSize] = {};
    if (!stream.ReadExact(header, sizeof header)) {
        user.ShowMessage(QString::fromUtf8(UploadText::DataError1));
        return;
    }
    const int recordCount = ImageRecordCount(header);
    user.SetProgressMax(recordCount);
    port.Write(header, sizeof header);
    if (!WaitInput(port, clock, 1)) {
        user.ShowMessage(QString::fromUtf8(UploadText::TimeOut4));
        return;
    }
    if (ReadReplyFirstByte(port) != 'N') {
        user.ShowMessage(QString::fromUtf8(UploadText::SendDataError2));
        ClosePortAfterConversation(port, user);
        return;
    }

    for (int index = 0; index < recordCount; ++index) {
        std::uint8_t record[ImageFormat::LargestRecordSize] = {};
        // The tag byte alone decides the record's size, which counts the tag and the checksum;
        // hence size - 1 bytes follow. A size of 0 refuses the record.
        const std::size_t size = stream.ReadExact(record, 1) ? ImageFormat::RecordSizeForTag(record[0]) : 0;
        if (size == 0 || !stream.ReadExact(record + 1, size - 1)) {
            user.ShowMessage(QString::fromUtf8(UploadText::DataError1));
            return;
        }
        // Whatever the image holds in the checksum byte, the receiver gets the sum as it is now.
        record[size - 1] = ByteSum(record, size - 1);
        for (std::size_t i = 0; i < size; ++i) {
            port.Write(record + i, 1);
            clock.Pause(UploadTiming::AfterRecordByteMs);
        }
        clock.Pause(UploadTiming::AfterRecordMs);
        if (!WaitInput(port, clock, 1)) {
            user.ShowMessage(QString::fromUtf8(UploadText::TimeOut3));
            return;
        }
        if (ReadReplyFirstByte(port) != 'N') {
            user.ShowMessage(QString::fromUtf8(UploadText::SendDataError1));
            return;
        }
        user.SetProgressPosition(index);
        user.RepaintProgress();
    }

    clock.Pause(UploadTiming::BeforeEndMs);
    port.WriteStr("E");
    // Closed before the message, which is modal and would otherwise hold the port until dismissed.
    ClosePortAfterConversation(port, user);
    user.ShowMessage(QString::fromUtf8(UploadText::Success));
}

} // namespace

void UploadImage(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream, const TStopRequest& stop) {
    RunStoppable(port, user, stop, [&] {
        TStoppableClock pacing(clock, stop);
        Upload(port, pacing, user, stream);
    });
}

double UploadPacingPerRecordMs(const TMemoryStream& stream) {
    if (stream.Size() < ImageFormat::HeaderSize)
        return 0;
    const std::uint8_t* header = stream.Data();
    const int records = ImageRecordCount(header);
    if (records == 0)
        return 0;
    const double recordBytes = double(stream.Size() - ImageFormat::HeaderSize);
    // 10 records in 1000 bytes after the header give 30 + 1 * 1000 / 10 = 130 ms.
    return UploadTiming::AfterRecordMs + UploadTiming::AfterRecordByteMs * recordBytes / records;
}
