// libFuzzer target: any bytes through the editor's Open, and whatever loads through Save and
// Open again. Crashes, reads out of bounds and a round trip that changes the image all stop it.

#include "Dmform.h"
#include "ImageOpen.h"
#include "MemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Open's sequence around the loader, the extra attach of a rejected image and of a table error included.
bool Open(TDM_QD_20& dm, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    dm.DetachViews();
    dm.ResetTables();
    bool loaded = false;
    try {
        loaded = dm.LoadImage(stream);
    } catch (const EDatabaseError&) {
        dm.AttachViews();
        dm.AttachViews();
        return false;
    }
    if (!loaded) {
        dm.ResetTables();
        dm.AttachViews();
    }
    dm.AttachViews();
    return loaded;
}

std::vector<std::uint8_t> Save(TDM_QD_20& dm) {
    TMemoryStream stream;
    dm.ClearFilters();
    dm.DetachViews();
    dm.WriteImage(stream);
    dm.AttachViews();
    return stream.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One data module for the run, as in the editor: caches left by earlier inputs stay.
    static TDM_QD_20* dm = new TDM_QD_20();
    const std::vector<std::uint8_t> bytes(data, data + size);
    // The check before an open and the loader must agree on every image, and on why they refuse it.
    TImageRefusal checked;
    const bool passes = CheckImage(TMemoryStream(bytes), checked);
    const bool loads = Open(*dm, bytes);
    if (passes != loads || (!loads && checked.Text() != dm->LoadRefusal().Text()))
        std::abort();
    if (!loads)
        return 0;
    if (dm->SatelliteTable.DisableCount() != 0)
        std::abort();
    // A loaded database always saves, and its image loads and saves to the same bytes.
    const std::vector<std::uint8_t> once = Save(*dm);
    if (!Open(*dm, once))
        std::abort();
    if (Save(*dm) != once)
        std::abort();
    return 0;
}
