#pragma once
// The progress window of a transfer with the receiver, above the editor while it runs: what is
// happening, records done of the total, the time elapsed and the time left, and "Прервать" (or
// Escape, or its own close button) to stop. The time left comes from the protocol's own pacing
// (TTimeLeft).

#include <TimeLeft.h>

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TTransferProgress : public QDialog {
    Q_OBJECT
public:
    // pacingPerRecordMs: the conversation's own pauses for one record.
    TTransferProgress(const QString& title, double pacingPerRecordMs, QWidget* parent = nullptr);

    // The number of records the receiver announced or the image holds.
    void SetTotal(int total);
    // Records done so far; never goes back.
    void SetDone(int done);
    int Done() const { return FDone; }
    int Total() const { return FTotal; }
    // The time left as shown, in ms; -1 while it cannot be told (the total not known yet).
    qint64 EstimatedLeftMs() const;
    // As "Прервать": the transfer is asked to stop, once (Escape in any of the program's windows).
    void AskToStop();

    QLabel* RecordsLabel = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* ElapsedLabel = nullptr;
    QLabel* LeftLabel = nullptr;
    QPushButton* StopButton = nullptr; // "Прервать"

signals:
    // "Прервать", Escape or the window's close button; asked once.
    void StopRequested();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateTexts();

    TTimeLeft FTimeLeft;
    QElapsedTimer FElapsed;
    QTimer* FTicker = nullptr;
    int FTotal = -1;
    int FDone = 0;
    bool FStopAsked = false;
};
