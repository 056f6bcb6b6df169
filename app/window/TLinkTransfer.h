#pragma once
// One conversation with the receiver, run beside the window: the conversation itself (plain C++
// over the port and the clock) runs on the link thread, and what it has to say (the progress bar,
// its messages, its end) comes back to the window's thread as queued signals. The stop request is
// the one thing both threads touch; the tables never leave the window's thread.

#include <IClock.h>
#include <ISerialPort.h>
#include <StopRequest.h>

#include <QObject>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>

class ILinkUser;

class TLinkTransfer : public QObject {
    Q_OBJECT
public:
    // What runs on the link thread.
    using TConversation =
        std::function<void(ISerialPort& port, IClock& clock, ILinkUser& user, const TStopRequest& stop)>;

    // portName: the port chooser's text, taken on the window's thread. clock: nullptr gives a real
    // clock made on the link thread for the conversation (its timer precision is per thread).
    TLinkTransfer(QString portName, ISerialPort& port, IClock* clock, QObject* parent = nullptr);
    // Asks a conversation still running to stop and waits for its end.
    ~TLinkTransfer() override;

    // Runs the conversation on the thread of linkContext, an object living on the link thread.
    void Start(QObject& linkContext, TConversation conversation);
    // From any thread: the conversation stops at its next pause or wait.
    void Stop();
    bool StopAsked() const { return FStop.Requested(); }
    // Blocks until the conversation has ended; at once when it was never started.
    void Wait();

    // Once Finished has come (or Wait has returned):
    bool Stopped() const { return FStopped; }           // it ended on the stop request
    std::exception_ptr Error() const { return FError; } // a port error or another failure it raised

signals:
    void ProgressMaxChanged(int max);
    void ProgressChanged(int position);
    void RepaintRequested();
    void MessageShown(const QString& text);
    // The last signal of a conversation; the port is left as the conversation leaves it.
    void Finished();

private:
    const QString FPortName;
    ISerialPort& FPort;
    IClock* const FClock;
    TStopRequest FStop;
    QSemaphore FEnded;
    std::atomic<bool> FStarted{false};
    bool FWaited = false;
    bool FStopped = false;
    std::exception_ptr FError;
};
