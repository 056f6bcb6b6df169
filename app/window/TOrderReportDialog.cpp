#include "TOrderReportDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Texts the user sees.
const char* const CaptionText = QT_TRANSLATE_NOOP("TOrderReportDialog", "Упорядочено по образцу");
const char* const UnmatchedText =
    QT_TRANSLATE_NOOP("TOrderReportDialog", "Без пары в образце (стоят после остальных):");
const char* const DoubleClickHint =
    QT_TRANSLATE_NOOP("TOrderReportDialog", "Двойной щелчок выбирает строку в открытом списке");
const char* const CloseText = QT_TRANSLATE_NOOP("TOrderReportDialog", "Закрыть");

constexpr int LineRole = Qt::UserRole;

} // namespace

TOrderReportDialog::TOrderReportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrderReportDialog"));
    setModal(false);
    resize(560, 360);

    auto* layout = new QVBoxLayout(this);
    OrderLabel = new QLabel(this);
    OrderLabel->setObjectName(QStringLiteral("OrderLabel"));
    OrderLabel->setWordWrap(true);
    OrderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(OrderLabel);

    UnmatchedRows = new QListWidget(this);
    UnmatchedRows->setObjectName(QStringLiteral("UnmatchedRows"));
    UnmatchedRows->setUniformItemSizes(true);
    UnmatchedRows->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(UnmatchedRows, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    FCloseButton = buttons->button(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    connect(UnmatchedRows, &QListWidget::itemActivated, this, &TOrderReportDialog::ItemActivated);
    RetranslateUi();
}

void TOrderReportDialog::ShowReport(const QString& summary, std::vector<TLine> lines) {
    FLines = std::move(lines);
    FSummary = summary;
    UnmatchedRows->clear();
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        auto* item = new QListWidgetItem(FLines[i].Text);
        item->setData(LineRole, static_cast<int>(i));
        UnmatchedRows->addItem(item);
    }
    UnmatchedRows->setVisible(!FLines.empty());
    RetranslateUi();
}

void TOrderReportDialog::RetranslateUi() {
    setWindowTitle(tr(CaptionText));
    FCloseButton->setText(tr(CloseText));
    for (int row = 0; row < UnmatchedRows->count(); ++row)
        UnmatchedRows->item(row)->setToolTip(tr(DoubleClickHint));
    OrderLabel->setText(FLines.empty() ? FSummary : FSummary + QLatin1Char('\n') + tr(UnmatchedText));
}

void TOrderReportDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void TOrderReportDialog::ItemActivated(QListWidgetItem* item) {
    if (!item || !OnRowChosen)
        return;
    const int index = item->data(LineRole).toInt();
    if (index >= 0 && static_cast<std::size_t>(index) < FLines.size())
        OnRowChosen(FLines[static_cast<std::size_t>(index)]);
}
