// Editing commands: add and delete rows, drag rows into a new order, sort by column titles.

#include "Dmform.h"
#include "TDBGridEh.h"
#include "Unit1.h"

#include <QAction>

#include <string>

namespace {

// ListDragRecNo and ChannelDragRecNo hold this while no press waits for its release. RecNo
// itself gives -1 for "no row", which counts as no origin as well.
constexpr qint32 NoDragOrigin = 0;

// The multi-row deletes run with the views cut off; whatever happens, they come back when the
// command ends, so an error on the way still leaves the grids showing the tables.
class TViewsDetached {
public:
    explicit TViewsDetached(TDM_QD_20& dataModule) : FDataModule(dataModule) { FDataModule.DetachViews(); }
    ~TViewsDetached() { FDataModule.AttachViews(); }
    TViewsDetached(const TViewsDetached&) = delete;
    TViewsDetached& operator=(const TViewsDetached&) = delete;

private:
    TDM_QD_20& FDataModule;
};

std::string CodeText(TMemTable& table) {
    return std::to_string(table.FieldByName("Code")->AsInteger());
}

void AppendAndPost(TMemTable& table) {
    table.Append();
    table.Post();
}

// The field a column sorts by: a lookup column by its stored code, any other by its own field.
std::string SortFieldOf(const TDBGridEh& grid, TMemTable& table, int column) {
    const TField* field = grid.ColumnField(column);
    if (!field) {
        field = table.FindField(grid.Column(column).FieldName);
    }
    if (!field) {
        return grid.Column(column).FieldName;
    }
    return field->FieldKind() == fkLookup ? field->KeyFields() : field->FieldName();
}

} // namespace

// --- adding: the table's defaults place the new row; no filter is applied again ---

void TfrmMain::TBXItem16Click(QObject* /*sender*/) {
    if (FDataModule) {
        AppendAndPost(FDataModule->SatelliteTable);
    }
}

void TfrmMain::TBXItem7Click(QObject* /*sender*/) {
    if (FDataModule) {
        AppendAndPost(FDataModule->TransponderTable);
    }
}

void TfrmMain::TBXItem12Click(QObject* /*sender*/) {
    if (FDataModule) {
        AppendAndPost(FDataModule->ChannelTable);
    }
}

// --- deleting ---

void TfrmMain::TBXItem2Click(QObject* /*sender*/) {
    if (FDataModule) {
        // An empty view refuses with the table's own message, which the user sees.
        FDataModule->ChannelTable.Delete();
    }
}

void TfrmMain::TBXItem5Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->TransponderTable.IsEmpty()) {
        return;
    }
    TMemTable& transponders = FDataModule->TransponderTable;
    const TViewsDetached detached(*FDataModule);
    FDataModule->DeleteChannelsByFilter("tpIdx=" + CodeText(transponders));
    transponders.Delete();
    if (FilterItem->isChecked()) {
        ApplyTransponderFilter();
    } else {
        PageControl1Change(PageControl1);
    }
}

void TfrmMain::TBXItem17Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->SatelliteTable.IsEmpty()) {
        return;
    }
    TMemTable& satellites = FDataModule->SatelliteTable;
    const TViewsDetached detached(*FDataModule);
    const std::string code = CodeText(satellites);
    FDataModule->DeleteTranspondersByFilter("SatIndex=" + code);
    FDataModule->DeleteChannelsByFilter("SatIndex=" + code);
    satellites.Delete();
    if (FilterItem->isChecked()) {
        // With no satellite left this changes nothing: both detail grids stay empty.
        ApplySatelliteFilter();
    } else {
        FDataModule->TransponderTable.SetFilter("");
        PageControl1Change(PageControl1);
    }
}

void TfrmMain::TBXItem4Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->SatelliteTable.IsEmpty()) {
        return;
    }
    const TViewsDetached detached(*FDataModule);
    FDataModule->DeleteChannelsByFilter("SatIndex=" + CodeText(FDataModule->SatelliteTable));
    // With the switch on the channel grids stay empty until the next master click or key.
    if (!FilterItem->isChecked()) {
        PageControl1Change(PageControl1);
    }
}

void TfrmMain::TBXItem19Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->TransponderTable.IsEmpty()) {
        return;
    }
    const TViewsDetached detached(*FDataModule);
    FDataModule->DeleteChannelsByFilter("tpIdx=" + CodeText(FDataModule->TransponderTable));
    if (!FilterItem->isChecked()) {
        PageControl1Change(PageControl1);
    }
}

// --- dragging: a press records the pressed row, the release in the same kind of grid drops it ---

void TfrmMain::SVC_TVGridEhMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    if (FDataModule) {
        ChannelDragRecNo = FDataModule->ChannelTable.RecNo();
    }
}

void TfrmMain::SVC_TVGridEhMouseUp(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    const qint32 origin = ChannelDragRecNo;
    ChannelDragRecNo = NoDragOrigin;
    if (FDataModule) {
        MoveDraggedRecord(FDataModule->ChannelTable, origin);
    }
}

void TfrmMain::TpDBGridMouseUp(QObject* sender, Qt::MouseButton /*button*/) {
    const qint32 origin = ListDragRecNo;
    ListDragRecNo = NoDragOrigin;
    if (FDataModule) {
        MoveDraggedRecord(sender == SatDBGrid ? FDataModule->SatelliteTable : FDataModule->TransponderTable, origin);
    }
}

void TfrmMain::MoveDraggedRecord(TMemTable& table, int origin) {
    if (origin <= NoDragOrigin) {
        return;
    }
    const int cur = table.RecNo();
    if (cur <= 0 || cur == origin) {
        return;
    }
    // A sorted table keeps its natural order: nothing moves, the views are refreshed all the same.
    if (!table.Sorted()) {
        if (cur < origin) {
            table.MoveRecord(origin, cur); // lands directly before the dropped-on row
        } else if (!table.MoveRecord(origin, cur + 1)) {
            // Dropped on the table's last row: there is no row to land before, so the dragged row
            // goes just before the last one, which then steps in front of it.
            if (table.MoveRecord(origin, cur)) {
                table.MoveRecord(cur, cur - 1);
            }
        }
    }
    // The cursor kept its position through the moves: the moved row, now at cur, is current.
    table.Refresh();
}

// --- sorting by column titles ---

void TfrmMain::TpDBGridTitleClick(TDBGridEh* grid, int column) {
    if (!grid || column < 0 || column >= grid->ColumnCount()) {
        return;
    }
    TMemTable* table = grid->Table();
    if (!table) {
        return;
    }
    // A title click has no press of its own: a drag origin still waiting now (a press whose release
    // a context menu took) must not turn the release that ends this click into a move.
    if (grid == SatDBGrid || grid == TpDBGrid) {
        ListDragRecNo = NoDragOrigin;
    } else {
        ChannelDragRecNo = NoDragOrigin;
    }

    TSortMarker marker = TSortMarker::None;
    switch (grid->Marker(column)) {
    case TSortMarker::None:
        marker = TSortMarker::Up;
        table->SortDescending = false;
        break;
    case TSortMarker::Up:
        marker = TSortMarker::Down;
        table->SortDescending = true;
        break;
    case TSortMarker::Down:
        marker = TSortMarker::None; // the direction of the columns left stays as it was
        break;
    }
    grid->SetMarker(column, marker);
    const std::vector<int> marked = grid->MarkedColumnsInOrder();
    if (marker != TSortMarker::None) {
        for (int other : marked) {
            grid->SetMarker(other, marker);
        }
    }

    std::string fields;
    for (int other : marked) {
        if (!fields.empty()) {
            fields += ';';
        }
        fields += SortFieldOf(*grid, *table, other);
    }
    table->SortFields = fields;
    table->SortDefault();
}
