// Texts in the order people read them rather than by their bytes: a table sorts a text field by
// the keys its collation writes, compared byte by byte, the shorter first. The weights of the
// letters come from outside (the editor takes them from the user's language); the keys are made
// here, so that a sort costs no more than a sort of bytes. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TTextCollation {
public:
    virtual ~TTextCollation() = default;
    // The most bytes WriteKey writes for a text of that many characters.
    virtual std::size_t MaxKeyLength(std::size_t textLength) const = 0;
    // The key of a Windows-1251 text, at most MaxKeyLength(length) bytes; returns how many.
    // Texts the collation takes for equal get equal keys.
    virtual std::size_t WriteKey(const char* text, std::size_t length, std::uint8_t* key) const = 0;
};

// A collation given by two weights for each of the 256 characters of the code page, compared as
// a dictionary does: first the letters alone (the primary weights of the whole texts), then, where
// those are equal, what tells letters of one primary weight apart (an accent, Ё against Е). Runs
// of the digits 0 to 9 compare as the numbers they write, at the place of the digits, so that
// "Канал 2" comes before "Канал 10".
class TWeightedCollation : public TTextCollation {
public:
    struct TWeights {
        // 0: the character is skipped; 1 to 255 in the order of the letters, equal for characters
        // that differ only in case or accent.
        std::array<std::uint8_t, 256> Primary{};
        // Among the characters of one primary weight, 1 up; unused where Primary is 0.
        std::array<std::uint8_t, 256> Secondary{};
        bool NumericDigits = true;
    };

    explicit TWeightedCollation(const TWeights& weights) : FWeights(weights) {}
    const TWeights& Weights() const { return FWeights; }

    std::size_t MaxKeyLength(std::size_t textLength) const override;
    std::size_t WriteKey(const char* text, std::size_t length, std::uint8_t* key) const override;

private:
    TWeights FWeights;
};
