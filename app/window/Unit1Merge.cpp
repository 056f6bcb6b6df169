// Rows taken from another list: "Добавить из списка..." opens it in a window of its own beside
// the lists, whose selected rows the open list takes with what they need; the comparison's
// "Взять из другого списка" takes its lines. Each is one step of the history.

#include "DiffTake.h"
#include "Dmform.h"
#include "ListFile.h"
#include "ReportTexts.h"
#include "SavedList.h"
#include "TApplication.h"
#include "TCommandStep.h"
#include "TDBGridEh.h"
#include "TFileDialog.h"
#include "TOtherListWindow.h"
#include "Unit1.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

namespace {

// Texts the user sees.
const char* const MergeListText = QT_TRANSLATE_NOOP("TfrmMain", "Добавить из списка...");
const char* const MergeListHint =
    QT_TRANSLATE_NOOP("TfrmMain", "Открыть другой список рядом и добавить из него спутники, транспондеры и каналы");
const char* const MergeTitle = QT_TRANSLATE_NOOP("TfrmMain", "Добавить из списка");

QString Report(const char* text, int n = -1) {
    return QCoreApplication::translate(ReportText::Context, text, nullptr, n);
}

// "Добавлено: 1 спутник, 12 транспондеров, 140 каналов; уже были в списке: 3"
QString MergeReport(const TMergeResult& result) {
    return Report(ReportText::MergedCounted)
        .arg(Report(ReportText::SatellitesCount, result.Satellites),
             Report(ReportText::TranspondersCount, result.Transponders),
             Report(ReportText::ChannelsCount, result.Channels), QString::number(result.Present));
}

QString Refusal(const TMergeResult& result) {
    return QString::fromStdString(MergeRefusalText(result));
}

} // namespace

void TfrmMain::CreateMergeItems() {
    MergeListItem = NewItem("MergeListItem", MergeListText, MergeListHint);
    ServiceMenu->addAction(MergeListItem);
    MergeDialog1 = new TFileDialog(TFileDialog::TKind::Open, FDialogs, this);
    MergeDialog1->setObjectName(QStringLiteral("MergeDialog1"));
    MergeDialog1->ListFile = [this] { return DocFileName; };
    connect(MergeListItem, &QAction::triggered, this, Guarded([this] { MergeListItemClick(MergeListItem); }));
    AcceptOtherRows(); // the grids are made before the menus
}

// "Добавить из списка...": the other list read as Open reads it (an image, a backup, a CSV folder
// or one of its files), shown beside the lists.
void TfrmMain::MergeListItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    MergeDialog1->Title = tr(MergeTitle);
    MergeDialog1->Filter = TFileDialog::Text(TFileDialog::OpenListFilter);
    if (!MergeDialog1->Execute()) {
        return;
    }
    const QString name = MergeDialog1->FileName;
    auto other = std::make_unique<TDM_QD_20>();
    TListRefusal refusal;
    if (!LoadList(*other, name, refusal, TListSources::ImageOrCsv)) {
        ShowListRefusal(refusal);
        return;
    }
    if (OtherListWindow) {
        OtherListWindow->close(); // one other list at a time
    }
    auto* window = new TOtherListWindow(std::move(other), QDir::toNativeSeparators(name), this);
    OtherListWindow = window;
    window->OnAdd = [this, window](const TMergeSelection& selection) {
        Guarded([this, window, selection] { MergeFromOther(window->Other(), selection); })();
    };
    window->SetPresent(PresentRows(*FDataModule, window->Other()));
    window->move(BesideMainWindow(frameGeometry(), window->frameGeometry().size(),
                                  screen() ? screen()->availableGeometry() : QRect()));
    window->show();
    window->raise();
}

bool TfrmMain::MergeFromOther(const TDM_QD_20& other, const TMergeSelection& selection) {
    if (!FDataModule) {
        return false;
    }
    CommitPendingEdits();
    TMergeResult result;
    {
        const TCommandStep step(*this, TranslateText(MergeTexts::StepContext, MergeTexts::MergeStep));
        result = MergeList(*FDataModule, other, selection);
    }
    if (result.Refusal != TMergeResult::TRefusal::None) {
        FDialogs.ShowMessage(Refusal(result));
        return false;
    }
    TBXStatusBar1->showMessage(MergeReport(result));
    if (OtherListWindow) {
        OtherListWindow->SetPresent(PresentRows(*FDataModule, OtherListWindow->Other()));
    }
    return true;
}

bool TfrmMain::TakeFromOther(const TDM_QD_20& other, const std::vector<TDiffEntry>& entries) {
    if (!FDataModule) {
        return false;
    }
    CommitPendingEdits();
    TTakenDifferences taken;
    {
        const TCommandStep step(*this, TranslateText(MergeTexts::StepContext, MergeTexts::TakeStep));
        taken = TakeDifferences(*FDataModule, other, entries);
    }
    if (taken.Added.Refusal != TMergeResult::TRefusal::None) {
        FDialogs.ShowMessage(Refusal(taken.Added));
        return false;
    }
    if (OtherListWindow) {
        OtherListWindow->SetPresent(PresentRows(*FDataModule, OtherListWindow->Other()));
    }
    return taken.Any();
}

namespace {

// Rows of the other list's window dropped on a grid of the main window: added as its button adds
// them, whichever grid they land on.
class TOtherRowsDrop : public QObject {
public:
    explicit TOtherRowsDrop(TfrmMain& window) : QObject(&window), FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!Ours(drag->mimeData()))
                break;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!Ours(drop->mimeData()))
                break;
            drop->acceptProposedAction();
            if (TOtherListWindow* other = FWindow.OtherListWindow.data()) {
                const TMergeSelection selection = other->Selection();
                Guarded([this, other, selection] { FWindow.MergeFromOther(other->Other(), selection); })();
            }
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool Ours(const QMimeData* data) const {
        return data && data->hasFormat(QString::fromLatin1(TOtherListWindow::RowsMimeType)) && FWindow.OtherListWindow;
    }

    TfrmMain& FWindow;
};

} // namespace

void TfrmMain::AcceptOtherRows() {
    auto* drop = new TOtherRowsDrop(*this);
    for (TDBGridEh* grid : {SatDBGrid, TpDBGrid, SVC_TVGridEh, SVC_Rd_Grid}) {
        grid->viewport()->setAcceptDrops(true);
        grid->viewport()->installEventFilter(drop);
    }
}
