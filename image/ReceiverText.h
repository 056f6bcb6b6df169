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
// The same into a window the caller holds, every one of its size bytes written.
void EncodeReceiverText(const std::string& text, std::uint8_t* window, std::size_t size);

// Whether the receiver keeps the Windows-1251 character as it is: written into a name window and
// read back it is the same character. Not so for NUL (it ends the name), the double quote and
// 0x86/0x87 (dropped on reading), and the bytes that land among the receiver's letters (ё, №, °,
// », ¤ ...). The CSV import refuses such a character and the cell editors do not take it.
bool ReceiverCanStore(std::uint8_t character);

// The first character of a UTF-8 text (as the windows and spreadsheets hold text) that the
// receiver cannot keep: one Windows-1251 lacks, or one ReceiverCanStore refuses. False when every
// character is kept; else true with its place and length in bytes. A byte that begins no UTF-8
// character counts as one not kept, of length 1.
bool FindUnstorable(const std::string& utf8, std::size_t& offset, std::size_t& length);

// A text as the loader reads back what the writer put into a window of that size.
std::string ReceiverRoundTrip(const std::string& text, std::size_t size);
