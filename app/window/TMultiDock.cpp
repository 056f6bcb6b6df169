#include "TMultiDock.h"

#include <QDockWidget>

TMultiDock::TMultiDock(const QString& name, QMainWindow& host, Qt::DockWidgetArea area, QObject* parent)
    : QObject(parent), host_(host), area_(area) {
    setObjectName(name);
}

Qt::Orientation TMultiDock::StackOrientation() const {
    return area_ == Qt::LeftDockWidgetArea || area_ == Qt::RightDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
}

bool TMultiDock::Holds(const QDockWidget* panel) const {
    return panel->parentWidget() == &host_ && !panel->isFloating() &&
           host_.dockWidgetArea(const_cast<QDockWidget*>(panel)) == area_;
}
