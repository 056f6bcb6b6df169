// The unique index of a table on Code: the row id holding each code. Codes are mostly small and
// dense, so a plain vector by code serves them; far-off codes go to a hash. TCodePositions keeps
// the same index of rows read in order, by place: the saved list and the reference order use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TCodeIndex {
public:
    using TRowId = std::uint32_t;
    static constexpr TRowId NoRow = 0xFFFFFFFFu;

    bool Find(std::int32_t code, TRowId& row) const {
        if (code >= 0 && static_cast<std::size_t>(code) < FDense.size() &&
            FDense[static_cast<std::size_t>(code)] != NoRow) {
            row = FDense[static_cast<std::size_t>(code)];
            return true;
        }
        return !FSparse.empty() && FindSparse(code, row);
    }
    void Insert(std::int32_t code, TRowId row);
    void Erase(std::int32_t code);
    void Clear();
    std::uint64_t AllocatedBytes() const;

private:
    bool FindSparse(std::int32_t code, TRowId& row) const;

    std::vector<TRowId> FDense;
    std::unordered_map<std::int32_t, TRowId> FSparse;
    std::size_t FCount = 0;
};

// Where a row by its Code stands among rows taken in order; -1 for a Code no row has. A Code
// twice (no table holds one) keeps its first place, as a search from the top finds it.
class TCodePositions {
public:
    void Add(std::int32_t code);
    int Count() const { return static_cast<int>(FCodes.size()); }
    std::int32_t CodeAt(int position) const { return FCodes[static_cast<std::size_t>(position)]; }
    int PositionOf(std::int32_t code) const {
        TCodeIndex::TRowId position;
        return FPositions.Find(code, position) ? static_cast<int>(position) : -1;
    }

private:
    std::vector<std::int32_t> FCodes;
    TCodeIndex FPositions;
};
