/*
 * Presents a list comparison as one line per difference, spread over three tabs, and hands the
 * selected lines to a callback that takes them over. ShowDifferences stores the entries in
 * FEntries and gives each line its index there; RetranslateUi and SelectedEntries get from a line
 * back to its entry by that index. The texts of the lines, tabs and label are written in
 * RetranslateUi alone, so a new comparison and a later retranslation share one path.
 */
#include "TCompareDialog.h"

#include <ListDiffTexts.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Stored untranslated and passed to tr() when shown; the context must stay the class name, or tr()
// would not find the translation.
const char* const TCompareDialog::Caption = QT_TRANSLATE_NOOP("TCompareDialog", "Сравнение списков");
const char* const TCompareDialog::SameText = QT_TRANSLATE_NOOP("TCompareDialog", "Списки совпадают.");

namespace {

// Texts the user sees.
const char* const SatellitesTabText = QT_TRANSLATE_NOOP("TCompareDialog", "Спутники");
const char* const TranspondersTabText = QT_TRANSLATE_NOOP("TCompareDialog", "Транспондеры");
const char* const ChannelsTabText = QT_TRANSLATE_NOOP("TCompareDialog", "Каналы");
const char* const TakeText = QT_TRANSLATE_NOOP("TCompareDialog", "Взять из другого списка");
const char* const TakeHint = QT_TRANSLATE_NOOP(
    "TCompareDialog", "Выбранные строки — в открытый список: добавленное добавить, удалённое удалить, "
                      "изменённое изменить (перемещения не переносятся)");
const char* const NotInOpenListHint = QT_TRANSLATE_NOOP("TCompareDialog", "Этой строки нет в открытом списке");
const char* const FileDirection =
    QT_TRANSLATE_NOOP("TCompareDialog", "Открытый список (как его запишет «Сохранить») сравнён с файлом %1: "
                                        "«добавлен» — есть только в файле, «удалён» — есть только в открытом списке.");
const char* const StbDirection =
    QT_TRANSLATE_NOOP("TCompareDialog", "Открытый список (как его запишет «Сохранить») сравнён со списком приёмника: "
                                        "«добавлен» — есть только в приёмнике, «удалён» — есть только в открытом "
                                        "списке.");

} // namespace

TCompareDialog::TCompareDialog(QWidget* parent)
    : TListReportDialog(parent, "CompareDialog", "CompareLabel", QSize(720, 420)) {
    CompareLabel = Label();
    CompareTabs = new QTabWidget(this);
    CompareTabs->setObjectName(QStringLiteral("CompareTabs"));
    SatelliteDifferences = NewList(CompareTabs, "SatelliteDifferences");
    TransponderDifferences = NewList(CompareTabs, "TransponderDifferences");
    ChannelDifferences = NewList(CompareTabs, "ChannelDifferences");
    // The captions stay empty here because RetranslateUi writes them with the counts. The order of
    // the tabs must match its captions array.
    CompareTabs->addTab(SatelliteDifferences, QString());
    CompareTabs->addTab(TransponderDifferences, QString());
    CompareTabs->addTab(ChannelDifferences, QString());
    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TakeButton = new QPushButton(this);
    TakeButton->setObjectName(QStringLiteral("TakeButton"));
    connect(TakeButton, &QPushButton::clicked, this, [this] {
        const std::vector<TDiffEntry> entries = SelectedEntries();
        // a copy: taking compares again, which gives the dialog its next OnTake
        const auto take = OnTake;
        // Calling an unset OnTake would throw; with nothing selected the click does nothing.
        if (take && !entries.empty())
            take(entries);
    });
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CompareTabs, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(TakeButton);
    layout->addLayout(row);
    SetBody(body);
    // Comes after the widgets it writes to exist. FCompared is still false, so the button stays
    // hidden.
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
    // Replaced before the lines are made, since the index each line carries refers to this vector.
    FEntries = std::move(entries);
    FCompared = true;
    FOther = other;
    FFileName = fileName;
    // Lines of the previous comparison must go before RetranslateUi runs: after five entries and
    // then two, an old line with index 4 would read past the end of FEntries.
    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences})
        list->clear();
    // The index counts through all tables, not within a tab: for a satellite followed by two
    // channels, the channel tab's rows 0 and 1 carry 1 and 2.
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        // its text and hint: RetranslateUi
        ListOf(FEntries[i].Table)->addItem(NewLine(i, FEntries[i].Table, FEntries[i].CodeA));
    }
    // Brings the first tab that has lines to the front: with counts 0, 3 and 5 that is tab 1. With
    // no lines at all it stays -1 and the current tab is kept.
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

// Collects from all three lists, so lines selected in a tab that is not in front are included. The
// order is satellites, transponders, channels, and by row within each, whatever order the lines
// were clicked in.
std::vector<TDiffEntry> TCompareDialog::SelectedEntries() const {
    std::vector<TDiffEntry> entries;
    for (QListWidget* list : {SatelliteDifferences, TransponderDifferences, ChannelDifferences}) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->isSelected())
                entries.push_back(FEntries[LineIndex(*list->item(row))]);
        }
    }
    return entries;
}

void TCompareDialog::RetranslateUi() {
    TListReportDialog::RetranslateUi();
    TakeButton->setText(tr(TakeText));
    TakeButton->setToolTip(tr(TakeHint));
    TakeButton->setVisible(FCompared && !FEntries.empty());
    setWindowTitle(tr(Caption));
    const char* captions[] = {SatellitesTabText, TranspondersTabText, ChannelsTabText};
    // The tab number picks the caption, so another tab needs another entry in captions. Three
    // channel lines give "Каналы (3)" before translation.
    for (int tab = 0; tab < CompareTabs->count(); ++tab) {
        auto* list = qobject_cast<QListWidget*>(CompareTabs->widget(tab));
        CompareTabs->setTabText(tab, QStringLiteral("%1 (%2)").arg(tr(captions[tab])).arg(list->count()));
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const TDiffEntry& entry = FEntries[LineIndex(*item)];
            // The comparison's words through the same catalogues as the rest of the window.
            item->setText(QString::fromStdString(
                DiffLine(entry, [](const char* text) { return TranslateText(ListDiffTexts::Context, text); })));
            // A negative CodeA marks an entry without a row in the open list, so there is nothing
            // to choose in the main window.
            item->setToolTip(entry.CodeA >= 0 ? ChooseHint() : tr(NotInOpenListHint));
        }
    }
    // Before the first comparison FOther and FFileName hold only their defaults, and the label
    // would name a file that was never compared.
    if (!FCompared)
        return;
    const QString direction = FOther == TOther::File ? tr(FileDirection).arg(FFileName) : tr(StbDirection);
    CompareLabel->setText(FEntries.empty() ? direction + QStringLiteral("\n\n") + tr(SameText) : direction);
}
