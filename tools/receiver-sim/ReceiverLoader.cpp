#include "ReceiverLoader.h"

#include <ImageFormat.h>

namespace {

QByteArray Greeting(int size) {
    QByteArray text("DI-20 loader ready. ");
    QByteArray greeting;
    while (greeting.size() < size)
        greeting += text;
    greeting.truncate(size);
    return greeting;
}

std::uint8_t Sum(const QByteArray& bytes, qsizetype count) {
    return ByteSum(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(count));
}

} // namespace

bool ReceiverLoader::SetImage(const QByteArray& image, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.size() < qsizetype(ImageFormat::HeaderSize) || image[0] != char(ImageFormat::HeaderTag))
        return fail(QStringLiteral("no image header"));
    const int count = std::uint8_t(image[2]) * 256 + std::uint8_t(image[3]);
    QList<QByteArray> records;
    qsizetype at = ImageFormat::HeaderSize;
    for (int i = 0; i < count; ++i) {
        if (at >= image.size())
            return fail(QStringLiteral("the image ends after %1 of %2 records").arg(i).arg(count));
        const std::size_t size = ImageFormat::RecordSizeForTag(std::uint8_t(image[at]));
        if (size == 0)
            return fail(QStringLiteral("record %1 has the unknown tag 0x%2")
                            .arg(i + 1)
                            .arg(std::uint8_t(image[at]), 2, 16, QLatin1Char('0')));
        if (at + qsizetype(size) > image.size())
            return fail(QStringLiteral("record %1 is cut short").arg(i + 1));
        records.append(image.mid(at, qsizetype(size)));
        at += qsizetype(size);
    }
    image_ = image.left(at);
    records_ = records;
    return true;
}

QByteArray ReceiverLoader::DownloadRecord(int index) const {
    QByteArray record = records_.at(index);
    // The receiver tags its records in lower case.
    record[0] = char(record[0] | 0x20);
    return record;
}

void ReceiverLoader::Reset() {
    if (state_ != State::Idle) {
        Log(QStringLiteral("conversation abandoned"));
        ended_ = Ended::Failed;
    }
    state_ = State::Idle;
    pending_.clear();
    upload_.clear();
}

ReceiverLoader::Ended ReceiverLoader::TakeEnded() {
    const Ended ended = ended_;
    ended_ = Ended::No;
    return ended;
}

void ReceiverLoader::Finish(Ended how) {
    state_ = State::Idle;
    ended_ = how;
}

QByteArray ReceiverLoader::Feed(char byte) {
    switch (state_) {
    case State::Idle:
        served_ = 0;
        garbageSent_ = false;
        if (byte == 'R') {
            Log(QStringLiteral("download: greeting"));
            state_ = State::DownloadGreeted;
            return Greeting(faults_.greetingBytes);
        }
        if (byte == 'W') {
            Log(QStringLiteral("upload: greeting"));
            state_ = State::UploadGreeted;
            return Greeting(faults_.greetingBytes);
        }
        Log(QStringLiteral("ignored byte 0x%1 outside a conversation")
                .arg(std::uint8_t(byte), 2, 16, QLatin1Char('0')));
        return {};

    case State::DownloadGreeted: {
        if (byte != 'R')
            return {};
        announced_ = faults_.announce >= 0 ? faults_.announce : int(records_.size());
        QByteArray ready(6, '\0');
        ready[0] = faults_.refuseReady ? Refusal : 'C';
        ready[3] = char((announced_ >> 8) & 0xFF);
        ready[4] = char(announced_ & 0xFF);
        if (faults_.refuseReady) {
            Log(QStringLiteral("download: ready exchange refused"));
            Finish(Ended::Failed);
            return ready;
        }
        Log(QStringLiteral("download: ready, %1 records announced").arg(announced_));
        state_ = State::Downloading;
        return ready;
    }

    case State::Downloading:
        if (byte == 'R') {
            // The editor gave up and started over.
            Log(QStringLiteral("download: started over"));
            state_ = State::DownloadGreeted;
            return Greeting(faults_.greetingBytes);
        }
        if (byte != 'N')
            return {};
        if (faults_.silentAfter >= 0 && served_ >= faults_.silentAfter) {
            Log(QStringLiteral("download: falling silent after %1 records").arg(served_));
            state_ = State::Silent;
            return {};
        }
        if (served_ + 1 == faults_.garbageAt && !garbageSent_) {
            garbageSent_ = true;
            Log(QStringLiteral("download: garbage instead of record %1").arg(served_ + 1));
            return QByteArray("?#!~", 4);
        }
        if (served_ < records_.size())
            return DownloadRecord(served_++);
        Log(QStringLiteral("download: %1 records sent, end").arg(served_));
        Finish(Ended::Download);
        return QByteArray(1, char(ImageFormat::DeviceEndTag));

    case State::UploadGreeted:
        if (byte != 'W')
            return {};
        if (faults_.refuseReady) {
            Log(QStringLiteral("upload: ready exchange refused"));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        Log(QStringLiteral("upload: ready"));
        state_ = State::UploadHeader;
        pending_.clear();
        upload_.clear();
        return QByteArray(1, 'C');

    case State::UploadHeader: {
        pending_.append(byte);
        if (pending_.size() < qsizetype(ImageFormat::HeaderSize))
            return {};
        upload_ = pending_;
        pending_.clear();
        announced_ = std::uint8_t(upload_[2]) * 256 + std::uint8_t(upload_[3]);
        if (faults_.refuseHeader || upload_[0] != char(ImageFormat::HeaderTag)) {
            Log(QStringLiteral("upload: header refused"));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        Log(QStringLiteral("upload: header, %1 records").arg(announced_));
        state_ = announced_ == 0 ? State::UploadEnd : State::UploadRecords;
        return QByteArray(1, Ack);
    }

    case State::UploadRecords: {
        pending_.append(byte);
        const std::size_t size = ImageFormat::RecordSizeForTag(std::uint8_t(pending_[0]));
        if (size == 0) {
            Log(QStringLiteral("upload: record %1 has the unknown tag 0x%2")
                    .arg(served_ + 1)
                    .arg(std::uint8_t(pending_[0]), 2, 16, QLatin1Char('0')));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        if (pending_.size() < qsizetype(size))
            return {};
        const QByteArray record = pending_;
        pending_.clear();
        const int number = ++served_;
        if (faults_.silentAfter >= 0 && number > faults_.silentAfter) {
            Log(QStringLiteral("upload: falling silent after %1 records").arg(number - 1));
            state_ = State::Silent;
            return {};
        }
        if (number == faults_.garbageAt) {
            Log(QStringLiteral("upload: garbage in reply to record %1").arg(number));
            Finish(Ended::Failed);
            return QByteArray("?N", 2);
        }
        if (number == faults_.refuseRecord) {
            Log(QStringLiteral("upload: record %1 refused").arg(number));
            Finish(Ended::Failed);
            return QByteArray(1, Refusal);
        }
        const bool sumRight = Sum(record, record.size() - 1) == std::uint8_t(record.back());
        if (!sumRight || number == faults_.badChecksumAt) {
            Log(QStringLiteral("upload: record %1 checksum error%2").arg(number).arg(sumRight ? " (staged)" : ""));
            Finish(Ended::Failed);
            return QByteArray(1, ChecksumError);
        }
        upload_ += record;
        if (number == announced_)
            state_ = State::UploadEnd;
        return QByteArray(1, Ack);
    }

    case State::UploadEnd:
        if (byte != 'E')
            return {};
        received_ = upload_;
        upload_.clear();
        Log(QStringLiteral("upload: end, %1 records, %2 bytes received").arg(served_).arg(received_.size()));
        Finish(Ended::Upload);
        return {};

    case State::Silent:
        return {};
    }
    return {};
}
