// The save and the refusal message that the editor and qdstool share with OpenImage.

#include "ImageOpen.h"

TMemoryStream SaveImage(TDM_QD_20& dm) {
    dm.ClearFilters();
    const TDetachedViews detached(dm);
    TMemoryStream stream;
    dm.WriteImage(stream);
    return stream;
}

std::string ImageRefusalMessage(const TImageRefusal& refusal, const std::string& fileName) {
    std::string text = refusal.DuplicateSatellite ? DuplicateIndexText : TranslateText("ImageOpen", ImageDataErrorText);
    if (!fileName.empty())
        text += "\n" + fileName;
    return text + "\n" + refusal.Text();
}
