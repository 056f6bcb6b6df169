/*
 * Starts from the field's own limits and tightens them by the stored layout where the image has
 * the field.
 */
#include "TFieldLimits.h"

#include "ImageFormat.h"
#include "MemTable.h"

#include <algorithm>

TFieldLimits TFieldLimits::Of(const TField& field) {
    TFieldLimits limits;
    if (field.DataType() == ftString)
        limits.MaxLength = field.Size();
    const TMemTable* table = field.DataSet();
    ImageFormat::TStoredField stored{};
    if (!table || field.FieldKind() != fkData ||
        !ImageFormat::FindStoredField(table->Name().c_str(), field.FieldName().c_str(), stored))
        return limits;
    if (stored.Coding == ImageFormat::TCoding::Name) {
        // The smaller limit wins: size 20 with a stored 16 gives 16. Size 0 means unlimited, so
        // the stored one is taken.
        limits.MaxLength = limits.MaxLength > 0 ? std::min(limits.MaxLength, stored.MaxValue()) : stored.MaxValue();
    } else {
        limits.Min = 0;
        limits.Max = stored.MaxValue();
    }
    return limits;
}
