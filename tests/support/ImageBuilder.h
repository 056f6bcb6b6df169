#pragma once
// Receiver images for tests, record by record: valid checksums unless a test sets them, names
// given in the receiver's encoding (as they lie in the image).

#include "ImageFormat.h"
#include "MemoryStream.h"

#include <QByteArray>
#include <QList>

class ImageBuilder {
public:
    ImageBuilder& Satellite(int number, const QByteArray& name = "Sat", int lnbPower = 1) {
        QByteArray r(int(ImageFormat::SatelliteRecordSize), '\0');
        r[0] = char(ImageFormat::SatelliteTag);
        r[1] = char(ImageFormat::SatelliteLengthByte);
        r[2] = char(number);
        r[4] = char(lnbPower);
        PutWord(r, 14, 9750);
        PutWord(r, 16, 10600);
        r.replace(18, qMin<int>(int(name.size()), 18), name.left(18));
        r[36] = 1;
        return Add(r);
    }
    ImageBuilder& Transponder(int satNo, int freq = 11766, int symbol = 27500, int polarisation = 1,
                              const QByteArray& name = QByteArray()) {
        QByteArray r(int(ImageFormat::TransponderRecordSize), '\0');
        r[0] = char(ImageFormat::TransponderTag);
        r[1] = char(ImageFormat::TransponderLengthByte);
        r[2] = char(satNo);
        PutWord(r, 3, freq);
        PutWord(r, 5, symbol);
        r[7] = char(polarisation);
        r.replace(10, qMin<int>(int(name.size()), 20), name.left(20));
        return Add(r);
    }
    ImageBuilder& Channel(int transponder, int serviceId = 1, int videoPid = 101, const QByteArray& name = "Chan",
                          int scrambled = 0) {
        QByteArray r(int(ImageFormat::ChannelRecordSize), '\0');
        r[0] = char(ImageFormat::ChannelTag);
        r[1] = char(ImageFormat::ChannelLengthByte);
        PutWord(r, 2, transponder);
        PutWord(r, 4, serviceId);
        r[6] = char(scrambled);
        PutWord(r, 8, videoPid);
        PutWord(r, 10, videoPid);
        PutWord(r, 14, videoPid + 1);
        r.replace(16, qMin<int>(int(name.size()), 15), name.left(15));
        return Add(r);
    }
    // A record exactly as given: no checksum is computed.
    ImageBuilder& Raw(const QByteArray& record) {
        FRecords.append(record);
        return *this;
    }
    // Changes one byte of the last record and recomputes its checksum.
    ImageBuilder& Set(int offset, int value) {
        QByteArray& r = FRecords.last();
        r[offset] = char(value);
        return Seal(r);
    }
    // Puts a value in the last record's checksum byte.
    ImageBuilder& Checksum(int value) {
        FRecords.last()[FRecords.last().size() - 1] = char(value);
        return *this;
    }

    int Count() const { return int(FRecords.size()); }
    QByteArray Record(int i) const { return FRecords.at(i); }

    // The header counts the records unless told another count.
    QByteArray Bytes(int count = -1) const {
        QByteArray out = Header(count < 0 ? Count() : count);
        for (const QByteArray& r : FRecords)
            out += r;
        return out;
    }
    TMemoryStream Stream(int count = -1) const { return StreamOf(Bytes(count)); }

    static QByteArray Header(int count) {
        QByteArray h;
        h += char(ImageFormat::HeaderTag);
        h += char(ImageFormat::HeaderVersion);
        h += char((count >> 8) & 0xFF);
        h += char(count & 0xFF);
        h += char(ByteSum(reinterpret_cast<const std::uint8_t*>(h.constData()), 4));
        return h;
    }
    static TMemoryStream StreamOf(const QByteArray& bytes) {
        return TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    static QByteArray BytesOf(const TMemoryStream& stream) {
        return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
    }

private:
    static void PutWord(QByteArray& r, int offset, int value) {
        r[offset] = char(value & 0xFF);
        r[offset + 1] = char((value >> 8) & 0xFF);
    }
    ImageBuilder& Seal(QByteArray& r) {
        const int last = int(r.size()) - 1;
        std::uint8_t sum = ByteSum(reinterpret_cast<const std::uint8_t*>(r.constData()), std::size_t(last));
        // As the writer does: a satellite is skipped only where a test asks for it.
        if (r[0] == char(ImageFormat::SatelliteTag) && sum == ImageFormat::SkipMark)
            ++sum;
        r[last] = char(sum);
        return *this;
    }
    ImageBuilder& Add(QByteArray r) {
        FRecords.append(r);
        return Seal(FRecords.last());
    }

    QList<QByteArray> FRecords;
};
