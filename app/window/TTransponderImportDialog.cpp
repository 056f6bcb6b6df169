/*
 * Previews a transponder import and lets the user choose the source satellite and the options
 * before applying it. The dialog does not work the plan out: Refresh passes the chosen satellite
 * and Options() to Planner, keeps the result in FPlan and rebuilds the tree and the summary from
 * it. The constructor only builds the widgets, so Planner has to be set before Run, which makes
 * the first Refresh. After that each change of a choice refreshes again, and the caller reads the
 * accepted plan through Plan().
 */
#include "TTransponderImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These captions are only marked for translation here; Tr looks them up when they are shown. The
// context named in each mark must stay the one Tr passes, or the catalogue lookup finds nothing
// and the Russian text is shown.
const char* const UpdateCaption = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Транспондеры из файла");
const char* const AddCaption = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Спутник из файла");
const char* const SourceText = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Спутник в файле:");
const char* const DvbS2Text = QT_TRANSLATE_NOOP("TTransponderImportDialog", "также DVB-S2");
const char* const RemoveUnusedText =
    QT_TRANSLATE_NOOP("TTransponderImportDialog", "удалить транспондеры без каналов, которых нет в файле");
const char* const ApplyText = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Применить");
const char* const CancelText = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Отмена");
// The groups, each with its count.
const char* const AddedGroup = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Будут добавлены: %1");
const char* const UpdatedGroup = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Будут обновлены: %1");
const char* const UnchangedGroup = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Без изменений: %1");
const char* const KeptGroup = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Останутся (нет в файле): %1");
const char* const RemovedGroup =
    QT_TRANSLATE_NOOP("TTransponderImportDialog", "Будут удалены (нет в файле, без каналов): %1");
const char* const SkippedGroup = QT_TRANSLATE_NOOP("TTransponderImportDialog", "Пропущены: %1");
// A kept transponder's channels; the Russian plural forms come from the Russian catalogue.
const char* const ChannelsText = QT_TRANSLATE_N_NOOP("TTransponderImportDialog", "%n каналов");
const char* const CircularText = QT_TRANSLATE_NOOP("TTransponderImportDialog", "круговая поляризация");
const char* const DvbS2SkippedText = QT_TRANSLATE_NOOP("TTransponderImportDialog", "DVB-S2");
const char* const RepeatText = QT_TRANSLATE_NOOP("TTransponderImportDialog", "повтор");
const char* const OutOfRangeText =
    QT_TRANSLATE_NOOP("TTransponderImportDialog", "частота или скорость вне пределов списка (1–65535)");

// The default n of -1 means no plural: Qt puts a number in place of %n, and picks a plural form,
// only for n of 0 or more.
QString Tr(const char* text, int n = -1) {
    return QCoreApplication::translate("TTransponderImportDialog", text, nullptr, n);
}

// The form in which the list's rows are shown: 11747, 1 and 27500 give "11747 V 27500", and an hv
// of 0 gives H.
QString Row(int freq, int hv, int symbol) {
    return QStringLiteral("%1 %2 %3").arg(freq).arg(hv ? QLatin1Char('V') : QLatin1Char('H')).arg(symbol);
}

// A satellite whose position is not known shows a question mark in its place, so the entry still
// has both parts.
QString SourceEntry(const TSourceSatellite& satellite) {
    const QString position =
        satellite.HasPosition ? QString::fromStdString(PositionText(satellite.Position)) : QStringLiteral("?");
    return position + QStringLiteral("  ") + QString::fromStdString(satellite.Name);
}

} // namespace

std::function<bool(TTransponderImportDialog&)> TTransponderImportDialog::Runner;

// FSources refers to the caller's vector and does not copy it, so the vector must outlive the
// dialog and keep its order: the index in SourceBox is also the index in FSources.
TTransponderImportDialog::TTransponderImportDialog(const std::vector<TSourceSatellite>& sources, int picked,
                                                   bool adding, QWidget* parent)
    : QDialog(parent), FSources(sources), FAdding(adding) {
    setObjectName(QStringLiteral("TransponderImportDialog"));
    setWindowTitle(Tr(adding ? AddCaption : UpdateCaption));
    auto* layout = new QVBoxLayout(this);
    auto* sourceLabel = new QLabel(Tr(SourceText), this);
    SourceBox = new QComboBox(this);
    SourceBox->setObjectName(QStringLiteral("SourceBox"));
    for (const TSourceSatellite& satellite : sources)
        SourceBox->addItem(SourceEntry(satellite));
    // A picked of -1, meaning no match, falls back to the first satellite. The signals are
    // connected further down, so this does not start a Refresh.
    SourceBox->setCurrentIndex(std::max(0, picked));
    // one satellite in the file: nothing to choose
    sourceLabel->setVisible(sources.size() > 1);
    // A hidden box still has its current index, so Picked and Refresh work the same with a single
    // satellite.
    SourceBox->setVisible(sources.size() > 1);
    layout->addWidget(sourceLabel);
    layout->addWidget(SourceBox);

    PlanTree = new QTreeWidget(this);
    PlanTree->setObjectName(QStringLiteral("PlanTree"));
    PlanTree->setHeaderHidden(true);
    PlanTree->setMinimumSize(420, 320);
    layout->addWidget(PlanTree);

    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    layout->addWidget(SummaryLabel);

    DvbS2Box = new QCheckBox(Tr(DvbS2Text), this);
    DvbS2Box->setObjectName(QStringLiteral("DvbS2Box"));
    RemoveUnusedBox = new QCheckBox(Tr(RemoveUnusedText), this);
    RemoveUnusedBox->setObjectName(QStringLiteral("RemoveUnusedBox"));
    RemoveUnusedBox->setVisible(!adding);
    layout->addWidget(DvbS2Box);
    layout->addWidget(RemoveUnusedBox);

    Buttons = new QDialogButtonBox(this);
    Buttons->addButton(Tr(ApplyText), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ApplyButton"));
    Buttons->addButton(Tr(CancelText), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each choice that affects the plan leads to Refresh, so FPlan matches what the widgets show
    // when the user accepts. A new option needs such a connection too.
    connect(SourceBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Refresh(); });
    connect(DvbS2Box, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(RemoveUnusedBox, &QCheckBox::toggled, this, [this] { Refresh(); });
}

bool TTransponderImportDialog::Run() {
    Refresh();
    // With a Runner set, exec is not called and the Runner's answer stands for the user's. It gets
    // the dialog after the first Refresh, with the plan already filled in.
    return Runner ? Runner(*this) : exec() == QDialog::Accepted;
}

int TTransponderImportDialog::Picked() const {
    return SourceBox->currentIndex();
}

TImportOptions TTransponderImportDialog::Options() const {
    TImportOptions options;
    options.DvbS2 = DvbS2Box->isChecked();
    // A new satellite has no rows of its own to remove, so the option is forced off when adding,
    // whatever the hidden box holds.
    options.RemoveUnused = !FAdding && RemoveUnusedBox->isChecked();
    return options;
}

void TTransponderImportDialog::Refresh() {
    const int picked = Picked();
    // Without a Planner or a valid choice the earlier plan and tree stay as they are. The test for
    // a negative index comes first, because the cast to size_t would turn -1 into a huge number.
    if (!Planner || picked < 0 || static_cast<std::size_t>(picked) >= FSources.size())
        return;
    FPlan = Planner(FSources[static_cast<std::size_t>(picked)], Options());
    // Deletes the old items together with their rows; the tree owns the items created below, so
    // nothing else has to free them.
    PlanTree->clear();
    auto group = [this](const char* text, std::size_t count) {
        auto* item = new QTreeWidgetItem(PlanTree, {Tr(text).arg(count)});
        // Groups of 1 to 200 rows are set to open. Empty and longer ones stay closed, with their
        // count still readable in the heading.
        item->setExpanded(count > 0 && count <= 200);
        return item;
    };
    QTreeWidgetItem* added = group(AddedGroup, FPlan.Added.size());
    for (const TImportPlan::TNew& row : FPlan.Added)
        new QTreeWidgetItem(added, {Row(row.Freq, row.H_V, row.Symbol)});
    // a new satellite has nothing of its own to update, leave or keep
    if (!FAdding) {
        QTreeWidgetItem* updated = group(UpdatedGroup, FPlan.Updated.size());
        // An update may change the frequency and the symbol rate but not the polarisation, so H_V
        // is used on both sides: "11747 V 27500 → 11748 V 27500".
        for (const TImportPlan::TChange& row : FPlan.Updated)
            new QTreeWidgetItem(updated, {Row(row.Freq, row.H_V, row.Symbol) + QStringLiteral(" → ") +
                                          Row(row.NewFreq, row.H_V, row.NewSymbol)});
        QTreeWidgetItem* unchanged = group(UnchangedGroup, FPlan.Unchanged.size());
        // Overrides the rule in group: rows that do not change stay folded away however few they
        // are.
        unchanged->setExpanded(false);
        for (const TImportPlan::TChange& row : FPlan.Unchanged)
            new QTreeWidgetItem(unchanged, {Row(row.Freq, row.H_V, row.Symbol)});
        QTreeWidgetItem* kept = group(KeptGroup, FPlan.Kept.size());
        for (const TImportPlan::TListRow& row : FPlan.Kept)
            new QTreeWidgetItem(
                kept, {Row(row.Freq, row.H_V, row.Symbol) + QStringLiteral(" — ") + Tr(ChannelsText, row.Channels)});
    }
    // Asks Options() and not the box, so the group is also left out when a new satellite is added.
    if (Options().RemoveUnused) {
        QTreeWidgetItem* removed = group(RemovedGroup, FPlan.Removed.size());
        for (const TImportPlan::TListRow& row : FPlan.Removed)
            new QTreeWidgetItem(removed, {Row(row.Freq, row.H_V, row.Symbol)});
    }
    QTreeWidgetItem* skipped = group(SkippedGroup, FPlan.Skipped.size());
    for (const TImportPlan::TSkipped& row : FPlan.Skipped) {
        // The last branch takes whatever reason is not named before it, so a new TSkip value would
        // be shown as out of range until it gets a branch of its own.
        const char* why = row.Why == TImportPlan::TSkip::Circular ? CircularText
                          : row.Why == TImportPlan::TSkip::DvbS2  ? DvbS2SkippedText
                          : row.Why == TImportPlan::TSkip::Repeat ? RepeatText
                                                                  : OutOfRangeText;
        // Skipped rows carry the file's own values, in finer units than the list, so they are
        // rounded for display; the polarisation is printed as the letter it was given.
        new QTreeWidgetItem(skipped, {QStringLiteral("%1 %2 %3 — %4")
                                          .arg(RoundedMHz(row.FrequencyKHz))
                                          .arg(QLatin1Char(row.Polarisation))
                                          .arg(RoundedKSymbols(row.SymbolRate))
                                          .arg(Tr(why))});
    }
    // Made from the same FPlan as the tree, so the two change together.
    SummaryLabel->setText(QString::fromStdString(ImportReportText(FPlan)));
}
