/*
 * Plays the receiver's side of the conversation as a state machine that is fed one byte at a time
 * and returns the reply to it. SetImage cuts an image into records, which a download hands out one
 * for each request. An upload is gathered into a header and records, each answered when its last
 * byte is in, and becomes the received image at the closing 'E'. Ordered faults are tested in the
 * state they concern. A conversation ends through Finish or Reset, which return to idle and leave
 * a result for TakeEnded to collect; a conversation fallen silent can end through Reset alone.
 */
#include "ReceiverLoader.h"

#include <ImageFormat.h>

namespace {

// Repeats a 20-byte phrase and cuts it to the exact length: 120 gives six copies, 30 one and a
// half, 0 an empty greeting.
QByteArray Greeting(int size) {
    QByteArray text("DI-20 loader ready. ");
    QByteArray greeting;
    while (greeting.size() < size)
        greeting += text;
    greeting.truncate(size);
    return greeting;
}

// Callers pass the size less one, because a record's last byte holds the sum itself.
std::uint8_t Sum(const QByteArray& bytes, qsizetype count) {
    return ByteSum(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(count));
}

} // namespace

// Works on local copies and stores them at the very end, so a rejected image leaves the one served
// before in place.
bool ReceiverLoader::SetImage(const QByteArray& image, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.size() < qsizetype(ImageFormat::HeaderSize) || image[0] != char(ImageFormat::HeaderTag))
        return fail(QStringLiteral("no image header"));
    // The count is stored high byte first: 1 and 44 mean 300. The casts matter where char is
    // signed, as a byte of 200 would otherwise count as -56.
    const int count = std::uint8_t(image[2]) * 256 + std::uint8_t(image[3]);
    QList<QByteArray> records;
    qsizetype at = ImageFormat::HeaderSize;
    for (int i = 0; i < count; ++i) {
        if (at >= image.size())
            return fail(QStringLiteral("the image ends after %1 of %2 records").arg(i).arg(count));
        const std::size_t size = ImageFormat::RecordSizeForTag(std::uint8_t(image[at]));
        // The tag alone gives a record's length, so after an unknown one there is no telling where
        // the next record begins.
        if (size == 0)
            return fail(QStringLiteral("record %1 has the unknown tag 0x%2")
                            .arg(i + 1)
                            .arg(std::uint8_t(image[at]), 2, 16, QLatin1Char('0')));
        if (at + qsizetype(size) > image.size())
            return fail(QStringLiteral("record %1 is cut short").arg(i + 1));
        records.append(image.mid(at, qsizetype(size)));
        at += qsizetype(size);
    }
    // Bytes after the last counted record are dropped: with a count of 2, a third record is
    // neither kept nor served.
    FImage = image.left(at);
    FRecords = records;
    return true;
}

QByteArray ReceiverLoader::DownloadRecord(int index) const {
    QByteArray record = FRecords.at(index);
    // The receiver tags its records in lower case and sums each record as it sends it, whatever
    // the byte held when it came in: an upload's sum over 'S' may be the skip mark, never its own.
    record[0] = char(record[0] | 0x20);
    // Must follow the change of tag: 'S' (0x53) has become 's' (0x73), which raises the sum by
    // 0x20.
    record[record.size() - 1] = char(Sum(record, record.size() - 1));
    return record;
}

// Reports a failure only if a conversation was under way; when idle, a result not yet taken stays
// as it is.
void ReceiverLoader::Reset() {
    if (FState != State::Idle) {
        Log(QStringLiteral("conversation abandoned"));
        FEnded = Ended::Failed;
    }
    FState = State::Idle;
    FPending.clear();
    FUpload.clear();
}

// Reading clears the result, so each ending is acted on once even though the caller asks after
// every byte.
ReceiverLoader::Ended ReceiverLoader::TakeEnded() {
    const Ended ended = FEnded;
    FEnded = Ended::No;
    return ended;
}

void ReceiverLoader::Finish(Ended how) {
    FState = State::Idle;
    FEnded = how;
}

QByteArray ReceiverLoader::Feed(char byte) {
    switch (FState) {
    case State::Idle:
        // Runs for whatever byte arrives while idle, so a conversation begun from here counts its
        // records from 0.
        FServed = 0;
        FGarbageSent = false;
        if (byte == 'R') {
            Log(QStringLiteral("download: greeting"));
            FState = State::DownloadGreeted;
            return Greeting(FFaults.greetingBytes);
        }
        if (byte == 'W') {
            Log(QStringLiteral("upload: greeting"));
            FState = State::UploadGreeted;
            return Greeting(FFaults.greetingBytes);
        }
        Log(QStringLiteral("ignored byte 0x%1 outside a conversation")
                .arg(std::uint8_t(byte), 2, 16, QLatin1Char('0')));
        return {};

    case State::DownloadGreeted: {
        if (byte != 'R')
            return {};
        // The fault changes the number told, not the records sent: with 7 records and 10
        // announced, the end tag still comes after the seventh.
        FAnnounced = FFaults.announce >= 0 ? FFaults.announce : int(FRecords.size());
        QByteArray ready(6, '\0');
        ready[0] = FFaults.refuseReady ? Refusal : 'C';
        ready[3] = char((FAnnounced >> 8) & 0xFF);
        ready[4] = char(FAnnounced & 0xFF);
        if (FFaults.refuseReady) {
            Log(QStringLiteral("download: ready exchange refused"));
            Finish(Ended::Failed);
            return ready;
        }
        Log(QStringLiteral("download: ready, %1 records announced").arg(FAnnounced));
        FState = State::Downloading;
        return ready;
    }

    case State::Downloading:
        if (byte == 'R') {
            // The editor gave up and started over.
            Log(QStringLiteral("download: started over"));
            FState = State::DownloadGreeted;
            return Greeting(FFaults.greetingBytes);
        }
        if (byte != 'N')
            return {};
        // Tested before a record is sent: with 2, two requests are answered and the third is not;
        // with 0, not even the first.
        if (FFaults.silentAfter >= 0 && FServed >= FFaults.silentAfter) {
            Log(QStringLiteral("download: falling silent after %1 records").arg(FServed));
            FState = State::Silent;
            return {};
        }
        // FServed counts from 0 and the option from 1, hence the +1. The count does not move, so
        // with garbage at 3 the third request gets junk and the next one gets record 3. Without
        // the flag the junk would repeat for ever.
        if (FServed + 1 == FFaults.garbageAt && !FGarbageSent) {
            FGarbageSent = true;
            Log(QStringLiteral("download: garbage instead of record %1").arg(FServed + 1));
            return QByteArray("?#!~", 4);
        }
        // The end tag needs a request of its own: 7 records take eight 'N' bytes.
        if (FServed < FRecords.size())
            return DownloadRecord(FServed++);
        Log(QStringLiteral("download: %1 records sent, end").arg(FServed));
        Finish(Ended::Download);
        return QByteArray(1, char(ImageFormat::DeviceEndTag));

    case State::UploadGreeted:
        if (byte != 'W')
            return {};
        if (FFaults.refuseReady) {
            Log(QStringLiteral("upload: ready exchange refused"));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        Log(QStringLiteral("upload: ready"));
        FState = State::UploadHeader;
        // A failed upload leaves its bytes behind, and they would be taken for the start of this
        // header.
        FPending.clear();
        FUpload.clear();
        return QByteArray(1, 'C');

    case State::UploadHeader: {
        FPending.append(byte);
        if (FPending.size() < qsizetype(ImageFormat::HeaderSize))
            return {};
        FUpload = FPending;
        FPending.clear();
        FAnnounced = std::uint8_t(FUpload[2]) * 256 + std::uint8_t(FUpload[3]);
        if (FFaults.refuseHeader || FUpload[0] != char(ImageFormat::HeaderTag)) {
            Log(QStringLiteral("upload: header refused"));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        Log(QStringLiteral("upload: header, %1 records").arg(FAnnounced));
        // An empty list skips the record state, which would take the closing 'E' for a record's
        // tag.
        FState = FAnnounced == 0 ? State::UploadEnd : State::UploadRecords;
        return QByteArray(1, Ack);
    }

    case State::UploadRecords: {
        FPending.append(byte);
        // Looked up from the first byte on, so an unknown tag is refused at once instead of
        // waiting for a length nobody knows.
        const std::size_t size = ImageFormat::RecordSizeForTag(std::uint8_t(FPending[0]));
        if (size == 0) {
            Log(QStringLiteral("upload: record %1 has the unknown tag 0x%2")
                    .arg(FServed + 1)
                    .arg(std::uint8_t(FPending[0]), 2, 16, QLatin1Char('0')));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        if (FPending.size() < qsizetype(size))
            return {};
        const QByteArray record = FPending;
        FPending.clear();
        const int number = ++FServed;
        if (FFaults.silentAfter >= 0 && number > FFaults.silentAfter) {
            Log(QStringLiteral("upload: falling silent after %1 records").arg(number - 1));
            FState = State::Silent;
            return {};
        }
        // Unlike in a download, junk ends the upload. The 'N' in it comes second, so a reply
        // judged by its first byte is no acknowledgement.
        if (number == FFaults.garbageAt) {
            Log(QStringLiteral("upload: garbage in reply to record %1").arg(number));
            Finish(Ended::Failed);
            return QByteArray("?N", 2);
        }
        if (number == FFaults.refuseRecord) {
            Log(QStringLiteral("upload: record %1 refused").arg(number));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        const bool sumRight = Sum(record, record.size() - 1) == std::uint8_t(record.back());
        if (!sumRight || number == FFaults.badChecksumAt) {
            Log(QStringLiteral("upload: record %1 checksum error%2").arg(number).arg(sumRight ? " (staged)" : ""));
            Finish(Ended::Failed);
            return QByteArray(1, ChecksumError);
        }
        FUpload += record;
        if (number == FAnnounced)
            FState = State::UploadEnd;
        return QByteArray(1, Ack);
    }

    case State::UploadEnd:
        if (byte != 'E')
            return {};
        // Replaced here and nowhere else, so an upload that breaks off leaves the last whole image
        // available.
        FReceived = FUpload;
        FUpload.clear();
        Log(QStringLiteral("upload: end, %1 records, %2 bytes received").arg(FServed).arg(FReceived.size()));
        Finish(Ended::Upload);
        return {};

    case State::Silent:
        return {};
    }
    return {};
}
