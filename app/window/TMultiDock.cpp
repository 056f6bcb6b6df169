/*
 * Describes one dock area of a host window: how panels stack there and whether a given panel is
 * docked in it.
 */
#include "TMultiDock.h"

#include <QDockWidget>

TMultiDock::TMultiDock(const QString& name, QMainWindow& host, Qt::DockWidgetArea area, QObject* parent)
    : QObject(parent), FHost(host), FArea(area) {
    setObjectName(name);
}

Qt::Orientation TMultiDock::StackOrientation() const {
    return FArea == Qt::LeftDockWidgetArea || FArea == Qt::RightDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
}

bool TMultiDock::Holds(const QDockWidget* panel) const {
    // The const_cast is needed because dockWidgetArea takes a non-const pointer.
    return panel->parentWidget() == &FHost && !panel->isFloating() &&
           FHost.dockWidgetArea(const_cast<QDockWidget*>(panel)) == FArea;
}
