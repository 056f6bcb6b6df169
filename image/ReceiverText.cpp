#include "ReceiverText.h"

#include "Cp1251.h"

#include <algorithm>

namespace {

// The letters outside the contiguous А..я block that both code pages hold.
struct LetterPair {
    std::uint8_t receiver;
    std::uint8_t windows;
};
constexpr LetterPair kLoneLetters[] = {
    {0xA4, 0xAA}, // Є
    {0xA6, 0xB2}, // І
    {0xA7, 0xAF}, // Ї
    {0xF4, 0xBA}, // є
    {0xF6, 0xB3}, // і
    {0xF7, 0xBF}, // ї
};

} // namespace

std::string DecodeReceiverText(const std::uint8_t* window, std::size_t size) {
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = window[i];
        if (b == 0)
            break;
        if (b == 0x22 || b == 0x86 || b == 0x87)
            continue;
        std::uint8_t out = b;
        if (b >= 0xB0 && b <= 0xEF) {
            out = static_cast<std::uint8_t>(b + 0x10);
        } else {
            for (const auto& pair : kLoneLetters) {
                if (pair.receiver == b) {
                    out = pair.windows;
                    break;
                }
            }
        }
        text.push_back(static_cast<char>(out));
    }
    return text;
}

std::vector<std::uint8_t> EncodeReceiverText(const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> window(size);
    EncodeReceiverText(text, window.data(), size);
    return window;
}

void EncodeReceiverText(const std::string& text, std::uint8_t* window, std::size_t size) {
    const std::size_t n = text.size() < size ? text.size() : size;
    std::fill(window + n, window + size, std::uint8_t(0));
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        std::uint8_t out = c;
        if (c >= 0xC0) {
            out = static_cast<std::uint8_t>(c - 0x10);
        } else {
            for (const auto& pair : kLoneLetters) {
                if (pair.windows == c) {
                    out = pair.receiver;
                    break;
                }
            }
        }
        window[i] = out;
    }
}

bool ReceiverCanStore(std::uint8_t character) {
    // Each character written into a window and read back, once: the answer for all 256 of them.
    static const std::vector<bool> kept = [] {
        std::vector<bool> table(256);
        for (int c = 0; c < 256; ++c) {
            const std::string text(1, static_cast<char>(c));
            table[static_cast<std::size_t>(c)] = ReceiverRoundTrip(text, 1) == text;
        }
        return table;
    }();
    return kept[character];
}

std::string ReceiverRoundTrip(const std::string& text, std::size_t size) {
    // Both conversions go character by character, and a zero byte ends a name: what each
    // character comes back as (-1: dropped) is worked out once.
    static const std::vector<int> back = [] {
        std::vector<int> table(256);
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t window[1] = {EncodeReceiverText(std::string(1, static_cast<char>(c)), 1)[0]};
            const std::string read = DecodeReceiverText(window, 1);
            table[static_cast<std::size_t>(c)] = read.empty() ? -1 : static_cast<std::uint8_t>(read[0]);
        }
        return table;
    }();
    std::string out;
    const std::size_t n = text.size() < size ? text.size() : size;
    out.reserve(n);
    for (std::size_t i = 0; i < n && text[i] != '\0'; ++i) {
        const int c = back[static_cast<std::uint8_t>(text[i])];
        if (c >= 0)
            out.push_back(static_cast<char>(c));
    }
    return out;
}

namespace {

// The bytes of the UTF-8 character that starts at text[at]; 0 when none starts there.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    const std::size_t length = b < 0x80             ? 1
                               : (b & 0xE0) == 0xC0 ? 2
                               : (b & 0xF0) == 0xE0 ? 3
                               : (b & 0xF8) == 0xF0 ? 4
                                                    : 0;
    if (length == 0 || text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

bool FindUnstorable(const std::string& utf8, std::size_t& offset, std::size_t& length) {
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t n = Utf8Length(utf8, at);
        if (n == 1) { // ASCII: the same character in the code page
            if (!ReceiverCanStore(static_cast<std::uint8_t>(utf8[at]))) {
                offset = at;
                length = 1;
                return true;
            }
            ++at;
            continue;
        }
        if (n == 0) {
            offset = at;
            length = 1;
            return true;
        }
        const std::string character = utf8.substr(at, n);
        const std::string windows = Utf8ToCp1251(character);
        // Only a character that comes back as it was is in the code page.
        if (windows.size() != 1 || Cp1251ToUtf8(windows) != character ||
            !ReceiverCanStore(static_cast<std::uint8_t>(windows[0]))) {
            offset = at;
            length = n;
            return true;
        }
        at += n;
    }
    return false;
}
