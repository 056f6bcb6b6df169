/*
 * Builds a dock panel that can be closed, moved and floated, under the given object name.
 */
#include "TDockablePanel.h"

TDockablePanel::TDockablePanel(const QString& name, const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent) {
    setObjectName(name);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}
