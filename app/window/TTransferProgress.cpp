/*
 * Shows how far a transfer has come and passes on the wish to stop it. SetTotal and SetDone bring
 * in the counts, and a timer calls UpdateTexts between them so that the times keep moving while no
 * record arrives. The button, Escape and the close box all end in AskToStop, which emits
 * StopRequested once and leaves the dialog open. Closing it is left to the code that runs the
 * transfer.
 */
#include "TTransferProgress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The elapsed and remaining times are refreshed this often while nothing else changes.
constexpr int TickMs = 250;

QString MinutesAndSeconds(qint64 ms) {
    // Rounds to the nearest second and treats negative times as zero: 1499 ms gives 0:01, 1500 ms
    // gives 0:02 and 61500 ms gives 1:02.
    const qint64 seconds = (std::max<qint64>(ms, 0) + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TTransferProgress::TTransferProgress(const QString& title, double pacingPerRecordMs, QWidget* parent)
    : QDialog(parent), FTimeLeft(pacingPerRecordMs) {
    setObjectName(QStringLiteral("TransferProgress"));
    setWindowTitle(title);

    RecordsLabel = new QLabel(this);
    RecordsLabel->setObjectName(QStringLiteral("RecordsLabel"));
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    // A range of 0 to 0 would turn the bar into Qt's busy animation, so the maximum is at least 1,
    // here and in SetTotal.
    Bar->setRange(0, 1);
    Bar->setValue(0);
    Bar->setTextVisible(false);
    Bar->setMinimumWidth(320);
    ElapsedLabel = new QLabel(this);
    ElapsedLabel->setObjectName(QStringLiteral("ElapsedLabel"));
    LeftLabel = new QLabel(this);
    LeftLabel->setObjectName(QStringLiteral("LeftLabel"));
    StopButton = new QPushButton(tr("Прервать"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    // Escape or a click stops; Enter, typed for the editor behind, does not.
    StopButton->setAutoDefault(false);

    auto* times = new QHBoxLayout;
    times->addWidget(ElapsedLabel);
    times->addStretch(1);
    times->addWidget(LeftLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(StopButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RecordsLabel);
    layout->addWidget(Bar);
    layout->addLayout(times);
    layout->addLayout(buttons);

    connect(StopButton, &QPushButton::clicked, this, &TTransferProgress::AskToStop);
    FTicker = new QTimer(this);
    FTicker->setInterval(TickMs);
    connect(FTicker, &QTimer::timeout, this, &TTransferProgress::UpdateTexts);
    FTicker->start();
    // Started before the first UpdateTexts, which reads it.
    FElapsed.start();
    UpdateTexts();
}

void TTransferProgress::SetTotal(int total) {
    FTimeLeft.Start(total, FDone, FElapsed.elapsed());
    FTotal = std::max(total, 0);
    Bar->setRange(0, std::max(FTotal, 1));
    Bar->setValue(std::min(FDone, std::max(FTotal, 1)));
    UpdateTexts();
}

void TTransferProgress::SetDone(int done) {
    // A repeated or late, smaller count is dropped, so the bar cannot run backwards.
    if (done <= FDone)
        return;
    FDone = done;
    Bar->setValue(std::min(FDone, Bar->maximum()));
    UpdateTexts();
}

qint64 TTransferProgress::EstimatedLeftMs() const {
    return FTimeLeft.EstimateMs(FDone, FElapsed.elapsed());
}

void TTransferProgress::UpdateTexts() {
    // FTotal is -1 until SetTotal is called; a total of 0 is a known one and shows as 0 of 0.
    if (FTotal < 0)
        RecordsLabel->setText(tr("Ожидание ответа STB"));
    else
        RecordsLabel->setText(tr("Записи: %1 из %2").arg(FDone).arg(FTotal));
    ElapsedLabel->setText(tr("Прошло: %1").arg(MinutesAndSeconds(FElapsed.elapsed())));
    const qint64 left = EstimatedLeftMs();
    LeftLabel->setText(left < 0 ? tr("Осталось: —") : tr("Осталось: %1").arg(MinutesAndSeconds(left)));
}

void TTransferProgress::AskToStop() {
    // Further clicks, Escapes and close attempts find the flag set, so the signal is not sent
    // twice.
    if (FStopAsked)
        return;
    FStopAsked = true;
    StopButton->setEnabled(false);
    emit StopRequested();
}

void TTransferProgress::reject() {
    // Escape stops the transfer; the window closes when the transfer has ended.
    AskToStop();
}

void TTransferProgress::closeEvent(QCloseEvent* event) {
    event->ignore();
    AskToStop();
}
