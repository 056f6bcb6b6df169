#include "DiffTake.h"

#include "Dmform.h"
#include "SavedList.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

TMemTable& TableOf(TDM_QD_20& dm, TDiffTable table) {
    return table == TDiffTable::Satellites     ? dm.SatelliteTable
           : table == TDiffTable::Transponders ? dm.TransponderTable
                                               : dm.ChannelTable;
}
const TMemTable& TableOf(const TDM_QD_20& dm, TDiffTable table) {
    return TableOf(const_cast<TDM_QD_20&>(dm), table);
}

// The field of the row of that Code, as stored; false when the table has no such row.
bool StoredValue(const TMemTable& table, std::int32_t code, const TField& field, int& number, std::string& text) {
    const TField& codeField = *table.FieldByName("Code");
    bool found = false;
    table.ForEachStoredRow([&](const TStoredRow& row) {
        if (found || row.Integer(codeField) != code)
            return;
        found = true;
        if (field.DataType() == ftString)
            text = row.Text(field);
        else
            number = row.Integer(field);
    });
    return found;
}

// A text field of one row, wherever it stands and whatever the filter: the filter and the cursor
// come back as they were.
// False when the table has no row of that Code.
bool AssignText(TMemTable& table, std::int32_t code, TField& field, const std::string& text) {
    const std::string filter = table.Filter();
    const int current = table.CurrentViewIndex();
    const std::int32_t currentCode = current >= 0 ? table.ViewRowCode(current) : -1;
    table.SetFilter("");
    const bool found = table.Locate("Code", code);
    if (found) {
        table.Edit();
        field.SetAsString(text);
        table.Post();
    }
    table.SetFilter(filter);
    if (currentCode >= 0)
        table.Locate("Code", currentCode);
    return found;
}

void PostPending(TDM_QD_20& dm) {
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
    }
}

} // namespace

TTakenDifferences TakeDifferences(TDM_QD_20& dm, const TDM_QD_20& other, const std::vector<TDiffEntry>& entries) {
    PostPending(dm);
    TTakenDifferences taken;
    TMergeSelection added;
    std::vector<const TDiffEntry*> changed;
    std::unordered_set<std::int32_t> satellites, transponders, channels; // ours, to delete
    for (const TDiffEntry& entry : entries) {
        switch (entry.Kind) {
        case TDiffKind::Added:
            (entry.Table == TDiffTable::Satellites     ? added.Satellites
             : entry.Table == TDiffTable::Transponders ? added.Transponders
                                                       : added.Channels)
                .push_back(entry.CodeB);
            break;
        case TDiffKind::Removed:
            (entry.Table == TDiffTable::Satellites     ? satellites
             : entry.Table == TDiffTable::Transponders ? transponders
                                                       : channels)
                .insert(entry.CodeA);
            break;
        case TDiffKind::Changed:
            changed.push_back(&entry);
            break;
        default:
            ++taken.Left;
            break;
        }
    }

    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    // What depends on the rows deleted, as "Удалить" finds it: a satellite's transponders and
    // channels by their SatIndex, a transponder's channels by their tpIdx.
    std::vector<std::int32_t> doomedSatellites, doomedTransponders, doomedChannels;
    dm.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
        if (satellites.count(row.Integer(*s.Code)))
            doomedSatellites.push_back(row.Integer(*s.Code));
    });
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        if (transponders.count(row.Integer(*t.Code)) || satellites.count(row.Integer(*t.SatIndex))) {
            transponders.insert(row.Integer(*t.Code));
            doomedTransponders.push_back(row.Integer(*t.Code));
        }
    });
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        if (channels.count(row.Integer(*c.Code)) || transponders.count(row.Integer(*c.tpIdx)) ||
            satellites.count(row.Integer(*c.SatIndex))) {
            channels.insert(row.Integer(*c.Code));
            doomedChannels.push_back(row.Integer(*c.Code));
        }
    });
    // satellites, transponders, channels: now every Code of ours that goes, by table
    const auto goes = [&](const TDiffEntry& entry) {
        return (entry.Table == TDiffTable::Satellites     ? satellites
                : entry.Table == TDiffTable::Transponders ? transponders
                                                          : channels)
                   .count(entry.CodeA) > 0;
    };

    // What the list will hold, checked before anything changes: the rows added (as the list is
    // now: a name changed on the way may pair a row or two otherwise) and the rows deleted gone.
    const bool adding = !added.Satellites.empty() || !added.Transponders.empty() || !added.Channels.empty();
    if (adding) {
        const TMergeResult plan = PlanMerge(dm, SavedLinksOf(dm), other, SavedLinksOf(other), added);
        const int satellitesAfter =
            dm.SatelliteTable.RowCount() - static_cast<int>(doomedSatellites.size()) + plan.Satellites;
        const int recordsAfter = satellitesAfter + dm.TransponderTable.RowCount() + dm.ChannelTable.RowCount() -
                                 static_cast<int>(doomedTransponders.size() + doomedChannels.size()) +
                                 plan.Transponders + plan.Channels;
        if (!FitsLimits(satellitesAfter, recordsAfter, ImageLimits(), taken.Added))
            return taken;
    }

    const TDetachedViews views(dm);
    const TUndoJournal::TStep step(dm.History(), TranslateText(MergeTexts::StepContext, MergeTexts::TakeStep));
    for (const TDiffEntry* entry : changed) {
        TMemTable& table = TableOf(dm, entry->Table);
        TField* field = table.FindField(entry->Field);
        if (!field || field->FieldKind() != fkData || goes(*entry)) {
            ++taken.Left;
            continue;
        }
        const TMemTable& theirs = TableOf(other, entry->Table);
        int number = 0;
        std::string text;
        if (!StoredValue(theirs, entry->CodeB, *theirs.Fields(field->Index()), number, text)) {
            ++taken.Left;
            continue;
        }
        const bool assigned = field->DataType() == ftString ? AssignText(table, entry->CodeA, *field, text)
                                                            : table.AssignIntegers({{entry->CodeA, field, number}}) > 0;
        if (assigned)
            ++taken.Changed;
        else
            ++taken.Left;
    }
    // Changed first, so that an added row pairs with ours as it now is (a satellite renamed); the
    // deletions before the rows added, so that a row added in place of one removed (a transponder
    // moved by a megahertz: removed 11766, added 11767) pairs with nothing that goes and is added.
    dm.ChannelTable.DeleteRows(doomedChannels);
    dm.TransponderTable.DeleteRows(doomedTransponders);
    dm.SatelliteTable.DeleteRows(doomedSatellites);
    taken.Removed = static_cast<int>(doomedChannels.size() + doomedTransponders.size() + doomedSatellites.size());
    if (adding)
        taken.Added = MergeRows(dm, SavedLinksOf(dm), other, SavedLinksOf(other), added);
    return taken;
}
