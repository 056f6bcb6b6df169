#pragma once
// Names travel in the receiver's own 8-bit encoding, whose Cyrillic letters lie as in
// ISO/IEC 8859-5; the tables hold Windows-1251 text. Both conversions are pure functions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decodes a name window: stops at the first zero byte or the end of the window, drops the
// double quote and the emphasis control codes 0x86/0x87, moves the Cyrillic letters.
std::string DecodeReceiverText(const std::uint8_t* window, std::size_t size);

// Encodes a Windows-1251 text into a zero-filled window of exactly the given size;
// characters beyond the window are dropped.
std::vector<std::uint8_t> EncodeReceiverText(const std::string& text, std::size_t size);
