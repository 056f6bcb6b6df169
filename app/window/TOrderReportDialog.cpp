/*
 * Fills the shared report frame with a summary and the rows left without a pair. ShowReport stores
 * the summary and rebuilds the list, then RetranslateUi composes the label from both, so a
 * language change can redo the texts without a new report.
 */
#include "TOrderReportDialog.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Texts the user sees.
const char* const CaptionText = QT_TRANSLATE_NOOP("TOrderReportDialog", "Упорядочено по образцу");
const char* const UnmatchedText =
    QT_TRANSLATE_NOOP("TOrderReportDialog", "Без пары в образце (стоят после остальных):");

} // namespace

TOrderReportDialog::TOrderReportDialog(QWidget* parent)
    : TListReportDialog(parent, "OrderReportDialog", "OrderLabel", QSize(560, 360)) {
    OrderLabel = Label();
    UnmatchedRows = NewList(this, "UnmatchedRows");
    SetBody(UnmatchedRows);
    RetranslateUi();
}

void TOrderReportDialog::ShowReport(const QString& summary, const std::vector<TLine>& lines) {
    FSummary = summary;
    UnmatchedRows->clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
        UnmatchedRows->addItem(NewLine(i, lines[i].Table, lines[i].Code, lines[i].Text));
    UnmatchedRows->setVisible(!lines.empty());
    // Runs after the rows are in, because the tool tips and the label's second line depend on
    // them.
    RetranslateUi();
}

void TOrderReportDialog::RetranslateUi() {
    TListReportDialog::RetranslateUi();
    setWindowTitle(tr(CaptionText));
    for (int row = 0; row < UnmatchedRows->count(); ++row)
        UnmatchedRows->item(row)->setToolTip(ChooseHint());
    // With no rows the label is the bare summary; otherwise the heading for the list follows on a
    // new line.
    OrderLabel->setText(UnmatchedRows->count() == 0 ? FSummary : FSummary + QLatin1Char('\n') + tr(UnmatchedText));
}
