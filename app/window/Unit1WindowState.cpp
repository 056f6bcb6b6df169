// Window state and shell integration: creation, first show, close, default view, about box, tray.

#include "TDockablePanel.h"
#include "TMultiDock.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QSystemTrayIcon>

void TfrmMain::FormCreate(QObject* /*sender*/) {
    if (AppDir.isEmpty()) {
        AppDir = QCoreApplication::applicationDirPath();
    }
    if (!AppDir.endsWith(QLatin1Char('/')) && !AppDir.endsWith(QDir::separator())) {
        AppDir += QLatin1Char('/');
    }
}

void TfrmMain::FormShow(QObject* /*sender*/) {}

void TfrmMain::FormClose(QObject* /*sender*/) {}

// Satellites at the left edge, transponders beside them next to the tabs, both shown.
void TfrmMain::TBXItem3Click(QObject* /*sender*/) {
    DockPanel(TBXDockablePanel4, TBXMultiDock3->objectName(), 0);
    TBXDockablePanel4->show();
    DockPanel(TBXDockablePanel2, TBXMultiDock4->objectName(), TBXDockablePanel2->DockPos);
    TBXDockablePanel2->show();
}

void TfrmMain::TBXItem9Click(QObject* /*sender*/) {}

void TfrmMain::TBXItem8Click(QObject* /*sender*/) {
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::TBXItem10Click(QObject* /*sender*/) {
    close();
}
