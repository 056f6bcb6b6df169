#pragma once
// The baseline the image benchmarks compare against: the same bytes parsed into plain structs
// and serialised back, with the same bounds checks and name conversions, but no tables.

#include "ImageFormat.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// The numbers of a record by its fields' places in the record layout, and its name.
struct BareSatellite {
    int Values[std::size(ImageFormat::SatelliteFields)] = {};
    std::string Name;
};

struct BareTransponder {
    int Values[std::size(ImageFormat::TransponderFields)] = {};
    std::string NetworkName;
};

struct BareChannel {
    int Values[std::size(ImageFormat::ChannelFields)] = {};
    std::string Name;
};

struct BareImage {
    std::vector<BareSatellite> Satellites;
    std::vector<BareTransponder> Transponders;
    std::vector<BareChannel> Channels;
};

// False on a wrong first byte, an unknown tag or a short header or record. The vectors keep
// their capacity from an earlier parse.
bool BareParse(const std::vector<std::uint8_t>& bytes, BareImage& image);
std::vector<std::uint8_t> BareSerialise(const BareImage& image);

// The largest image there is: 256 satellites, 10,000 transponders and 55,279 channels,
// 65,535 records, with Latin and Cyrillic names (Windows-1251).
BareImage MaximalImage();
