#include "BareImage.h"

#include "ImageFormat.h"
#include "ReceiverText.h"

#include <cstring>

namespace {

int Word(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

void PutWord(std::uint8_t* p, int value) {
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutName(std::uint8_t* p, const std::string& name, std::size_t window) {
    const std::vector<std::uint8_t> bytes = EncodeReceiverText(name, window);
    std::memcpy(p, bytes.data(), window);
}

} // namespace

bool BareParse(const std::vector<std::uint8_t>& bytes, BareImage& image) {
    using namespace ImageFormat;
    // Capacity is kept from an earlier parse, so that the baseline is the parse alone.
    image.Satellites.clear();
    image.Transponders.clear();
    image.Channels.clear();
    const std::size_t size = bytes.size();
    if (size < HeaderSize || bytes[0] != HeaderTag)
        return false;
    const int count = bytes[2] * 256 + bytes[3];
    std::size_t pos = HeaderSize;
    std::size_t counts[3] = {0, 0, 0};
    for (int i = 0; i < count && pos < size; ++i) {
        const std::uint8_t tag = bytes[pos];
        counts[tag == SatelliteTag ? 0 : tag == TransponderTag ? 1 : 2]++;
        const std::size_t recordSize = RecordSizeForTag(tag);
        if (recordSize == 0)
            break;
        pos += recordSize;
    }
    image.Satellites.reserve(counts[0]);
    image.Transponders.reserve(counts[1]);
    image.Channels.reserve(counts[2]);
    pos = HeaderSize;
    for (int i = 0; i < count; ++i) {
        if (pos >= size)
            return false;
        const std::size_t recordSize = RecordSizeForTag(bytes[pos]);
        if (recordSize == 0 || size - pos < recordSize)
            return false;
        const std::uint8_t* r = bytes.data() + pos;
        pos += recordSize;
        if (r[0] == SatelliteTag) {
            if (r[41] == SkipMark)
                continue;
            BareSatellite s;
            s.Number = r[2];
            s.LnbType = r[3];
            s.LnbPower = r[4] != 0;
            s.Diseqc10Tone = r[5];
            s.Diseqc10Pos = r[6];
            s.Diseqc12Pos = r[7];
            s.Diseqc12 = r[8];
            s.SkewOnOff = r[9];
            s.SkewH = r[10];
            s.SkewV = r[11];
            s.Diseqc11Pos = r[12];
            s.Switch22k = r[13];
            s.LnbLow = Word(r + 14);
            s.LnbHigh = Word(r + 16);
            s.Name = DecodeReceiverText(r + 18, SatelliteNameWindow);
            s.ModulateType = r[36];
            for (int k = 0; k < 4; ++k)
                s.Longitude[k] = r[37 + k];
            image.Satellites.push_back(std::move(s));
        } else if (r[0] == TransponderTag) {
            BareTransponder t;
            t.Satellite = r[2];
            t.Freq = Word(r + 3);
            t.Symbol = Word(r + 5);
            t.Polarisation = r[7];
            t.Fec = r[8];
            t.FreqOffset = r[9];
            t.NetworkName = DecodeReceiverText(r + 10, TransponderNameWindow);
            image.Transponders.push_back(std::move(t));
        } else {
            BareChannel c;
            c.Transponder = Word(r + 2);
            c.ServiceId = Word(r + 4);
            c.Scrambled = r[6] != 0;
            c.Audio = r[7];
            c.VideoPid = Word(r + 8);
            c.PcrPid = Word(r + 10);
            c.ProgType = Word(r + 12);
            c.AudioPid = Word(r + 14);
            c.Name = DecodeReceiverText(r + 16, ChannelNameWindow);
            if (c.Name.size() > 14)
                c.Name.resize(14);
            image.Channels.push_back(std::move(c));
        }
    }
    return true;
}

std::vector<std::uint8_t> BareSerialise(const BareImage& image) {
    using namespace ImageFormat;
    const std::size_t n = image.Satellites.size() + image.Transponders.size() + image.Channels.size();
    std::vector<std::uint8_t> out(HeaderSize + SatelliteRecordSize * image.Satellites.size() +
                                  TransponderRecordSize * image.Transponders.size() +
                                  ChannelRecordSize * image.Channels.size());
    std::uint8_t* p = out.data();
    p[0] = HeaderTag;
    p[1] = HeaderVersion;
    p[2] = static_cast<std::uint8_t>(n >> 8);
    p[3] = static_cast<std::uint8_t>(n & 0xFF);
    p[4] = ByteSum(p, 4);
    p += HeaderSize;
    int k = 0;
    for (const BareSatellite& s : image.Satellites) {
        p[0] = SatelliteTag;
        p[1] = SatelliteLengthByte;
        p[2] = static_cast<std::uint8_t>(k++);
        const int bytes[] = {s.LnbType,   s.LnbPower, s.Diseqc10Tone, s.Diseqc10Pos, s.Diseqc12Pos, s.Diseqc12,
                             s.SkewOnOff, s.SkewH,    s.SkewV,        s.Diseqc11Pos, s.Switch22k};
        for (int i = 0; i < 11; ++i)
            p[3 + i] = static_cast<std::uint8_t>(bytes[i]);
        PutWord(p + 14, s.LnbLow);
        PutWord(p + 16, s.LnbHigh);
        PutName(p + 18, s.Name, SatelliteNameWindow);
        p[36] = static_cast<std::uint8_t>(s.ModulateType);
        for (int i = 0; i < 4; ++i)
            p[37 + i] = static_cast<std::uint8_t>(s.Longitude[i]);
        p[41] = ByteSum(p, 41);
        if (p[41] == SkipMark)
            ++p[41];
        p += SatelliteRecordSize;
    }
    for (const BareTransponder& t : image.Transponders) {
        p[0] = TransponderTag;
        p[1] = TransponderLengthByte;
        p[2] = static_cast<std::uint8_t>(t.Satellite);
        PutWord(p + 3, t.Freq);
        PutWord(p + 5, t.Symbol);
        p[7] = static_cast<std::uint8_t>(t.Polarisation);
        p[8] = static_cast<std::uint8_t>(t.Fec);
        p[9] = static_cast<std::uint8_t>(t.FreqOffset);
        PutName(p + 10, t.NetworkName, TransponderNameWindow);
        p[30] = ByteSum(p, 30);
        p += TransponderRecordSize;
    }
    for (const BareChannel& c : image.Channels) {
        p[0] = ChannelTag;
        p[1] = ChannelLengthByte;
        PutWord(p + 2, c.Transponder);
        PutWord(p + 4, c.ServiceId);
        p[6] = static_cast<std::uint8_t>(c.Scrambled);
        p[7] = static_cast<std::uint8_t>(c.Audio);
        PutWord(p + 8, c.VideoPid);
        PutWord(p + 10, c.PcrPid);
        PutWord(p + 12, c.ProgType);
        PutWord(p + 14, c.AudioPid);
        PutName(p + 16, c.Name, ChannelNameWindow);
        p[31] = ByteSum(p, 31);
        p += ChannelRecordSize;
    }
    return out;
}

BareImage MaximalImage() {
    BareImage image;
    const int satellites = 256, transponders = 10000, channels = 55279;
    for (int i = 0; i < satellites; ++i) {
        BareSatellite s;
        s.Number = i;
        s.LnbPower = 1;
        s.Diseqc10Pos = i % 5;
        s.LnbLow = 9750;
        s.LnbHigh = 10600;
        s.ModulateType = 1;
        s.Name = "Sat " + std::to_string(i) + (i % 2 ? " \xC2\xEE\xF1\xF2\xEE\xEA" : " East"); // "Восток"
        image.Satellites.push_back(s);
    }
    for (int i = 0; i < transponders; ++i) {
        BareTransponder t;
        t.Satellite = i % satellites;
        t.Freq = 10700 + (i * 7) % 2050;
        t.Symbol = 27500;
        t.Polarisation = i % 2;
        t.NetworkName = "Net " + std::to_string(i);
        image.Transponders.push_back(t);
    }
    for (int i = 0; i < channels; ++i) {
        BareChannel c;
        c.Transponder = i % transponders;
        c.ServiceId = 1 + i % 60000;
        c.Scrambled = i % 3 == 0;
        c.VideoPid = i % 4 == 0 ? 0 : 160 + i % 100;
        c.PcrPid = c.VideoPid;
        c.AudioPid = 80 + i % 100;
        c.Name = (i % 2 ? "\xCA\xE0\xED\xE0\xEB " : "Channel ") + std::to_string(i); // "Канал "
        if (c.Name.size() > 14)
            c.Name.resize(14);
        image.Channels.push_back(c);
    }
    return image;
}
