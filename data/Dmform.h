// The data module: the three linked channel tables, their vocabularies, the name caches, the
// handlers that compute names and give new rows their defaults, and the table-set operations.
#pragma once

#include "DataSource.h"
#include "MemTable.h"
#include "TableFields.h"
#include "Translate.h"
#include "UndoJournal.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TMemoryStream; // image/MemoryStream.h

struct TTpCacheEntry {
    std::uint16_t SatNo = 0;
    std::string Name;
};

// Entries keyed by Code. Starts with a fixed number of empty entries and grows with the codes;
// codes far outside it (negative or huge) are kept aside, so no index ever leaves the storage.
template <typename T> class TCodeCache {
public:
    explicit TCodeCache(std::size_t initialSize) : FDense(initialSize) {}
    const T& Get(int code) const {
        if (code >= 0 && static_cast<std::size_t>(code) < FDense.size())
            return FDense[static_cast<std::size_t>(code)];
        auto it = FSparse.find(code);
        return it == FSparse.end() ? FEmpty : it->second;
    }
    T& Entry(int code) {
        if (code >= 0) {
            auto index = static_cast<std::size_t>(code);
            if (index < FDense.size())
                return FDense[index];
            if (index < DenseLimit) {
                std::size_t newSize = FDense.size() * 2;
                if (newSize <= index)
                    newSize = index + 1;
                if (newSize > DenseLimit)
                    newSize = DenseLimit;
                FDense.resize(newSize);
                // entries kept aside earlier move into the grown part
                for (auto it = FSparse.begin(); it != FSparse.end();) {
                    if (it->first >= 0 && static_cast<std::size_t>(it->first) < FDense.size()) {
                        FDense[static_cast<std::size_t>(it->first)] = std::move(it->second);
                        it = FSparse.erase(it);
                    } else {
                        ++it;
                    }
                }
                return FDense[index];
            }
        }
        return FSparse[code];
    }
    std::size_t DenseSize() const { return FDense.size(); }

private:
    static constexpr std::size_t DenseLimit = std::size_t(1) << 20;
    std::vector<T> FDense;
    std::unordered_map<int, T> FSparse;
    T FEmpty{};
};

// Why LoadImage refused an image: the byte where it stopped and what it expected there.
struct TImageRefusal {
    std::size_t Offset = 0;
    std::string Expected; // "a record tag 'S', 'H' or 'P'"
    std::string Found;    // "0x58", "the end of the image", "5 again"
    // Two satellite records with one number: the table refuses the second (Duplicate index value).
    bool DuplicateSatellite = false;

    // "byte 5: a record tag 'S', 'H' or 'P' expected, found 0x58", in the editor's language.
    std::string Text() const {
        std::string text =
            FormatText(TranslateText("ImageLoader", QT_TRANSLATE_NOOP("ImageLoader", "byte %1: %2 expected")),
                       {std::to_string(Offset), Expected});
        if (!Found.empty())
            text += FormatText(TranslateText("ImageLoader", QT_TRANSLATE_NOOP("ImageLoader", ", found %1")), {Found});
        return text;
    }
};

class TDM_QD_20 {
public:
    static constexpr std::size_t SatNameCacheSize = 1000;
    static constexpr std::size_t TpNameCacheSize = 10000;

    TDM_QD_20(); // builds tables, fields and caches, then calls DataModuleCreate
    TDM_QD_20(const TDM_QD_20&) = delete;
    TDM_QD_20& operator=(const TDM_QD_20&) = delete;

    // vocabularies first: the main tables' lookup fields refer to them
    TMemTable PolarName{"PolarName"}, ChMode{"ChMode"}, k22Mode{"k22Mode"}, PositionerMode{"PositionerMode"},
        DiSEqC_10Mode{"DiSEqC_10Mode"}, DiSEqC_11Mode{"DiSEqC_11Mode"}, TypLNBMode{"TypLNBMode"},
        ModulateType{"ModulateType"};
    TMemTable SatelliteTable{"SatelliteTable"}, TransponderTable{"TransponderTable"}, ChannelTable{"ChannelTable"};
    TDataSource SatelliteTableSource{"SatelliteTableSource"}, TransponderTableSource{"TransponderTableSource"},
        ChannelTableSource{"ChannelTableSource"};

    // Name caches keyed by Code (SatNameCache, TpNameCache). The names follow every assignment to
    // a row being edited: the computes that the tables put off run before a cache is touched.
    std::string SatName(int code) const { return SatNameRef(code); }
    const std::string& SatNameRef(int code) const {
        TMemTable::ComputePending();
        return FSatNameCache.Get(code);
    }
    void SetSatName(int code, const std::string& name) {
        TMemTable::ComputePending();
        std::string& entry = FSatNameCache.Entry(code);
        if (entry != name) {
            FHistory.NameChanged(SatNameCacheId, code, entry, name);
            entry = name;
        }
    }
    TTpCacheEntry TpEntry(int code) const { return TpEntryRef(code); }
    const TTpCacheEntry& TpEntryRef(int code) const {
        TMemTable::ComputePending();
        return FTpNameCache.Get(code);
    }
    void SetTpName(int code, const std::string& name) {
        TMemTable::ComputePending();
        std::string& entry = FTpNameCache.Entry(code).Name;
        if (entry != name) {
            FHistory.NameChanged(TpNameCacheId, code, entry, name);
            entry = name;
        }
    }
    // no handler reads or writes SatNo: nothing to wait for
    void SetTpSatNo(int code, std::uint16_t satNo) { FTpNameCache.Entry(code).SatNo = satNo; }
    std::size_t SatNameCacheCapacity() const { return FSatNameCache.DenseSize(); }
    std::size_t TpNameCacheCapacity() const { return FTpNameCache.DenseSize(); }

    // Every field of the three main tables.
    const TSatelliteFields& SatFields() const { return FSat; }
    const TTransponderFields& TpFields() const { return FTp; }
    const TChannelFields& ChFields() const { return FCh; }

    void DataModuleCreate();
    void SatelliteTableCalcFields(TMemTable& sender);
    void TransponderTableCalcFields(TMemTable& sender);
    void ChannelTableCalcFields(TMemTable& sender);
    void SatelliteTableAfterInsert(TMemTable& sender);
    void TransponderTableAfterInsert(TMemTable& sender);
    void ChannelTableAfterInsert(TMemTable& sender);

    void ResetTables();
    void DetachViews();
    void AttachViews();
    void ClearFilters();
    void DeleteChannelsByFilter(const std::string& expr);
    void DeleteTranspondersByFilter(const std::string& expr);
    // The delete commands' cascades on the current row: a transponder with its channels, a
    // satellite with its transponders and their channels. One step of the history named after the
    // row (part of the caller's step, when one is open), the views detached meanwhile. As the bulk
    // deletes do, they leave the filters of the tables they deleted from at the expressions they
    // deleted by, for the caller to filter again. False, with nothing changed, when the table
    // shows no row.
    bool DeleteCurrentTransponder();
    bool DeleteCurrentSatellite();

    // Undo and redo of the user's changes to the three tables, one step per command (UndoJournal.h).
    // Loading and ResetTables clear it; the loader and the writer are not recorded.
    TUndoJournal& History() { return FHistory; }
    const TUndoJournal& History() const { return FHistory; }
    // The text of a step on the current row of a main table: "удаление спутника Astra 19.2E".
    std::string StepText(TUndoJournal::TChange change, TMemTable& table);
    std::string StepText(TUndoJournal::TChange change, TMemTable& table, const TRecordValues& row);

    // The receiver image operations, defined with the image (image/). A refused image leaves its
    // reason in LoadRefusal().
    bool LoadImage(TMemoryStream& stream);
    bool WriteImage(TMemoryStream& stream);
    const TImageRefusal& LoadRefusal() const { return FLoadRefusal; }

private:
    static constexpr int SatNameCacheId = 0, TpNameCacheId = 1; // caches as the history names them

    void DefineTables();
    void DeleteByFilter(TMemTable& table, const std::string& expr);

    TCodeCache<std::string> FSatNameCache{SatNameCacheSize};
    TCodeCache<TTpCacheEntry> FTpNameCache{TpNameCacheSize};

    TImageRefusal FLoadRefusal;
    TSatelliteFields FSat{};
    TTransponderFields FTp{};
    TChannelFields FCh{};

    // last: it detaches from the tables before they go
    TUndoJournal FHistory;
};

// The tables' insert defaults (AfterInsert) not worked out while rows whose every field is
// assigned anyway are put in (a load, an import), and back however the filling ends.
class TInsertDefaultsSkipped {
public:
    explicit TInsertDefaultsSkipped(std::initializer_list<TMemTable*> tables) {
        for (TMemTable* table : tables)
            FSaved.push_back({table, std::exchange(table->AfterInsert, nullptr)});
    }
    ~TInsertDefaultsSkipped() {
        for (auto& [table, handler] : FSaved)
            table->AfterInsert = std::move(handler);
    }
    TInsertDefaultsSkipped(const TInsertDefaultsSkipped&) = delete;
    TInsertDefaultsSkipped& operator=(const TInsertDefaultsSkipped&) = delete;

private:
    std::vector<std::pair<TMemTable*, std::function<void(TMemTable&)>>> FSaved;
};

// Views detached for a bulk change and attached again as often as they are owed, however the
// change ends. The loader detaches on its own and attaches again only when it succeeds.
class TDetachedViews {
public:
    explicit TDetachedViews(TDM_QD_20& dm, bool detachNow = true) : FDm(dm) {
        if (detachNow)
            Detach();
    }
    ~TDetachedViews() {
        for (; FOwed > 0; --FOwed)
            FDm.AttachViews();
    }
    TDetachedViews(const TDetachedViews&) = delete;
    TDetachedViews& operator=(const TDetachedViews&) = delete;

    void Detach() {
        FDm.DetachViews();
        ++FOwed;
    }
    void Attach() {
        FDm.AttachViews();
        --FOwed;
    }
    void DetachedByLoader() { ++FOwed; }
    void AttachedByLoader() { --FOwed; }

private:
    TDM_QD_20& FDm;
    int FOwed = 0;
};
