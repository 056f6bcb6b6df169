/*
 * Puts a data module into a repeatable state: filled from image bytes, or with the rows of its
 * three tables rearranged by a seeded shuffle.
 */
#include "BenchLists.h"

#include "Dmform.h"
#include "MemoryStream.h"
#include "UndoJournal.h"

#include <algorithm>
#include <random>

bool LoadBenchList(TDM_QD_20& dm, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    dm.DetachViews();
    const bool loaded = dm.LoadImage(stream);
    // Reattached whether or not the load succeeded.
    dm.AttachViews();
    return loaded;
}

void ShuffleBenchList(TDM_QD_20& dm, unsigned seed) {
    std::mt19937 random(seed);
    // Lives to the end of the function, so it covers all three tables.
    const TUndoJournal::TSuspended quiet(dm.History());
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        std::vector<std::int32_t> codes;
        const TField& code = *table->FieldByName("Code");
        table->ForEachStoredRow([&](const TStoredRow& row) { codes.push_back(row.Integer(code)); });
        std::shuffle(codes.begin(), codes.end(), random);
        table->ArrangeRows(codes);
    }
}
