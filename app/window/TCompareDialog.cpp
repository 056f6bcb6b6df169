#include "TCompareDialog.h"

#include <ListDiffTexts.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

const char* const TCompareDialog::Caption = "Сравнение списков";
const char* const TCompareDialog::SameText = "Списки совпадают.";

namespace {

// Texts the user sees.
const char* const SatellitesTabText = "Спутники";
const char* const TranspondersTabText = "Транспондеры";
const char* const ChannelsTabText = "Каналы";
const char* const NotInOpenListHint = "Этой строки нет в открытом списке";
const char* const DoubleClickHint = "Двойной щелчок выбирает строку в открытом списке";
const char* const CloseText = "Закрыть";

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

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
    setWindowTitle(Text(Caption));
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
    CompareTabs->addTab(SatelliteDifferences, Text(SatellitesTabText));
    CompareTabs->addTab(TransponderDifferences, Text(TranspondersTabText));
    CompareTabs->addTab(ChannelDifferences, Text(ChannelsTabText));
    layout->addWidget(CompareTabs, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Text(CloseText));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences}) {
        // a double click, or Enter on the line
        connect(list, &QListWidget::itemActivated, this, &TCompareDialog::ItemActivated);
    }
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

void TCompareDialog::ShowDifferences(const QString& direction, std::vector<TDiffEntry> entries) {
    FEntries = std::move(entries);
    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences})
        list->clear();
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const TDiffEntry& entry = FEntries[i];
        // The comparison's words in the user's language, where a translation has them.
        const std::string line = DiffLine(entry, [](const char* text) {
            return QCoreApplication::translate(ListDiffTexts::Context, text).toStdString();
        });
        auto* item = new QListWidgetItem(QString::fromStdString(line));
        item->setData(EntryRole, static_cast<int>(i));
        item->setToolTip(Text(entry.CodeA >= 0 ? DoubleClickHint : NotInOpenListHint));
        ListOf(entry.Table)->addItem(item);
    }
    const char* captions[] = {SatellitesTabText, TranspondersTabText, ChannelsTabText};
    int first = -1;
    for (int tab = 0; tab < CompareTabs->count(); ++tab) {
        const int count = qobject_cast<QListWidget*>(CompareTabs->widget(tab))->count();
        CompareTabs->setTabText(tab, QStringLiteral("%1 (%2)").arg(Text(captions[tab])).arg(count));
        if (first < 0 && count > 0)
            first = tab;
    }
    if (first >= 0)
        CompareTabs->setCurrentIndex(first);
    CompareTabs->setVisible(!FEntries.empty());
    CompareLabel->setText(FEntries.empty() ? direction + QStringLiteral("\n\n") + Text(SameText) : direction);
}

void TCompareDialog::ItemActivated(QListWidgetItem* item) {
    if (!item || !OnRowChosen)
        return;
    const int index = item->data(EntryRole).toInt();
    if (index >= 0 && static_cast<std::size_t>(index) < FEntries.size())
        OnRowChosen(FEntries[static_cast<std::size_t>(index)]);
}
