#pragma once
// The serial port of the receiver link on Windows, over the Win32 communications API: reads that
// return at once with what has arrived, an input count from the driver's queue, and writes bounded
// by the driver's write time-out (100 ms per byte plus 1000 ms) and by a stop request. The handle
// is overlapped only so that a write can be given up on a stop; every call still returns when its
// work is done. Closing puts back the line settings and time-outs the device had before Open.
// QSerialPort's Windows backend waits for event-loop notifications instead, which a conversation
// that blocks its thread never lets in. Failures raise EComPortError with the text the user sees.

#include "ISerialPort.h"

#include <QObject>

#include <memory>

class ComPortWin : public QObject, public ISerialPort {
    Q_OBJECT
public:
    static const char* const NoSuchPortText;
    static const char* const PortBusyText;

    static constexpr unsigned long BaudRate = 115200;
    static constexpr unsigned long QueueSize = 2048;
    static constexpr unsigned long WriteMsPerByte = 100;
    static constexpr unsigned long WriteConstantMs = 1000;

    explicit ComPortWin(QObject* parent = nullptr);
    ~ComPortWin() override;

    void Close() override;
    QString Port() const override { return FPort; }
    void SetPort(const QString& name) override;
    void Open() override;
    bool Connected() const override { return FHandle != nullptr; }
    void ClearBuffer(bool input, bool output) override;
    void WriteStr(const QByteArray& text) override;
    void Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    int InBufCount() override;
    // FlushFileBuffers: returns once the driver has sent every byte written.
    void Drain() override;
    void WatchStop(const TStopRequest* stop) override { FStop = stop; }

    // The device path CreateFile gets for a typed name: "COM12" needs the "\\.\" form.
    static QString DevicePath(const QString& name);

private:
    // Closes the handle and throws the text with the failed system function and the system's reason.
    [[noreturn]] void FailOpen(const char* function);
    [[noreturn]] static void Fail(const QString& what, const char* function);
    // Waits for an overlapped read or write to end, giving up a write once a stop is requested;
    // false with the system's error set when it failed.
    bool Finish(void* overlapped, unsigned long* done, bool stoppable);

    void* FHandle = nullptr; // HANDLE; nullptr while closed
    void* FEvent = nullptr;  // the event of the overlapped calls, while open
    bool FWriteTimedOut = false;
    QString FPort = QStringLiteral("COM4");
    const TStopRequest* FStop = nullptr;
    // What the device had before Open, put back by Close.
    struct TSavedSettings;
    std::unique_ptr<TSavedSettings> FSaved;
};
