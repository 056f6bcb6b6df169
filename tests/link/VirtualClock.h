#pragma once
// Time that passes only when a conversation pauses, so ten-second time-outs cost nothing.

#include <IClock.h>

#include <QList>
#include <QtGlobal>

class VirtualClock : public IClock {
public:
    void Pause(int ms) override {
        now_ += ms;
        pauses_.append(ms);
    }
    qint64 Now() const { return now_; }
    const QList<int>& Pauses() const { return pauses_; }

private:
    qint64 now_ = 0;
    QList<int> pauses_;
};
