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
        using namespace ImageFormat;
        QByteArray r = NewRecord(SatelliteTag, SatelliteRecordSize, SatelliteLengthByte);
        Put(r, SatelliteFields, "Code", number);
        Put(r, SatelliteFields, "LnbPower", lnbPower);
        Put(r, SatelliteFields, "lnb_low", 9750);
        Put(r, SatelliteFields, "lnb_high", 10600);
        PutName(r, RecordField(SatelliteFields, "sat_name"), name);
        Put(r, SatelliteFields, "ModulateType", 1);
        return Add(r);
    }
    ImageBuilder& Transponder(int satNo, int freq = 11766, int symbol = 27500, int polarisation = 1,
                              const QByteArray& name = QByteArray()) {
        using namespace ImageFormat;
        QByteArray r = NewRecord(TransponderTag, TransponderRecordSize, TransponderLengthByte);
        Put(r, TransponderFields, "SatIndex", satNo);
        Put(r, TransponderFields, "Freq", freq);
        Put(r, TransponderFields, "Symbol", symbol);
        Put(r, TransponderFields, "H_V", polarisation);
        PutName(r, RecordField(TransponderFields, "network_name"), name);
        return Add(r);
    }
    ImageBuilder& Channel(int transponder, int serviceId = 1, int videoPid = 101, const QByteArray& name = "Chan",
                          int scrambled = 0) {
        using namespace ImageFormat;
        QByteArray r = NewRecord(ChannelTag, ChannelRecordSize, ChannelLengthByte);
        Put(r, ChannelFields, "tpIdx", transponder);
        Put(r, ChannelFields, "s_Id", serviceId);
        Put(r, ChannelFields, "isCas", scrambled);
        Put(r, ChannelFields, "V_Pid", videoPid);
        Put(r, ChannelFields, "Pcr_Pid", videoPid);
        Put(r, ChannelFields, "A_Pid", videoPid + 1);
        PutName(r, RecordField(ChannelFields, "prog_name"), name);
        return Add(r);
    }
    // Changes a field of the last record, as a raw byte where a flag is concerned (a flag byte of
    // 2 is worth testing), and recomputes its checksum.
    template <class TFields, std::size_t Count>
    ImageBuilder& Set(const ImageFormat::TRecordField<TFields> (&fields)[Count], const char* field, int value) {
        const auto& entry = ImageFormat::RecordField(fields, field);
        QByteArray& r = FRecords.last();
        if (entry.Coding == ImageFormat::TCoding::Flag)
            r[entry.Offset] = char(value);
        else
            Put(r, fields, field, value);
        return Seal(r);
    }
    // A record exactly as given: no checksum is computed.
    ImageBuilder& Raw(const QByteArray& record) {
        FRecords.append(record);
        return *this;
    }
    // Changes the tag of the last record and recomputes its checksum.
    ImageBuilder& Tag(char tag) {
        QByteArray& r = FRecords.last();
        r[int(ImageFormat::TagOffset)] = tag;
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
        using namespace ImageFormat;
        QByteArray h(int(HeaderSize), '\0');
        h[0] = char(HeaderTag);
        h[int(HeaderVersionOffset)] = char(HeaderVersion);
        h[int(HeaderCountOffset)] = char((count >> 8) & 0xFF);
        h[int(HeaderCountOffset) + 1] = char(count & 0xFF);
        h[int(HeaderSumOffset)] = char(ByteSum(reinterpret_cast<const std::uint8_t*>(h.constData()), HeaderSumOffset));
        return h;
    }
    static TMemoryStream StreamOf(const QByteArray& bytes) {
        return TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    static QByteArray BytesOf(const TMemoryStream& stream) {
        return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
    }

private:
    static QByteArray NewRecord(std::uint8_t tag, std::size_t size, std::uint8_t lengthByte) {
        QByteArray r(int(size), '\0');
        r[int(ImageFormat::TagOffset)] = char(tag);
        r[int(ImageFormat::LengthOffset)] = char(lengthByte);
        return r;
    }
    template <class TFields, std::size_t Count>
    static void Put(QByteArray& r, const ImageFormat::TRecordField<TFields> (&fields)[Count], const char* field,
                    int value) {
        ImageFormat::WriteNumber(reinterpret_cast<std::uint8_t*>(r.data()), ImageFormat::RecordField(fields, field),
                                 value);
    }
    // Names are given as they lie in the image: in the receiver's encoding, cut to the window.
    template <class TEntry> static void PutName(QByteArray& r, const TEntry& entry, const QByteArray& name) {
        r.replace(entry.Offset, qMin<int>(int(name.size()), entry.Width), name.left(entry.Width));
    }
    ImageBuilder& Seal(QByteArray& r) {
        const int last = int(ImageFormat::ChecksumOffset(std::size_t(r.size())));
        std::uint8_t sum = ByteSum(reinterpret_cast<const std::uint8_t*>(r.constData()), std::size_t(last));
        // As the writer does: a satellite is skipped only where a test asks for it.
        if (r[int(ImageFormat::TagOffset)] == char(ImageFormat::SatelliteTag) && sum == ImageFormat::SkipMark)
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
