// The list's order as the user means it: the selected channels to the top, the bottom or a
// position; the selected rows copied for a spreadsheet; the order of a reference list taken over
// ("Упорядочить по образцу..."); repeated channels and transponders found and removed.

#include "Backups.h"
#include "Cp1251.h"
#include "CsvFolder.h"
#include "Dmform.h"
#include "ListFile.h"
#include "ListOrder.h"
#include "ReportTexts.h"
#include "TApplication.h"
#include "TCommandStep.h"
#include "TDBGridEh.h"
#include "TFileDialog.h"
#include "TGrids.h"
#include "TOrderReportDialog.h"
#include "Unit1.h"

#include <ImageOpen.h>
#include <MemoryStream.h>
#include <SavedList.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Texts the user sees.
const char* const ChannelTopText = QT_TRANSLATE_NOOP("TfrmMain", "Переместить в начало");
const char* const ChannelBottomText = QT_TRANSLATE_NOOP("TfrmMain", "Переместить в конец");
const char* const ChannelPositionText = QT_TRANSLATE_NOOP("TfrmMain", "Переместить на позицию...");
const char* const PositionQuestion = QT_TRANSLATE_NOOP("TfrmMain", "Переместить на позицию (от 1 до %1):");
const char* const CopyRowsText = QT_TRANSLATE_NOOP("TfrmMain", "Копировать");
const char* const ApplyOrderText = QT_TRANSLATE_NOOP("TfrmMain", "Упорядочить по образцу...");
const char* const ApplyOrderTitle =
    QT_TRANSLATE_NOOP("TfrmMain", "Образец: список .qds или любой из файлов CSV папки, выгруженной раньше");
const char* const FindDuplicatesText = QT_TRANSLATE_NOOP("TfrmMain", "Найти дубликаты");
const char* const DeleteDuplicatesText = QT_TRANSLATE_NOOP("TfrmMain", "Удалить дубликаты");
const char* const DuplicatesFoundText = QT_TRANSLATE_NOOP("TfrmMain", "Дубликатов: %1");
// %1 and %2: the channels and the transponders counted with their nouns ("3 канала", "1 транспондер").
const char* const DeleteDuplicatesQuestion = QT_TRANSLATE_NOOP("TfrmMain", "Удалить дубликаты: %1, %2?");
const char* const ListsUnmatchedText =
    QT_TRANSLATE_NOOP("TfrmMain", "Спутников без пары: %1 из %2; транспондеров без пары: %3 из %4");
const char* const SatelliteLine = QT_TRANSLATE_NOOP("TfrmMain", "Спутник «%1»");
const char* const TransponderLine = QT_TRANSLATE_NOOP("TfrmMain", "Транспондер %1 («%2»)");
const char* const ChannelLine = QT_TRANSLATE_NOOP("TfrmMain", "Канал «%1» (SID %2, %3)");
// The steps' names in the hint of "Отменить".
const char* const ApplyOrderStep = QT_TRANSLATE_NOOP("TfrmMain", "упорядочение по образцу");
const char* const DeleteDuplicatesStep = QT_TRANSLATE_NOOP("TfrmMain", "удаление дубликатов");
// As a move by Ctrl+Up names it; the Russian plural forms come from the Russian catalogue.
const char* const MoveChannelsStep = QT_TRANSLATE_N_NOOP("UndoStep", "перемещение %n каналов");

QString FromTable(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// A grid's command keys belong to the grid that has the focus, as Ctrl+Del does.
QAction* WithGridShortcut(QAction* item, const QKeySequence& shortcut) {
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return item;
}

// A sentence of the report catalogue shared with qdstool, in the language of the interface.
QString Report(const char* text, int n = -1) {
    return QCoreApplication::translate(ReportText::Context, text, nullptr, n);
}

// The duplicates counted: "3 канала", "1 транспондер".
std::pair<QString, QString> DuplicateCounts(const TDuplicates& duplicates) {
    return {Report(ReportText::ChannelsCount, static_cast<int>(duplicates.Channels.size())),
            Report(ReportText::TranspondersCount, static_cast<int>(duplicates.Transponders.size()))};
}

} // namespace

void TfrmMain::CreateMoveItems() {
    // Ctrl+Home and Ctrl+End go to the first and the last row, as in every grid; with Shift they move.
    ChannelTopItem = WithGridShortcut(NewItem("ChannelTopItem", ChannelTopText),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home));
    ChannelBottomItem = WithGridShortcut(NewItem("ChannelBottomItem", ChannelBottomText),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End));
    ChannelPositionItem =
        WithGridShortcut(NewItem("ChannelPositionItem", ChannelPositionText), QKeySequence(Qt::CTRL | Qt::Key_G));
    CopyRowsItem = WithGridShortcut(NewItem("CopyRowsItem", CopyRowsText), QKeySequence(Qt::CTRL | Qt::Key_C));
    SVCPopupMenu->addSeparator();
    SVCPopupMenu->addActions({ChannelTopItem, ChannelBottomItem, ChannelPositionItem});
    for (QMenu* menu : {SatPopupMenu, TpPopupMenu, SVCPopupMenu}) {
        menu->addSeparator();
        menu->addAction(CopyRowsItem);
    }
    connect(ChannelTopItem, &QAction::triggered, this, Guarded([this] { ChannelTopItemClick(ChannelTopItem); }));
    connect(ChannelBottomItem, &QAction::triggered, this,
            Guarded([this] { ChannelBottomItemClick(ChannelBottomItem); }));
    connect(ChannelPositionItem, &QAction::triggered, this,
            Guarded([this] { ChannelPositionItemClick(ChannelPositionItem); }));
    connect(CopyRowsItem, &QAction::triggered, this, Guarded([this] { CopyRowsItemClick(CopyRowsItem); }));
}

void TfrmMain::CreateOrderItems() {
    ServiceMenu->addSeparator();
    ApplyOrderItem = NewItem("ApplyOrderItem", ApplyOrderText);
    FindDuplicatesItem = NewItem("FindDuplicatesItem", FindDuplicatesText);
    DeleteDuplicatesItem = NewItem("DeleteDuplicatesItem", DeleteDuplicatesText);
    ServiceMenu->addActions({ApplyOrderItem, FindDuplicatesItem, DeleteDuplicatesItem});
    ApplyOrderDialog = new TFileDialog(TFileDialog::TKind::Open, FDialogs, this);
    ApplyOrderDialog->setObjectName(QStringLiteral("ApplyOrderDialog"));
    ApplyOrderDialog->ListFile = [this] { return DocFileName; };
    connect(ApplyOrderItem, &QAction::triggered, this, Guarded([this] { ApplyOrderItemClick(ApplyOrderItem); }));
    connect(FindDuplicatesItem, &QAction::triggered, this,
            Guarded([this] { FindDuplicatesItemClick(FindDuplicatesItem); }));
    connect(DeleteDuplicatesItem, &QAction::triggered, this,
            Guarded([this] { DeleteDuplicatesItemClick(DeleteDuplicatesItem); }));
}

// --- the selected channels to the top, the bottom or a position of the channel table's order ---

void TfrmMain::ChannelTopItemClick(QObject* /*sender*/) {
    MoveSelectedChannelsTo(1, false);
}

void TfrmMain::ChannelBottomItemClick(QObject* /*sender*/) {
    MoveSelectedChannelsTo(-1, false);
}

void TfrmMain::ChannelPositionItemClick(QObject* /*sender*/) {
    MoveSelectedChannelsTo(0, true);
}

// position: 1-based in the table's order, the number N shows (-1: as far down as they go);
// askPosition: asked of the user, the current channel's place proposed. The selected channels
// go there together in their order; in a sorted grid, once the sort has become the order.
void TfrmMain::MoveSelectedChannelsTo(int position, bool askPosition) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    TMemTable& table = FDataModule->ChannelTable;
    const std::vector<std::int32_t> codes = FGrids->ChannelGrid().SelectedCodes();
    if (codes.empty() || !AskSortAsOrder(table)) {
        return;
    }
    // the N of the last place where all of them still fit
    const int last = NOfPosition(std::max(0, table.RowCount() - static_cast<int>(codes.size())));
    if (askPosition) {
        int value = std::clamp(table.RecNo(), 1, last);
        if (!FDialogs.AskNumber(tr(PositionQuestion).arg(last), 1, last, value)) {
            return;
        }
        position = value;
    } else if (position < 0) {
        position = last;
    }
    // one channel: the step is named after it, as a drag is
    std::string text;
    if (codes.size() > 1) {
        text = QCoreApplication::translate("UndoStep", MoveChannelsStep, nullptr, static_cast<int>(codes.size()))
                   .toStdString();
    }
    const TCommandStep step(*this, text);
    TakeSortAsOrder(table);
    if (table.MoveRowsTo(codes, position)) {
        table.NumberRows(*FDataModule->ChFields().N);
    }
}

// --- copying ---

// The selected rows of the grid with the focus (or whose menu was opened) as tab-separated text.
void TfrmMain::CopyRowsItemClick(QObject* /*sender*/) {
    TDBGridEh* grid = FGrids->GridOf(QApplication::focusWidget());
    if (!grid) {
        grid = FGrids->MenuGrid() ? FGrids->MenuGrid() : &FGrids->ChannelGrid();
    }
    if (grid->Table()) {
        QApplication::clipboard()->setText(grid->SelectedRowsText());
    }
}

// --- a reference's order ---

// "Упорядочить по образцу...": a list kept earlier, or a folder of CSV files exported earlier,
// read aside; the open list takes its order in one step, and a window tells what found no pair.
void TfrmMain::ApplyOrderItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    // received lists are what a user restores an order from after a re-scan
    const QString received = Backups::ReceivedFolder();
    if (ApplyOrderDialog->FileName.isEmpty() && QDir(received).exists()) {
        ApplyOrderDialog->FileName = received + QLatin1Char('/');
    }
    ApplyOrderDialog->Title = tr(ApplyOrderTitle);
    ApplyOrderDialog->Filter = TFileDialog::Text(TFileDialog::ReferenceFilter);
    if (!ApplyOrderDialog->Execute()) {
        return;
    }
    const QString name = ApplyOrderDialog->FileName;
    const auto reference = std::make_unique<TDM_QD_20>();
    TListRefusal refusal;
    if (!LoadList(*reference, name, refusal, TListSources::ImageOrCsv)) {
        ShowListRefusal(refusal);
        return;
    }

    TDM_QD_20& dm = *FDataModule;
    TReferenceOrder result;
    {
        const TCommandStep step(*this, tr(ApplyOrderStep).toStdString());
        result = ApplyReferenceOrder(dm, *reference);
    }
    ShowSortMarkers(); // a table whose order changed is no longer sorted

    // the rows without a pair, as the lists name them
    std::map<std::int32_t, QString> names;
    const TSatelliteFields& s = dm.SatFields();
    const TTransponderFields& t = dm.TpFields();
    const TChannelFields& c = dm.ChFields();
    std::vector<TOrderReportDialog::TLine> lines;
    dm.SatelliteTable.ForEachStoredRow(
        [&](const TStoredRow& row) { names[row.Integer(*s.Code)] = FromTable(row.Text(*s.sat_name)); });
    for (std::int32_t code : result.UnmatchedSatellites) {
        lines.push_back({TDiffTable::Satellites, code, tr(SatelliteLine).arg(names[code])});
    }
    std::map<std::int32_t, QString> transponders;
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        transponders[row.Integer(*t.Code)] = QStringLiteral("%1,%2,%3")
                                                 .arg(row.Integer(*t.Freq))
                                                 .arg(row.Integer(*t.H_V) == 1   ? QStringLiteral("V")
                                                      : row.Integer(*t.H_V) == 0 ? QStringLiteral("H")
                                                                                 : QString())
                                                 .arg(row.Integer(*t.Symbol));
    });
    std::map<std::int32_t, std::int32_t> satelliteOf;
    dm.TransponderTable.ForEachStoredRow(
        [&](const TStoredRow& row) { satelliteOf[row.Integer(*t.Code)] = row.Integer(*t.SatIndex); });
    for (std::int32_t code : result.UnmatchedTransponders) {
        lines.push_back(
            {TDiffTable::Transponders, code, tr(TransponderLine).arg(transponders[code], names[satelliteOf[code]])});
    }
    std::map<std::int32_t, QString> channels;
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        channels[row.Integer(*c.Code)] = tr(ChannelLine)
                                             .arg(FromTable(row.Text(*c.prog_name)))
                                             .arg(row.Integer(*c.s_Id))
                                             .arg(transponders[row.Integer(*c.tpIdx)]);
    });
    for (std::int32_t code : result.UnmatchedChannels) {
        lines.push_back({TDiffTable::Channels, code, channels[code]});
    }
    QString summary = Report(ReportText::OrderedCounted, static_cast<int>(result.Channels))
                          .arg(result.ChannelsMatched)
                          .arg(result.Channels - result.ChannelsMatched);
    if (!result.UnmatchedSatellites.empty() || !result.UnmatchedTransponders.empty()) {
        summary += QLatin1Char('\n') + tr(ListsUnmatchedText)
                                           .arg(result.UnmatchedSatellites.size())
                                           .arg(result.Satellites)
                                           .arg(result.UnmatchedTransponders.size())
                                           .arg(result.Transponders);
    }
    TOrderReportDialog& report = TListReportDialog::Of<TOrderReportDialog>(*this, [this](TDiffTable table, int code) {
        Guarded([this, table, code] { SelectComparedRow(table, code); })();
    });
    report.ShowReport(summary, lines);
    report.ShowBeside();
}

// --- duplicates ---

// "Найти дубликаты": the channels that repeat an earlier one are selected in the grid shown, the
// first of them current; the status bar counts them all.
void TfrmMain::FindDuplicatesItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    const TDuplicates duplicates = FindDuplicates(*FDataModule);
    TMemTable& table = FDataModule->ChannelTable;
    int first = -1;
    for (std::int32_t code : duplicates.Channels) {
        const int row = table.ViewIndexOfCode(code);
        if (row >= 0 && (first < 0 || row < first)) {
            first = row;
        }
    }
    if (first >= 0) {
        table.MoveToViewIndex(first);
        FGrids->ChannelGrid().SelectCodes(duplicates.Channels);
    }
    TBXStatusBar1->showMessage(tr(DuplicatesFoundText).arg(duplicates.Channels.size()));
}

// "Удалить дубликаты": asked first; the first of each stays, in one step.
void TfrmMain::DeleteDuplicatesItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    TDM_QD_20& dm = *FDataModule;
    const TDuplicates duplicates = FindDuplicates(dm);
    if (duplicates.Empty()) {
        TBXStatusBar1->showMessage(tr(DuplicatesFoundText).arg(0));
        return;
    }
    const auto [channels, transponders] = DuplicateCounts(duplicates);
    const QString question = tr(DeleteDuplicatesQuestion).arg(channels, transponders);
    if (FDialogs.Ask(question, false, TAnswer::No) != TAnswer::Yes) {
        return;
    }
    {
        const TCommandStep step(*this, tr(DeleteDuplicatesStep).toStdString());
        const TDetachedViews detached(dm);
        RemoveDuplicates(dm, duplicates);
        // a deleted transponder may be the one the channels were narrowed to
        if (FilterItem->isChecked()) {
            ApplyTransponderFilter();
        }
    }
    TBXStatusBar1->showMessage(Report(ReportText::DuplicatesRemovedCounted).arg(channels, transponders));
}
