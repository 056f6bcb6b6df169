// "Недавние файлы": the lists opened or saved last, in the Open button's menu and the tray's,
// kept in the settings file.

#include "TApplication.h"
#include "Unit1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// Texts the user sees.
const char* const RecentFilesText = QT_TRANSLATE_NOOP("TfrmMain", "Недавние файлы");
const char* const RecentFileMissingText =
    QT_TRANSLATE_NOOP("TfrmMain", "Файл «%1» не найден. Он убран из недавних файлов.");

// One file under its two spellings: Windows' names ignore case.
bool SameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

QString AbsoluteName(const QString& file) {
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

} // namespace

void TfrmMain::CreateRecentFilesItems() {
    RecentFilesMenu = new QMenu(this);
    RecentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    RecentFilesItem = RecentFilesMenu->menuAction();
    RecentFilesItem->setObjectName(QStringLiteral("RecentFilesItem"));
    Translated(RecentFilesItem, RecentFilesText);
    OpenMenu = new QMenu(this);
    OpenMenu->setObjectName(QStringLiteral("OpenMenu"));
    OpenMenu->addAction(RecentFilesItem);
    UpdateRecentFilesMenu();
}

void TfrmMain::SetRecentFiles(const QStringList& files) {
    FRecentFiles.clear();
    for (const QString& file : files) {
        if (file.isEmpty() || FRecentFiles.size() >= TFormStorage::MaxRecentFiles) {
            continue;
        }
        const QString name = AbsoluteName(file);
        if (std::none_of(FRecentFiles.cbegin(), FRecentFiles.cend(),
                         [&name](const QString& kept) { return SameFile(kept, name); })) {
            FRecentFiles.append(name);
        }
    }
    UpdateRecentFilesMenu();
}

// A list opened from or saved to a file goes to the top, once; the ninth drops off the end.
void TfrmMain::AddRecentFile(const QString& file) {
    if (file.isEmpty()) {
        return;
    }
    SetRecentFiles(QStringList{file} + FRecentFiles);
}

void TfrmMain::UpdateRecentFilesMenu() {
    // The item chosen may be the one asking for this: the old items go once it has returned.
    for (QAction* old : RecentFilesMenu->actions()) {
        RecentFilesMenu->removeAction(old);
        old->deleteLater();
    }
    for (int i = 0; i < FRecentFiles.size(); ++i) {
        const QString file = FRecentFiles[i];
        const QString shown = QDir::toNativeSeparators(file);
        // "&1 /home/user/lists/sat.qds": the digit is the menu's key; an ampersand of the name stays one.
        auto* item = RecentFilesMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setData(file);
        item->setToolTip(shown);
        connect(item, &QAction::triggered, this, Guarded([this, file] { RecentFileClick(file); }));
    }
    RecentFilesItem->setEnabled(!FRecentFiles.isEmpty());
}

// A recent file chosen: opened as "Открыть" opens a file, the unsaved changes asked about
// first. A file no longer there leaves the list with a message, and nothing else changes: Open
// would take a missing name for a receive.
void TfrmMain::RecentFileClick(const QString& file) {
    if (TransferRunning()) {
        return;
    }
    if (isHidden() || isMinimized()) {
        TBXItem8Click(this); // chosen in the tray: the list is shown in the window
    }
    auto missing = [this, &file] {
        if (QFileInfo(file).isFile()) {
            return false;
        }
        FRecentFiles.removeIf([&file](const QString& kept) { return SameFile(kept, file); });
        UpdateRecentFilesMenu();
        FDialogs.ShowMessage(tr(RecentFileMissingText).arg(QDir::toNativeSeparators(file)));
        return true;
    };
    if (missing() || !AskToSaveChanges() || missing()) {
        return;
    }
    OpenDocument(file);
}
