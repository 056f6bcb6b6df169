// Row bytes read the same way by every part of the table engine: null bits, integer and text
// slots, and the small text helpers the fields and the filter share. Internal to data/.
#pragma once

#include "MemTable.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace MemTableDetail {

inline bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

inline std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Decimal text to a 32-bit integer; blanks around it are allowed, nothing else.
inline bool ParseInt(const std::string& text, std::int32_t& value) {
    const std::string t = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    if (i == t.size())
        return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

inline bool IsIntType(TFieldType type) {
    return type == ftInteger || type == ftAutoInc;
}

inline std::string SlotText(const TRowLayout& layout, const std::uint8_t* row, int field) {
    const auto& slot = layout.Slots[static_cast<std::size_t>(field)];
    std::uint16_t length;
    std::memcpy(&length, row + slot.Offset, sizeof length);
    if (length > slot.Size)
        length = slot.Size;
    return std::string(reinterpret_cast<const char*>(row + slot.Offset + 2), length);
}

inline std::string SlotDisplay(const TRowLayout& layout, const std::uint8_t* row, int field) {
    if (ReadNullBit(row, field))
        return std::string();
    switch (layout.Slots[static_cast<std::size_t>(field)].Type) {
    case ftString:
        return SlotText(layout, row, field);
    case ftBoolean:
        return SlotInt(layout, row, field) ? "True" : "False";
    default:
        return std::to_string(SlotInt(layout, row, field));
    }
}

// The one table whose row being inserted or edited awaits its compute (see MarkComputePending).
extern TMemTable* PendingComputeTable;
// Off: every assignment computes at once (TMemTable::SetComputesDeferred).
extern bool ComputesDeferred;

} // namespace MemTableDetail
