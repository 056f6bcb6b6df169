#include "TGrids.h"

#include "TApplication.h"
#include "TDBGridEh.h"
#include "Unit1.h"

#include <QMenu>
#include <QTabWidget>

#include <utility>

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
    QObject::connect(sat, &TDBGridEh::GridMouseDown, &w, [&w, sat](Qt::MouseButton button) {
        Guarded([&w, sat, button] { w.SatDBGridMouseDown(sat, button); })();
    });
    QObject::connect(sat, &TDBGridEh::GridKeyUp, &w,
                     [&w, sat](int key) { Guarded([&w, sat, key] { w.SatDBGridKeyDown(sat, key); })(); });
    // A drop in either list is TpDBGridMouseUp's: it moves the row in the table of its sender.
    QObject::connect(sat, &TDBGridEh::GridMouseUp, &w, [&w, sat](Qt::MouseButton button) {
        Guarded([&w, sat, button] { w.TpDBGridMouseUp(sat, button); })();
    });
    // Transponders: the same, narrowing the channels to the transponder.
    QObject::connect(tp, &TDBGridEh::GridMouseDown, &w, [&w, tp](Qt::MouseButton button) {
        Guarded([&w, tp, button] { w.TpDBGridMouseDown(tp, button); })();
    });
    QObject::connect(tp, &TDBGridEh::GridKeyUp, &w,
                     [&w, tp](int key) { Guarded([&w, tp, key] { w.TpDBGridKeyDown(tp, key); })(); });
    QObject::connect(tp, &TDBGridEh::GridMouseUp, &w, [&w, tp](Qt::MouseButton button) {
        Guarded([&w, tp, button] { w.TpDBGridMouseUp(tp, button); })();
    });
    // Both channel grids share the TV grid's handlers: a press is a drag's origin, a release its drop.
    for (TDBGridEh* grid : ChannelGrids()) {
        QObject::connect(grid, &TDBGridEh::GridMouseDown, &w, [&w, grid](Qt::MouseButton button) {
            Guarded([&w, grid, button] { w.SVC_TVGridEhMouseDown(grid, button); })();
        });
        QObject::connect(grid, &TDBGridEh::GridMouseUp, &w, [&w, grid](Qt::MouseButton button) {
            Guarded([&w, grid, button] { w.SVC_TVGridEhMouseUp(grid, button); })();
        });
    }
    // A title click sorts the grid's table; TpDBGridTitleClick serves all four.
    for (TDBGridEh* grid : FAll) {
        QObject::connect(grid, &TDBGridEh::TitleClick, &w, [&w, grid](int column) {
            Guarded([&w, grid, column] { w.TpDBGridTitleClick(grid, column); })();
        });
    }
    // The satellites and transponders that a channel uses are drawn bold.
    sat->OnGetCellParams = [&w](TDBGridEh& grid, int viewRow, int column, QFont& font) {
        w.SatDBGridGetCellParams(grid, viewRow, column, font);
    };
    tp->OnGetCellParams = [&w](TDBGridEh& grid, int viewRow, int column, QFont& font) {
        w.TpDBGridGetCellParams(grid, viewRow, column, font);
    };
}
