#include "TGrids.h"

#include "TApplication.h"
#include "TDBGridEh.h"
#include "Unit1.h"

#include <QMenu>
#include <QTabWidget>

#include <utility>

namespace {

// A grid's signal to a handler of the window, the grid as its sender; an error the handler lets
// out reaches the error box.
template <typename Sender, typename Value>
void Wire(TfrmMain& w, TDBGridEh* grid, void (TDBGridEh::*signal)(Value), void (TfrmMain::*handler)(Sender*, Value)) {
    QObject::connect(grid, signal, &w, [&w, grid, handler](Value value) {
        Guarded([&w, grid, handler, value] { (w.*handler)(grid, value); })();
    });
}

} // namespace

TGrids::TGrids(TDBGridEh* satellites, TDBGridEh* transponders, TDBGridEh* tv, TDBGridEh* radio, const QTabWidget* pages)
    : FAll{satellites, transponders, tv, radio}, FPages(pages) {}

TDBGridEh& TGrids::ChannelGrid() const {
    return FPages->currentIndex() == RadioPage ? *FAll[3] : *FAll[2];
}

TDBGridEh* TGrids::GridOf(const QObject* object) const {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        for (TDBGridEh* grid : FAll) {
            if (o == grid) {
                return grid;
            }
        }
    }
    return nullptr;
}

TDBGridEh* TGrids::MenuGrid() const {
    return FMenuGrid;
}

void TGrids::Connect(TfrmMain& w) {
    TDBGridEh* const sat = FAll[0];
    TDBGridEh* const tp = FAll[1];

    // A grid's menu: its items' keys work in the grid, a right click opens it and names the grid.
    const std::pair<TDBGridEh*, QMenu*> menus[] = {
        {sat, w.SatPopupMenu}, {tp, w.TpPopupMenu}, {FAll[2], w.SVCPopupMenu}, {FAll[3], w.SVCPopupMenu}};
    for (const auto& [grid, menu] : menus) {
        for (QAction* action : menu->actions()) {
            // Ctrl+Z and Ctrl+Y are the window's: on a grid too they would be ambiguous
            if (action != w.UndoItem && action != w.RedoItem) {
                grid->addAction(action);
            }
        }
        QObject::connect(grid, &QWidget::customContextMenuRequested, &w,
                         [this, grid = grid, menu = menu](const QPoint& pos) {
                             FMenuGrid = grid;
                             menu->popup(grid->viewport()->mapToGlobal(pos));
                         });
    }

    // Satellites: a press is a drag's origin and, like a key, narrows the lists to the satellite.
    Wire(w, sat, &TDBGridEh::GridMouseDown, &TfrmMain::SatDBGridMouseDown);
    Wire(w, sat, &TDBGridEh::GridKeyUp, &TfrmMain::SatDBGridKeyDown);
    // A drop in either list is TpDBGridMouseUp's: it moves the row in the table of its sender.
    Wire(w, sat, &TDBGridEh::GridMouseUp, &TfrmMain::TpDBGridMouseUp);
    // Transponders: the same, narrowing the channels to the transponder.
    Wire(w, tp, &TDBGridEh::GridMouseDown, &TfrmMain::TpDBGridMouseDown);
    Wire(w, tp, &TDBGridEh::GridKeyUp, &TfrmMain::TpDBGridKeyDown);
    Wire(w, tp, &TDBGridEh::GridMouseUp, &TfrmMain::TpDBGridMouseUp);
    // Both channel grids share the TV grid's handlers: a press is a drag's origin, a release its drop.
    for (TDBGridEh* grid : ChannelGrids()) {
        Wire(w, grid, &TDBGridEh::GridMouseDown, &TfrmMain::SVC_TVGridEhMouseDown);
        Wire(w, grid, &TDBGridEh::GridMouseUp, &TfrmMain::SVC_TVGridEhMouseUp);
    }
    // A title click sorts the grid's table; TpDBGridTitleClick serves all four.
    for (TDBGridEh* grid : FAll) {
        Wire(w, grid, &TDBGridEh::TitleClick, &TfrmMain::TpDBGridTitleClick);
    }
    // The satellites and transponders that a channel of the loaded image used are drawn bold.
    sat->OnGetCellParams = [&w](TDBGridEh& grid, int viewRow, int column, QFont& font) {
        w.SatDBGridGetCellParams(grid, viewRow, column, font);
    };
    tp->OnGetCellParams = [&w](TDBGridEh& grid, int viewRow, int column, QFont& font) {
        w.TpDBGridGetCellParams(grid, viewRow, column, font);
    };
}
