#include "ImageFormat.h"

#include <string>

std::uint8_t ByteSum(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

namespace ImageFormat {

namespace {

template <class TFields, std::size_t Count>
bool FindIn(const TRecordField<TFields> (&fields)[Count], const char* fieldName, TStoredField& stored) {
    const TRecordField<TFields>* field = FindRecordField(fields, fieldName);
    if (!field || field->Role != TRole::Plain)
        return false;
    stored = {field->Offset, field->Width, field->Coding};
    return true;
}

} // namespace

bool FindStoredField(const char* tableName, const char* fieldName, TStoredField& stored) {
    const std::string table = tableName;
    if (table == "SatelliteTable")
        return FindIn(SatelliteFields, fieldName, stored);
    if (table == "TransponderTable")
        return FindIn(TransponderFields, fieldName, stored);
    if (table == "ChannelTable")
        return FindIn(ChannelFields, fieldName, stored);
    return false;
}

} // namespace ImageFormat
