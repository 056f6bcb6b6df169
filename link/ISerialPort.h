#pragma once
// The port operations the receiver conversations rely on. ComPort drives a real device;
// tests give a scripted receiver.

#include <QByteArray>
#include <QString>

class TStopRequest;

class ISerialPort {
public:
    virtual ~ISerialPort() = default;

    // Closes an open port (DTR and RTS lowered, pending input and output dropped); does nothing
    // when it is closed.
    virtual void Close() = 0;
    virtual QString Port() const = 0;
    // The device name, taken as typed; only while the port is closed.
    virtual void SetPort(const QString& name) = 0;
    virtual void Open() = 0;
    virtual bool Connected() const = 0;
    virtual void ClearBuffer(bool input, bool output) = 0;
    // Sends the bytes; returns when they are out or the write time-out has passed.
    virtual void WriteStr(const QByteArray& text) = 0;
    virtual void Write(const void* buffer, int count) = 0;
    // Copies at most count bytes already received, never waits; returns how many it copied.
    virtual int Read(void* buffer, int count) = 0;
    // Received bytes not yet read.
    virtual int InBufCount() = 0;
    // Waits until every byte written has left the device. Closing restores the device's earlier
    // line settings at once, so the last bytes of a conversation could otherwise go out wrong.
    virtual void Drain() = 0;
    // While a conversation that can be stopped runs: a write that would wait for a stalled line
    // gives up once the stop is requested (what did not go out is dropped). nullptr: no request.
    virtual void WatchStop(const TStopRequest* /*stop*/) {}
};
