/*
 * Builds the frame the report dialogs derive from and routes an activated line back to its owner.
 * The constructor lays out label and button box; a derived dialog puts its list between them with
 * SetBody. NewLine stores a table and a code in the item's data roles, and ItemActivated reads
 * them back for OnRowChosen, so the shown text plays no part in the lookup.
 */
#include "TListReportDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Texts the user sees.
const char* const CloseText = QT_TRANSLATE_NOOP("TListReportDialog", "Закрыть");
const char* const DoubleClickHint =
    QT_TRANSLATE_NOOP("TListReportDialog", "Двойной щелчок выбирает строку в открытом списке");

// What a line holds beside its text.
constexpr int LineRole = Qt::UserRole; // its index among the dialog's lines
constexpr int TableRole = Qt::UserRole + 1;
constexpr int CodeRole = Qt::UserRole + 2;

} // namespace

TListReportDialog::TListReportDialog(QWidget* parent, const char* name, const char* labelName, const QSize& size)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(name));
    setModal(false);
    resize(size);

    FLayout = new QVBoxLayout(this);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QString::fromLatin1(labelName));
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft); // stays on top when no lines are shown
    FLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FLayout->addWidget(FLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    FCloseButton = buttons->button(QDialogButtonBox::Close);
    // A Close button has the reject role, so its click arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    FLayout->addWidget(buttons);
}

void TListReportDialog::ShowBeside() {
    show();
    raise();
    activateWindow();
}

void TListReportDialog::SetBody(QWidget* body) {
    // The label sits at index 0 and the button box at 1, so inserting at 1 pushes the buttons
    // down; stretch 1 gives the body the spare height.
    FLayout->insertWidget(1, body, 1);
}

QListWidget* TListReportDialog::NewList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setUniformItemSizes(true); // long lists stay quick to lay out
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list, &QListWidget::itemActivated, this, &TListReportDialog::ItemActivated);
    return list;
}

QListWidgetItem* TListReportDialog::NewLine(std::size_t index, TDiffTable table, int code, const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setData(LineRole, static_cast<int>(index));
    item->setData(TableRole, static_cast<int>(table));
    item->setData(CodeRole, code);
    return item;
}

std::size_t TListReportDialog::LineIndex(const QListWidgetItem& item) {
    return static_cast<std::size_t>(item.data(LineRole).toInt());
}

QString TListReportDialog::ChooseHint() {
    return tr(DoubleClickHint);
}

// The constructor leaves this call to the derived class: a virtual call from here would miss the
// override, whose widgets don't exist yet.
void TListReportDialog::RetranslateUi() {
    FCloseButton->setText(tr(CloseText));
}

void TListReportDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void TListReportDialog::ItemActivated(QListWidgetItem* item) {
    // Code -1 is passed on too; the receiver has to handle a row the open list lacks.
    if (item && OnRowChosen)
        OnRowChosen(static_cast<TDiffTable>(item->data(TableRole).toInt()), item->data(CodeRole).toInt());
}
