#include "ReceiverText.h"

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
    std::vector<std::uint8_t> window(size, 0);
    const std::size_t n = text.size() < size ? text.size() : size;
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
    return window;
}
