#include "MemTable.h"

#include "DataSource.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Decimal text to a 32-bit integer; blanks around it are allowed, nothing else.
bool ParseInt(const std::string& text, std::int32_t& value) {
    const std::string t = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    if (i == t.size())
        return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool IsIntType(TFieldType type) {
    return type == ftInteger || type == ftAutoInc;
}

bool ReadNullBit(const std::uint8_t* row, int field) {
    return (row[field >> 3] & (1u << (field & 7))) == 0;
}

std::int32_t SlotInt(const TRowLayout& layout, const std::uint8_t* row, int field) {
    const auto& slot = layout.Slots[static_cast<std::size_t>(field)];
    if (slot.Type == ftBoolean)
        return row[slot.Offset] != 0 ? 1 : 0;
    if (slot.Type == ftString)
        return 0;
    std::int32_t v;
    std::memcpy(&v, row + slot.Offset, sizeof v);
    return v;
}

std::string SlotText(const TRowLayout& layout, const std::uint8_t* row, int field) {
    const auto& slot = layout.Slots[static_cast<std::size_t>(field)];
    std::uint16_t length;
    std::memcpy(&length, row + slot.Offset, sizeof length);
    if (length > slot.Size)
        length = slot.Size;
    return std::string(reinterpret_cast<const char*>(row + slot.Offset + 2), length);
}

std::string SlotDisplay(const TRowLayout& layout, const std::uint8_t* row, int field) {
    if (ReadNullBit(row, field))
        return std::string();
    switch (layout.Slots[static_cast<std::size_t>(field)].Type) {
    case ftString:
        return SlotText(layout, row, field);
    case ftBoolean:
        return SlotInt(layout, row, field) ? "True" : "False";
    default:
        return std::to_string(SlotInt(layout, row, field));
    }
}

// The one table whose row being inserted or edited awaits its compute (see MarkComputePending).
TMemTable* PendingComputeTable = nullptr;
bool ComputesDeferred = true;

} // namespace

// ---------------------------------------------------------------------------------------------
// TRecordValues

int TRecordValues::FieldCount() const {
    return FLayout ? static_cast<int>(FLayout->Slots.size()) : 0;
}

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

bool TRecordValues::Boolean(int fieldIndex) const {
    if (IsNull(fieldIndex))
        return false;
    if (FLayout->Slots[static_cast<std::size_t>(fieldIndex)].Type == ftString) {
        const std::string t = SlotText(*FLayout, FBytes.data(), fieldIndex);
        return SameText(t, "True") || t == "1";
    }
    return SlotInt(*FLayout, FBytes.data(), fieldIndex) != 0;
}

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
    if (!FRow || ReadNullBit(FRow, field.Index()) || field.DataType() != ftString)
        return std::string();
    return SlotText(*FLayout, FRow, field.Index());
}

TStoredRow TMemTable::CurrentStoredRow() const {
    TStoredRow view;
    const TRowId id = FPendingRow != NoRow ? FPendingRow : CurrentRow();
    if (FActive && id != NoRow) {
        view.FLayout = FLayout.get();
        view.FRow = Row(id);
    }
    return view;
}

// ---------------------------------------------------------------------------------------------
// TField

int TField::AsInteger() const {
    const std::uint8_t* row = FTable->RowForRead(*this);
    if (!row || ReadNullBit(row, FIndex))
        return 0;
    if (FType == ftString) {
        const std::string text = SlotText(*FTable->FLayout, row, FIndex);
        std::int32_t v = 0;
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
    FTable->DataAssigned();
}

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

void TField::SetAsString(const std::string& value) {
    if (FKind == fkLookup) {
        // Choosing a name stores the vocabulary code of that name in the key field.
        TField* key = FTable->Fields(FKeyFieldIndex);
        if (value.empty()) {
            key->Clear();
            return;
        }
        const TMemTable& vocabulary = *FLookupTable;
        TField* vocKey = vocabulary.FindField(FLookupKeyFields);
        TField* vocResult = vocabulary.FindField(FLookupResultField);
        if (vocabulary.Active() && vocKey && vocResult) {
            for (auto id : vocabulary.FNatural) {
                if (!vocabulary.Alive(id))
                    continue;
                const std::uint8_t* r = vocabulary.Row(id);
                if (!ReadNullBit(r, vocResult->Index()) &&
                    SlotText(*vocabulary.FLayout, r, vocResult->Index()) == value) {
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

void TField::Clear() {
    if (FKind == fkLookup) {
        FTable->Fields(FKeyFieldIndex)->Clear();
        return;
    }
    FTable->SetNull(FTable->RowForWrite(*this), FIndex);
    FTable->DataAssigned();
}

// ---------------------------------------------------------------------------------------------
// TCodeIndex

bool TMemTable::TCodeIndex::Find(std::int32_t code, TRowId& row) const {
    if (code >= 0 && static_cast<std::size_t>(code) < FDense.size() &&
        FDense[static_cast<std::size_t>(code)] != NoRow) {
        row = FDense[static_cast<std::size_t>(code)];
        return true;
    }
    if (FSparse.empty())
        return false;
    auto it = FSparse.find(code);
    if (it == FSparse.end())
        return false;
    row = it->second;
    return true;
}

void TMemTable::TCodeIndex::Insert(std::int32_t code, TRowId row) {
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

void TMemTable::TCodeIndex::Erase(std::int32_t code) {
    if (code >= 0 && static_cast<std::size_t>(code) < FDense.size() &&
        FDense[static_cast<std::size_t>(code)] != NoRow) {
        FDense[static_cast<std::size_t>(code)] = NoRow;
        --FCount;
        return;
    }
    if (FSparse.erase(code))
        --FCount;
}

void TMemTable::TCodeIndex::Clear() {
    FDense.clear();
    std::unordered_map<std::int32_t, TRowId>().swap(FSparse);
    FCount = 0;
}

std::uint64_t TMemTable::TCodeIndex::AllocatedBytes() const {
    return FDense.capacity() * sizeof(TRowId) + FSparse.bucket_count() * sizeof(void*) +
           FSparse.size() * (sizeof(std::pair<std::int32_t, TRowId>) + 2 * sizeof(void*));
}

// ---------------------------------------------------------------------------------------------
// Definition

TMemTable::TMemTable(std::string name) : FName(std::move(name)) {}

TMemTable::~TMemTable() {
    if (PendingComputeTable == this)
        PendingComputeTable = nullptr;
    for (TDataSource* source : FSources)
        source->FDataSet = nullptr;
}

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
    std::unique_ptr<TField> field(new TField());
    field->FTable = this;
    field->FName = name;
    field->FType = type;
    field->FKind = fkData;
    field->FSize = type == ftString ? std::clamp(size, 1, 65535) : 0;
    field->FIndex = FieldCount();
    if (type == ftAutoInc)
        FAutoIncField = field->FIndex;
    FFields.push_back(std::move(field));
    FLayout.reset();
    return FFields.back().get();
}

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
    TField* field = AddField(name, type == ftAutoInc ? ftInteger : type, size);
    field->FKind = fkCalculated;
    return field;
}

void TMemTable::SetPrimaryIndex(const std::string& fieldName) {
    if (FActive)
        throw EDatabaseError(FName + ": Cannot change the index of an open dataset");
    TField* field = FieldByName(fieldName);
    if (!IsIntType(field->DataType()) || field->FieldKind() != fkData)
        throw EDatabaseError(FName + ": Index field '" + fieldName + "' must be an integer data field");
    FPrimaryIndexField = field->Index();
}

TField* TMemTable::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(FName + ": Field index out of range");
    return FFields[static_cast<std::size_t>(index)].get();
}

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

void TMemTable::BuildLayout() {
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
    layout->RowSize = std::max<std::uint32_t>(4, (offset + 3) & ~3u);
    FLayout = layout;

    FLookupFields.clear();
    FCalcFields.clear();
    for (auto& field : FFields) {
        if (field->FKind == fkLookup) {
            TField* key = FieldByName(field->FKeyFields);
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
// Rows

TMemTable::TRowId TMemTable::NewRow() {
    TRowId id;
    if (!FFreeRows.empty()) {
        id = FFreeRows.back();
        FFreeRows.pop_back();
    } else {
        if (FRowSlots == NoRow - 1)
            throw EDatabaseError(FName + ": Too many rows");
        id = FRowSlots++;
        if ((id >> BlockShift) >= FBlocks.size())
            FBlocks.emplace_back(new std::uint8_t[std::size_t(BlockRows) * FLayout->RowSize]);
        FAlive.push_back(0);
        FSeq.push_back(0);
    }
    std::memset(Row(id), 0, FLayout->RowSize);
    FAlive[id] = 1;
    FSeq[id] = FNextSeq++;
    ++FLiveRows;
    SyncColumns(id);
    return id;
}

std::int32_t TMemTable::GetInt(const std::uint8_t* row, int field) const {
    return SlotInt(*FLayout, row, field);
}

void TMemTable::SetText(std::uint8_t* row, int field, const char* text, std::size_t length) const {
    const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
    // a longer text is cut to the field's size
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(length, slot.Size));
    std::memcpy(row + slot.Offset, &n, sizeof n);
    if (n)
        std::memcpy(row + slot.Offset + 2, text, n);
    row[field >> 3] |= static_cast<std::uint8_t>(1u << (field & 7));
}

void TMemTable::SetNull(std::uint8_t* row, int field) const {
    const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
    const std::size_t width = slot.Type == ftString ? 2u + slot.Size : slot.Type == ftBoolean ? 1u : 4u;
    std::memset(row + slot.Offset, 0, width);
    row[field >> 3] &= static_cast<std::uint8_t>(~(1u << (field & 7)));
}

bool TMemTable::FindLookup(int keyField, std::int32_t key, int resultField, const std::uint8_t*& text,
                           std::size_t& length) const {
    TRowId found = NoRow;
    // Vocabulary codes are small: the first row of each code by direct index, built again
    // whenever the vocabulary changed. Other codes, and a vocabulary being edited, are scanned.
    if (FState == dsBrowse && key >= 0 && key < LookupDenseLimit) {
        if (FLookupKeyField != keyField || FLookupVersion != FVersion) {
            FLookupRows.assign(static_cast<std::size_t>(LookupDenseLimit), NoRow);
            for (TRowId id : FNatural) {
                const std::uint8_t* r = Row(id);
                if (!Alive(id) || ReadNullBit(r, keyField))
                    continue;
                const std::int32_t k = GetInt(r, keyField);
                if (k >= 0 && k < LookupDenseLimit && FLookupRows[static_cast<std::size_t>(k)] == NoRow)
                    FLookupRows[static_cast<std::size_t>(k)] = id;
            }
            FLookupKeyField = keyField;
            FLookupVersion = FVersion;
        }
        found = FLookupRows[static_cast<std::size_t>(key)];
    } else {
        for (TRowId id : FNatural) {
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
    if (ReadNullBit(r, resultField))
        return false;
    const auto& slot = FLayout->Slots[static_cast<std::size_t>(resultField)];
    std::uint16_t n;
    std::memcpy(&n, r + slot.Offset, sizeof n);
    text = r + slot.Offset + 2;
    length = std::min<std::size_t>(n, slot.Size);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Field access and computing

const std::uint8_t* TMemTable::RowForRead(const TField& field) {
    if (!FActive)
        return nullptr;
    if (FComputeTarget)
        return FComputeTarget;
    if (FState == dsInsert || FState == dsEdit) {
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
    Compute(FScratch.data());
    return FScratch.data();
}

std::uint8_t* TMemTable::RowForWriteChecked(const TField& field) {
    CheckActive();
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
    FModified = true;
    MarkComputePending();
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
    if (PendingComputeTable && PendingComputeTable != this)
        PendingComputeTable->ComputeOwnPending();
    FCalcDirty = true;
    PendingComputeTable = this;
}

void TMemTable::TakeComputePending() {
    FCalcDirty = false;
    if (PendingComputeTable == this)
        PendingComputeTable = nullptr;
}

void TMemTable::ComputeOwnPending() {
    if (!FCalcDirty)
        return;
    TakeComputePending();
    if (FPendingRow != NoRow)
        Compute(Row(FPendingRow));
}

void TMemTable::SetComputesDeferred(bool deferred) {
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
    struct TRestore {
        TMemTable& Table;
        std::uint8_t* Previous;
        ~TRestore() { Table.FComputeTarget = Previous; }
    } restore{*this, FComputeTarget};
    FComputeTarget = row;
    for (int index : FLookupFields) {
        const TField& field = *FFields[static_cast<std::size_t>(index)];
        const std::int32_t key = GetInt(row, field.FKeyFieldIndex);
        TMemTable* vocabulary = field.FLookupTable;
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
    for (int index : FCalcFields)
        SetNull(row, index);
    if (OnCalcFields)
        OnCalcFields(*this);
}

// ---------------------------------------------------------------------------------------------
// Open, close, states

void TMemTable::CheckActive() const {
    if (!FActive)
        throw EDatabaseError(FName + ": Cannot perform this operation on a closed dataset");
}

void TMemTable::Open() {
    if (FActive)
        return;
    if (!FLayout)
        BuildLayout();
    FActive = true;
    FState = dsBrowse;
    FHighWaterMark = -1;
    PrepareColumns();
    FEof = FBof = true;
    FCursor = -1;
    Changed();
    if (Notifying())
        Notify([](TDataLink& link) { link.ActiveChanged(true); });
}

void TMemTable::Close() {
    if (!FActive)
        return;
    ComputeOwnPending(); // its side effects outlive the row
    TakeComputePending();
    FActive = false;
    FState = dsInactive;
    FPendingRow = NoRow;
    FEditBackup.clear();
    FModified = FInAfterInsert = FCalcDirty = false;
    // The row blocks stay for the next rows: a reset before every load then costs no fresh memory.
    FAlive.clear();
    FSeq.clear();
    FFreeRows.clear();
    FKilled.clear();
    FNatural.clear();
    FSorted.clear();
    FView.clear();
    FRowSlots = 0;
    FLiveRows = 0;
    FNextSeq = 0;
    FCursor = -1;
    FViewDirty = false;
    FViewHead = 0;
    FViewLive = 0;
    FEof = FBof = true;
    FSortKeys.clear();
    SortFields.clear();
    FIndex.Clear();
    FColumnOf.clear();
    FColumnField.clear();
    FColumns.clear();
    FHighWaterMark = -1;
    Changed();
    if (Notifying())
        Notify([](TDataLink& link) { link.ActiveChanged(false); });
}

void TMemTable::CheckBrowseMode() {
    CheckActive();
    if (FState == dsInsert || FState == dsEdit)
        Post();
}

void TMemTable::Append() {
    CheckBrowseMode();
    if (FAutoIncField >= 0 && FHighWaterMark == INT_MAX)
        throw EDatabaseError(FName + ": No code left for a new row");
    const TRowId id = NewRow();
    FNatural.push_back(id);
    if (!FSortKeys.empty())
        FSorted.push_back(id);
    FView.push_back(id);
    ++FViewLive;
    FCursor = static_cast<int>(FView.size()) - 1;
    FEof = FBof = false;
    std::uint8_t* row = Row(id);
    if (FAutoIncField >= 0)
        SetInt(row, FAutoIncField, FHighWaterMark + 1); // checked above: below INT_MAX
    SyncColumns(id);
    FPendingRow = id;
    FState = dsInsert;
    FModified = false;
    Changed();

    // The new row is announced even when AfterInsert fails: it exists, in insert state.
    auto announce = [this] {
        FInAfterInsert = false;
        if (Notifying()) {
            const int pos = CurrentViewIndex();
            Notify([pos](TDataLink& link) {
                link.RowsInserted(pos, 1);
                link.CurrentChanged(pos);
                link.StateChanged();
            });
        }
    };
    ComputePending(); // another table's pending compute precedes this handler
    FInAfterInsert = true;
    try {
        if (AfterInsert)
            AfterInsert(*this);
        FInAfterInsert = false;
        MarkComputePending(); // the defaults, computed once
        if (!ComputesDeferred)
            ComputeOwnPending();
    } catch (...) {
        FInAfterInsert = false;
        MarkComputePending();
        announce();
        throw;
    }
    announce();
}

void TMemTable::Edit() {
    CheckActive();
    if (FState == dsInsert || FState == dsEdit)
        return;
    const TRowId id = CurrentRow();
    if (id == NoRow)
        throw EDatabaseError(FName + ": " + EmptyDataSetText);
    const std::uint8_t* row = Row(id);
    FEditBackup.assign(row, row + FLayout->RowSize);
    FPendingRow = id;
    FState = dsEdit;
    FModified = false;
    // The stored calculated values are those of the last post; a read now must see what a fetch
    // would show (a satellite renamed since, say).
    MarkComputePending();
    if (Notifying())
        Notify([](TDataLink& link) { link.StateChanged(); });
}

void TMemTable::Post() {
    CheckActive();
    if (FState != dsInsert && FState != dsEdit)
        return;
    const TRowId id = FPendingRow;
    std::uint8_t* row = Row(id);
    if (FPrimaryIndexField >= 0) {
        const std::int32_t code = GetInt(row, FPrimaryIndexField);
        TRowId other;
        if (FIndex.Find(code, other) && other != id)
            throw EDatabaseError(DuplicateIndexText);
    }
    // the stored lookup and calculated values are those at the last post (sorting uses them)
    TakeComputePending();
    Compute(row);
    if (FPrimaryIndexField >= 0) {
        const std::int32_t code = GetInt(row, FPrimaryIndexField);
        if (FState == dsEdit) {
            const std::int32_t oldCode = GetInt(FEditBackup.data(), FPrimaryIndexField);
            if (oldCode != code) {
                FIndex.Erase(oldCode);
                FIndex.Insert(code, id);
            }
        } else {
            FIndex.Insert(code, id);
        }
    }
    if (FAutoIncField >= 0) {
        const std::int32_t code = GetInt(row, FAutoIncField);
        if (code > FHighWaterMark)
            FHighWaterMark = code;
    }
    FState = dsBrowse;
    FPendingRow = NoRow;
    FEditBackup.clear();
    FModified = false;
    Changed();
    const bool notify = Notifying();
    PlacePosted(id, notify);
    if (notify) {
        const int pos = CurrentRow() == id ? CurrentViewIndex() : -1;
        Notify([pos](TDataLink& link) {
            if (pos >= 0)
                link.RowChanged(pos);
            link.StateChanged();
        });
    }
}

void TMemTable::Cancel() {
    CheckActive();
    ComputeOwnPending(); // what the edit's last assignment wrote into the caches, before the undo
    if (FState == dsEdit) {
        std::uint8_t* row = Row(FPendingRow);
        std::memcpy(row, FEditBackup.data(), FLayout->RowSize);
        SyncColumns(FPendingRow);
        FState = dsBrowse;
        FPendingRow = NoRow;
        FEditBackup.clear();
        FModified = false;
        Changed();
        // fetched again: the handler's side effects (the name caches) follow the old values
        FScratch.assign(row, row + FLayout->RowSize);
        Compute(FScratch.data());
        if (Notifying()) {
            const int pos = CurrentViewIndex();
            Notify([pos](TDataLink& link) {
                link.RowChanged(pos);
                link.StateChanged();
            });
        }
        return;
    }
    if (FState != dsInsert)
        return;
    const TRowId id = FPendingRow;
    const bool notify = Notifying();
    FState = dsBrowse;
    FPendingRow = NoRow;
    FModified = false;
    // the new row leaves every order; its number is given again to the next new row
    auto drop = [id](std::vector<TRowId>& order) {
        auto it = std::find(order.rbegin(), order.rend(), id);
        if (it != order.rend())
            order.erase(std::next(it).base());
    };
    drop(FNatural);
    drop(FSorted);
    RemoveCursorRowFromView(notify);
    FAlive[id] = 0;
    --FLiveRows;
    FFreeRows.push_back(id);
    Changed();
    if (notify)
        Notify([](TDataLink& link) { link.StateChanged(); });
}

void TMemTable::Delete() {
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    const bool wasEditing = FState == dsEdit;
    if (wasEditing) {
        ComputeOwnPending();
        std::memcpy(Row(FPendingRow), FEditBackup.data(), FLayout->RowSize);
        SyncColumns(FPendingRow);
        FState = dsBrowse;
        FPendingRow = NoRow;
        FEditBackup.clear();
        FModified = false;
    }
    const TRowId id = CurrentRow();
    if (id == NoRow)
        throw EDatabaseError(FName + ": " + EmptyDataSetText);
    const bool notify = Notifying();
    if (notify)
        EnsureViewClean(); // view positions are told before the row leaves
    if (FPrimaryIndexField >= 0) {
        const std::int32_t code = GetInt(Row(id), FPrimaryIndexField);
        TRowId indexed;
        if (FIndex.Find(code, indexed) && indexed == id)
            FIndex.Erase(code);
    }
    FAlive[id] = 0;
    --FLiveRows;
    FKilled.push_back(id);
    if (notify) {
        RemoveCursorRowFromView(true);
    } else {
        // Detached bulk deletes leave a hole in the view instead of shifting it: linear overall.
        FViewDirty = true;
        --FViewLive;
        int next = NextLive(FCursor);
        if (next < 0)
            next = PriorLive(FCursor);
        FCursor = next;
        FEof = FBof = FViewLive == 0;
    }
    Changed();
    if (FKilled.size() > FLiveRows + 4096)
        PurgeOrders();
    if (notify && wasEditing)
        Notify([](TDataLink& link) { link.StateChanged(); });
}

// ---------------------------------------------------------------------------------------------
// View and cursor

bool TMemTable::Matches(TRowId id) const {
    for (const TFilterTerm& term : FFilter) {
        if (FColumns[static_cast<std::size_t>(term.Column)][id] != term.Value)
            return false;
    }
    return true;
}

void TMemTable::PrepareColumns() {
    if (!FLayout)
        BuildLayout();
    FColumnOf.resize(FFields.size(), -1);
    for (TFilterTerm& term : FFilter) {
        int& column = FColumnOf[static_cast<std::size_t>(term.Field)];
        if (column < 0) {
            column = static_cast<int>(FColumns.size());
            FColumnField.push_back(term.Field);
            std::vector<std::int32_t> values(FRowSlots);
            for (TRowId id = 0; id < FRowSlots; ++id)
                values[id] = GetInt(Row(id), term.Field);
            FColumns.push_back(std::move(values));
        }
        term.Column = column;
    }
}

void TMemTable::SyncColumns(TRowId id) {
    if (FColumns.empty())
        return;
    const std::uint8_t* row = Row(id);
    for (std::size_t c = 0; c < FColumns.size(); ++c) {
        std::vector<std::int32_t>& column = FColumns[c];
        if (column.size() <= id)
            column.resize(static_cast<std::size_t>(id) + 1);
        column[id] = GetInt(row, FColumnField[c]);
    }
}

int TMemTable::CompareKeys(TRowId a, TRowId b) const {
    const std::uint8_t* ra = Row(a);
    const std::uint8_t* rb = Row(b);
    for (int field : FSortKeys) {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        int c;
        if (slot.Type == ftString) {
            std::uint16_t la, lb;
            std::memcpy(&la, ra + slot.Offset, 2);
            std::memcpy(&lb, rb + slot.Offset, 2);
            const int common = std::min(la, lb);
            c = common ? std::memcmp(ra + slot.Offset + 2, rb + slot.Offset + 2, static_cast<std::size_t>(common)) : 0;
            if (c == 0)
                c = la < lb ? -1 : la > lb ? 1 : 0;
        } else {
            const std::int32_t va = SlotInt(*FLayout, ra, field);
            const std::int32_t vb = SlotInt(*FLayout, rb, field);
            c = va < vb ? -1 : va > vb ? 1 : 0;
        }
        if (c != 0)
            return FSortDesc ? -c : c;
    }
    return 0;
}

bool TMemTable::SortLess(TRowId a, TRowId b) const {
    const int c = CompareKeys(a, b);
    // equal keys keep the natural order, in either direction
    return c != 0 ? c < 0 : FSeq[a] < FSeq[b];
}

// Sort keys as bytes that compare like the fields: integers big-endian with the sign flipped,
// texts padded and followed by their length, everything inverted when descending.
std::size_t TMemTable::SortKeyWidth() const {
    std::size_t width = 0;
    for (int field : FSortKeys) {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        width += slot.Type == ftString ? slot.Size + 2u : slot.Type == ftBoolean ? 1u : 4u;
    }
    return width;
}

void TMemTable::WriteSortKey(TRowId id, std::uint8_t* key) const {
    const std::uint8_t* row = Row(id);
    std::uint8_t* out = key;
    for (int field : FSortKeys) {
        const auto& slot = FLayout->Slots[static_cast<std::size_t>(field)];
        if (slot.Type == ftString) {
            std::uint16_t length;
            std::memcpy(&length, row + slot.Offset, 2);
            length = std::min(length, slot.Size);
            std::memcpy(out, row + slot.Offset + 2, length);
            std::memset(out + length, 0, slot.Size - length);
            out += slot.Size;
            *out++ = static_cast<std::uint8_t>(length >> 8);
            *out++ = static_cast<std::uint8_t>(length);
        } else if (slot.Type == ftBoolean) {
            *out++ = row[slot.Offset] != 0;
        } else {
            std::int32_t value;
            std::memcpy(&value, row + slot.Offset, 4);
            const std::uint32_t u = static_cast<std::uint32_t>(value) ^ 0x80000000u;
            *out++ = static_cast<std::uint8_t>(u >> 24);
            *out++ = static_cast<std::uint8_t>(u >> 16);
            *out++ = static_cast<std::uint8_t>(u >> 8);
            *out++ = static_cast<std::uint8_t>(u);
        }
    }
    if (FSortDesc) {
        for (std::uint8_t* p = key; p != out; ++p)
            *p = static_cast<std::uint8_t>(~*p);
    }
}

void TMemTable::RebuildSorted() {
    // Keys are laid out once; the sort then mostly compares their first eight bytes as a number.
    const std::size_t width = SortKeyWidth();
    const std::size_t stride = std::max<std::size_t>(width, 8);
    std::vector<TRowId> rows;
    rows.reserve(FLiveRows);
    for (TRowId id : FNatural) {
        if (Alive(id))
            rows.push_back(id);
    }
    std::vector<std::uint8_t> keys(rows.size() * stride, 0);
    struct TItem {
        std::uint64_t Prefix;
        std::uint32_t Index;
    };
    std::vector<TItem> items(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::uint8_t* key = keys.data() + i * stride;
        WriteSortKey(rows[i], key);
        std::uint64_t prefix = 0;
        for (int b = 0; b < 8; ++b)
            prefix = (prefix << 8) | key[b];
        items[i] = {prefix, static_cast<std::uint32_t>(i)};
    }
    std::stable_sort(items.begin(), items.end(), [&keys, stride, width](const TItem& a, const TItem& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        return width > 8 &&
               std::memcmp(keys.data() + a.Index * stride + 8, keys.data() + b.Index * stride + 8, width - 8) < 0;
    });
    FSorted.resize(rows.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        FSorted[i] = rows[items[i].Index];
}

void TMemTable::RebuildView() {
    const std::vector<TRowId>& order = Order();
    FView.resize(order.size());
    TRowId* out = FView.data();
    const std::uint8_t* alive = FAlive.data();
    if (FFilter.empty()) {
        for (TRowId id : order)
            if (alive[id])
                *out++ = id;
    } else if (FFilter.size() == 1) {
        // the usual case, one comparison: a tight loop over one column
        const std::int32_t* column = FColumns[static_cast<std::size_t>(FFilter[0].Column)].data();
        const std::int32_t value = FFilter[0].Value;
        for (TRowId id : order)
            if (alive[id] && column[id] == value)
                *out++ = id;
    } else {
        for (TRowId id : order)
            if (alive[id] && Matches(id))
                *out++ = id;
    }
    FView.resize(static_cast<std::size_t>(out - FView.data()));
    FViewLive = FView.size();
    FViewDirty = false;
    FViewHead = 0;
}

void TMemTable::EnsureViewClean() const {
    if (!FViewDirty)
        return;
    int cursor = -1;
    std::size_t out = 0;
    for (std::size_t i = 0; i < FView.size(); ++i) {
        const TRowId id = FView[i];
        if (!Alive(id))
            continue;
        if (static_cast<int>(i) == FCursor)
            cursor = static_cast<int>(out);
        FView[out++] = id;
    }
    FView.resize(out);
    FCursor = cursor;
    FViewDirty = false;
    FViewHead = 0;
}

void TMemTable::PurgeOrders() {
    EnsureViewClean();
    auto purge = [this](std::vector<TRowId>& order) {
        order.erase(std::remove_if(order.begin(), order.end(), [this](TRowId id) { return !Alive(id); }), order.end());
    };
    purge(FNatural);
    purge(FSorted);
    FFreeRows.insert(FFreeRows.end(), FKilled.begin(), FKilled.end());
    FKilled.clear();
}

int TMemTable::NextLive(int raw) const {
    for (std::size_t i = static_cast<std::size_t>(raw + 1); i < FView.size(); ++i) {
        if (Alive(FView[i]))
            return static_cast<int>(i);
    }
    return -1;
}

int TMemTable::PriorLive(int raw) const {
    for (int i = raw - 1; i >= 0; --i) {
        if (Alive(FView[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

TMemTable::TRowId TMemTable::CurrentRow() const {
    if (!FActive || FCursor < 0 || static_cast<std::size_t>(FCursor) >= FView.size())
        return NoRow;
    const TRowId id = FView[static_cast<std::size_t>(FCursor)];
    return Alive(id) ? id : NoRow;
}

int TMemTable::FindViewRaw(TRowId id) const {
    EnsureViewClean();
    if (FSortKeys.empty()) {
        auto it =
            std::lower_bound(FView.begin(), FView.end(), id, [this](TRowId a, TRowId b) { return FSeq[a] < FSeq[b]; });
        if (it != FView.end() && *it == id)
            return static_cast<int>(it - FView.begin());
        return -1;
    }
    auto it = std::find(FView.begin(), FView.end(), id);
    return it == FView.end() ? -1 : static_cast<int>(it - FView.begin());
}

void TMemTable::CursorToRowOrFirst(TRowId id) {
    EnsureViewClean();
    int raw = id == NoRow ? -1 : static_cast<int>(std::find(FView.begin(), FView.end(), id) - FView.begin());
    if (raw < 0 || static_cast<std::size_t>(raw) >= FView.size())
        raw = FView.empty() ? -1 : 0;
    FCursor = raw;
    FEof = FView.empty();
    FBof = FView.empty() || raw == 0;
}

// Takes the cursor's row out of the view; the next row becomes current, or the new last one.
void TMemTable::RemoveCursorRowFromView(bool notify) {
    EnsureViewClean();
    const int pos = FCursor;
    FView.erase(FView.begin() + pos);
    --FViewLive;
    const int size = static_cast<int>(FView.size());
    FCursor = pos < size ? pos : size - 1;
    FEof = FBof = size == 0;
    if (notify) {
        const int current = FCursor;
        Notify([pos, current](TDataLink& link) {
            link.RowsRemoved(pos, 1);
            link.CurrentChanged(current);
        });
    }
}

// A posted row takes its sorted place, or leaves the view when it no longer passes the filter.
void TMemTable::PlacePosted(TRowId id, bool notify) {
    EnsureViewClean();
    const bool inView = Matches(id);
    if (!FSortKeys.empty()) {
        auto it = std::find(FSorted.begin(), FSorted.end(), id);
        if (it != FSorted.end())
            FSorted.erase(it);
        FSorted.insert(
            std::lower_bound(FSorted.begin(), FSorted.end(), id, [this](TRowId a, TRowId b) { return SortLess(a, b); }),
            id);
    }
    if (!inView) {
        RemoveCursorRowFromView(notify);
        return;
    }
    if (FSortKeys.empty())
        return;
    const int from = FCursor;
    FView.erase(FView.begin() + from);
    auto place =
        std::lower_bound(FView.begin(), FView.end(), id, [this](TRowId a, TRowId b) { return SortLess(a, b); });
    const int to = static_cast<int>(place - FView.begin());
    FView.insert(place, id);
    FCursor = to;
    if (notify && from != to) {
        Notify([from, to](TDataLink& link) {
            link.RowMoved(from, to);
            link.CurrentChanged(to);
        });
    }
}

int TMemTable::RecordCount() const {
    return FActive ? static_cast<int>(FViewLive) : 0;
}

int TMemTable::CurrentViewIndex() const {
    if (CurrentRow() == NoRow)
        return -1;
    EnsureViewClean();
    return FCursor;
}

void TMemTable::First() {
    CheckBrowseMode();
    const int before = FCursor;
    int raw = -1;
    for (std::size_t i = static_cast<std::size_t>(FViewHead); i < FView.size(); ++i) {
        if (Alive(FView[i])) {
            raw = static_cast<int>(i);
            break;
        }
    }
    FViewHead = raw < 0 ? static_cast<int>(FView.size()) : raw;
    FCursor = raw;
    FBof = true;
    FEof = raw < 0;
    if (raw != before)
        NotifyCurrent();
}

void TMemTable::Last() {
    CheckBrowseMode();
    const int before = FCursor;
    FCursor = PriorLive(static_cast<int>(FView.size()));
    FEof = true;
    FBof = FCursor < 0;
    if (FCursor != before)
        NotifyCurrent();
}

void TMemTable::Next() {
    if (FState != dsBrowse)
        CheckBrowseMode();
    int next = -1;
    if (FCursor >= 0) {
        const std::size_t candidate = static_cast<std::size_t>(FCursor) + 1;
        next = candidate < FView.size() && Alive(FView[candidate]) ? static_cast<int>(candidate) : NextLive(FCursor);
    }
    if (next < 0) {
        FEof = true;
        return;
    }
    FCursor = next;
    FEof = FBof = false;
    if (FDisableCount == 0 && !FSources.empty())
        NotifyCurrent();
}

void TMemTable::Prior() {
    CheckBrowseMode();
    const int prior = FCursor < 0 ? -1 : PriorLive(FCursor);
    if (prior < 0) {
        FBof = true;
        return;
    }
    FCursor = prior;
    FEof = FBof = false;
    NotifyCurrent();
}

int TMemTable::RecNo() const {
    const TRowId id = CurrentRow();
    if (id == NoRow)
        return -1;
    int position = 0;
    for (TRowId row : Order()) {
        if (!Alive(row))
            continue;
        ++position;
        if (row == id)
            return position;
    }
    return -1;
}

void TMemTable::MoveToViewIndex(int viewRow) {
    CheckBrowseMode();
    EnsureViewClean();
    if (viewRow < 0 || static_cast<std::size_t>(viewRow) >= FView.size() || viewRow == FCursor)
        return;
    FCursor = viewRow;
    FEof = FBof = false;
    NotifyCurrent();
}

TRecordValues TMemTable::FetchRow(int viewRow) {
    TRecordValues values;
    values.FLayout = FLayout;
    if (!FActive)
        return values;
    EnsureViewClean();
    if (viewRow < 0 || static_cast<std::size_t>(viewRow) >= FView.size())
        return values;
    const TRowId id = FView[static_cast<std::size_t>(viewRow)];
    const std::uint8_t* row = Row(id);
    if (id == FPendingRow) {
        ComputeOwnPending();
        values.FBytes.assign(row, row + FLayout->RowSize);
        return values;
    }
    values.FBytes.assign(row, row + FLayout->RowSize);
    Compute(values.FBytes.data());
    return values;
}

bool TMemTable::MoveRecord(int from, int to) {
    CheckBrowseMode();
    if (!FSortKeys.empty())
        return false;
    if (!FKilled.empty())
        PurgeOrders();
    EnsureViewClean();
    const int n = static_cast<int>(FNatural.size());
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return false;
    const TRowId moved = FNatural[static_cast<std::size_t>(from - 1)];
    const TRowId current = CurrentRow();
    const int recNo = RecNo();
    const int oldView = FindViewRaw(moved);

    // Out at from, back in directly before the row that stood at to.
    const int lo = std::min(from, to) - 1;
    const int hi = from < to ? to - 2 : from - 1;
    std::vector<std::uint32_t> seqs;
    seqs.reserve(static_cast<std::size_t>(hi - lo + 1));
    for (int i = lo; i <= hi; ++i)
        seqs.push_back(FSeq[FNatural[static_cast<std::size_t>(i)]]);
    auto first = FNatural.begin() + lo;
    auto last = FNatural.begin() + hi + 1;
    if (from < to)
        std::rotate(first, first + 1, last);
    else
        std::rotate(first, last - 1, last);
    for (int i = lo; i <= hi; ++i)
        FSeq[FNatural[static_cast<std::size_t>(i)]] = seqs[static_cast<std::size_t>(i - lo)];

    int newView = -1;
    if (oldView >= 0) {
        FView.erase(FView.begin() + oldView);
        auto place = std::lower_bound(FView.begin(), FView.end(), moved,
                                      [this](TRowId a, TRowId b) { return FSeq[a] < FSeq[b]; });
        newView = static_cast<int>(place - FView.begin());
        FView.insert(place, moved);
    }
    // The cursor keeps its position: the row now standing there is current when it is shown.
    int cursor = -1;
    if (recNo > 0)
        cursor = FindViewRaw(FNatural[static_cast<std::size_t>(recNo - 1)]);
    if (cursor < 0 && current != NoRow)
        cursor = FindViewRaw(current);
    FCursor = cursor;
    Changed();
    if (Notifying()) {
        Notify([oldView, newView, cursor](TDataLink& link) {
            if (oldView >= 0 && oldView != newView)
                link.RowMoved(oldView, newView);
            link.CurrentChanged(cursor);
        });
    }
    return true;
}

void TMemTable::Refresh() {
    CheckBrowseMode();
    const TRowId current = CurrentRow();
    if (!FKilled.empty())
        PurgeOrders();
    RebuildView();
    CursorToRowOrFirst(current);
    if (FCursor >= 0)
        FEof = FBof = false;
    Changed();
    NotifyDataSetChanged();
}

void TMemTable::SortDefault() {
    CheckBrowseMode();
    std::vector<int> keys;
    std::size_t start = 0;
    while (start <= SortFields.size()) {
        std::size_t end = SortFields.find(';', start);
        if (end == std::string::npos)
            end = SortFields.size();
        const std::string name = Trimmed(SortFields.substr(start, end - start));
        if (!name.empty())
            keys.push_back(FieldByName(name)->Index());
        start = end + 1;
    }
    const TRowId current = CurrentRow();
    if (!FKilled.empty())
        PurgeOrders();
    FSortKeys = keys;
    FSortDesc = SortDescending;
    if (FSortKeys.empty())
        FSorted.clear();
    else
        RebuildSorted();
    RebuildView();
    CursorToRowOrFirst(current);
    if (FCursor >= 0 && current != NoRow)
        FEof = FBof = false;
    Changed();
    NotifyDataSetChanged();
}

std::vector<TMemTable::TFilterTerm> TMemTable::ParseFilter(const std::string& text) const {
    std::vector<TFilterTerm> terms;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto found = [&]() -> std::string {
        if (i >= n)
            return "nothing";
        std::size_t j = i;
        if (isWordChar(text[j])) {
            while (j < n && isWordChar(text[j]))
                ++j;
        } else {
            ++j;
        }
        return "'" + text.substr(i, j - i) + "'";
    };
    skipBlanks();
    if (i == n)
        return terms; // blanks only: every row
    for (;;) {
        skipBlanks();
        if (i >= n || !(std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            throw EDatabaseError("Field name expected but " + found() + " found");
        const std::size_t nameStart = i;
        while (i < n && isWordChar(text[i]))
            ++i;
        const std::string name = text.substr(nameStart, i - nameStart);
        const TField* field = FindField(name);
        if (!field)
            throw EDatabaseError(FName + ": Field '" + name + "' not found");
        if (field->FKind != fkData || field->FType == ftString)
            throw EDatabaseError("Field '" + name + "' cannot be used in a filter");
        skipBlanks();
        if (i >= n || text[i] != '=')
            throw EDatabaseError("'=' expected but " + found() + " found");
        ++i;
        skipBlanks();
        if (i >= n || !std::isdigit(static_cast<unsigned char>(text[i])))
            throw EDatabaseError("Expression expected but " + found() + " found");
        long long value = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = value * 10 + (text[i] - '0');
            if (value > INT_MAX)
                throw EDatabaseError("Number out of range in filter expression");
            ++i;
        }
        if (i < n && isWordChar(text[i]))
            throw EDatabaseError("Operator expected but " + found() + " found");
        terms.push_back({field->FIndex, static_cast<std::int32_t>(value), -1});
        skipBlanks();
        if (i == n)
            break;
        const std::size_t wordStart = i;
        while (i < n && isWordChar(text[i]))
            ++i;
        if (!SameText(text.substr(wordStart, i - wordStart), "and")) {
            i = wordStart;
            throw EDatabaseError("'and' expected but " + found() + " found");
        }
        if (i < n && !std::isspace(static_cast<unsigned char>(text[i])))
            throw EDatabaseError("Blank expected after 'and' but " + found() + " found");
    }
    return terms;
}

void TMemTable::SetFilter(const std::string& text) {
    std::vector<TFilterTerm> terms = ParseFilter(text); // refused before anything changes

    if (FActive)
        CheckBrowseMode();
    FFilterText = text;
    FFilter = std::move(terms);
    PrepareColumns();
    if (!FActive)
        return;
    if (!FKilled.empty())
        PurgeOrders();
    RebuildView();
    FCursor = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    Changed();
    NotifyDataSetChanged();
}

bool TMemTable::Locate(const std::string& fieldName, int value) {
    CheckBrowseMode();
    const TField* field = FieldByName(fieldName);
    EnsureViewClean();
    int found = -1;
    if (field->FKind == fkData && field->FType != ftString) {
        // One pass builds first positions of every value; repeated Locates (marking used rows
        // while loading) then cost one look-up each until the table changes.
        if (FLocateField != field->FIndex) {
            FLocateMap.clear();
            for (std::size_t i = 0; i < FView.size(); ++i)
                FLocateMap.emplace(GetInt(Row(FView[i]), field->FIndex), static_cast<int>(i));
            FLocateField = field->FIndex;
        }
        auto it = FLocateMap.find(field->FType == ftBoolean ? (value != 0) : value);
        if (it != FLocateMap.end())
            found = it->second;
    } else {
        for (std::size_t i = 0; i < FView.size() && found < 0; ++i) {
            const std::uint8_t* row = Row(FView[i]);
            FScratch.assign(row, row + FLayout->RowSize);
            Compute(FScratch.data());
            if (field->FType == ftString ? SlotText(*FLayout, FScratch.data(), field->FIndex) == std::to_string(value)
                                         : SlotInt(*FLayout, FScratch.data(), field->FIndex) == value)
                found = static_cast<int>(i);
        }
    }
    if (found < 0)
        return false;
    const bool moved = found != FCursor;
    FCursor = found;
    FEof = FBof = false;
    if (moved)
        NotifyCurrent();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TMemTable::DisableControls() {
    ++FDisableCount;
}

void TMemTable::EnableControls() {
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0)
        NotifyDataSetChanged();
}

bool TMemTable::Notifying() const {
    if (FDisableCount > 0)
        return false;
    for (const TDataSource* source : FSources) {
        if (!source->FLinks.empty())
            return true;
    }
    return false;
}

void TMemTable::Notify(const std::function<void(TDataLink&)>& call) {
    // links may leave while they are told
    const std::vector<TDataSource*> sources = FSources;
    for (TDataSource* source : sources) {
        const std::vector<TDataLink*> links = source->FLinks;
        for (TDataLink* link : links) {
            if (std::find(source->FLinks.begin(), source->FLinks.end(), link) != source->FLinks.end())
                call(*link);
        }
    }
}

void TMemTable::NotifyCurrent() {
    if (!Notifying())
        return;
    const int pos = CurrentViewIndex();
    Notify([pos](TDataLink& link) { link.CurrentChanged(pos); });
}

void TMemTable::NotifyDataSetChanged() {
    if (Notifying())
        Notify([](TDataLink& link) { link.DataSetChanged(); });
}

std::uint64_t TMemTable::AllocatedBytes() const {
    std::uint64_t bytes = FBlocks.size() * std::uint64_t(BlockRows) * (FLayout ? FLayout->RowSize : 0);
    bytes += FBlocks.capacity() * sizeof(void*);
    bytes += FAlive.capacity() + FSeq.capacity() * sizeof(std::uint32_t);
    bytes += (FFreeRows.capacity() + FKilled.capacity() + FNatural.capacity() + FSorted.capacity() + FView.capacity()) *
             sizeof(TRowId);
    bytes += FIndex.AllocatedBytes();
    for (const auto& column : FColumns)
        bytes += column.capacity() * sizeof(std::int32_t);
    return bytes;
}
