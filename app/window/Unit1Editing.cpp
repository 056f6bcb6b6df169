// Editing commands: add and delete rows, drag rows into a new order, sort by column titles.

#include "Cp1251.h"
#include "Dmform.h"
#include "ListOrder.h"
#include "TCommandStep.h"
#include "TDBGridEh.h"
#include "TGrids.h"
#include "Unit1.h"

#include "TApplication.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ListDragRecNo and ChannelDragRecNo hold this while no press waits for its release. RecNo
// itself gives -1 for "no row", which counts as no origin as well.
constexpr qint32 NoDragOrigin = 0;

// Texts of the steps that no single row names ("удаление каналов спутника Astra 19.2E"), in the
// language of the interface when the step is made.
const char* const StepContext = "UndoStep";
const char* const DeleteSatelliteChannelsStep = QT_TRANSLATE_NOOP("UndoStep", "удаление каналов спутника");
const char* const DeleteTransponderChannelsStep = QT_TRANSLATE_NOOP("UndoStep", "удаление каналов транспондера");

// The step's text and the current row's name as the grid shows it.
std::string ChannelsStepText(const char* start, const TField* name) {
    return QCoreApplication::translate(StepContext, start).toStdString() + " " + Cp1251ToUtf8(name->AsString());
}

// Several channels at once: "удаление 5 каналов", "перемещение 21 канала". The Russian plural
// forms come from the Russian catalogue (translations/channel-editor_ru.ts).
const char* const DeleteChannelsStep = QT_TRANSLATE_N_NOOP("UndoStep", "удаление %n каналов");
const char* const MoveChannelsStep = QT_TRANSLATE_N_NOOP("UndoStep", "перемещение %n каналов");
const char* const ChannelUpText = QT_TRANSLATE_NOOP("TfrmMain", "Переместить вверх");
const char* const ChannelDownText = QT_TRANSLATE_NOOP("TfrmMain", "Переместить вниз");

std::string ChannelsCountText(const char* text, std::size_t count) {
    return QCoreApplication::translate(StepContext, text, nullptr, static_cast<int>(count)).toStdString();
}

// A title click is a step: the order it shows is the order Save writes.
const char* const SortStepText = QT_TRANSLATE_NOOP("TfrmMain", "сортировка: %1");
// Asked before a move in a table shown sorted: only the table's own order can take a move.
const char* const SortAsOrderQuestion = QT_TRANSLATE_NOOP("TfrmMain", "Сделать текущую сортировку порядком списка?");

// After a change of order, N shows the number Save will give.
void NumberAsSaved(TMemTable& table) {
    table.NumberRows(*table.FieldByName("N"));
}

std::string CodeText(const TField* code) {
    return std::to_string(code->AsInteger());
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

// "Добавить спутник": a new satellite with the table's defaults.
void TfrmMain::TBXItem16Click(QObject* /*sender*/) {
    if (FDataModule) {
        CommitPendingEdits();
        AppendAndPost(FDataModule->SatelliteTable);
    }
}

// "Добавить транспондер" (satellite and transponder menus): a new transponder of the current satellite.
void TfrmMain::TBXItem7Click(QObject* /*sender*/) {
    if (FDataModule) {
        CommitPendingEdits();
        AppendAndPost(FDataModule->TransponderTable);
    }
}

// "Добавить канал" (transponder and channel menus): a new TV channel of the current transponder.
void TfrmMain::TBXItem12Click(QObject* /*sender*/) {
    if (FDataModule) {
        CommitPendingEdits();
        AppendAndPost(FDataModule->ChannelTable);
    }
}

// --- deleting ---

// "Удалить канал", Ctrl+Del in a channel grid: deletes the selected channels, one step for all;
// with the current channel alone selected, just that one.
void TfrmMain::TBXItem2Click(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    TMemTable& channels = FDataModule->ChannelTable;
    TDBGridEh& grid = FGrids->ChannelGrid();
    const std::vector<std::int32_t> codes = grid.SelectedCodes();
    const int current = channels.CurrentViewIndex();
    if (codes.empty() || (codes.size() == 1 && current >= 0 && channels.ViewRowCode(current) == codes.front())) {
        // An empty view refuses with the table's own message, which the user sees.
        channels.Delete();
        return;
    }
    const TCommandStep step(*this, ChannelsCountText(DeleteChannelsStep, codes.size()));
    const TDetachedViews detached(*FDataModule);
    channels.DeleteRows(codes);
}

// "Удалить транспондер", Ctrl+Del in TpDBGrid: deletes the current transponder with its channels.
void TfrmMain::TBXItem5Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->TransponderTable.IsEmpty()) {
        return;
    }
    CommitPendingEdits();
    // One step: the transponder with its channels; it ends after the views are back.
    const TCommandStep step(*this, FDataModule->StepText(TUndoJournal::TChange::Delete, FDataModule->TransponderTable));
    // The views come back once, with the lists filtered again, however the command ends.
    const TDetachedViews detached(*FDataModule);
    FDataModule->DeleteCurrentTransponder();
    if (FilterItem->isChecked()) {
        ApplyTransponderFilter();
    } else {
        PageControl1Change(PageControl1);
    }
}

// "Удалить спутник", Ctrl+Del in SatDBGrid: deletes the current satellite with its transponders and channels.
void TfrmMain::TBXItem17Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->SatelliteTable.IsEmpty()) {
        return;
    }
    CommitPendingEdits();
    const TCommandStep step(*this, FDataModule->StepText(TUndoJournal::TChange::Delete, FDataModule->SatelliteTable));
    const TDetachedViews detached(*FDataModule);
    FDataModule->DeleteCurrentSatellite();
    if (FilterItem->isChecked()) {
        // With no satellite left this changes nothing: both detail grids stay empty.
        ApplySatelliteFilter();
    } else {
        FDataModule->TransponderTable.SetFilter("");
        PageControl1Change(PageControl1);
    }
}

// "Удалить каналы" in the satellite menu: deletes the current satellite's TV and radio channels.
void TfrmMain::TBXItem4Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->SatelliteTable.IsEmpty()) {
        return;
    }
    CommitPendingEdits();
    const TCommandStep step(*this, ChannelsStepText(DeleteSatelliteChannelsStep, FDataModule->SatFields().sat_name));
    const TDetachedViews detached(*FDataModule);
    FDataModule->DeleteChannelsByFilter("SatIndex=" + CodeText(FDataModule->SatFields().Code));
    // With the switch on the channel grids stay empty until the next master click or key.
    if (!FilterItem->isChecked()) {
        PageControl1Change(PageControl1);
    }
}

// "Удалить каналы" in the transponder menu: deletes the current transponder's channels.
void TfrmMain::TBXItem19Click(QObject* /*sender*/) {
    if (!FDataModule || FDataModule->TransponderTable.IsEmpty()) {
        return;
    }
    CommitPendingEdits();
    const TCommandStep step(*this, ChannelsStepText(DeleteTransponderChannelsStep, FDataModule->TpFields().Name));
    const TDetachedViews detached(*FDataModule);
    FDataModule->DeleteChannelsByFilter("tpIdx=" + CodeText(FDataModule->TpFields().Code));
    if (!FilterItem->isChecked()) {
        PageControl1Change(PageControl1);
    }
}

// --- dragging: a press records the pressed row, the release in the same kind of grid drops it ---

// A press in a channel grid: the pressed row is the drag origin.
void TfrmMain::SVC_TVGridEhMouseDown(QObject* /*sender*/, Qt::MouseButton /*button*/) {
    if (FDataModule) {
        TMemTable& channels = FDataModule->ChannelTable;
        ChannelDragRecNo = channels.RecNo();
        const int row = channels.CurrentViewIndex();
        FChannelDragCode = row >= 0 ? channels.ViewRowCode(row) : 0;
    }
}

// The release in a channel grid: the dragged channel moves to the drop row; dragged from a
// selection of several, the selected channels move there together.
void TfrmMain::SVC_TVGridEhMouseUp(QObject* sender, Qt::MouseButton /*button*/) {
    const qint32 origin = ChannelDragRecNo;
    ChannelDragRecNo = NoDragOrigin;
    if (!FDataModule) {
        return;
    }
    auto* grid = qobject_cast<TDBGridEh*>(sender);
    if (origin > NoDragOrigin && grid && grid->IsCodeSelected(FChannelDragCode) && grid->SelectedCount() > 1) {
        MoveSelectedChannels(*grid, origin);
    } else {
        MoveDraggedRecord(FDataModule->ChannelTable, origin);
    }
}

// The selected channels go together, in their order, where the dragged one alone would go:
// directly before the dropped-on row when dragged upward, directly after it when dragged
// downward. Dropped on one of them, nothing moves.
void TfrmMain::MoveSelectedChannels(TDBGridEh& grid, int origin) {
    TMemTable& table = FDataModule->ChannelTable;
    const int cur = table.RecNo();
    const int drop = table.CurrentViewIndex();
    if (cur <= 0 || cur == origin || drop < 0 || grid.IsRowSelected(drop)) {
        return;
    }
    if (AskSortAsOrder(table)) {
        const std::vector<std::int32_t> codes = grid.SelectedCodes();
        const std::int32_t dropCode = table.ViewRowCode(drop);
        const TCommandStep step(*this, ChannelsCountText(MoveChannelsStep, codes.size()));
        TakeSortAsOrder(table);
        if (table.MoveRowsBeside(codes, dropCode, cur > origin)) {
            NumberAsSaved(table);
            // the dragged channel is current, as after dragging it alone
            table.MoveToViewIndex(table.ViewIndexOfCode(FChannelDragCode));
            return;
        }
        table.Refresh();
        return;
    }
    ReturnToDraggedRow(table, FChannelDragCode);
}

// The cursor followed the pointer to the drop row; a drag the user called off leaves the row
// marker where the drag began.
void TfrmMain::ReturnToDraggedRow(TMemTable& table, qint32 code) {
    const int row = table.ViewIndexOfCode(code);
    if (row >= 0 && row != table.CurrentViewIndex()) {
        table.MoveToViewIndex(row);
    }
    table.Refresh();
}

// --- the selected channels one row up or down (Ctrl+Up, Ctrl+Down in a channel grid) ---

void TfrmMain::ConnectChannelSelection() {
    ChannelUpItem = NewItem("ChannelUpItem", ChannelUpText);
    ChannelUpItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    ChannelDownItem = NewItem("ChannelDownItem", ChannelDownText);
    ChannelDownItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    // the keys belong to the channel grid that has the focus, as Ctrl+Del does
    for (QAction* item : {ChannelUpItem, ChannelDownItem}) {
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    for (TDBGridEh* grid : FGrids->ChannelGrids()) {
        grid->SetMultiSelect(true);
        grid->addActions({ChannelUpItem, ChannelDownItem});
    }
    connect(ChannelUpItem, &QAction::triggered, this, Guarded([this] { ChannelUpItemClick(ChannelUpItem); }));
    connect(ChannelDownItem, &QAction::triggered, this, Guarded([this] { ChannelDownItemClick(ChannelDownItem); }));
}

void TfrmMain::ChannelUpItemClick(QObject* /*sender*/) {
    StepSelectedChannels(-1);
}

void TfrmMain::ChannelDownItemClick(QObject* /*sender*/) {
    StepSelectedChannels(1);
}

// Each run of selected channels steps over the channel shown above (below) it, as dragging each
// of them onto that channel would; at the top (bottom), or while sorted, nothing moves.
void TfrmMain::StepSelectedChannels(int step) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    TMemTable& table = FDataModule->ChannelTable;
    TDBGridEh& grid = FGrids->ChannelGrid();
    std::vector<std::int32_t> codes = grid.SelectedCodes();
    if (codes.empty() && table.CurrentViewIndex() >= 0) {
        codes.push_back(table.ViewRowCode(table.CurrentViewIndex()));
    }
    if (codes.empty() || !AskSortAsOrder(table)) {
        return;
    }
    // one channel: the step is named after it, as a drag is
    const TCommandStep command(*this, codes.size() > 1 ? ChannelsCountText(MoveChannelsStep, codes.size()) : "");
    TakeSortAsOrder(table);
    if (table.StepRows(codes, step)) {
        NumberAsSaved(table);
    }
}

// The release in the satellite or transponder grid: the dragged row moves to the drop row.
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
    // A sorted table moves nothing unless its sort becomes its order first: the positions are
    // those shown either way. Нет leaves everything as it was; the views are refreshed all the same.
    if (AskSortAsOrder(table)) {
        // one step even when the last row takes two moves; named after the dragged row
        const TCommandStep step(*this, std::string());
        TakeSortAsOrder(table);
        if (cur < origin) {
            table.MoveRecord(origin, cur); // lands directly before the dropped-on row
        } else if (!table.MoveRecord(origin, cur + 1)) {
            // Dropped on the table's last row: there is no row to land before, so the dragged row
            // goes just before the last one, which then steps in front of it.
            if (table.MoveRecord(origin, cur)) {
                table.MoveRecord(cur, cur - 1);
            }
        }
        NumberAsSaved(table);
    } else {
        ReturnToDraggedRow(table, &table == &FDataModule->ChannelTable ? FChannelDragCode : FListDragCode);
        return;
    }
    // The cursor kept its position through the moves: the moved row, now at cur, is current.
    table.Refresh();
}

// --- text still in a cell editor ---

// A cell editor still open in a grid holds typed text the table has not seen yet: hand it to the
// table, as leaving the cell would, and post the row, before a command re-filters, re-sorts or
// writes the tables. Only the editor with the focus can still be open.
void TfrmMain::CommitPendingEdits() {
    QWidget* focus = QApplication::focusWidget();
    for (TDBGridEh* grid : FGrids->All()) {
        if (focus && grid->IsEditing() && grid->isAncestorOf(focus)) {
            QWidget* editor = focus;
            while (editor->parentWidget() && editor->parentWidget() != grid->viewport()) {
                editor = editor->parentWidget();
            }
            QAbstractItemDelegate* delegate = grid->itemDelegate();
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    if (!FDataModule) {
        return;
    }
    for (TMemTable* table :
         {&FDataModule->SatelliteTable, &FDataModule->TransponderTable, &FDataModule->ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert) {
            table->Post();
        }
    }
}

// --- sorting by column titles ---

// A title click in any of the four grids: steps the column's sort marker and sorts its table.
void TfrmMain::TpDBGridTitleClick(TDBGridEh* grid, int column) {
    if (!grid || column < 0 || column >= grid->ColumnCount()) {
        return;
    }
    TMemTable* table = grid->Table();
    if (!table) {
        return;
    }
    CommitPendingEdits();
    // A title click has no press of its own: a drag origin still waiting now (a press whose release
    // a context menu took) must not turn the release that ends this click into a move.
    if (FGrids->IsListGrid(grid)) {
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
    // One step when the rows move; N then shows the numbers Save will give.
    const QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const TCommandStep step(*this, tr(SortStepText).arg(title).toStdString());
    SortRows(*table, *table->FieldByName("N"));
    if (!table->Sorted() && !fields.empty()) {
        // a sort on N became the order: its numbers would contradict it at once
        for (int other : grid->MarkedColumnsInOrder()) {
            grid->SetMarker(other, TSortMarker::None);
        }
    }
}

bool TfrmMain::AskSortAsOrder(const TMemTable& table) {
    return !table.Sorted() || FDialogs.Ask(tr(SortAsOrderQuestion), false, TAnswer::No) == TAnswer::Yes;
}

void TfrmMain::TakeSortAsOrder(TMemTable& table) {
    if (!table.TakeSortAsOrder()) {
        return;
    }
    for (TDBGridEh* grid : FGrids->All()) {
        if (grid->Table() == &table) {
            for (int column : grid->MarkedColumnsInOrder()) {
                grid->SetMarker(column, TSortMarker::None);
            }
        }
    }
}

void TfrmMain::ShowSortMarkers() {
    for (TDBGridEh* grid : FGrids->All()) {
        TMemTable* table = grid->Table();
        if (!table) {
            continue;
        }
        std::string marked;
        bool down = false;
        for (int column : grid->MarkedColumnsInOrder()) {
            marked += (marked.empty() ? "" : ";") + SortFieldOf(*grid, *table, column);
            down = grid->Marker(column) == TSortMarker::Down;
        }
        const std::string& sorted = table->SortedBy();
        if (marked == sorted && (sorted.empty() || down == table->SortedDescending())) {
            continue;
        }
        for (int column : grid->MarkedColumnsInOrder()) {
            grid->SetMarker(column, TSortMarker::None);
        }
        const TSortMarker marker = table->SortedDescending() ? TSortMarker::Down : TSortMarker::Up;
        std::size_t start = 0;
        while (start < sorted.size()) {
            const std::size_t end = std::min(sorted.find(';', start), sorted.size());
            const std::string field = sorted.substr(start, end - start);
            for (int column = 0; column < grid->ColumnCount(); ++column) {
                if (grid->Marker(column) == TSortMarker::None && SortFieldOf(*grid, *table, column) == field) {
                    grid->SetMarker(column, marker);
                    break;
                }
            }
            start = end + 1;
        }
    }
}
