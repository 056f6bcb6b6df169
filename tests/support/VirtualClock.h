#pragma once
// Time that passes only when a conversation pauses, so ten-second time-outs cost nothing.

#include <IClock.h>

#include <QList>
#include <QtGlobal>

class VirtualClock : public IClock {
public:
    void Pause(int ms) override {
        FNow += ms;
        FPauses.append(ms);
    }
    qint64 Now() const { return FNow; }
    const QList<int>& Pauses() const { return FPauses; }

private:
    qint64 FNow = 0;
    QList<int> FPauses;
};
