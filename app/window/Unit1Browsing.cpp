// Browsing: the TV and radio tabs split the channels by kind; while FilterItem is checked the
// satellite and transponder grids narrow the lists below them; used entries are drawn bold.

#include "Dmform.h"
#include "TDBGridEh.h"
#include "TGrids.h"
#include "Unit1.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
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

// The TV or radio tab chosen (also called by the document and delete commands): the channel
// grids show that kind; with "Фильтр" checked, of the satellite or transponder chosen last.
void TfrmMain::PageControl1Change(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    if (FilterItem->isChecked()) {
        if (FNarrowedByTransponder && !FDataModule->TransponderTable.IsEmpty()) {
            ApplyTransponderFilter();
            return;
        }
        if (!FDataModule->SatelliteTable.IsEmpty()) {
            ApplySatelliteFilter();
            return;
        }
    }
    switch (PageControl1->currentIndex()) {
    case TGrids::TvPage:
        FDataModule->ChannelTable.SetFilter(TvKindFilter);
        break;
    case TGrids::RadioPage:
        FDataModule->ChannelTable.SetFilter(RadioKindFilter);
        break;
    default:
        break;
    }
}

// With "Фильтр" checked: transponders and channels of the current satellite only.
void TfrmMain::ApplySatelliteFilter() {
    if (!FDataModule || !FilterItem->isChecked()) {
        return;
    }
    TMemTable& satellites = FDataModule->SatelliteTable;
    if (satellites.IsEmpty()) {
        return;
    }
    CommitPendingEdits();
    TMemTable& transponders = FDataModule->TransponderTable;
    TMemTable& channels = FDataModule->ChannelTable;
    FNarrowedByTransponder = false;
    WithControlsDisabled({&transponders, &channels}, [&] {
        const std::string code = std::to_string(FDataModule->SatFields().Code->AsInteger());
        transponders.SetFilter("SatIndex=" + code);
        channels.SetFilter("SatIndex=" + code +
                           (PageControl1->currentIndex() == TGrids::TvPage ? TvKindSuffix : RadioKindSuffix));
    });
}

// With "Фильтр" checked: channels of the current transponder only.
void TfrmMain::ApplyTransponderFilter() {
    if (!FDataModule || !FilterItem->isChecked()) {
        return;
    }
    TMemTable& transponders = FDataModule->TransponderTable;
    if (transponders.IsEmpty()) {
        return;
    }
    CommitPendingEdits();
    TMemTable& channels = FDataModule->ChannelTable;
    FNarrowedByTransponder = true;
    WithControlsDisabled({&channels}, [&] {
        const std::string code = std::to_string(FDataModule->TpFields().Code->AsInteger());
        channels.SetFilter("tpIdx=" + code +
                           (PageControl1->currentIndex() == TGrids::TvPage ? TvKindSuffix : RadioKindSuffix));
    });
}

// "Фильтр" clicked (its check already flipped): narrows the lists to the current satellite, or
// shows every satellite's rows again, each channel tab still its own kind.
void TfrmMain::FilterItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    if (FilterItem->isChecked()) {
        ApplySatelliteFilter();
    } else {
        TDM_QD_20& dm = *FDataModule;
        WithControlsDisabled({&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}, [&] {
            dm.ClearFilters();
            PageControl1Change(PageControl1);
        });
    }
}

// A press in the satellite grid: drag origin, then the lists follow the pressed satellite.
void TfrmMain::SatDBGridMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    if (!FDataModule) {
        return;
    }
    ListDragRecNo = FDataModule->SatelliteTable.RecNo();
    FListDragCode = FDataModule->SatelliteTable.IsEmpty() ? 0 : FDataModule->SatFields().Code->AsInteger();
    ApplySatelliteFilter();
}

// A key released in the satellite grid: the lists follow the satellite reached.
void TfrmMain::SatDBGridKeyDown(QObject* /*sender*/, int /*key*/) {
    ApplySatelliteFilter();
}

// A press in the transponder grid: drag origin, then the channels follow the pressed transponder.
void TfrmMain::TpDBGridMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    if (!FDataModule) {
        return;
    }
    ListDragRecNo = FDataModule->TransponderTable.RecNo();
    FListDragCode = FDataModule->TransponderTable.IsEmpty() ? 0 : FDataModule->TpFields().Code->AsInteger();
    ApplyTransponderFilter();
}

// A key released in the transponder grid: the channels follow the transponder reached.
void TfrmMain::TpDBGridKeyDown(QObject* /*sender*/, int /*key*/) {
    ApplyTransponderFilter();
}

// Painting a satellite cell: bold when a channel of the loaded image used the satellite.
void TfrmMain::SatDBGridGetCellParams(TDBGridEh& grid, int viewRow, int /*column*/, QFont& font) {
    SetBoldWhenUsed(grid, viewRow, font);
}

// Painting a transponder cell: bold when a channel of the loaded image used the transponder.
void TfrmMain::TpDBGridGetCellParams(TDBGridEh& grid, int viewRow, int /*column*/, QFont& font) {
    SetBoldWhenUsed(grid, viewRow, font);
}

void TfrmMain::UpdateRowCounts() {
    auto show = [](QLabel* panel, const TMemTable* table) {
        QString text;
        if (table && table->Active()) {
            // a row being appended is in the view before it is stored
            const int total = std::max(table->RowCount(), table->RecordCount());
            text = table->Filter().empty() ? QString::number(total)
                                           : QStringLiteral("%1 / %2").arg(table->RecordCount()).arg(total);
        }
        if (panel->text() != text) {
            panel->setText(text);
        }
    };
    show(SatCountPanel, FDataModule ? &FDataModule->SatelliteTable : nullptr);
    show(TpCountPanel, FDataModule ? &FDataModule->TransponderTable : nullptr);
    show(ChCountPanel, FDataModule ? &FDataModule->ChannelTable : nullptr);
}
