#include "TLinkTransfer.h"

#include <ILinkUser.h>
#include <SystemClock.h>

#include <QMetaObject>

namespace {

// The conversation's user side on the link thread: everything it says becomes a signal that the
// window's thread takes in its own time.
class TQueuedLinkUser : public ILinkUser {
public:
    TQueuedLinkUser(TLinkTransfer& transfer, QString portName) : FTransfer(transfer), FPortName(std::move(portName)) {}

    QString PortName() const override { return FPortName; }
    void ShowMessage(const QString& text) override { emit FTransfer.MessageShown(text); }
    void SetProgressMax(int max) override { emit FTransfer.ProgressMaxChanged(max); }
    void SetProgressPosition(int position) override { emit FTransfer.ProgressChanged(position); }
    void RepaintProgress() override { emit FTransfer.RepaintRequested(); }

private:
    TLinkTransfer& FTransfer;
    const QString FPortName;
};

} // namespace

TLinkTransfer::TLinkTransfer(QString portName, ISerialPort& port, IClock* clock, QObject* parent)
    : QObject(parent), FPortName(std::move(portName)), FPort(port), FClock(clock) {}

TLinkTransfer::~TLinkTransfer() {
    if (FStarted && !FWaited) {
        Stop();
        Wait();
    }
}

void TLinkTransfer::Start(QObject& linkContext, TConversation conversation) {
    FStarted = true;
    QMetaObject::invokeMethod(
        &linkContext,
        [this, conversation = std::move(conversation)] {
            try {
                TQueuedLinkUser user(*this, FPortName);
                if (FClock) {
                    conversation(FPort, *FClock, user, FStop);
                } else {
                    SystemClock clock;
                    conversation(FPort, clock, user, FStop);
                }
            } catch (const ELinkStopped&) {
                FStopped = true;
            } catch (...) {
                FError = std::current_exception();
            }
            emit Finished();
            // The last touch of this object from the link thread: Wait may now let it go.
            FEnded.release();
        },
        Qt::QueuedConnection);
}

void TLinkTransfer::Stop() {
    FStop.Request();
}

void TLinkTransfer::Wait() {
    if (!FStarted || FWaited)
        return;
    FEnded.acquire();
    FWaited = true;
}
