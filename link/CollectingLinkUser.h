#pragma once
// A user side without a window: a fixed port name, messages kept for the caller to print or
// check once the conversation is over, no progress bar to paint.

#include "ILinkUser.h"

#include <QStringList>

class TCollectingLinkUser : public ILinkUser {
public:
    explicit TCollectingLinkUser(QString port) : FPort(std::move(port)) {}
    QString PortName() const override { return FPort; }
    void ShowMessage(const QString& text) override { Messages.append(text); }
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void RepaintProgress() override {}

    QStringList Messages;

private:
    QString FPort;
};
