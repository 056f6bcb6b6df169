// The table's definition, its fields' values in row bytes, and computing rows (lookups and the
// calculated-field handler, put off until their result could be seen).
#include "MemTable.h"

#include "DataSource.h"
#include "MemTableRows.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

using namespace MemTableDetail;

namespace MemTableDetail {
// Names the table whose inserted or edited row still waits for its compute, nullptr when none
// does. It is not an owner, so a table takes itself out when destroyed. A row made dirty inside
// AfterInsert sets its table's FCalcDirty without being entered here.
TMemTable* PendingComputeTable = nullptr;
bool ComputesDeferred = true;
} // namespace MemTableDetail

// ---------------------------------------------------------------------------------------------
// TRecordValues

int TRecordValues::FieldCount() const {
    // A default-constructed copy has no layout and counts 0 fields, so IsNull answers true for
    // whatever index it is asked about.
    return FLayout ? static_cast<int>(FLayout->Slots.size()) : 0;
}

// Lenient, unlike TField::AsInteger: a text that does not parse reads as 0 instead of throwing, so
// a caller cannot tell it from a stored 0.
int TRecordValues::Integer(int fieldIndex) const {
    if (IsNull(fieldIndex))
        return 0;
    if (FLayout->Slots[static_cast<std::size_t>(fieldIndex)].Type == ftString) {
        std::int32_t v = 0;
        return ParseInt(SlotText(*FLayout, FBytes.data(), fieldIndex), v) ? v : 0;
    }
    return SlotInt(*FLayout, FBytes.data(), fieldIndex);
}

std::string TRecordValues::Text(int fieldIndex) const {
    return IsNull(fieldIndex) ? std::string() : SlotDisplay(*FLayout, FBytes.data(), fieldIndex);
}

// A text field counts as true for "True" or "1" and as false for anything else. The text is not
// trimmed and nothing throws, unlike TField::AsBoolean.
bool TRecordValues::Boolean(int fieldIndex) const {
    if (IsNull(fieldIndex))
        return false;
    if (FLayout->Slots[static_cast<std::size_t>(fieldIndex)].Type == ftString) {
        const std::string t = SlotText(*FLayout, FBytes.data(), fieldIndex);
        return SameText(t, "True") || t == "1";
    }
    return SlotInt(*FLayout, FBytes.data(), fieldIndex) != 0;
}

// The guard the other readers rely on: once it returns false, the index lies within Slots and the
// bytes cover a whole row, so they index without checks of their own. FLayout must be tested
// first, since the later tests go through it.
bool TRecordValues::IsNull(int fieldIndex) const {
    if (!FLayout || fieldIndex < 0 || fieldIndex >= FieldCount() || FBytes.size() < FLayout->RowSize)
        return true;
    return ReadNullBit(FBytes.data(), fieldIndex);
}

std::string TRecordValues::DisplayText(int fieldIndex) const {
    return Text(fieldIndex);
}

// ---------------------------------------------------------------------------------------------
// TStoredRow

std::string TStoredRow::Text(const TField& field) const {
    // Other types give "" rather than a conversion, because SlotText expects a text slot.
    if (!FRow || ReadNullBit(FRow, field.Index()) || field.DataType() != ftString)
        return std::string();
    return SlotText(*FLayout, FRow, field.Index());
}

// The row being inserted or edited goes before the cursor's row. Nothing is computed here, so
// lookup and calculated slots hold whatever was last left in the stored bytes.
TStoredRow TMemTable::CurrentStoredRow() const {
    TStoredRow view;
    const TRowId id = FPendingRow != NoRow ? FPendingRow : CurrentRow();
    if (FActive && id != NoRow) {
        // Both pointers are borrowed from the table. Unlike TRecordValues, the view does not share
        // ownership of the layout and cannot keep it alive.
        view.FLayout = FLayout.get();
        view.FRow = Row(id);
    }
    return view;
}

// ---------------------------------------------------------------------------------------------
// TField

int TField::AsInteger() const {
    // Reading can run a compute, handler included, when this is a lookup or calculated field. The
    // pointer may then lead into FScratch, which the next such read overwrites, so the value is
    // taken out at once.
    const std::uint8_t* row = FTable->RowForRead(*this);
    if (!row || ReadNullBit(row, FIndex))
        return 0;
    if (FType == ftString) {
        const std::string text = SlotText(*FTable->FLayout, row, FIndex);
        std::int32_t v = 0;
        // Text that is no number is an error here, while a null field has already returned 0
        // above.
        if (!ParseInt(text, v))
            throw EDatabaseError("'" + text + "' is not a valid integer value");
        return v;
    }
    return SlotInt(*FTable->FLayout, row, FIndex);
}

std::string TField::AsString() const {
    const std::uint8_t* row = FTable->RowForRead(*this);
    return row ? SlotDisplay(*FTable->FLayout, row, FIndex) : std::string();
}

// For text, blanks around the word are dropped and empty text means false; a text such as "yes"
// throws instead of passing for false.
bool TField::AsBoolean() const {
    const std::uint8_t* row = FTable->RowForRead(*this);
    if (!row || ReadNullBit(row, FIndex))
        return false;
    if (FType == ftString) {
        const std::string text = Trimmed(SlotText(*FTable->FLayout, row, FIndex));
        if (SameText(text, "True") || text == "1")
            return true;
        if (SameText(text, "False") || text == "0" || text.empty())
            return false;
        throw EDatabaseError("'" + text + "' is not a valid boolean value");
    }
    return SlotInt(*FTable->FLayout, row, FIndex) != 0;
}

bool TField::IsNull() const {
    const std::uint8_t* row = FTable->RowForRead(*this);
    return !row || ReadNullBit(row, FIndex);
}

// A lookup field has no number of its own to set; its key field must be assigned instead. A
// calculated field passes this test, but RowForWrite accepts it only while the row is computed. In
// a text field of size 3, 12345 is stored as "123", since SetText cuts it.
void TField::SetAsInteger(int value) {
    if (FKind == fkLookup)
        throw EDatabaseError("Field '" + FName + "' cannot be modified");
    std::uint8_t* row = FTable->RowForWrite(*this);
    if (FType == ftString) {
        const std::string text = std::to_string(value);
        FTable->SetText(row, FIndex, text.data(), text.size());
    } else {
        FTable->SetInt(row, FIndex, FType == ftBoolean ? (value != 0) : value);
    }
    // Comes after the bytes are written: DataAssigned copies the new value to the filter columns
    // and may compute the row and tell the views, all of which must find it in place.
    FTable->DataAssigned();
}

// Text fields store the word, which both boolean readers turn back into the same value. That takes
// a size of 5 or more, as "False" would otherwise be cut.
void TField::SetAsBoolean(bool value) {
    if (FKind == fkLookup)
        throw EDatabaseError("Field '" + FName + "' cannot be modified");
    std::uint8_t* row = FTable->RowForWrite(*this);
    if (FType == ftString) {
        const char* text = value ? "True" : "False";
        FTable->SetText(row, FIndex, text, std::strlen(text));
    } else {
        FTable->SetInt(row, FIndex, value ? 1 : 0);
    }
    FTable->DataAssigned();
}

// Assigning a lookup field searches its vocabulary and writes the key field; the lookup's own slot
// is left to the next compute. For other fields the text is checked before anything is stored, so
// a refused value leaves the field as it was.
void TField::SetAsString(const std::string& value) {
    if (FKind == fkLookup) {
        // Choosing a name stores the vocabulary code of that name in the key field.
        TField* key = FTable->Fields(FKeyFieldIndex);
        // Empty text means no choice, so the key becomes unassigned and the vocabulary is not
        // searched.
        if (value.empty()) {
            key->Clear();
            return;
        }
        const TMemTable& vocabulary = *FLookupTable;
        TField* vocKey = vocabulary.FindField(FLookupKeyFields);
        TField* vocResult = vocabulary.FindField(FLookupResultField);
        // With the vocabulary closed or one of its fields missing, the search is skipped and the
        // value is refused like an unknown name.
        if (vocabulary.Active() && vocKey && vocResult) {
            // The first live match in natural order wins: if codes 3 and 7 both carry the same
            // name and 3 stands first, the key becomes 3. FNatural may still list deleted rows,
            // hence the Alive test.
            for (auto id : vocabulary.FNatural) {
                if (!vocabulary.Alive(id))
                    continue;
                const std::uint8_t* r = vocabulary.Row(id);
                // Names are compared byte for byte, so case matters here, although it does not in
                // field names.
                if (!ReadNullBit(r, vocResult->Index()) &&
                    SlotText(*vocabulary.FLayout, r, vocResult->Index()) == value) {
                    // The key's own setter does the write checks and calls DataAssigned, so this
                    // branch returns without a second call.
                    key->SetAsInteger(SlotInt(*vocabulary.FLayout, r, vocKey->Index()));
                    return;
                }
            }
        }
        throw EDatabaseError("'" + value + "' is not a value of " + FName);
    }
    std::uint8_t* row = FTable->RowForWrite(*this);
    switch (FType) {
    case ftString:
        FTable->SetText(row, FIndex, value.data(), value.size());
        break;
    case ftBoolean: {
        const std::string text = Trimmed(value);
        // Blank text makes the field unassigned, which is not the same as false: IsNull then
        // answers true, while "0" stores an assigned false.
        if (text.empty())
            FTable->SetNull(row, FIndex);
        else if (SameText(text, "True") || text == "1")
            FTable->SetInt(row, FIndex, 1);
        else if (SameText(text, "False") || text == "0")
            FTable->SetInt(row, FIndex, 0);
        else
            throw EDatabaseError("'" + value + "' is not a valid boolean value");
        break;
    }
    // Integer and auto-numbered fields end up here. Blank text again means unassigned, whereas "0"
    // stores a real zero with its null bit set.
    default: {
        std::int32_t v = 0;
        if (Trimmed(value).empty())
            FTable->SetNull(row, FIndex);
        else if (ParseInt(value, v))
            FTable->SetInt(row, FIndex, v);
        else
            throw EDatabaseError("'" + value + "' is not a valid integer value");
        break;
    }
    }
    FTable->DataAssigned();
}

// Clearing a lookup clears the key it depends on; its text follows with the next compute.
void TField::Clear() {
    if (FKind == fkLookup) {
        FTable->Fields(FKeyFieldIndex)->Clear();
        return;
    }
    FTable->SetNull(FTable->RowForWrite(*this), FIndex);
    FTable->DataAssigned();
}

// ---------------------------------------------------------------------------------------------
// Definition

TMemTable::TMemTable(std::string name) : FName(std::move(name)) {}

// A compute still put off is dropped, not run. Without this reset the next Compute in another
// table would call through a dangling pointer, and the data sources would keep one as well.
TMemTable::~TMemTable() {
    if (PendingComputeTable == this)
        PendingComputeTable = nullptr;
    for (TDataSource* source : FSources)
        source->FDataSet = nullptr;
}

// Rows in storage are laid out for the present fields, so the set of fields may change only while
// the table is closed. Names compare without case: "code" is refused once "Code" exists.
static void CheckDefinable(const TMemTable& table, const std::string& name) {
    if (table.Active())
        throw EDatabaseError(table.Name() + ": Cannot add field '" + name + "' to an open dataset");
    if (table.FindField(name))
        throw EDatabaseError(table.Name() + ": Duplicate field name '" + name + "'");
}

TField* TMemTable::AddField(const std::string& name, TFieldType type, int size) {
    CheckDefinable(*this, name);
    if (type == ftAutoInc && FAutoIncField >= 0)
        throw EDatabaseError(FName + ": Only one auto-numbered field is allowed");
    // The constructor is private to TField and its friend TMemTable, so std::make_unique could not
    // call it.
    std::unique_ptr<TField> field(new TField());
    field->FTable = this;
    field->FName = name;
    field->FType = type;
    field->FKind = fkData;
    // The capacity has to fit the 16-bit length stored before the text. A text field given no size
    // gets room for 1 character, not 0.
    field->FSize = type == ftString ? std::clamp(size, 1, 65535) : 0;
    // Taken before push_back, so the index equals the field's place in FFields; the same number
    // picks its slot and its null bit.
    field->FIndex = FieldCount();
    if (type == ftAutoInc)
        FAutoIncField = field->FIndex;
    FFields.push_back(std::move(field));
    // The old layout lacks the new field, so it is dropped and BuildLayout has to run before rows
    // are used.
    FLayout.reset();
    // The table owns the field. The pointer stays good while more fields are added, because
    // FFields holds pointers and not the fields themselves.
    return FFields.back().get();
}

// The field names are only noted here. The key field is checked in BuildLayout and the
// vocabulary's fields are looked up at the first compute, so either may be defined later. The
// vocabulary is not owned and must outlive its use here.
TField* TMemTable::AddLookupField(const std::string& name, int size, const std::string& keyField, TMemTable* vocabulary,
                                  const std::string& lookupKey, const std::string& result) {
    CheckDefinable(*this, name);
    if (!vocabulary)
        throw EDatabaseError(FName + ": Lookup field '" + name + "' needs a vocabulary table");
    std::unique_ptr<TField> field(new TField());
    field->FTable = this;
    field->FName = name;
    field->FType = ftString;
    field->FKind = fkLookup;
    field->FSize = std::clamp(size, 1, 65535);
    field->FIndex = FieldCount();
    field->FLookupTable = vocabulary;
    field->FKeyFields = keyField;
    field->FLookupKeyFields = lookupKey;
    field->FLookupResultField = result;
    FFields.push_back(std::move(field));
    FLayout.reset();
    return FFields.back().get();
}

TField* TMemTable::AddCalculatedField(const std::string& name, TFieldType type, int size) {
    // An auto-numbered type is turned into a plain integer first, so that a calculated field
    // cannot take the table's single FAutoIncField.
    TField* field = AddField(name, type == ftAutoInc ? ftInteger : type, size);
    field->FKind = fkCalculated;
    return field;
}

void TMemTable::SetPrimaryIndex(const std::string& fieldName) {
    if (FActive)
        throw EDatabaseError(FName + ": Cannot change the index of an open dataset");
    TField* field = FieldByName(fieldName);
    // The index value serves as the row's identity, so it has to be a stored number and not one
    // that a compute fills in.
    if (!IsIntType(field->DataType()) || field->FieldKind() != fkData)
        throw EDatabaseError(FName + ": Index field '" + fieldName + "' must be an integer data field");
    FPrimaryIndexField = field->Index();
}

TField* TMemTable::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(FName + ": Field index out of range");
    return FFields[static_cast<std::size_t>(index)].get();
}

// A linear search comparing names, which is why Compute keeps the indices it resolved instead of
// searching for every row.
TField* TMemTable::FindField(const std::string& name) const {
    for (const auto& field : FFields) {
        if (SameText(field->FName, name))
            return field.get();
    }
    return nullptr;
}

TField* TMemTable::FieldByName(const std::string& name) const {
    TField* field = FindField(name);
    if (!field)
        throw EDatabaseError(FName + ": Field '" + name + "' not found");
    return field;
}

// Gives each field its place in the row and sorts out which fields need computing. Example: an
// integer, a text of size 10 and a boolean. One byte of null bits is rounded up to 4; the integer
// goes to 4, the text to 8 and takes 2 + 10 bytes, the boolean goes to 20, and the row size 21 is
// rounded up to 24.
void TMemTable::BuildLayout() {
    // A new object rather than a change in place: fetched copies of rows share the old layout and
    // must go on reading their bytes by it.
    auto layout = std::make_shared<TRowLayout>();
    const std::size_t count = FFields.size();
    layout->Slots.resize(count);
    std::uint32_t offset = static_cast<std::uint32_t>((count + 7) / 8);
    offset = (offset + 3) & ~3u;
    // integers first (aligned), then texts and booleans
    for (std::size_t i = 0; i < count; ++i) {
        const TField& f = *FFields[i];
        layout->Slots[i].Type = f.FType;
        if (IsIntType(f.FType)) {
            layout->Slots[i].Offset = offset;
            offset += 4;
        }
    }
    // Each text is a 2-byte length followed by its full capacity. Sizes may be odd, so a length
    // can stand at an odd offset and has to be read and written with memcpy.
    for (std::size_t i = 0; i < count; ++i) {
        const TField& f = *FFields[i];
        if (f.FType == ftString) {
            layout->Slots[i].Offset = offset;
            layout->Slots[i].Size = static_cast<std::uint16_t>(f.FSize);
            offset += 2 + static_cast<std::uint32_t>(f.FSize);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (FFields[i]->FType == ftBoolean)
            layout->Slots[i].Offset = offset++;
    }
    // A multiple of 4 keeps the integers of each following row in a block aligned too; the minimum
    // of 4 gives a table without fields a row size above zero.
    layout->RowSize = std::max<std::uint32_t>(4, (offset + 3) & ~3u);
    FLayout = layout;

    FLookupFields.clear();
    FCalcFields.clear();
    for (auto& field : FFields) {
        if (field->FKind == fkLookup) {
            TField* key = FieldByName(field->FKeyFields);
            // Compute reads the key as an integer before the handler runs. A text key would read
            // as 0 through SlotInt, and a calculated one would not be filled in yet.
            if (!IsIntType(key->FType) || key->FKind != fkData)
                throw EDatabaseError(FName + ": Key field of '" + field->FName + "' must be an integer data field");
            field->FKeyFieldIndex = key->FIndex;
            FLookupFields.push_back(field->FIndex);
        } else if (field->FKind == fkCalculated) {
            FCalcFields.push_back(field->FIndex);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Values in row bytes

void TMemTable::SetText(std::uint8_t* row, int field, const char* text, std::size_t length) const {
    const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
    // a longer text is cut to the field's size
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(length, slot.Size));
    std::memcpy(row + slot.Offset, &n, sizeof n);
    if (n)
        std::memcpy(row + slot.Offset + 2, text, n);
    // Marks the field assigned, even when the text is empty. Field 10 has bit 2 of byte 1.
    row[field >> 3] |= static_cast<std::uint8_t>(1u << (field & 7));
}

// The slot is zeroed as well as marked, so code that reads it without testing the null bit, such
// as the key read in Compute, gets 0 and not a stale value.
void TMemTable::SetNull(std::uint8_t* row, int field) const {
    const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
    const std::size_t width = slot.Type == ftString ? 2u + slot.Size : slot.Type == ftBoolean ? 1u : 4u;
    std::memset(row + slot.Offset, 0, width);
    row[field >> 3] &= static_cast<std::uint8_t>(~(1u << (field & 7)));
}

// Finds the row holding the key and hands out its text in place. The pointer leads into the
// vocabulary's own row, so the caller must copy the text before that table changes.
bool TMemTable::FindLookup(int keyField, std::int32_t key, int resultField, const std::uint8_t*& text,
                           std::size_t& length) const {
    TRowId found = NoRow;
    // Vocabulary codes are small: the first row of each code by direct index, built again
    // whenever the vocabulary changed. Other codes, and a vocabulary being edited, are scanned.
    if (FState == dsBrowse && key >= 0 && key < LookupDenseLimit) {
        // The list serves one key field and one version of the table, so a lookup by another key
        // field builds it again.
        if (FLookupKeyField != keyField || FLookupVersion != FVersion) {
            FLookupRows.assign(static_cast<std::size_t>(LookupDenseLimit), NoRow);
            for (TRowId id : FNatural) {
                const std::uint8_t* r = Row(id);
                if (!Alive(id) || ReadNullBit(r, keyField))
                    continue;
                const std::int32_t k = GetInt(r, keyField);
                // Keeps the first row of a repeated code, as the scan below does by stopping at
                // its first hit. Both ways must agree, or a lookup would change its answer when
                // the vocabulary enters edit mode.
                if (k >= 0 && k < LookupDenseLimit && FLookupRows[static_cast<std::size_t>(k)] == NoRow)
                    FLookupRows[static_cast<std::size_t>(k)] = id;
            }
            FLookupKeyField = keyField;
            FLookupVersion = FVersion;
        }
        found = FLookupRows[static_cast<std::size_t>(key)];
    } else {
        for (TRowId id : FNatural) {
            // The row being edited is passed over, since its values are not posted yet. While the
            // only row with code 12 is being edited, a lookup of 12 finds nothing.
            if (!Alive(id) || id == FPendingRow)
                continue;
            const std::uint8_t* r = Row(id);
            if (!ReadNullBit(r, keyField) && GetInt(r, keyField) == key) {
                found = id;
                break;
            }
        }
    }
    if (found == NoRow)
        return false;
    const std::uint8_t* r = Row(found);
    // A null result counts as not found, so the lookup field becomes unassigned rather than an
    // assigned empty text.
    if (ReadNullBit(r, resultField))
        return false;
    const auto& slot = FLayout->Slots[static_cast<std::size_t>(resultField)];
    std::uint16_t n;
    std::memcpy(&n, r + slot.Offset, sizeof n);
    text = r + slot.Offset + 2;
    // Keeps the text within its slot. A result field that is not text has a Size of 0 and so
    // yields an empty text.
    length = std::min<std::size_t>(n, slot.Size);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Field access and computing

const std::uint8_t* TMemTable::RowForRead(const TField& field) {
    if (!FActive)
        return nullptr;
    // Tested before the state and the cursor: while a handler runs, every read of this table must
    // see the row being computed, wherever the cursor stands.
    if (FComputeTarget)
        return FComputeTarget;
    if (FState == dsInsert || FState == dsEdit) {
        // Only lookup and calculated fields force the compute; data fields are current as soon as
        // they are assigned, so reading them leaves it put off.
        if (FCalcDirty && field.FKind != fkData)
            ComputeOwnPending();
        return Row(FPendingRow);
    }
    const TRowId id = CurrentRow();
    if (id == NoRow)
        return nullptr;
    if (field.FKind == fkData)
        return Row(id);
    // lookup and calculated values of the current row are computed afresh
    FScratch.assign(Row(id), Row(id) + FLayout->RowSize);
    // Works on a copy, leaving the stored row untouched by a mere read. The result holds until the
    // next read of this kind.
    Compute(FScratch.data());
    return FScratch.data();
}

std::uint8_t* TMemTable::RowForWriteChecked(const TField& field) {
    CheckActive();
    // During a compute only calculated fields may be written. A handler that assigned a data field
    // would alter the very input it is computing from.
    if (FComputeTarget) {
        if (field.FKind == fkCalculated)
            return FComputeTarget;
        throw EDatabaseError(FName + ": Field '" + field.FName + "' cannot be modified while a row is computed");
    }
    if (field.FKind != fkData)
        throw EDatabaseError("Field '" + field.FName + "' cannot be modified");
    if (FState != dsInsert && FState != dsEdit)
        throw EDatabaseError(FName + ": Dataset not in edit or insert mode");
    // What a handler writes outside the row is keyed by the primary index field: the row as it
    // stood under its old key is computed before the key changes, as it was after every assignment.
    if (FCalcDirty && !FInAfterInsert && field.FIndex == FPrimaryIndexField)
        ComputeOwnPending();
    // If Code goes from 5 to 8 with a compute waiting, the handler has just run for 5; the write
    // follows, and DataAssigned then asks for a compute under 8.
    return Row(FPendingRow);
}

void TMemTable::DataAssigned() {
    if (FComputeTarget)
        return; // a calculated field set by the handler
    SyncColumns(FPendingRow);
    if (FInAfterInsert) {
        // the defaults are computed once, when AfterInsert returns
        FCalcDirty = true;
        return;
    }
    // Not reached for defaults set in AfterInsert, so a new row holding nothing but those does not
    // count as modified.
    FModified = true;
    MarkComputePending();
    // Must follow MarkComputePending, because ComputeOwnPending does nothing unless FCalcDirty is
    // set.
    if (!ComputesDeferred)
        ComputeOwnPending();
    if (Notifying()) {
        const int pos = CurrentViewIndex();
        Notify([pos](TDataLink& link) { link.RowChanged(pos); });
    }
}

// The row is computed after every assignment, as far as anyone can tell: the compute is put off
// until something could see its result (a lookup or calculated field read, a fetch, a post, a
// cursor move, another handler, the data module's caches). At most one table has one pending.
void TMemTable::MarkComputePending() {
    // Another table's waiting compute runs before this one takes its place, so handlers run in the
    // order the assignments were made and none is lost.
    if (PendingComputeTable && PendingComputeTable != this)
        PendingComputeTable->ComputeOwnPending();
    FCalcDirty = true;
    PendingComputeTable = this;
}

// Withdraws the request without running it; a caller that still wants the result has to call
// Compute itself.
void TMemTable::TakeComputePending() {
    FCalcDirty = false;
    if (PendingComputeTable == this)
        PendingComputeTable = nullptr;
}

void TMemTable::ComputeOwnPending() {
    if (!FCalcDirty)
        return;
    // The request is withdrawn before computing. Compute begins by running whatever is pending, so
    // with this table still registered the two would call each other without end.
    TakeComputePending();
    if (FPendingRow != NoRow)
        Compute(Row(FPendingRow));
}

void TMemTable::SetComputesDeferred(bool deferred) {
    // Runs what was put off under the old setting first, so that no compute is left waiting after
    // deferring is turned off.
    ComputePending();
    ComputesDeferred = deferred;
}

void TMemTable::ComputePending() {
    if (PendingComputeTable)
        PendingComputeTable->ComputeOwnPending();
}

void TMemTable::Compute(std::uint8_t* row) {
    // any handler may read what the pending compute writes: that one comes first
    if (PendingComputeTable)
        PendingComputeTable->ComputeOwnPending();
    // Puts the former target back even when the handler throws; otherwise the table would go on
    // reading and writing the row of an ended compute. Saving the previous value lets computes of
    // one table nest.
    struct TRestore {
        TMemTable& Table;
        std::uint8_t* Previous;
        ~TRestore() { Table.FComputeTarget = Previous; }
    } restore{*this, FComputeTarget};
    // Set only after the pending compute has run: that handler may read this table and must find
    // its usual active row, not this one.
    FComputeTarget = row;
    for (int index : FLookupFields) {
        const TField& field = *FFields[static_cast<std::size_t>(index)];
        // The null bit is not tested. A cleared key reads as 0, so it finds a text only if the
        // vocabulary has a row with code 0.
        const std::int32_t key = GetInt(row, field.FKeyFieldIndex);
        TMemTable* vocabulary = field.FLookupTable;
        // Resolved once and then kept; a field not found stays at -1 and is searched for again at
        // the next compute. The reference named field is the same object the assignments change,
        // so the test below sees the new indices.
        if (field.FVocKeyIndex < 0 || field.FVocResultIndex < 0) {
            const TField* vocKey = vocabulary->FindField(field.FLookupKeyFields);
            const TField* vocResult = vocabulary->FindField(field.FLookupResultField);
            FFields[static_cast<std::size_t>(index)]->FVocKeyIndex = vocKey ? vocKey->FIndex : -1;
            FFields[static_cast<std::size_t>(index)]->FVocResultIndex = vocResult ? vocResult->FIndex : -1;
        }
        const std::uint8_t* text = nullptr;
        std::size_t length = 0;
        if (vocabulary->Active() && field.FVocKeyIndex >= 0 && field.FVocResultIndex >= 0 &&
            vocabulary->FindLookup(field.FVocKeyIndex, key, field.FVocResultIndex, text, length))
            SetText(row, index, reinterpret_cast<const char*>(text), length);
        else
            SetNull(row, index);
    }
    // Cleared before the handler runs, so a calculated field it leaves alone ends up unassigned
    // instead of keeping its last value. Lookups are already filled in, and the handler may read
    // them.
    for (int index : FCalcFields)
        SetNull(row, index);
    // The handler's assignments go to row through FComputeTarget, and DataAssigned returns early
    // for them, so they neither mark the row modified nor ask for another compute.
    if (OnCalcFields)
        OnCalcFields(*this);
}
