#pragma once
// The user side of a conversation as the tests see it: messages shown, the progress bar's
// state and every change made to it.

#include <ILinkUser.h>

#include <QList>
#include <QStringList>

class RecordingUser : public ILinkUser {
public:
    static constexpr int Untouched = -1;

    QString portName = QStringLiteral("COM7");
    QStringList messages;
    int progressMax = Untouched;
    int progressPosition = Untouched;
    QList<int> positions;
    int repaints = 0;

    QString PortName() const override { return portName; }
    void ShowMessage(const QString& text) override { messages.append(text); }
    void SetProgressMax(int max) override { progressMax = max; }
    void SetProgressPosition(int position) override {
        progressPosition = position;
        positions.append(position);
    }
    void RepaintProgress() override { ++repaints; }
};
