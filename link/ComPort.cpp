#include "ComPort.h"

#include "EComPortError.h"

#include <QDeadlineTimer>
#include <QFileInfo>

const char* const ComPort::NoSuchPortText = "Попытка открыть несуществующий COM-порт";
const char* const ComPort::PortBusyText = "Порт занят другой программой";

ComPort::ComPort(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ComPort"));
    // Input is kept whole however long a conversation leaves it unread.
    serial_.setReadBufferSize(0);
}

ComPort::~ComPort() {
    try {
        Close();
    } catch (...) {
        // Closing at destruction has nobody to tell.
    }
}

void ComPort::Fail(const QString& what) {
    const QString reason = serial_.errorString();
    serial_.clearError();
    throw EComPortError(reason.isEmpty() ? what : what + QStringLiteral(": ") + reason);
}

void ComPort::Close() {
    if (!serial_.isOpen())
        return;
    // Pseudo-terminals and some adapters have no modem lines; lowering them may fail harmlessly.
    serial_.setDataTerminalReady(false);
    serial_.setRequestToSend(false);
    serial_.clear(QSerialPort::Input);
    // Bytes a timed-out write left behind are dropped; bytes already handed to the driver still
    // go out (the last "E" of an upload is written just before the port is closed).
    if (serial_.bytesToWrite() > 0)
        serial_.clear(QSerialPort::Output);
    serial_.close();
    serial_.clearError();
}

void ComPort::SetPort(const QString& name) {
    if (serial_.isOpen())
        throw EComPortError(QStringLiteral("Нельзя сменить COM-порт, пока он открыт"));
    port_ = name;
}

void ComPort::Open() {
    Close();
    serial_.setPortName(port_);
    serial_.setBaudRate(BaudRate);
    serial_.setDataBits(QSerialPort::Data8);
    serial_.setParity(QSerialPort::NoParity);
    serial_.setStopBits(QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    serial_.clearError();
    if (!serial_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = serial_.error();
        const QString reason = serial_.errorString();
        serial_.clearError();
        if (error == QSerialPort::DeviceNotFoundError || port_.trimmed().isEmpty())
            throw EComPortError(QString::fromUtf8(NoSuchPortText));
        if (error == QSerialPort::PermissionError) {
#ifndef Q_OS_WIN
            // On Windows a denied open means another program holds the port; here it may also
            // be missing rights to the device file.
            const QString path = port_.startsWith(QLatin1Char('/')) ? port_ : QStringLiteral("/dev/") + port_;
            const QFileInfo info(path);
            if (info.exists() && (!info.isReadable() || !info.isWritable()))
                throw EComPortError(QStringLiteral("Нет прав на доступ к COM-порту"));
#endif
            throw EComPortError(QString::fromUtf8(PortBusyText));
        }
        throw EComPortError(QStringLiteral("Не удалось открыть COM-порт %1: %2").arg(port_, reason));
    }
    serial_.setDataTerminalReady(true);
    serial_.setRequestToSend(true);
    serial_.clearError();
}

void ComPort::ClearBuffer(bool input, bool output) {
    if (!serial_.isOpen())
        return;
    // Whatever already arrived counts as queued input too.
    if (input) {
        TakeArrivedBytes();
        serial_.clear(QSerialPort::Input);
    }
    if (output)
        serial_.clear(QSerialPort::Output);
    serial_.clearError();
}

void ComPort::WriteStr(const QByteArray& text) {
    Write(text.constData(), static_cast<int>(text.size()));
}

void ComPort::Write(const void* buffer, int count) {
    if (!serial_.isOpen())
        throw EComPortError(QStringLiteral("Ошибка записи в COM-порт: порт закрыт"));
    if (count <= 0)
        return;
    QDeadlineTimer deadline(static_cast<qint64>(WriteMsPerByte) * count + WriteConstantMs);
    if (serial_.write(static_cast<const char*>(buffer), count) != count)
        Fail(QStringLiteral("Ошибка записи в COM-порт"));
    while (serial_.bytesToWrite() > 0) {
        if (serial_.waitForBytesWritten(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0))))
            continue;
        if (serial_.error() == QSerialPort::TimeoutError || deadline.hasExpired()) {
            // As with the write time-outs of the serial driver: what did not go out is dropped.
            serial_.clear(QSerialPort::Output);
            serial_.clearError();
            return;
        }
        Fail(QStringLiteral("Ошибка записи в COM-порт"));
    }
}

int ComPort::Read(void* buffer, int count) {
    if (!serial_.isOpen())
        throw EComPortError(QStringLiteral("Ошибка чтения из COM-порта: порт закрыт"));
    if (count <= 0)
        return 0;
    TakeArrivedBytes();
    const qint64 n = serial_.read(static_cast<char*>(buffer), count);
    if (n < 0)
        Fail(QStringLiteral("Ошибка чтения из COM-порта"));
    return static_cast<int>(n);
}

int ComPort::InBufCount() {
    if (!serial_.isOpen())
        return 0;
    TakeArrivedBytes();
    return static_cast<int>(qMin<qint64>(serial_.bytesAvailable(), INT_MAX));
}

void ComPort::TakeArrivedBytes() {
    // A zero wait polls the device once and copies what it holds; an empty poll reports a
    // time-out, which here only means nothing has arrived.
    while (serial_.waitForReadyRead(0)) {
    }
    const QSerialPort::SerialPortError error = serial_.error();
    if (error == QSerialPort::TimeoutError || error == QSerialPort::NoError) {
        serial_.clearError();
        return;
    }
    Fail(QStringLiteral("Ошибка чтения из COM-порта"));
}
