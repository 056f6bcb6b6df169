// The window's four grids in one place: which grid is which, the channel grid of the tab shown,
// the channel tabs' numbers, and where each grid's signals, menu and keys go.
#pragma once

#include <QPointer>

#include <array>

class QObject;
class QTabWidget;
class TDBGridEh;
class TfrmMain;

class TGrids {
public:
    static constexpr int TvPage = 0;    // PageControl1's tab of the TV channels (SVC_TVGridEh)
    static constexpr int RadioPage = 1; // its tab of the radio channels (SVC_Rd_Grid)
    static constexpr int OtherPage(int page) { return page == TvPage ? RadioPage : TvPage; } // the other channel tab

    TGrids(TDBGridEh* satellites, TDBGridEh* transponders, TDBGridEh* tv, TDBGridEh* radio, const QTabWidget* pages);

    // All four in the order of the settings file's sections: satellites, transponders, TV, radio.
    const std::array<TDBGridEh*, 4>& All() const { return FAll; }
    // The TV and the radio grid: one channel table, each tab showing its kind.
    std::array<TDBGridEh*, 2> ChannelGrids() const { return {FAll[2], FAll[3]}; }
    // The channel grid of the tab shown.
    TDBGridEh& ChannelGrid() const;
    // The satellite or the transponder grid, whose drags ListDragRecNo follows.
    bool IsListGrid(const TDBGridEh* grid) const { return grid == FAll[0] || grid == FAll[1]; }
    // The grid the object is or lies in (its viewport, a cell editor, a scroll bar), else nullptr.
    TDBGridEh* GridOf(const QObject* object) const;
    // The grid whose menu was opened last (a menu's command acts on it), nullptr before any.
    TDBGridEh* MenuGrid() const;

    // Each grid's menu, mouse, key and title signals to the window's handlers.
    void Connect(TfrmMain& window);

private:
    std::array<TDBGridEh*, 4> FAll;
    const QTabWidget* FPages;
    QPointer<TDBGridEh> FMenuGrid;
};
