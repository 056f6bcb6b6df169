/*
 * Copies the codes and names of a lookup field's vocabulary into two parallel lists, so that one
 * index serves both and searches need no further access to the table.
 */
#include "TLookupVocabulary.h"

#include "Cp1251.h"
#include "MemTable.h"

TLookupVocabulary::TLookupVocabulary(const TField* lookupField) {
    if (!lookupField || lookupField->FieldKind() != fkLookup)
        return;
    TMemTable* vocabulary = lookupField->LookupDataSet();
    if (!vocabulary || !vocabulary->Active())
        return;
    const TField* keyField = vocabulary->FindField(lookupField->LookupKeyFields());
    const TField* resultField = vocabulary->FindField(lookupField->LookupResultField());
    if (!keyField || !resultField)
        return;
    const int count = vocabulary->ViewCount();
    FCodes.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const TRecordValues values = vocabulary->FetchRow(row);
        FCodes.push_back(values.Integer(keyField->Index()));
        FNames.append(QString::fromStdString(Cp1251ToUtf8(values.Text(resultField->Index()))));
    }
    // Set last, so that each early return above leaves the object invalid with both lists empty.
    FValid = true;
}

int TLookupVocabulary::IndexOfName(const QString& name) const {
    // Of equal names, the first in view order wins.
    return FNames.indexOf(name);
}

int TLookupVocabulary::IndexOfCode(int code) const {
    for (std::size_t i = 0; i < FCodes.size(); ++i)
        if (FCodes[i] == code)
            return static_cast<int>(i);
    return -1;
}
