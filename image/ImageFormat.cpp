#include "ImageFormat.h"

#include "MemTable.h"

#include <algorithm>
#include <string>

std::uint8_t ByteSum(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

namespace ImageFormat {

namespace {

// Where a stored field lies and how it is coded, without the table's field struct.
struct TStoredField {
    std::uint8_t Width = 0;
    TCoding Coding = TCoding::Byte;
};

template <class TFields, std::size_t Count>
bool FindIn(const TRecordField<TFields> (&fields)[Count], const char* fieldName, TStoredField& stored) {
    const TRecordField<TFields>* field = FindRecordField(fields, fieldName);
    if (!field || field->Role != TRole::Plain)
        return false;
    stored = {field->Width, field->Coding};
    return true;
}

// The stored field of a main table by field name; false when that field is not written into the
// image as itself (Code, N, lookups, ...). Satellite numbers and references are written as
// positions, so they count as not stored.
bool FindStoredField(const std::string& table, const char* fieldName, TStoredField& stored) {
    if (table == "SatelliteTable")
        return FindIn(SatelliteFields, fieldName, stored);
    if (table == "TransponderTable")
        return FindIn(TransponderFields, fieldName, stored);
    if (table == "ChannelTable")
        return FindIn(ChannelFields, fieldName, stored);
    return false;
}

} // namespace

TFieldLimits LimitsOf(const TField& field) {
    TFieldLimits limits;
    if (field.DataType() == ftString)
        limits.MaxLength = field.Size();
    const TMemTable* table = field.DataSet();
    TStoredField stored;
    if (!table || field.FieldKind() != fkData || !FindStoredField(table->Name(), field.FieldName().c_str(), stored))
        return limits;
    limits.StoredAsItself = stored.Coding != TCoding::Name;
    limits.Coding = stored.Coding;
    switch (stored.Coding) {
    case TCoding::Name:
        limits.MaxLength = limits.MaxLength > 0 ? std::min<int>(limits.MaxLength, stored.Width) : stored.Width;
        limits.ReceiverText = true;
        break;
    case TCoding::Flag:
        limits.Min = 0;
        limits.Max = 1;
        break;
    default:
        limits.Min = 0;
        limits.Max = StoredValue(stored.Coding, -1);
        break;
    }
    return limits;
}

} // namespace ImageFormat
