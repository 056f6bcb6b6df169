// Finding a channel: a text matches channel names anywhere, whatever the case, and a number also
// matches a SID or any PID. The search goes on from the current channel, through the other tab
// when this one has no more matches, and round to where it began.

#include "ChannelSearch.h"
#include "Dmform.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TFindBar.h"
#include "TGrids.h"
#include "Unit1.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

const char* const FindItemText = QT_TRANSLATE_NOOP("TfrmMain", "Найти...");
const char* const FindNextItemText = QT_TRANSLATE_NOOP("TfrmMain", "Найти далее");
const char* const FindPreviousItemText = QT_TRANSLATE_NOOP("TfrmMain", "Найти назад");

} // namespace

void TfrmMain::CreateFindItems() {
    FindBar = new TFindBar(FTabsWindow);
    auto* holder = new QWidget(FTabsWindow);
    holder->setObjectName(QStringLiteral("ChannelPages"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FindBar->setParent(holder);
    layout->addWidget(FindBar);
    PageControl1->setParent(holder);
    layout->addWidget(PageControl1, 1);
    FTabsWindow->setCentralWidget(holder);

    FindItem = NewItem("FindItem", FindItemText);
    FindItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNextItem = NewItem("FindNextItem", FindNextItemText);
    FindNextItem->setShortcut(QKeySequence(Qt::Key_F3));
    FindPreviousItem = NewItem("FindPreviousItem", FindPreviousItemText);
    FindPreviousItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    for (QAction* item : {FindItem, FindNextItem, FindPreviousItem}) {
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item); // the keys work while the menu is closed
    }
    ServiceMenu->addAction(FindItem);
    ServiceMenu->addAction(FindNextItem);
    ServiceMenu->addAction(FindPreviousItem);

    connect(FindItem, &QAction::triggered, this, Guarded([this] { FindItemClick(FindItem); }));
    connect(FindNextItem, &QAction::triggered, this, Guarded([this] { FindNextItemClick(FindNextItem); }));
    connect(FindPreviousItem, &QAction::triggered, this, Guarded([this] { FindPreviousItemClick(FindPreviousItem); }));
    connect(FindBar, &TFindBar::FindNext, this, Guarded([this] { FindChannel(true); }));
    connect(FindBar, &TFindBar::FindPrevious, this, Guarded([this] { FindChannel(false); }));
    connect(FindBar, &TFindBar::Closed, this, [this] {
        TDBGridEh& grid = FGrids->ChannelGrid();
        if (grid.isVisible()) {
            grid.setFocus(Qt::OtherFocusReason);
        }
    });
}

// "Найти..." (Ctrl+F): the find bar opens above the tabs.
void TfrmMain::FindItemClick(QObject* /*sender*/) {
    FindBar->Open();
}

// "Найти далее" (F3): the next match, or the bar when there is nothing to look for yet.
void TfrmMain::FindNextItemClick(QObject* /*sender*/) {
    if (FindBar->Text().isEmpty()) {
        FindBar->Open();
        return;
    }
    FindChannel(true);
}

// "Найти назад" (Shift+F3).
void TfrmMain::FindPreviousItemClick(QObject* /*sender*/) {
    if (FindBar->Text().isEmpty()) {
        FindBar->Open();
        return;
    }
    FindChannel(false);
}

bool TfrmMain::FindChannel(bool forward) {
    const QString text = FindBar->Text();
    if (text.isEmpty() || !FDataModule || !PageControl1->isEnabled()) {
        return false;
    }
    CommitPendingEdits();
    TMemTable& channels = FDataModule->ChannelTable;
    const TChannelSearch search(text.toStdString(), FDataModule->ChFields());
    const int startPage = PageControl1->currentIndex();
    const int start = channels.CurrentViewIndex();
    std::optional<int> startCode;
    if (start >= 0) {
        startCode = FDataModule->ChFields().Code->AsInteger();
    }

    // This tab after the current row, the other tab whole, this tab up to the current row.
    int found = forward ? search.FindInView(channels, start + 1, channels.ViewCount() - 1, true)
                        : search.FindInView(channels, start < 0 ? channels.ViewCount() - 1 : start - 1, 0, false);
    if (found < 0 && PageControl1->count() > 1) {
        PageControl1->setCurrentIndex(TGrids::OtherPage(startPage)); // as a click on the tab
        const int last = channels.ViewCount() - 1;
        found = forward ? search.FindInView(channels, 0, last, true) : search.FindInView(channels, last, 0, false);
        if (found < 0) {
            PageControl1->setCurrentIndex(startPage);
            if (startCode) {
                channels.Locate(FDataModule->ChFields().Code->FieldName(), *startCode);
            }
        }
    }
    if (found < 0 && PageControl1->currentIndex() == startPage && start >= 0) {
        const int last = channels.ViewCount() - 1;
        found = forward ? search.FindInView(channels, 0, std::min(start, last), true)
                        : search.FindInView(channels, last, std::max(start, 0), false);
    }
    if (found < 0) {
        FindBar->SetNotFound(true);
        return false;
    }
    FindBar->SetNotFound(false);
    channels.MoveToViewIndex(found);
    return true;
}
