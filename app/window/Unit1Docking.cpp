// Docking: the five places where the two panels may dock, moving a panel between them or out to
// float, the side docks shared by both panels, and the caption menu that offers the places.

#include "TDockablePanel.h"
#include "TMultiDock.h"
#include "Unit1.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The caption menu's places: Qt drags a panel only within one window, so the menu takes it to the others.
const char* const DockTopText = QT_TRANSLATE_NOOP("TfrmMain", "Сверху");
const char* const DockLeftEdgeText = QT_TRANSLATE_NOOP("TfrmMain", "Слева");
const char* const DockBesideTabsText = QT_TRANSLATE_NOOP("TfrmMain", "Слева у вкладок");
const char* const DockRightText = QT_TRANSLATE_NOOP("TfrmMain", "Справа");
const char* const DockBottomText = QT_TRANSLATE_NOOP("TfrmMain", "Снизу");
const char* const FloatText = QT_TRANSLATE_NOOP("TfrmMain", "Отдельным окном");

} // namespace

TMultiDock* TfrmMain::FindMultiDock(const QString& name) const {
    for (TMultiDock* dock : {TBXMultiDock1, TBXMultiDock3, TBXMultiDock4, TBXMultiDock6, TBXMultiDock5}) {
        if (dock->objectName() == name) {
            return dock;
        }
    }
    return nullptr;
}

TMultiDock* TfrmMain::CurrentDock(const TDockablePanel* panel) const {
    for (TMultiDock* dock : {TBXMultiDock1, TBXMultiDock3, TBXMultiDock4, TBXMultiDock6, TBXMultiDock5}) {
        if (dock->Holds(panel)) {
            return dock;
        }
    }
    return nullptr;
}

QString TfrmMain::CurrentDockName(const TDockablePanel* panel) const {
    const TMultiDock* dock = CurrentDock(panel);
    return dock ? dock->objectName() : QString();
}

int TfrmMain::CurrentDockPos(const TDockablePanel* panel) const {
    const TMultiDock* dock = CurrentDock(panel);
    if (!dock) {
        return 0;
    }
    const bool vertical = dock->StackOrientation() == Qt::Vertical;
    int start = vertical ? panel->y() : panel->x();
    for (const TDockablePanel* other : {TBXDockablePanel4, TBXDockablePanel2}) {
        if (other != panel && dock->Holds(other) && !other->isHidden()) {
            start = std::min(start, vertical ? other->y() : other->x());
        }
    }
    return (vertical ? panel->y() : panel->x()) - start;
}

bool TfrmMain::DockPanel(TDockablePanel* panel, const QString& dockName, int dockPos) {
    TMultiDock* dock = FindMultiDock(dockName);
    if (!dock || !panel) {
        return false;
    }
    panel->DockPos = dockPos;
    std::vector<TDockablePanel*> members{panel};
    for (TDockablePanel* other : {TBXDockablePanel4, TBXDockablePanel2}) {
        if (other && other != panel && dock->Holds(other)) {
            other->DockPos = CurrentDockPos(other);
            members.push_back(other);
        }
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const TDockablePanel* a, const TDockablePanel* b) { return a->DockPos < b->DockPos; });

    // Take the members out and lay them out again in order; removal hides, so remember who showed.
    std::vector<bool> hidden;
    for (TDockablePanel* member : members) {
        // a panel not shown yet counts as visible unless someone hid it on purpose
        hidden.push_back(member->isHidden() && member->testAttribute(Qt::WA_WState_ExplicitShowHide));
        if (auto* host = qobject_cast<QMainWindow*>(member->parentWidget())) {
            host->removeDockWidget(member);
        }
    }
    QMainWindow& host = dock->Host();
    for (std::size_t i = 0; i < members.size(); ++i) {
        TDockablePanel* member = members[i];
        member->setAllowedAreas(&host == FTabsWindow ? Qt::LeftDockWidgetArea : Qt::AllDockWidgetAreas);
        if (member->parentWidget() != &host) {
            member->setParent(&host);
        }
        host.addDockWidget(dock->Area(), member, dock->StackOrientation());
        // Qt docks a floating panel again only once it has a place in the layout.
        member->setFloating(false);
        member->setVisible(!hidden[i]);
    }
    if (dock->StackOrientation() == Qt::Vertical) {
        host.resizeDocks({panel}, {panel->DockedWidth > 0 ? panel->DockedWidth : panel->sizeHint().width()},
                         Qt::Horizontal);
    } else if (panel->DockedHeight > 0) {
        host.resizeDocks({panel}, {panel->DockedHeight}, Qt::Vertical);
    }
    // Shared once the caller has shown what it docked (the default view shows after docking).
    QMetaObject::invokeMethod(
        this, [this] { ShareSideDocks(); }, Qt::QueuedConnection);
    return true;
}

void TfrmMain::ShareSideDocks() {
    // The side docks in use, one shown panel standing for each (panels sharing a dock are stacked).
    std::vector<std::pair<TMultiDock*, TDockablePanel*>> used;
    for (TMultiDock* dock : {TBXMultiDock3, TBXMultiDock4, TBXMultiDock6}) {
        for (TDockablePanel* panel : {TBXDockablePanel4, TBXDockablePanel2}) {
            const bool hidden = panel->isHidden() && panel->testAttribute(Qt::WA_WState_ExplicitShowHide);
            if (dock->Holds(panel) && !hidden) {
                used.emplace_back(dock, panel);
                break;
            }
        }
    }
    if (used.size() < 2) {
        return;
    }
    int wanted = 0;
    for (const auto& entry : used) {
        wanted += std::max(entry.second->DockedWidth, 0);
    }
    constexpr int SeparatorAllowance = 8;
    const int room = width() - PageControl1->minimumWidth() - SeparatorAllowance * static_cast<int>(used.size());
    if (wanted <= room || room <= 0) {
        return;
    }
    // Too narrow for all of them at their docked widths: they share what the tabs leave.
    const int share = room / static_cast<int>(used.size());
    for (const auto& [dock, panel] : used) {
        dock->Host().resizeDocks({panel}, {share}, Qt::Horizontal);
    }
}

void TfrmMain::FloatPanel(TDockablePanel* panel, const QPoint& position) {
    if (!panel->isFloating()) {
        panel->setFloating(true);
    }
    if (panel->FloatingWidth > 0 && panel->FloatingHeight > 0) {
        panel->resize(panel->FloatingWidth, panel->FloatingHeight);
    }
    panel->move(position);
}

void TfrmMain::ShowDockMenu(TDockablePanel* panel, const QPoint& globalPos) {
    QMenu menu(this);
    const std::pair<TMultiDock*, const char*> places[] = {{TBXMultiDock1, DockTopText},
                                                          {TBXMultiDock3, DockLeftEdgeText},
                                                          {TBXMultiDock4, DockBesideTabsText},
                                                          {TBXMultiDock6, DockRightText},
                                                          {TBXMultiDock5, DockBottomText}};
    const TMultiDock* current = CurrentDock(panel);
    for (const auto& [dock, text] : places) {
        QAction* action = menu.addAction(tr(text));
        action->setCheckable(true);
        action->setChecked(dock == current);
        connect(action, &QAction::triggered, this,
                [this, panel, dock = dock] { DockPanel(panel, dock->objectName(), panel->DockPos); });
    }
    menu.addSeparator();
    QAction* floatAction = menu.addAction(tr(FloatText));
    floatAction->setCheckable(true);
    floatAction->setChecked(panel->isFloating());
    connect(floatAction, &QAction::triggered, this, [this, panel, globalPos] { FloatPanel(panel, globalPos); });
    menu.exec(globalPos);
}
