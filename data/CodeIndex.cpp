/*
 * Maps codes to row ids through a vector indexed by code, with a hash for negative and far-off
 * codes. Insert picks the place by the number of codes held, while lookups and Erase try the
 * vector first.
 */
#include "CodeIndex.h"

#include <algorithm>

bool TCodeIndex::FindSparse(std::int32_t code, TRowId& row) const {
    auto it = FSparse.find(code);
    if (it == FSparse.end())
        return false;
    row = it->second;
    return true;
}

void TCodeIndex::Insert(std::int32_t code, TRowId row) {
    // Counted first, so the limit below includes this code: in an empty index, codes 0 to 4097 go
    // to the vector.
    ++FCount;
    // Codes are mostly small and dense: a plain vector; far-off codes go to the hash.
    if (code >= 0 && static_cast<std::size_t>(code) < FCount * 2 + 4096) {
        const auto index = static_cast<std::size_t>(code);
        if (index >= FDense.size())
            FDense.resize(std::max(index + 1, FDense.size() * 2), NoRow);
        FDense[index] = row;
        return;
    }
    FSparse[code] = row;
}

void TCodeIndex::Erase(std::int32_t code) {
    if (code >= 0 && static_cast<std::size_t>(code) < FDense.size() &&
        FDense[static_cast<std::size_t>(code)] != NoRow) {
        FDense[static_cast<std::size_t>(code)] = NoRow;
        --FCount;
        return;
    }
    if (FSparse.erase(code))
        --FCount;
}

void TCodeIndex::Clear() {
    FDense.clear();
    // Swapping with an empty map also frees the buckets, which clear() may keep.
    std::unordered_map<std::int32_t, TRowId>().swap(FSparse);
    FCount = 0;
}

std::uint64_t TCodeIndex::AllocatedBytes() const {
    return FDense.capacity() * sizeof(TRowId) + FSparse.bucket_count() * sizeof(void*) +
           FSparse.size() * (sizeof(std::pair<std::int32_t, TRowId>) + 2 * sizeof(void*));
}

void TCodePositions::Add(std::int32_t code) {
    TCodeIndex::TRowId earlier;
    if (!FPositions.Find(code, earlier))
        FPositions.Insert(code, static_cast<TCodeIndex::TRowId>(FCodes.size()));
    // A repeated code is appended too, so positions stay in step with the rows.
    FCodes.push_back(code);
}
