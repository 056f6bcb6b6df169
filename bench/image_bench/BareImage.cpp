/*
 * Parses image bytes into vectors of plain records, writes such vectors back as bytes, and builds
 * a large synthetic image. Both directions follow the field tables of ImageFormat: Values[i] of a
 * record belongs to entry i of its table, and the entry coded as a name is held in the string
 * instead. Parsing takes records in whatever order they come, while serialising writes satellites,
 * then transponders, then channels, so a mixed order is not kept.
 */
#include "BareImage.h"

#include "ImageFormat.h"
#include "ReceiverText.h"

#include <algorithm>

namespace {

using namespace ImageFormat;

// Subtracts the array's start from the address of the field found, so RecordField has to return a
// reference into this same array, not a copy.
template <class TFields, std::size_t Count>
std::size_t IndexOf(const TRecordField<TFields> (&fields)[Count], const char* name) {
    return std::size_t(&RecordField(fields, name) - fields);
}

// The caller must have checked that the whole record lies in the buffer. The name's slot is
// skipped and keeps the 0 from the struct's initialiser.
template <class TFields, std::size_t Count>
void ParseNumbers(const TRecordField<TFields> (&fields)[Count], const std::uint8_t* r, int* values) {
    for (std::size_t i = 0; i < Count; ++i)
        if (fields[i].Coding != TCoding::Name)
            values[i] = ReadNumber(r, fields[i]);
}

// Numbers into their fields, the name into its window.
template <class TFields, std::size_t Count>
void SerialiseFields(const TRecordField<TFields> (&fields)[Count], const int* values, const std::string& name,
                     std::uint8_t* r) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (fields[i].Coding == TCoding::Name) {
            EncodeReceiverText(name, r + fields[i].Offset, fields[i].Width);
        } else {
            WriteNumber(r, fields[i], values[i]);
        }
    }
}

} // namespace

// Two passes: the first counts records by kind to reserve space, the second checks and decodes
// them. After a false return the image may still hold the records read before the bad one. Bytes
// beyond the counted records are ignored.
bool BareParse(const std::vector<std::uint8_t>& bytes, BareImage& image) {
    // Capacity is kept from an earlier parse, so that the baseline is the parse alone.
    image.Satellites.clear();
    image.Transponders.clear();
    image.Channels.clear();
    const std::size_t size = bytes.size();
    // The size is tested first, so the first byte is not read from an empty vector.
    if (size < HeaderSize || bytes[0] != HeaderTag)
        return false;
    // High byte first: 3 and 232 give 3 * 256 + 232 = 1000.
    const int count = bytes[HeaderCountOffset] * 256 + bytes[HeaderCountOffset + 1];
    std::size_t pos = HeaderSize;
    std::size_t counts[3] = {0, 0, 0};
    // This pass just stops at a short buffer or an unknown tag; the second pass reports it.
    for (int i = 0; i < count && pos < size; ++i) {
        const std::uint8_t tag = bytes[pos];
        // An unknown tag is counted as a channel before the loop breaks, which costs one spare
        // reserved place at most.
        counts[tag == SatelliteTag ? 0 : tag == TransponderTag ? 1 : 2]++;
        const std::size_t recordSize = RecordSizeForTag(tag);
        if (recordSize == 0)
            break;
        pos += recordSize;
    }
    image.Satellites.reserve(counts[0]);
    image.Transponders.reserve(counts[1]);
    image.Channels.reserve(counts[2]);
    static const TSatelliteRecordField& satName = RecordField(SatelliteFields, "sat_name");
    static const TTransponderRecordField& networkName = RecordField(TransponderFields, "network_name");
    static const TChannelRecordField& progName = RecordField(ChannelFields, "prog_name");
    pos = HeaderSize;
    for (int i = 0; i < count; ++i) {
        if (pos >= size)
            return false;
        const std::size_t recordSize = RecordSizeForTag(bytes[pos]);
        // pos is below size here, so the subtraction cannot wrap around.
        if (recordSize == 0 || size - pos < recordSize)
            return false;
        const std::uint8_t* r = bytes.data() + pos;
        pos += recordSize;
        if (r[TagOffset] == SatelliteTag) {
            // A marked satellite uses up one of the count but is not stored; pos has already moved
            // past it.
            if (r[ChecksumOffset(SatelliteRecordSize)] == SkipMark)
                continue;
            BareSatellite s;
            ParseNumbers(SatelliteFields, r, s.Values);
            s.Name = DecodeReceiverText(r + satName.Offset, satName.Width);
            image.Satellites.push_back(std::move(s));
        } else if (r[TagOffset] == TransponderTag) {
            BareTransponder t;
            ParseNumbers(TransponderFields, r, t.Values);
            t.NetworkName = DecodeReceiverText(r + networkName.Offset, networkName.Width);
            image.Transponders.push_back(std::move(t));
        } else {
            BareChannel c;
            ParseNumbers(ChannelFields, r, c.Values);
            c.Name = DecodeReceiverText(r + progName.Offset, progName.Width);
            if (c.Name.size() > 14)
                c.Name.resize(14);
            image.Channels.push_back(std::move(c));
        }
    }
    return true;
}

std::vector<std::uint8_t> BareSerialise(const BareImage& image) {
    const std::size_t n = image.Satellites.size() + image.Transponders.size() + image.Channels.size();
    // The buffer starts zeroed, so bytes that no field covers go out as 0.
    std::vector<std::uint8_t> out(HeaderSize + SatelliteRecordSize * image.Satellites.size() +
                                  TransponderRecordSize * image.Transponders.size() +
                                  ChannelRecordSize * image.Channels.size());
    std::uint8_t* p = out.data();
    p[0] = HeaderTag;
    p[HeaderVersionOffset] = HeaderVersion;
    // The count has two bytes, so n must not exceed 65,535.
    p[HeaderCountOffset] = static_cast<std::uint8_t>(n >> 8);
    p[HeaderCountOffset + 1] = static_cast<std::uint8_t>(n & 0xFF);
    p[HeaderSumOffset] = ByteSum(p, HeaderSumOffset);
    p += HeaderSize;
    static const std::size_t satNumber = IndexOf(SatelliteFields, "Code");
    int k = 0;
    for (const BareSatellite& s : image.Satellites) {
        p[TagOffset] = SatelliteTag;
        p[LengthOffset] = SatelliteLengthByte;
        int values[std::size(SatelliteFields)];
        std::copy(std::begin(s.Values), std::end(s.Values), values);
        // Satellites are renumbered by position, in a copy because the image is const: codes 0, 3,
        // 7 go out as 0, 1, 2.
        values[satNumber] = k++;
        SerialiseFields(SatelliteFields, values, s.Name, p);
        std::uint8_t& checksum = p[ChecksumOffset(SatelliteRecordSize)];
        checksum = ByteSum(p, ChecksumOffset(SatelliteRecordSize));
        // A sum that happens to equal SkipMark would make BareParse drop the satellite, so it is
        // moved on by one.
        if (checksum == SkipMark)
            ++checksum;
        p += SatelliteRecordSize;
    }
    for (const BareTransponder& t : image.Transponders) {
        p[TagOffset] = TransponderTag;
        p[LengthOffset] = TransponderLengthByte;
        SerialiseFields(TransponderFields, t.Values, t.NetworkName, p);
        p[ChecksumOffset(TransponderRecordSize)] = ByteSum(p, ChecksumOffset(TransponderRecordSize));
        p += TransponderRecordSize;
    }
    for (const BareChannel& c : image.Channels) {
        p[TagOffset] = ChannelTag;
        p[LengthOffset] = ChannelLengthByte;
        SerialiseFields(ChannelFields, c.Values, c.Name, p);
        p[ChecksumOffset(ChannelRecordSize)] = ByteSum(p, ChecksumOffset(ChannelRecordSize));
        p += ChannelRecordSize;
    }
    return out;
}

// Every value is derived from the loop index, so each call gives the same image. Satellite codes
// equal their positions, so the renumbering in BareSerialise changes nothing.
BareImage MaximalImage() {
    BareImage image;
    const int satellites = 256, transponders = 10000, channels = 55279;
    for (int i = 0; i < satellites; ++i) {
        BareSatellite s;
        int* v = s.Values;
        v[IndexOf(SatelliteFields, "Code")] = i;
        v[IndexOf(SatelliteFields, "LnbPower")] = 1;
        v[IndexOf(SatelliteFields, "diseqc10_pos")] = i % 5;
        v[IndexOf(SatelliteFields, "lnb_low")] = 9750;
        v[IndexOf(SatelliteFields, "lnb_high")] = 10600;
        v[IndexOf(SatelliteFields, "ModulateType")] = 1;
        s.Name = "Sat " + std::to_string(i) + (i % 2 ? " \xC2\xEE\xF1\xF2\xEE\xEA" : " East"); // "Восток"
        image.Satellites.push_back(s);
    }
    for (int i = 0; i < transponders; ++i) {
        BareTransponder t;
        int* v = t.Values;
        v[IndexOf(TransponderFields, "SatIndex")] = i % satellites;
        // Stays within 10700 to 12749: i = 300 gives 2100 % 2050 = 50, so 10750.
        v[IndexOf(TransponderFields, "Freq")] = 10700 + (i * 7) % 2050;
        v[IndexOf(TransponderFields, "Symbol")] = 27500;
        v[IndexOf(TransponderFields, "H_V")] = i % 2;
        t.NetworkName = "Net " + std::to_string(i);
        image.Transponders.push_back(t);
    }
    for (int i = 0; i < channels; ++i) {
        BareChannel c;
        int* v = c.Values;
        // Every fourth channel has no video PID: i = 4 gives 0, i = 5 gives 165.
        const int videoPid = i % 4 == 0 ? 0 : 160 + i % 100;
        v[IndexOf(ChannelFields, "tpIdx")] = i % transponders;
        v[IndexOf(ChannelFields, "s_Id")] = 1 + i % 60000;
        v[IndexOf(ChannelFields, "isCas")] = i % 3 == 0;
        v[IndexOf(ChannelFields, "V_Pid")] = videoPid;
        v[IndexOf(ChannelFields, "Pcr_Pid")] = videoPid;
        v[IndexOf(ChannelFields, "A_Pid")] = 80 + i % 100;
        c.Name = (i % 2 ? "\xCA\xE0\xED\xE0\xEB " : "Channel ") + std::to_string(i); // "Канал "
        // The same limit as in BareParse, so names survive a round trip; the longest here,
        // "Channel 55278", has 13 bytes.
        if (c.Name.size() > 14)
            c.Name.resize(14);
        image.Channels.push_back(c);
    }
    return image;
}
