#pragma once
// A dockable panel (satellites or transponders): a caption, a toolbar above a grid, and the
// sizes the layout gives it. Where it sits is decided by the main window's dock places.

#include <QDockWidget>

class TDockablePanel : public QDockWidget {
    Q_OBJECT
public:
    TDockablePanel(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // Requested position within its dock: panels sharing a dock are laid out in this order.
    int DockPos = 0;
    int DockedWidth = 0;
    int DockedHeight = 0;
    int FloatingWidth = 0;
    int FloatingHeight = 0;
    int SplitHeight = 0;
    int SplitWidth = 0; // share of a top or bottom dock shared with the other panel
};
