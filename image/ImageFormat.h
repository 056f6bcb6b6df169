#pragma once
// The bytes of a receiver image: a five-byte header, then fixed-size tagged records.
// Files, the serial link, the loader and the writer all use these constants.

#include "TableFields.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace ImageFormat {

constexpr std::uint8_t HeaderTag = 'T';
constexpr std::uint8_t HeaderVersion = 3;
constexpr std::size_t HeaderSize = 5;
// Header bytes: the tag, the version, the record count high byte first, the sum of the four.
constexpr std::size_t HeaderVersionOffset = 1;
constexpr std::size_t HeaderCountOffset = 2;
constexpr std::size_t HeaderSumOffset = 4;

// Every record: its tag, a length byte (read by no one), the fields, a checksum in the last byte.
constexpr std::size_t TagOffset = 0;
constexpr std::size_t LengthOffset = 1;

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

constexpr std::size_t ChecksumOffset(std::size_t recordSize) {
    return recordSize - 1;
}

// ---------------------------------------------------------------------------------------------
// The fields of each record: which table field a run of bytes holds, where and how wide. The
// loader, the writer, the cell editors' ranges, the tests' image builder and the benchmark's bare
// parse all read these tables; no record offset is written down anywhere else.

enum class TCoding : std::uint8_t {
    Byte, // unsigned, one byte: a wider value is written as its low 8 bits
    Word, // unsigned, two bytes, low byte first: a wider value is written as its low 16 bits
    Flag, // one byte: 1 for true, 0 for false; any byte but 0 reads as true
    Name, // a name window: the receiver's text encoding, zero-filled, no terminator when full
};

enum class TRole : std::uint8_t {
    Plain,     // the field's value, both ways
    Number,    // the satellite number: Code on loading, the satellite's position on writing
    Reference, // a satellite or transponder number: as read on loading, the referred row's position on writing
};

template <class TFields> struct TRecordField {
    const char* Name; // the table field
    TField* TFields::*Field;
    std::uint8_t Offset;
    std::uint8_t Width; // bytes: 1, 2 or the name window
    TCoding Coding;
    TRole Role;
};

using TSatelliteRecordField = TRecordField<TSatelliteFields>;
using TTransponderRecordField = TRecordField<TTransponderFields>;
using TChannelRecordField = TRecordField<TChannelFields>;

inline constexpr TSatelliteRecordField SatelliteFields[] = {
    {"Code", &TSatelliteFields::Code, 2, 1, TCoding::Byte, TRole::Number},
    {"LnbType", &TSatelliteFields::LnbType, 3, 1, TCoding::Byte, TRole::Plain},
    {"LnbPower", &TSatelliteFields::LnbPower, 4, 1, TCoding::Flag, TRole::Plain},
    {"diseqc10_tone", &TSatelliteFields::diseqc10_tone, 5, 1, TCoding::Byte, TRole::Plain},
    {"diseqc10_pos", &TSatelliteFields::diseqc10_pos, 6, 1, TCoding::Byte, TRole::Plain},
    {"diseqc12_pos", &TSatelliteFields::diseqc12_pos, 7, 1, TCoding::Byte, TRole::Plain},
    {"diseqc12", &TSatelliteFields::diseqc12, 8, 1, TCoding::Byte, TRole::Plain},
    {"skewonoff", &TSatelliteFields::skewonoff, 9, 1, TCoding::Byte, TRole::Plain},
    {"skewhdata", &TSatelliteFields::skewhdata, 10, 1, TCoding::Byte, TRole::Plain},
    {"skewvdata", &TSatelliteFields::skewvdata, 11, 1, TCoding::Byte, TRole::Plain},
    {"DiSEqC11_Pos", &TSatelliteFields::DiSEqC11_Pos, 12, 1, TCoding::Byte, TRole::Plain},
    {"switch_22k", &TSatelliteFields::switch_22k, 13, 1, TCoding::Byte, TRole::Plain},
    {"lnb_low", &TSatelliteFields::lnb_low, 14, 2, TCoding::Word, TRole::Plain},
    {"lnb_high", &TSatelliteFields::lnb_high, 16, 2, TCoding::Word, TRole::Plain},
    {"sat_name", &TSatelliteFields::sat_name, 18, 18, TCoding::Name, TRole::Plain},
    {"ModulateType", &TSatelliteFields::ModulateType, 36, 1, TCoding::Byte, TRole::Plain},
    {"diseqc12_longitude1", &TSatelliteFields::diseqc12_longitude1, 37, 1, TCoding::Byte, TRole::Plain},
    {"diseqc12_longitude2", &TSatelliteFields::diseqc12_longitude2, 38, 1, TCoding::Byte, TRole::Plain},
    {"diseqc12_longitude3", &TSatelliteFields::diseqc12_longitude3, 39, 1, TCoding::Byte, TRole::Plain},
    {"diseqc12_longitude4", &TSatelliteFields::diseqc12_longitude4, 40, 1, TCoding::Byte, TRole::Plain},
};

inline constexpr TTransponderRecordField TransponderFields[] = {
    {"SatIndex", &TTransponderFields::SatIndex, 2, 1, TCoding::Byte, TRole::Reference},
    {"Freq", &TTransponderFields::Freq, 3, 2, TCoding::Word, TRole::Plain},
    {"Symbol", &TTransponderFields::Symbol, 5, 2, TCoding::Word, TRole::Plain},
    {"H_V", &TTransponderFields::H_V, 7, 1, TCoding::Byte, TRole::Plain},
    {"Fec", &TTransponderFields::Fec, 8, 1, TCoding::Byte, TRole::Plain},
    {"Freq_offset", &TTransponderFields::Freq_offset, 9, 1, TCoding::Byte, TRole::Plain},
    {"network_name", &TTransponderFields::network_name, 10, 20, TCoding::Name, TRole::Plain},
};

inline constexpr TChannelRecordField ChannelFields[] = {
    {"tpIdx", &TChannelFields::tpIdx, 2, 2, TCoding::Word, TRole::Reference},
    {"s_Id", &TChannelFields::s_Id, 4, 2, TCoding::Word, TRole::Plain},
    {"isCas", &TChannelFields::isCas, 6, 1, TCoding::Flag, TRole::Plain},
    {"audio_name", &TChannelFields::audio_name, 7, 1, TCoding::Byte, TRole::Plain},
    {"V_Pid", &TChannelFields::V_Pid, 8, 2, TCoding::Word, TRole::Plain},
    {"Pcr_Pid", &TChannelFields::Pcr_Pid, 10, 2, TCoding::Word, TRole::Plain},
    {"ProgType", &TChannelFields::ProgType, 12, 2, TCoding::Word, TRole::Plain},
    {"A_Pid", &TChannelFields::A_Pid, 14, 2, TCoding::Word, TRole::Plain},
    {"prog_name", &TChannelFields::prog_name, 16, 15, TCoding::Name, TRole::Plain},
};

// The entry of the named table field, or nullptr when the record does not hold it.
template <class TFields, std::size_t Count>
constexpr const TRecordField<TFields>* FindRecordField(const TRecordField<TFields> (&fields)[Count], const char* name) {
    for (const TRecordField<TFields>& field : fields) {
        const char* a = field.Name;
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b)
            return &field;
    }
    return nullptr;
}

// The one record field named, for code that knows it is there.
template <class TFields, std::size_t Count>
constexpr const TRecordField<TFields>& RecordField(const TRecordField<TFields> (&fields)[Count], const char* name) {
    return *FindRecordField(fields, name);
}

// A number as its bytes keep it: the low 8 or 16 bits, a flag as 1 or 0; what the loader reads back
// of what the writer put there.
constexpr int StoredValue(TCoding coding, int value) {
    switch (coding) {
    case TCoding::Byte:
        return value & 0xFF;
    case TCoding::Word:
        return value & 0xFFFF;
    case TCoding::Flag:
        return value != 0 ? 1 : 0;
    default:
        return value;
    }
}

// What a table field may hold, from the record layout: a field the image stores as itself holds
// what its bytes hold (a value past them would be cut by Save), a name no more characters than
// its window and only characters the receiver keeps; fields the image does not store as
// themselves (Code, N, references, lookups) keep the table's own limits. The cell editors and the
// CSV import both take exactly this.
struct TFieldLimits {
    int Min = INT_MIN;
    int Max = INT_MAX;
    int MaxLength = 0;           // characters of a text; 0: no limit
    bool ReceiverText = false;   // a name window: each character must be one ReceiverCanStore keeps
    bool StoredAsItself = false; // a number the image keeps in Coding
    TCoding Coding = TCoding::Byte;

    bool Accepts(int value) const { return value >= Min && value <= Max; }
    // The value as the image keeps it: what Save writes of it, read back.
    int AsStored(int value) const { return StoredAsItself ? StoredValue(Coding, value) : value; }
};
TFieldLimits LimitsOf(const TField& field);

// The value of a number field in a record, unsigned.
template <class TEntry> constexpr int ReadNumber(const std::uint8_t* record, const TEntry& field) {
    switch (field.Coding) {
    case TCoding::Word:
        return record[field.Offset] | (record[field.Offset + 1] << 8);
    case TCoding::Flag:
        return record[field.Offset] != 0 ? 1 : 0;
    default:
        return record[field.Offset];
    }
}

// Puts a number into its field: the low 8 or 16 bits of the value; a flag as 1 or 0.
template <class TEntry> void WriteNumber(std::uint8_t* record, const TEntry& field, int value) {
    switch (field.Coding) {
    case TCoding::Word:
        record[field.Offset] = static_cast<std::uint8_t>(value & 0xFF);
        record[field.Offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        break;
    case TCoding::Flag:
        record[field.Offset] = value != 0 ? 1 : 0;
        break;
    default:
        record[field.Offset] = static_cast<std::uint8_t>(value & 0xFF);
        break;
    }
}

} // namespace ImageFormat

// Low 8 bits of the sum of the first count bytes; 0 for a count of 0.
std::uint8_t ByteSum(const std::uint8_t* bytes, std::size_t count);
