/*
 * Copies bytes between callers' buffers and one vector, through a single position that reads and
 * writes share and advance.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, Remaining());
    if (n > 0) {
        std::memcpy(buffer, FBytes.data() + FPosition, n);
        FPosition += n;
    }
    return n;
}

bool TMemoryStream::ReadExact(void* buffer, std::size_t count) {
    // Tested first, because Read would copy a part and advance.
    if (Remaining() < count)
        return false;
    Read(buffer, count);
    return true;
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0)
        return;
    // Overwrites before it grows: 5 bytes at position 2 of 4 make 7.
    if (FPosition + count > FBytes.size())
        FBytes.resize(FPosition + count);
    std::memcpy(FBytes.data() + FPosition, buffer, count);
    FPosition += count;
}
