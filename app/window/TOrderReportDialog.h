#pragma once
// What "Упорядочить по образцу..." did: how many channels found their pair in the reference, and
// the rows of the open list that found none. A double click on a row selects it in the main
// window. Not modal: the user keeps working in the lists beside it.

#include "ListDiff.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TOrderReportDialog : public QDialog {
    Q_OBJECT
public:
    // A row without a pair: its table, its Code in the open list, and how the list names it.
    struct TLine {
        TDiffTable Table = TDiffTable::Channels;
        int Code = -1;
        QString Text;
    };

    explicit TOrderReportDialog(QWidget* parent = nullptr);

    void ShowReport(const QString& summary, std::vector<TLine> lines);
    const std::vector<TLine>& Lines() const { return FLines; }

    // A line double-clicked (or Enter on it).
    std::function<void(const TLine&)> OnRowChosen;

    QLabel* OrderLabel = nullptr;
    QListWidget* UnmatchedRows = nullptr;

protected:
    void changeEvent(QEvent* event) override; // another interface language

private:
    void ItemActivated(QListWidgetItem* item);
    // The dialog's own texts; the summary and the rows stay as the window composed them.
    void RetranslateUi();

    std::vector<TLine> FLines;
    QString FSummary;
    QPushButton* FCloseButton = nullptr;
};
