#pragma once
// The serial port of the receiver link: 115200 bit/s, 8 data bits, no parity, one stop bit,
// no flow control. Reads never wait; a write may take 100 ms per byte plus 1000 ms.
// Failures raise EComPortError with the text the user sees. The device belongs to the thread that
// opened it: open, use and close it there (the editor talks to the receiver off its window's thread).

#include "ISerialPort.h"

#include <QObject>
#include <QSerialPort>

#include <memory>

class ComPort : public QObject, public ISerialPort {
    Q_OBJECT
public:
    static const char* const NoSuchPortText;
    static const char* const PortBusyText;

    static constexpr qint32 BaudRate = 115200;
    static constexpr int WriteMsPerByte = 100;
    static constexpr int WriteConstantMs = 1000;

    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    void Close() override;
    QString Port() const override { return FPort; }
    void SetPort(const QString& name) override;
    void Open() override;
    bool Connected() const override { return FSerial && FSerial->isOpen(); }
    void ClearBuffer(bool input, bool output) override;
    void WriteStr(const QByteArray& text) override;
    void Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    int InBufCount() override;
    void Drain() override;
    void WatchStop(const TStopRequest* stop) override { FStop = stop; }

private:
#ifdef Q_OS_WIN
    static constexpr const char* DrainFunction = "FlushFileBuffers";
#else
    static constexpr const char* DrainFunction = "tcdrain";
#endif

    // Waits until the driver has sent everything; false (the system's error set) when it cannot.
    bool DrainDevice();
    // QSerialPort fills its buffer only when asked; this takes in whatever the device holds now.
    void TakeArrivedBytes();
    [[noreturn]] void Fail(const QString& what);

    // Made by Open on the calling thread, whose event loop its notifiers join; gone once closed.
    std::unique_ptr<QSerialPort> FSerial;
    QString FPort = QStringLiteral("COM4");
    const TStopRequest* FStop = nullptr;
};
