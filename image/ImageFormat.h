#pragma once
// The bytes of a receiver image: a five-byte header, then fixed-size tagged records.
// Files, the serial link, the loader and the writer all use these constants.

#include <cstddef>
#include <cstdint>

namespace ImageFormat {

constexpr std::uint8_t HeaderTag = 'T';
constexpr std::uint8_t HeaderVersion = 3;
constexpr std::size_t HeaderSize = 5;

constexpr std::uint8_t SatelliteTag = 'S';
constexpr std::uint8_t TransponderTag = 'H';
constexpr std::uint8_t ChannelTag = 'P';

// The receiver sends the same records with lower-case tags.
constexpr std::uint8_t DeviceSatelliteTag = 's';
constexpr std::uint8_t DeviceTransponderTag = 'h';
constexpr std::uint8_t DeviceChannelTag = 'p';
constexpr std::uint8_t DeviceEndTag = 'E';

constexpr std::size_t SatelliteRecordSize = 42;
constexpr std::size_t TransponderRecordSize = 31;
constexpr std::size_t ChannelRecordSize = 32;
constexpr std::size_t LargestRecordSize = SatelliteRecordSize;

constexpr std::uint8_t SatelliteLengthByte = 40;
constexpr std::uint8_t TransponderLengthByte = 29;
constexpr std::uint8_t ChannelLengthByte = 30;

// A satellite record with this value in its checksum byte is skipped by the loader.
constexpr std::uint8_t SkipMark = 155;

constexpr std::size_t MaxRecordCount = 0xFFFF;
constexpr std::size_t MaxSatelliteCount = 256;

// Name windows: sizes in bytes.
constexpr std::size_t SatelliteNameWindow = 18;
constexpr std::size_t TransponderNameWindow = 20;
constexpr std::size_t ChannelNameWindow = 15;

// Record size by upper-case tag; 0 for any other byte.
constexpr std::size_t RecordSizeForTag(std::uint8_t tag) {
    switch (tag) {
    case SatelliteTag:
        return SatelliteRecordSize;
    case TransponderTag:
        return TransponderRecordSize;
    case ChannelTag:
        return ChannelRecordSize;
    default:
        return 0;
    }
}

} // namespace ImageFormat

// Low 8 bits of the sum of the first count bytes; 0 for a count of 0.
std::uint8_t ByteSum(const std::uint8_t* bytes, std::size_t count);
