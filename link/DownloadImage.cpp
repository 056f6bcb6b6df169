/*
 * Copies the receiver's records into an image stream. DownloadImage wraps the clock with the stop
 * request and runs Download under RunStoppable; Download makes two opening requests, then asks for
 * one record at a time until the end tag. A record of a known kind gets the image's tag in place
 * of the device's and waits in the buffer of its kind. The stream is written only after the end
 * tag, so an earlier failure leaves it untouched.
 */
#include "DownloadImage.h"

#include "LinkConversation.h"
#include "WaitInput.h"

#include <ImageFormat.h>

#include <cstdint>
#include <vector>

namespace {

struct RecordKind {
    std::uint8_t deviceTag;
    std::uint8_t imageTag;
    int bytesAfterTag;
};

// A row's index is also its buffer's index, so the order here is the order of the groups in the
// image. The lengths leave out the tag byte, which is read first to find the kind.
constexpr RecordKind Kinds[] = {
    {ImageFormat::DeviceSatelliteTag, ImageFormat::SatelliteTag, int(ImageFormat::SatelliteRecordSize) - 1},
    {ImageFormat::DeviceTransponderTag, ImageFormat::TransponderTag, int(ImageFormat::TransponderRecordSize) - 1},
    {ImageFormat::DeviceChannelTag, ImageFormat::ChannelTag, int(ImageFormat::ChannelRecordSize) - 1},
};
constexpr int KindCount = 3;

int KindOfDeviceTag(int tag) {
    for (int k = 0; k < KindCount; ++k)
        if (Kinds[k].deviceTag == tag)
            return k;
    return -1;
}

bool Download(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream) {
    const QString timeOut = QString::fromUtf8(DownloadText::TimeOut);

    OpenPortForConversation(port, user);

    port.WriteStr("R");
    clock.Pause(DownloadTiming::AfterGreetingRequestMs);
    if (!WaitInput(port, clock, DownloadTiming::GreetingBytes)) {
        user.ShowMessage(timeOut);
        return false;
    }
    // The greeting's content is not examined; it is dropped so that the ready reply starts at
    // ready[0].
    DiscardInput(port);

    port.WriteStr("R");
    if (!WaitInput(port, clock, DownloadTiming::ReadyReplyBytes)) {
        user.ShowMessage(timeOut);
        return false;
    }
    std::uint8_t ready[DownloadTiming::ReadyReplyBytes] = {};
    port.Read(ready, DownloadTiming::ReadyReplyBytes);
    // High byte first: 1 and 44 give 300. The figure only scales the progress; the loop ends on
    // the end tag.
    user.SetProgressMax(ready[3] * 256 + ready[4]);
    if (ready[0] != 'C') {
        user.ShowMessage(QString::fromUtf8(DownloadText::DataError));
        ClosePortAfterConversation(port, user);
        return false;
    }

    std::vector<std::uint8_t> buffers[KindCount];
    std::size_t received = 0;
    int passes = 0;
    for (;;) {
        port.WriteStr("N");
        clock.Pause(DownloadTiming::AfterRecordRequestMs);
        if (!WaitInput(port, clock, 1)) {
            user.ShowMessage(timeOut);
            return false;
        }
        std::uint8_t tag = 0;
        port.Read(&tag, 1);
        if (tag == ImageFormat::DeviceEndTag)
            break;
        const int kind = KindOfDeviceTag(tag);
        if (kind >= 0) {
            const int length = Kinds[kind].bytesAfterTag;
            if (!WaitInput(port, clock, length)) {
                user.ShowMessage(timeOut);
                return false;
            }
            std::uint8_t record[ImageFormat::LargestRecordSize] = {};
            record[0] = Kinds[kind].imageTag;
            port.Read(record + 1, length);
            if (received == ImageFormat::MaxRecordCount) {
                // One more would wrap the header's count and the image would load short.
                user.ShowMessage(QString::fromUtf8(DownloadText::TooManyRecords));
                ClosePortAfterConversation(port, user);
                return false;
            }
            buffers[kind].insert(buffers[kind].end(), record, record + 1 + length);
            ++received;
        } else {
            // An unknown tag gives no length to wait for, so the input is discarded. The pass
            // still moves the progress but adds nothing to received.
            DiscardInput(port);
        }
        ++passes;
        user.SetProgressPosition(passes);
        user.RepaintProgress();
    }

    // Counts the records kept, not those announced: 300 is stored as 1, 44.
    const std::uint8_t header[4] = {ImageFormat::HeaderTag, ImageFormat::HeaderVersion,
                                    std::uint8_t((received >> 8) & 0xFF), std::uint8_t(received & 0xFF)};
    stream.Write(header, sizeof header);
    stream.WriteByte(ByteSum(header, sizeof header));
    for (const auto& buffer : buffers)
        stream.Write(buffer.data(), buffer.size());

    ClosePortAfterConversation(port, user);
    return true;
}

} // namespace

bool DownloadImage(ISerialPort& port, IClock& clock, ILinkUser& user, TMemoryStream& stream, const TStopRequest& stop) {
    return RunStoppable(port, user, stop, [&] {
        TStoppableClock pacing(clock, stop);
        return Download(port, pacing, user, stream);
    });
}
