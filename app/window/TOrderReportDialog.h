#pragma once
// What "Упорядочить по образцу..." did: how many channels found their pair in the reference, and
// the rows of the open list that found none. A double click on a row selects it in the main window.

#include "ListDiff.h"
#include "TListReportDialog.h"

#include <vector>

class TOrderReportDialog : public TListReportDialog {
    Q_OBJECT
public:
    // A row without a pair: its table, its Code in the open list, and how the list names it.
    struct TLine {
        TDiffTable Table = TDiffTable::Channels;
        int Code = -1;
        QString Text;
    };

    explicit TOrderReportDialog(QWidget* parent = nullptr);

    void ShowReport(const QString& summary, const std::vector<TLine>& lines);

    QLabel* OrderLabel = nullptr;
    QListWidget* UnmatchedRows = nullptr;

protected:
    // The dialog's own texts; the summary and the rows stay as the window composed them.
    void RetranslateUi() override;

private:
    QString FSummary;
};
