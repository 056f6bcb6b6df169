#pragma once
// One of the five places where the dockable panels may dock: a dock area of the main window,
// or the left dock area of the inner window that holds the tabs. The object's name is the
// place's name ("TBXMultiDock3"), as the settings file records a panel's dock.

#include <QMainWindow>
#include <QObject>

class TMultiDock : public QObject {
    Q_OBJECT
public:
    TMultiDock(const QString& name, QMainWindow& host, Qt::DockWidgetArea area, QObject* parent);

    QMainWindow& Host() const { return FHost; }
    Qt::DockWidgetArea Area() const { return FArea; }
    // Panels sharing a side dock are stacked; panels sharing the top or bottom sit side by side.
    Qt::Orientation StackOrientation() const;
    bool Holds(const QDockWidget* panel) const;

private:
    QMainWindow& FHost;
    Qt::DockWidgetArea FArea;
};
