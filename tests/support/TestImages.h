#pragma once
// Small receiver images for the link tests: records of the right sizes with recognisable
// field bytes and a deliberately stale checksum byte.

#include <ImageFormat.h>

#include <QByteArray>
#include <QList>

namespace TestImages {

// A record with the upper-case tag, its length byte, fields seed, seed+1, ... and the given
// last byte (not its checksum unless asked).
inline QByteArray Record(char tag, int seed, char lastByte = char(0xEE)) {
    const int size = int(ImageFormat::RecordSizeForTag(std::uint8_t(tag)));
    QByteArray record(size, '\0');
    record[0] = tag;
    record[1] = char(size - 2);
    for (int i = 2; i < size - 1; ++i)
        record[i] = char(seed + i);
    record[size - 1] = lastByte;
    return record;
}

inline QByteArray WithChecksum(QByteArray record) {
    record[record.size() - 1] =
        char(ByteSum(reinterpret_cast<const std::uint8_t*>(record.constData()), std::size_t(record.size() - 1)));
    return record;
}

// The same record as the receiver sends it: lower-case tag.
inline QByteArray OnTheWire(QByteArray record) {
    record[0] = char(record[0] | 0x20);
    return record;
}

// A record as a download stores it: the receiver sums each record over its lower-case tag as it
// sends it; the stored tag is upper case again.
inline QByteArray AsDownloaded(const QByteArray& record) {
    QByteArray wire = WithChecksum(OnTheWire(record));
    wire[0] = record[0];
    return wire;
}

// Every record of an image as a download stores it.
inline QByteArray AsDownloadedImage(const QByteArray& image) {
    QByteArray out = image.left(int(ImageFormat::HeaderSize));
    qsizetype at = qsizetype(ImageFormat::HeaderSize);
    while (at < image.size()) {
        const qsizetype size = qsizetype(ImageFormat::RecordSizeForTag(std::uint8_t(image[at])));
        if (size == 0 || at + size > image.size())
            return out + image.mid(at);
        out += AsDownloaded(image.mid(at, size));
        at += size;
    }
    return out;
}

// The records of an image, each as it lies there; an unknown tag ends the list.
inline QList<QByteArray> RecordsOf(const QByteArray& image) {
    QList<QByteArray> records;
    qsizetype at = qsizetype(ImageFormat::HeaderSize);
    while (at < image.size()) {
        const qsizetype size = qsizetype(ImageFormat::RecordSizeForTag(std::uint8_t(image[at])));
        if (size == 0)
            break;
        records.append(image.mid(at, size));
        at += size;
    }
    return records;
}

inline QByteArray Header(int count) {
    QByteArray header("T\x03", 2);
    header += char(count >> 8);
    header += char(count & 0xFF);
    header += char(ByteSum(reinterpret_cast<const std::uint8_t*>(header.constData()), 4));
    return header;
}

inline QByteArray Image(const QList<QByteArray>& records) {
    QByteArray image = Header(int(records.size()));
    for (const QByteArray& record : records)
        image += record;
    return image;
}

// Two satellites, three transponders and two channels, grouped as the writer makes them.
inline QList<QByteArray> SmallRecords() {
    return {Record('S', 1), Record('S', 2), Record('H', 3), Record('H', 4),
            Record('H', 5), Record('P', 6), Record('P', 7)};
}

} // namespace TestImages
