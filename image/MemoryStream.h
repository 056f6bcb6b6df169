#pragma once
// Bytes and a position, as the document commands pass an image between the loader, the writer,
// files and the serial link. Reads never go past the end: they report how much they copied.

#include <cstddef>
#include <cstdint>
#include <vector>

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}

    std::size_t Size() const { return FBytes.size(); }
    std::size_t Position() const { return FPosition; }
    // Positions beyond the end are clamped to the end.
    void SetPosition(std::size_t position) { FPosition = position < FBytes.size() ? position : FBytes.size(); }
    std::size_t Remaining() const { return FBytes.size() - FPosition; }

    // Copies at most count bytes from the position on; returns how many were copied.
    std::size_t Read(void* buffer, std::size_t count);
    // Reads exactly count bytes or nothing: false (position unchanged) when fewer remain.
    bool ReadExact(void* buffer, std::size_t count);
    // Writes at the position, growing the stream as needed.
    void Write(const void* buffer, std::size_t count);
    void WriteByte(std::uint8_t byte) { Write(&byte, 1); }

    // Empties the stream.
    void Clear() {
        FBytes.clear();
        FPosition = 0;
    }

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    const std::uint8_t* Data() const { return FBytes.data(); }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};
