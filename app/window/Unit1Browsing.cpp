// Browsing: the TV and radio tabs split the channels by kind; while FilterItem is checked the
// satellite and transponder grids narrow the lists below them; used entries are drawn bold.

#include "Dmform.h"
#include "TDBGridEh.h"
#include "Unit1.h"

#include <QAction>
#include <QFont>
#include <QTabWidget>

#include <initializer_list>
#include <string>

namespace {

const char* const TvKindFilter = "ChTyp=1";
const char* const RadioKindFilter = "ChTyp=0";
const char* const TvKindSuffix = " and ChTyp = 1";
const char* const RadioKindSuffix = " and ChTyp = 0";

// Suspends the views of the tables while the filters are replaced, so that each grid is redrawn
// once with its final rows; they resume in the order given, also when a filter is refused.
template <typename Work> void WithControlsDisabled(std::initializer_list<TMemTable*> tables, Work work) {
    for (TMemTable* table : tables) {
        table->DisableControls();
    }
    try {
        work();
    } catch (...) {
        for (TMemTable* table : tables) {
            table->EnableControls();
        }
        throw;
    }
    for (TMemTable* table : tables) {
        table->EnableControls();
    }
}

void SetBoldWhenUsed(TDBGridEh& grid, int viewRow, QFont& font) {
    TDataSource* source = grid.DataSource();
    TMemTable* table = source ? source->DataSet() : nullptr;
    const TField* used = table ? table->FindField("Used") : nullptr;
    if (!used || viewRow < 0 || viewRow >= table->ViewCount()) {
        return;
    }
    // The grid hands over the row it is painting; computing it again would cost a fetch per cell.
    const TRecordValues* painted = grid.RowValues(viewRow);
    const bool isUsed = painted ? painted->Boolean(used->Index()) : table->FetchRow(viewRow).Boolean(used->Index());
    if (isUsed) {
        font.setBold(true);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
    }
}

} // namespace

void TfrmMain::PageControl1Change(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    switch (PageControl1->currentIndex()) {
    case 0:
        FDataModule->ChannelTable.SetFilter(TvKindFilter);
        break;
    case 1:
        FDataModule->ChannelTable.SetFilter(RadioKindFilter);
        break;
    default:
        break;
    }
}

void TfrmMain::ApplySatelliteFilter() {
    if (!FDataModule || !FilterItem->isChecked()) {
        return;
    }
    TMemTable& satellites = FDataModule->SatelliteTable;
    if (satellites.IsEmpty()) {
        return;
    }
    TMemTable& transponders = FDataModule->TransponderTable;
    TMemTable& channels = FDataModule->ChannelTable;
    WithControlsDisabled({&transponders, &channels}, [&] {
        const std::string code = std::to_string(satellites.FieldByName("Code")->AsInteger());
        transponders.SetFilter("SatIndex=" + code);
        channels.SetFilter("SatIndex=" + code + (PageControl1->currentIndex() == 0 ? TvKindSuffix : RadioKindSuffix));
    });
}

void TfrmMain::ApplyTransponderFilter() {
    if (!FDataModule || !FilterItem->isChecked()) {
        return;
    }
    TMemTable& transponders = FDataModule->TransponderTable;
    if (transponders.IsEmpty()) {
        return;
    }
    TMemTable& channels = FDataModule->ChannelTable;
    WithControlsDisabled({&channels}, [&] {
        const std::string code = std::to_string(transponders.FieldByName("Code")->AsInteger());
        channels.SetFilter("tpIdx=" + code + (PageControl1->currentIndex() == 0 ? TvKindSuffix : RadioKindSuffix));
    });
}

void TfrmMain::FilterItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    if (FilterItem->isChecked()) {
        ApplySatelliteFilter();
    } else {
        FDataModule->ClearFilters();
    }
}

void TfrmMain::SatDBGridMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    if (!FDataModule) {
        return;
    }
    ListDragRecNo = FDataModule->SatelliteTable.RecNo();
    ApplySatelliteFilter();
}

void TfrmMain::SatDBGridKeyDown(QObject* /*sender*/, int /*key*/) {
    ApplySatelliteFilter();
}

void TfrmMain::TpDBGridMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    if (!FDataModule) {
        return;
    }
    ListDragRecNo = FDataModule->TransponderTable.RecNo();
    ApplyTransponderFilter();
}

void TfrmMain::TpDBGridKeyDown(QObject* /*sender*/, int /*key*/) {
    ApplyTransponderFilter();
}

void TfrmMain::SatDBGridGetCellParams(TDBGridEh& grid, int viewRow, int /*column*/, QFont& font) {
    SetBoldWhenUsed(grid, viewRow, font);
}

void TfrmMain::TpDBGridGetCellParams(TDBGridEh& grid, int viewRow, int /*column*/, QFont& font) {
    SetBoldWhenUsed(grid, viewRow, font);
}
