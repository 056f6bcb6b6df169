#include "TCompareDialog.h"

#include <ListDiffTexts.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

const char* const TCompareDialog::Caption = QT_TRANSLATE_NOOP("TCompareDialog", "Сравнение списков");
const char* const TCompareDialog::SameText = QT_TRANSLATE_NOOP("TCompareDialog", "Списки совпадают.");

namespace {

// Texts the user sees.
const char* const SatellitesTabText = QT_TRANSLATE_NOOP("TCompareDialog", "Спутники");
const char* const TranspondersTabText = QT_TRANSLATE_NOOP("TCompareDialog", "Транспондеры");
const char* const ChannelsTabText = QT_TRANSLATE_NOOP("TCompareDialog", "Каналы");
const char* const NotInOpenListHint = QT_TRANSLATE_NOOP("TCompareDialog", "Этой строки нет в открытом списке");
const char* const DoubleClickHint =
    QT_TRANSLATE_NOOP("TCompareDialog", "Двойной щелчок выбирает строку в открытом списке");
const char* const CloseText = QT_TRANSLATE_NOOP("TCompareDialog", "Закрыть");
const char* const FileDirection =
    QT_TRANSLATE_NOOP("TCompareDialog", "Открытый список (как его запишет «Сохранить») сравнён с файлом %1: "
                                        "«добавлен» — есть только в файле, «удалён» — есть только в открытом списке.");
const char* const StbDirection =
    QT_TRANSLATE_NOOP("TCompareDialog", "Открытый список (как его запишет «Сохранить») сравнён со списком приёмника: "
                                        "«добавлен» — есть только в приёмнике, «удалён» — есть только в открытом "
                                        "списке.");

// The entry's index in the dialog's list.
constexpr int EntryRole = Qt::UserRole;

QListWidget* NewList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setUniformItemSizes(true); // long lists stay quick to lay out
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

TCompareDialog::TCompareDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CompareDialog"));
    setModal(false);
    resize(720, 420);

    auto* layout = new QVBoxLayout(this);
    CompareLabel = new QLabel(this);
    CompareLabel->setObjectName(QStringLiteral("CompareLabel"));
    CompareLabel->setWordWrap(true);
    CompareLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft); // stays on top when no tabs are shown
    CompareLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(CompareLabel);

    CompareTabs = new QTabWidget(this);
    CompareTabs->setObjectName(QStringLiteral("CompareTabs"));
    SatelliteDifferences = NewList(CompareTabs, "SatelliteDifferences");
    TransponderDifferences = NewList(CompareTabs, "TransponderDifferences");
    ChannelDifferences = NewList(CompareTabs, "ChannelDifferences");
    CompareTabs->addTab(SatelliteDifferences, QString());
    CompareTabs->addTab(TransponderDifferences, QString());
    CompareTabs->addTab(ChannelDifferences, QString());
    layout->addWidget(CompareTabs, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    FCloseButton = buttons->button(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences}) {
        // a double click, or Enter on the line
        connect(list, &QListWidget::itemActivated, this, &TCompareDialog::ItemActivated);
    }
    RetranslateUi();
}

QListWidget* TCompareDialog::ListOf(TDiffTable table) const {
    switch (table) {
    case TDiffTable::Satellites:
        return SatelliteDifferences;
    case TDiffTable::Transponders:
        return TransponderDifferences;
    default:
        return ChannelDifferences;
    }
}

void TCompareDialog::ShowDifferences(TOther other, const QString& fileName, std::vector<TDiffEntry> entries) {
    FEntries = std::move(entries);
    FCompared = true;
    FOther = other;
    FFileName = fileName;
    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences})
        list->clear();
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const TDiffEntry& entry = FEntries[i];
        auto* item = new QListWidgetItem; // its text and hint: RetranslateUi
        item->setData(EntryRole, static_cast<int>(i));
        ListOf(entry.Table)->addItem(item);
    }
    int first = -1;
    for (int tab = 0; tab < CompareTabs->count() && first < 0; ++tab) {
        if (qobject_cast<QListWidget*>(CompareTabs->widget(tab))->count() > 0)
            first = tab;
    }
    if (first >= 0)
        CompareTabs->setCurrentIndex(first);
    CompareTabs->setVisible(!FEntries.empty());
    RetranslateUi();
}

void TCompareDialog::RetranslateUi() {
    setWindowTitle(tr(Caption));
    FCloseButton->setText(tr(CloseText));
    const char* captions[] = {SatellitesTabText, TranspondersTabText, ChannelsTabText};
    for (int tab = 0; tab < CompareTabs->count(); ++tab) {
        auto* list = qobject_cast<QListWidget*>(CompareTabs->widget(tab));
        CompareTabs->setTabText(tab, QStringLiteral("%1 (%2)").arg(tr(captions[tab])).arg(list->count()));
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const TDiffEntry& entry = FEntries[static_cast<std::size_t>(item->data(EntryRole).toInt())];
            // The comparison's words through the same catalogues as the rest of the window.
            item->setText(QString::fromStdString(
                DiffLine(entry, [](const char* text) { return TranslateText(ListDiffTexts::Context, text); })));
            item->setToolTip(tr(entry.CodeA >= 0 ? DoubleClickHint : NotInOpenListHint));
        }
    }
    if (!FCompared)
        return;
    const QString direction = FOther == TOther::File ? tr(FileDirection).arg(FFileName) : tr(StbDirection);
    CompareLabel->setText(FEntries.empty() ? direction + QStringLiteral("\n\n") + tr(SameText) : direction);
}

void TCompareDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void TCompareDialog::ItemActivated(QListWidgetItem* item) {
    if (!item || !OnRowChosen)
        return;
    const int index = item->data(EntryRole).toInt();
    if (index >= 0 && static_cast<std::size_t>(index) < FEntries.size())
        OnRowChosen(FEntries[static_cast<std::size_t>(index)]);
}
