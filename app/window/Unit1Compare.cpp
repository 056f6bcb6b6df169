// Comparing the open list with a file or with the receiver's list: the other list is loaded into
// a data module of its own, both are read as Save would write them, and the differences go to a
// window beside the lists. Nothing of the open document changes.

#include "Dmform.h"
#include "ListFile.h"
#include "ListDiff.h"
#include "TApplication.h"
#include "TCompareDialog.h"
#include "TDBGridEh.h"
#include "TDockablePanel.h"
#include "TFileDialog.h"
#include "TGrids.h"
#include "Unit1.h"

#include <ImageOpen.h>
#include <MemoryStream.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTabWidget>

#include <memory>

namespace {

// Texts the user sees.
const char* const CompareFileText = QT_TRANSLATE_NOOP("TfrmMain", "Сравнить с файлом...");
const char* const CompareStbText = QT_TRANSLATE_NOOP("TfrmMain", "Сравнить с STB");
// The instruction Receive shows: the receiver must wait in its loader for any download.
const char* const ReceiveInstruction =
    QT_TRANSLATE_NOOP("TfrmMain", "1. Выключите прибор \n2. Нажать и удерживать 5 сек. Вкл");

} // namespace

void TfrmMain::CreateCompareItems() {
    CompareFileItem = NewItem("CompareFileItem", CompareFileText);
    CompareStbItem = NewItem("CompareStbItem", CompareStbText);
    ServiceMenu->addAction(CompareFileItem);
    ServiceMenu->addAction(CompareStbItem);
    ServiceMenu->addSeparator(); // the comparisons apart from what other commands follow

    CompareDialog1 = new TFileDialog(TFileDialog::TKind::Open, FDialogs, this);
    CompareDialog1->setObjectName(QStringLiteral("CompareDialog1"));
    CompareDialog1->ListFile = [this] { return DocFileName; };

    connect(CompareFileItem, &QAction::triggered, this, Guarded([this] { CompareFileItemClick(CompareFileItem); }));
    connect(CompareStbItem, &QAction::triggered, this, Guarded([this] { CompareStbItemClick(CompareStbItem); }));
}

namespace {

// The open list against the other one, both as Save would write them, shown beside the lists.
// The dialog keeps the other list for "Взять из другого списка", which compares again after.
void ShowComparison(TfrmMain& window, const TDM_QD_20& open, std::shared_ptr<const TDM_QD_20> other,
                    TCompareDialog::TOther against, const QString& fileName = QString()) {
    std::vector<TDiffEntry> entries = CompareLists(ListAsWritten(open), ListAsWritten(*other));
    TCompareDialog& dialog = TListReportDialog::Of<TCompareDialog>(window, [&window](TDiffTable table, int code) {
        Guarded([&window, table, code] { window.SelectComparedRow(table, code); })();
    });
    dialog.OnTake = [&window, other, against, fileName](const std::vector<TDiffEntry>& taken) {
        Guarded([&window, other, against, fileName, taken] {
            window.TakeFromOther(*other, taken);
            if (window.DataModule())
                ShowComparison(window, *window.DataModule(), other, against, fileName);
        })();
    };
    dialog.ShowDifferences(against, fileName, std::move(entries));
    dialog.ShowBeside();
}

} // namespace

// "Сравнить с файлом...": the open dialog, then the chosen file against the open list.
void TfrmMain::CompareFileItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits(); // compared as Save would write it: with the text still being typed
    CompareDialog1->Title = TFileDialog::Text(TFileDialog::CompareTitle);
    CompareDialog1->Filter = TFileDialog::Text(TFileDialog::OpenListFilter);
    if (!CompareDialog1->Execute()) {
        return;
    }
    const QString name = CompareDialog1->FileName;
    // The other list is loaded aside, read and checked as Open does; a refused one gets Open's message.
    const auto other = std::make_shared<TDM_QD_20>();
    TListRefusal refusal;
    if (!LoadList(*other, name, refusal)) {
        ShowListRefusal(refusal);
        return;
    }
    ShowComparison(*this, *FDataModule, other, TCompareDialog::TOther::File, QDir::toNativeSeparators(name));
}

// "Сравнить с STB": the instruction and the download as Receive has them, into a list of its own.
void TfrmMain::CompareStbItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    if (!FDialogs.Confirm(tr(ReceiveInstruction))) {
        return; // Отмена: nothing starts, no port is opened
    }
    TMemoryStream stream;
    if (!DownloadToStream(stream)) {
        return; // the conversation has shown its own message, or was stopped
    }
    KeepReceivedList(stream); // as every received list is: it may be the only copy there is
    const auto other = std::make_shared<TDM_QD_20>();
    TImageRefusal refusal;
    if (!OpenImage(*other, stream, refusal)) {
        ShowRefusedImage(refusal, QString());
        return;
    }
    ShowReceiverComparison(other);
}

void TfrmMain::ShowReceiverComparison(std::shared_ptr<const TDM_QD_20> other) {
    ShowComparison(*this, *FDataModule, std::move(other), TCompareDialog::TOther::Receiver);
}

bool TfrmMain::SelectComparedRow(TDiffTable table, int code) {
    if (!FDataModule || code < 0) {
        return false;
    }
    CommitPendingEdits();
    TDM_QD_20& dm = *FDataModule;
    TMemTable* rows = &dm.ChannelTable;
    TDockablePanel* panel = nullptr;
    if (table == TDiffTable::Satellites) {
        rows = &dm.SatelliteTable;
        panel = TBXDockablePanel4;
    } else if (table == TDiffTable::Transponders) {
        rows = &dm.TransponderTable;
        panel = TBXDockablePanel2;
    }

    // A row deleted since the comparison: nothing to show, and nothing changes.
    bool exists = false;
    const TField& codeField = *rows->FieldByName("Code");
    rows->ForEachStoredRow([&](const TStoredRow& row) { exists = exists || row.Integer(codeField) == code; });
    if (!exists) {
        return false;
    }
    // A channel is on the TV or the radio tab; either may be showing.
    auto locate = [&] {
        if (rows->Locate("Code", code)) {
            return true;
        }
        if (table != TDiffTable::Channels) {
            return false;
        }
        SetActivePage(TGrids::OtherPage(PageControl1->currentIndex()));
        PageControl1Change(PageControl1);
        return rows->Locate("Code", code);
    };
    bool found = locate();
    if (!found && FilterItem->isChecked()) {
        // The satellite or transponder filter hides the row: the whole lists come back.
        FilterItem->setChecked(false);
        FilterItemClick(FilterItem);
        PageControl1Change(PageControl1);
        found = locate();
    }
    if (!found) {
        return false; // a channel of neither kind, which no tab shows
    }
    // The lists below follow the row reached, as after a key in its grid.
    if (table == TDiffTable::Satellites) {
        ApplySatelliteFilter();
    } else if (table == TDiffTable::Transponders) {
        ApplyTransponderFilter();
    }
    if (panel && !panel->isVisible()) {
        panel->show();
    }
    TDBGridEh* grid = table == TDiffTable::Satellites     ? SatDBGrid
                      : table == TDiffTable::Transponders ? TpDBGrid
                                                          : &FGrids->ChannelGrid();
    activateWindow();
    grid->setFocus();
    return true;
}
