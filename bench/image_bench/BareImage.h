#pragma once
// The baseline the image benchmarks compare against: the same bytes parsed into plain structs
// and serialised back, with the same bounds checks and name conversions, but no tables.

#include <cstdint>
#include <string>
#include <vector>

struct BareSatellite {
    int Number = 0, LnbType = 0, LnbPower = 0, Diseqc10Tone = 0, Diseqc10Pos = 0, Diseqc12Pos = 0, Diseqc12 = 0;
    int SkewOnOff = 0, SkewH = 0, SkewV = 0, Diseqc11Pos = 0, Switch22k = 0, LnbLow = 0, LnbHigh = 0;
    int ModulateType = 0, Longitude[4] = {0, 0, 0, 0};
    std::string Name;
};

struct BareTransponder {
    int Satellite = 0, Freq = 0, Symbol = 0, Polarisation = 0, Fec = 0, FreqOffset = 0;
    std::string NetworkName;
};

struct BareChannel {
    int Transponder = 0, ServiceId = 0, Scrambled = 0, Audio = 0, VideoPid = 0, PcrPid = 0, ProgType = 0, AudioPid = 0;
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
