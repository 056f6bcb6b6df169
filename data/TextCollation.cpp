#include "TextCollation.h"

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// A key is the primary weights of the text, a 0, then the secondary weights. Every weight written
// is 1 or more, so a text that is the start of another sorts first, and the 0 ends the letters
// before their accents are looked at. A number is the digits' weight, the count of its digits
// without leading zeros (a longer number is a larger one), then each digit plus 1: at worst three
// bytes for one character ("1 1 1"), and one secondary weight per character.
std::size_t TWeightedCollation::MaxKeyLength(std::size_t textLength) const {
    return 4 * textLength + 1;
}

std::size_t TWeightedCollation::WriteKey(const char* text, std::size_t length, std::uint8_t* key) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::uint8_t* out = key;
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = bytes[i];
        if (FWeights.NumericDigits && IsDigit(c)) {
            std::size_t end = i;
            while (end < length && IsDigit(bytes[end]))
                ++end;
            std::size_t first = i;
            while (first + 1 < end && bytes[first] == '0')
                ++first;
            std::size_t count = end - first;
            if (count > 255) // no field is that long; a number past it compares by its first 255 digits
                count = 255;
            *out++ = FWeights.Primary['0'] != 0 ? FWeights.Primary['0'] : 1;
            *out++ = static_cast<std::uint8_t>(count);
            for (std::size_t d = 0; d < count; ++d)
                *out++ = static_cast<std::uint8_t>(bytes[first + d] - '0' + 1);
            i = end;
            continue;
        }
        if (FWeights.Primary[c] != 0)
            *out++ = FWeights.Primary[c];
        ++i;
    }
    *out++ = 0;
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = bytes[i];
        if (FWeights.NumericDigits && IsDigit(c)) {
            while (i < length && IsDigit(bytes[i]))
                ++i;
            *out++ = 1;
            continue;
        }
        if (FWeights.Primary[c] != 0)
            *out++ = FWeights.Secondary[c] != 0 ? FWeights.Secondary[c] : 1;
        ++i;
    }
    return static_cast<std::size_t>(out - key);
}
