// Window state and shell integration: creation, first show, close, default view, about box, tray.

#include "Languages.h"
#include "SettingsLocation.h"
#include "TDBGridEh.h"
#include "TDockablePanel.h"
#include "TGrids.h"
#include "TMultiDock.h"
#include "Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

TfrmMain::TShellIntegrationFactory TfrmMain::ShellIntegrationFactory;

namespace {

// The about box: the program and its version (%1), the Qt it runs on (%2), the licence as the
// package's copyright file gives it, and the settings file (%3).
const char* const AboutText =
    QT_TRANSLATE_NOOP("TfrmMain", "DERidoza v%1\n\nРедактор списков каналов приёмника Tavrix DI-20.\nQt %2.\n\n"
                                  "Все права защищены. Библиотеки Qt используются по лицензии GNU LGPL версии 3.\n\n"
                                  "Настройки: %3");

QList<TColumnLayout> ToStoredLayout(const std::vector<TDBGridEh::ColumnLayout>& layout) {
    QList<TColumnLayout> columns;
    for (const TDBGridEh::ColumnLayout& column : layout) {
        columns.append({QString::fromStdString(column.FieldName), column.VisualIndex, column.Width});
    }
    return columns;
}

std::vector<TDBGridEh::ColumnLayout> ToGridLayout(const QList<TColumnLayout>& columns) {
    std::vector<TDBGridEh::ColumnLayout> layout;
    for (const TColumnLayout& column : columns) {
        layout.push_back({column.FieldName.toStdString(), column.VisualIndex, column.Width});
    }
    return layout;
}

// Calls back when a watched widget is shown.
class TShowWatcher : public QObject {
public:
    TShowWatcher(std::function<void(QObject*)> shown, QObject* parent) : QObject(parent), Shown(std::move(shown)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            Shown(watched);
        }
        return false;
    }

private:
    std::function<void(QObject*)> Shown;
};

TWindowShowState ShowState(const QWidget& window) {
    // A maximized window minimized into the tray comes back maximized.
    if (window.windowState() & Qt::WindowMaximized) {
        return TWindowShowState::Maximized;
    }
    return window.isMinimized() ? TWindowShowState::Minimized : TWindowShowState::Normal;
}

} // namespace

// The window created: the settings file found, placement, panels and port restored, .qds registered.
void TfrmMain::FormCreate(QObject* /*sender*/) {
    if (AppDir.isEmpty()) {
        AppDir = ProgramFolder();
    }
    if (!AppDir.endsWith(QLatin1Char('/')) && !AppDir.endsWith(QDir::separator())) {
        AppDir += QLatin1Char('/');
    }
    CommandLine = QCoreApplication::arguments().mid(1);

    // Only what the storage accepts is applied; anything missing or out of range keeps the
    // layout the window was built with.
    FormStorage1 = std::make_unique<TFormStorage>(SettingsFilePath(AppDir, UserSettingsFolder()));
    const QList<QRect> screens = TFormStorage::AvailableScreenGeometries();
    const TWindowPlacement placement = FormStorage1->ReadPlacement({geometry(), TWindowShowState::Normal}, screens);
    setGeometry(placement.NormalGeometry);
    if (placement.State == TWindowShowState::Maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    StartRecovery();
    ApplyStoredProperties(FormStorage1->ReadProperties(CurrentStoredProperties()));
    FStoredValues = FormStorage1->ReadStoredValues(screens);
    SetRecentFiles(FormStorage1->ReadRecentFiles());
    // The language of --lang for this run, else the one picked in "Язык", else the system's.
    Languages::Apply(Languages::ForThisRun().isEmpty() ? FStoredValues.Language : Languages::ForThisRun());
    RetranslateUi();

    // A grid never shown (the radio tab left unvisited) has no real column widths to store.
    auto* watcher = new TShowWatcher(
        [this](QObject* grid) {
            if (!FShownGrids.contains(grid)) {
                FShownGrids.append(grid);
            }
        },
        this);
    for (TDBGridEh* grid : FGrids->All()) {
        grid->installEventFilter(watcher);
    }

    RegisterFileType();
}

void TfrmMain::RegisterFileType() {
    // An installed program's association comes with its package or installer, once.
    if (IsInstalledProgramFolder(AppDir)) {
        return;
    }
    const QString programPath = QCoreApplication::applicationFilePath();
    const std::unique_ptr<TShellIntegration> shell =
        ShellIntegrationFactory ? ShellIntegrationFactory(programPath) : CreateShellIntegration(programPath);
    // Without the rights to register, the program runs all the same and says nothing.
    if (shell) {
        shell->RegisterFileType();
    }
}

TStoredProperties TfrmMain::CurrentStoredProperties() const {
    auto panelProperties = [this](const TDockablePanel* panel, const TDockablePanel* other) {
        TPanelProperties properties;
        const TMultiDock* dock = CurrentDock(panel);
        properties.CurrentDock = dock ? dock->objectName() : QString();
        const bool inTray = std::any_of(FTrayHiddenPanels.cbegin(), FTrayHiddenPanels.cend(),
                                        [panel](const QPointer<TDockablePanel>& hidden) { return hidden == panel; });
        properties.Visible = !panel->isHidden() || inTray;
        properties.DockPos = panel->DockPos;
        properties.FloatingWidth = panel->FloatingWidth;
        properties.FloatingHeight = panel->FloatingHeight;
        properties.DockedWidth = panel->DockedWidth;
        properties.DockedHeight = panel->DockedHeight;
        properties.SplitHeight = panel->SplitHeight;
        properties.SplitWidth = panel->SplitWidth;
        // Sizes and positions mean something only once the window has been laid out.
        if (!FShown) {
            return properties;
        }
        if (!dock) {
            if (panel->isFloating()) {
                properties.FloatingWidth = panel->width();
                properties.FloatingHeight = panel->height();
            }
            return properties;
        }
        properties.DockPos = CurrentDockPos(panel);
        const bool shared = dock->Holds(other) && !other->isHidden();
        if (dock->StackOrientation() == Qt::Vertical) {
            properties.DockedWidth = panel->width();
            if (shared) {
                properties.SplitHeight = panel->height();
            }
        } else {
            properties.DockedHeight = panel->height();
            if (shared) {
                properties.SplitWidth = panel->width();
            }
        }
        return properties;
    };

    TStoredProperties properties;
    properties.TBXDockablePanel2 = panelProperties(TBXDockablePanel2, TBXDockablePanel4);
    properties.TBXDockablePanel4 = panelProperties(TBXDockablePanel4, TBXDockablePanel2);
    properties.TBXComboBoxItem1Text = TBXComboBoxItem1->currentText();
    return properties;
}

void TfrmMain::ApplyStoredProperties(const TStoredProperties& properties) {
    std::array<std::pair<TDockablePanel*, const TPanelProperties*>, 2> panels{
        {{TBXDockablePanel4, &properties.TBXDockablePanel4}, {TBXDockablePanel2, &properties.TBXDockablePanel2}}};
    // Docking the panel nearer the dock's start first keeps the stored order when both share a dock.
    std::stable_sort(panels.begin(), panels.end(),
                     [](const auto& a, const auto& b) { return a.second->DockPos < b.second->DockPos; });
    for (const auto& [panel, stored] : panels) {
        panel->DockPos = stored->DockPos;
        panel->FloatingWidth = stored->FloatingWidth;
        panel->FloatingHeight = stored->FloatingHeight;
        panel->DockedWidth = stored->DockedWidth;
        panel->DockedHeight = stored->DockedHeight;
        panel->SplitHeight = stored->SplitHeight;
        panel->SplitWidth = stored->SplitWidth;
        // An empty dock means the panel floated; the stored values float it at the first show.
        if (!stored->CurrentDock.isEmpty()) {
            DockPanel(panel, stored->CurrentDock, stored->DockPos);
        }
    }
    for (const auto& [panel, stored] : panels) {
        panel->setVisible(stored->Visible);
    }

    ApplyDockSizes();

    const int port = TBXComboBoxItem1->findText(properties.TBXComboBoxItem1Text);
    if (port >= 0) {
        TBXComboBoxItem1->setCurrentIndex(port);
    } else {
        TBXComboBoxItem1->setEditText(properties.TBXComboBoxItem1Text);
    }
}

// The docked panels take their stored sizes, and two panels sharing a dock split it as they did.
// Run again at the first show: sizes given before the window is laid out are not all kept.
void TfrmMain::ApplyDockSizes() {
    for (TDockablePanel* panel : {TBXDockablePanel4, TBXDockablePanel2}) {
        TMultiDock* dock = CurrentDock(panel);
        if (!dock || panel->isHidden()) {
            continue;
        }
        if (dock->StackOrientation() == Qt::Vertical && panel->DockedWidth > 0) {
            dock->Host().resizeDocks({panel}, {panel->DockedWidth}, Qt::Horizontal);
        } else if (dock->StackOrientation() == Qt::Horizontal && panel->DockedHeight > 0) {
            dock->Host().resizeDocks({panel}, {panel->DockedHeight}, Qt::Vertical);
        }
    }
    TMultiDock* shared = CurrentDock(TBXDockablePanel4);
    if (!shared || shared != CurrentDock(TBXDockablePanel2) || TBXDockablePanel4->isHidden() ||
        TBXDockablePanel2->isHidden()) {
        return;
    }
    if (shared->StackOrientation() == Qt::Vertical && TBXDockablePanel4->SplitHeight > 0 &&
        TBXDockablePanel2->SplitHeight > 0) {
        shared->Host().resizeDocks({TBXDockablePanel4, TBXDockablePanel2},
                                   {TBXDockablePanel4->SplitHeight, TBXDockablePanel2->SplitHeight}, Qt::Vertical);
    } else if (shared->StackOrientation() == Qt::Horizontal && TBXDockablePanel4->SplitWidth > 0 &&
               TBXDockablePanel2->SplitWidth > 0) {
        shared->Host().resizeDocks({TBXDockablePanel4, TBXDockablePanel2},
                                   {TBXDockablePanel4->SplitWidth, TBXDockablePanel2->SplitWidth}, Qt::Horizontal);
    }
}

// The window first shown: grid columns and floating panels restored, a file named on the command line opened.
void TfrmMain::FormShow(QObject* /*sender*/) {
    if (FormStorage1) {
        // Only the columns' order and widths come back; sort markers do not.
        const QStringList& sections = TFormStorage::GridSections();
        const std::array<TDBGridEh*, 4>& grids = FGrids->All();
        for (std::size_t i = 0; i < grids.size(); ++i) {
            const QList<TColumnLayout> stored = FormStorage1->ReadGridLayout(sections[static_cast<int>(i)]);
            if (!stored.isEmpty()) {
                grids[i]->RestoreLayout(
                    ToGridLayout(TFormStorage::MergeColumnLayout(ToStoredLayout(grids[i]->SaveLayout()), stored)));
            }
        }
    }

    if (FStoredValues.Doc1) {
        FloatPanel(TBXDockablePanel4, QPoint(FStoredValues.Doc1_X, FStoredValues.Doc1_Y));
    }
    if (FStoredValues.Doc3) {
        FloatPanel(TBXDockablePanel2, QPoint(FStoredValues.Doc3_X, FStoredValues.Doc3_Y));
    }
    ApplyDockSizes();

    // Lists left behind by an editor that is gone come first; one taken back stays on screen.
    const bool recovered = OfferLeftBehindLists();
    // A name that is not an existing file would start a download from the receiver: ignored.
    if (!recovered && CommandLine.size() == 1 && QFileInfo(CommandLine.first()).isFile()) {
        OpenDocument(CommandLine.first());
    }
}

// The grid's columns as shown; for a grid never laid out on screen, the widths it was given:
// its stored ones where the file had them, otherwise the built-in proportions.
QList<TColumnLayout> TfrmMain::LayoutToStore(const TDBGridEh* grid, const QString& section) const {
    QList<TColumnLayout> shown = ToStoredLayout(grid->SaveLayout());
    if (FShownGrids.contains(grid)) {
        return shown;
    }
    for (int column = 0; column < shown.size() && column < grid->ColumnCount(); ++column) {
        if (grid->Column(column).Width > 0) {
            shown[column].Width = grid->Column(column).Width;
        }
    }
    return TFormStorage::MergeColumnLayout(shown, FormStorage1->ReadGridLayout(section));
}

// The window closing: grid columns and panel state written to the settings file.
void TfrmMain::FormClose(QObject* /*sender*/) {
    if (!FormStorage1) {
        return;
    }
    const QRect normal = normalGeometry();
    FormStorage1->WritePlacement({normal.isValid() ? normal : geometry(), ShowState(*this)});
    FormStorage1->WriteProperties(CurrentStoredProperties());

    const QStringList& sections = TFormStorage::GridSections();
    const std::array<TDBGridEh*, 4>& grids = FGrids->All();
    for (std::size_t i = 0; i < grids.size(); ++i) {
        const QString& section = sections[static_cast<int>(i)];
        FormStorage1->WriteGridLayout(section, LayoutToStore(grids[i], section));
    }

    // A docked panel keeps the floating position it had last.
    FStoredValues.Doc1 = TBXDockablePanel4->isFloating();
    if (FStoredValues.Doc1) {
        FStoredValues.Doc1_X = TBXDockablePanel4->x();
        FStoredValues.Doc1_Y = TBXDockablePanel4->y();
    }
    FStoredValues.Doc3 = TBXDockablePanel2->isFloating();
    if (FStoredValues.Doc3) {
        FStoredValues.Doc3_X = TBXDockablePanel2->x();
        FStoredValues.Doc3_Y = TBXDockablePanel2->y();
    }
    FormStorage1->WriteStoredValues(FStoredValues);
    FormStorage1->WriteRecentFiles(FRecentFiles);

    // The window closes whether or not the file could be written.
    if (!FormStorage1->Save()) {
        qWarning("Could not write %s", qPrintable(FormStorage1->FileName()));
    }
}

// "По умолчанию" in "Вид": the default view.
// Satellites at the left edge, transponders beside them next to the tabs, both shown.
// Each panel is shown before it docks, so that docking shares the width among shown panels.
void TfrmMain::TBXItem3Click(QObject* /*sender*/) {
    TBXDockablePanel4->show();
    DockPanel(TBXDockablePanel4, TBXMultiDock3->objectName(), 0);
    TBXDockablePanel2->show();
    DockPanel(TBXDockablePanel2, TBXMultiDock4->objectName(), TBXDockablePanel2->DockPos);
}

// "?": the about box.
void TfrmMain::TBXItem9Click(QObject* /*sender*/) {
    const QString settings = FormStorage1 ? QDir::toNativeSeparators(FormStorage1->FileName()) : QString();
    FDialogs.ShowMessage(tr(AboutText).arg(QStringLiteral(QDS_VERSION), QString::fromLatin1(qVersion()), settings));
}

bool TfrmMain::HidesIntoTray() const {
    // Hiding the window where no tray icon can bring it back would lose it.
    return TrayIcon1 && TrayIcon1->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

// "Русский" in "Язык".
void TfrmMain::RussianItemClick(QObject* /*sender*/) {
    SetLanguage(QString::fromLatin1(Languages::Russian));
}

// "English" in "Язык".
void TfrmMain::EnglishItemClick(QObject* /*sender*/) {
    SetLanguage(QString::fromLatin1(Languages::English));
}

void TfrmMain::SetLanguage(const QString& language) {
    FStoredValues.Language = language;
    Languages::Apply(language);
    // At once, every window of the program: Qt's own notice waits for the event loop.
    QEvent change(QEvent::LanguageChange);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QCoreApplication::sendEvent(window, &change);
    }
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
        return;
    }
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !HidesIntoTray()) {
        return;
    }
    // Hidden once the minimize has finished; the tray icon brings the window back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isMinimized() || isHidden()) {
                return;
            }
            for (TDockablePanel* panel : {TBXDockablePanel4, TBXDockablePanel2}) {
                if (panel->isFloating() && !panel->isHidden()) {
                    FTrayHiddenPanels.append(panel);
                    panel->hide();
                }
            }
            hide();
        },
        Qt::QueuedConnection);
}

// "Открыть" in the tray menu (or a double click on the icon): the window back from the tray.
void TfrmMain::TBXItem8Click(QObject* /*sender*/) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    for (const QPointer<TDockablePanel>& panel : std::as_const(FTrayHiddenPanels)) {
        if (panel) {
            panel->show();
        }
    }
    FTrayHiddenPanels.clear();
    raise();
    activateWindow();
}

// "Закрыть" in the tray menu: closes the window as its title bar does, ending the program.
void TfrmMain::TBXItem10Click(QObject* /*sender*/) {
    // Closing a window hidden in the tray does not end the event loop by itself.
    const bool wasHidden = isHidden();
    if (close() && wasHidden) {
        QCoreApplication::quit();
    }
}
