#include "ComPort.h"

#include "EComPortError.h"
#include "StopRequest.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <termios.h>
#endif

// The port's texts are translated when raised: the editor shows them in the language of its
// interface, qdstool as they are written.
const char* const ComPort::NoSuchPortText =
    QT_TRANSLATE_NOOP("ComPort", "Попытка открыть несуществующий COM-порт «%1»");
const char* const ComPort::PortBusyText = QT_TRANSLATE_NOOP("ComPort", "Порт занят другой программой");

namespace {

const char* const OpenFailedText = QT_TRANSLATE_NOOP("ComPort", "Не удалось открыть COM-порт %1: %2");
const char* const NoAccessText = QT_TRANSLATE_NOOP("ComPort", "Нет прав на доступ к COM-порту");
const char* const ChangeWhileOpenText = QT_TRANSLATE_NOOP("ComPort", "Нельзя сменить COM-порт, пока он открыт");
const char* const WriteFailedText = QT_TRANSLATE_NOOP("ComPort", "Ошибка записи в COM-порт");
const char* const ReadFailedText = QT_TRANSLATE_NOOP("ComPort", "Ошибка чтения из COM-порта");
const char* const WriteClosedText = QT_TRANSLATE_NOOP("ComPort", "Ошибка записи в COM-порт: порт закрыт");
const char* const ReadClosedText = QT_TRANSLATE_NOOP("ComPort", "Ошибка чтения из COM-порта: порт закрыт");

// A write waiting for a stalled line looks at the stop request this often.
constexpr int WriteWaitSliceMs = 50;

} // namespace

ComPort::ComPort(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ComPort"));
}

ComPort::~ComPort() {
    try {
        Close();
    } catch (...) {
        // Closing at destruction has nobody to tell.
    }
}

void ComPort::Fail(const QString& what) {
    const QString reason = FSerial->errorString();
    FSerial->clearError();
    throw EComPortError(reason.isEmpty() ? what : what + QStringLiteral(": ") + reason);
}

void ComPort::Close() {
    if (!Connected()) {
        FSerial.reset();
        return;
    }
    // Bytes a timed-out write left behind are dropped; bytes already handed to the driver go out
    // first, at the conversation's speed: closing puts the device's earlier settings back at once.
    if (FSerial->bytesToWrite() > 0)
        FSerial->clear(QSerialPort::Output);
    // The device is released whatever the wait reports: nobody could use it open.
    DrainDevice();
    // Pseudo-terminals and some adapters have no modem lines; lowering them may fail harmlessly.
    FSerial->setDataTerminalReady(false);
    FSerial->setRequestToSend(false);
    FSerial->clear(QSerialPort::Input);
    FSerial->close(); // restores the line settings the device had before Open
    FSerial.reset();
}

void ComPort::Drain() {
    if (!Connected())
        return;
    if (!DrainDevice())
        throw EComPortError(tr(WriteFailedText) +
                            QStringLiteral(": %1: %2").arg(QLatin1String(DrainFunction), qt_error_string()));
}

bool ComPort::DrainDevice() {
    // Write() returns only once QSerialPort's own buffer is empty; this waits for the driver's.
#ifdef Q_OS_WIN
    return FlushFileBuffers(FSerial->handle()) != 0;
#else
    int result = 0;
    do {
        result = tcdrain(FSerial->handle());
    } while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

void ComPort::SetPort(const QString& name) {
    if (Connected())
        throw EComPortError(tr(ChangeWhileOpenText));
    FPort = name;
}

void ComPort::Open() {
    Close();
    FSerial = std::make_unique<QSerialPort>();
    // Input is kept whole however long a conversation leaves it unread.
    FSerial->setReadBufferSize(0);
    FSerial->setPortName(FPort);
    FSerial->setBaudRate(BaudRate);
    FSerial->setDataBits(QSerialPort::Data8);
    FSerial->setParity(QSerialPort::NoParity);
    FSerial->setStopBits(QSerialPort::OneStop);
    FSerial->setFlowControl(QSerialPort::NoFlowControl);
    FSerial->clearError();
    if (!FSerial->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = FSerial->error();
        const QString reason = FSerial->errorString();
        FSerial.reset();
        if (error == QSerialPort::DeviceNotFoundError || FPort.trimmed().isEmpty())
            throw EComPortError(tr(NoSuchPortText).arg(FPort));
        if (error == QSerialPort::PermissionError) {
#ifndef Q_OS_WIN
            // On Windows a denied open means another program holds the port; here it may also
            // be missing rights to the device file.
            const QString path = FPort.startsWith(QLatin1Char('/')) ? FPort : QStringLiteral("/dev/") + FPort;
            const QFileInfo info(path);
            if (info.exists() && (!info.isReadable() || !info.isWritable()))
                throw EComPortError(tr(NoAccessText));
#endif
            throw EComPortError(tr(PortBusyText));
        }
        throw EComPortError(tr(OpenFailedText).arg(FPort, reason));
    }
    FSerial->setDataTerminalReady(true);
    FSerial->setRequestToSend(true);
    FSerial->clearError();
}

void ComPort::ClearBuffer(bool input, bool output) {
    if (!Connected())
        return;
    // Whatever already arrived counts as queued input too.
    if (input) {
        TakeArrivedBytes();
        FSerial->clear(QSerialPort::Input);
    }
    if (output)
        FSerial->clear(QSerialPort::Output);
    FSerial->clearError();
}

void ComPort::WriteStr(const QByteArray& text) {
    Write(text.constData(), static_cast<int>(text.size()));
}

void ComPort::Write(const void* buffer, int count) {
    if (!Connected())
        throw EComPortError(tr(WriteClosedText));
    if (count <= 0)
        return;
    QDeadlineTimer deadline(static_cast<qint64>(WriteMsPerByte) * count + WriteConstantMs);
    if (FSerial->write(static_cast<const char*>(buffer), count) != count)
        Fail(tr(WriteFailedText));
    while (FSerial->bytesToWrite() > 0) {
        // In slices, so that a stop does not wait for the write time-out of a stalled line.
        const qint64 slice = qMin<qint64>(qMax<qint64>(deadline.remainingTime(), 0), WriteWaitSliceMs);
        if (FSerial->waitForBytesWritten(static_cast<int>(slice)))
            continue;
        const bool timedOut = FSerial->error() == QSerialPort::TimeoutError || FSerial->error() == QSerialPort::NoError;
        if (timedOut && !deadline.hasExpired() && !(FStop && FStop->Requested())) {
            FSerial->clearError();
            continue;
        }
        if (timedOut || deadline.hasExpired()) {
            // As with the write time-outs of the serial driver: what did not go out is dropped.
            FSerial->clear(QSerialPort::Output);
            FSerial->clearError();
            return;
        }
        Fail(tr(WriteFailedText));
    }
}

int ComPort::Read(void* buffer, int count) {
    if (!Connected())
        throw EComPortError(tr(ReadClosedText));
    if (count <= 0)
        return 0;
    TakeArrivedBytes();
    const qint64 n = FSerial->read(static_cast<char*>(buffer), count);
    if (n < 0)
        Fail(tr(ReadFailedText));
    return static_cast<int>(n);
}

int ComPort::InBufCount() {
    if (!Connected())
        return 0;
    TakeArrivedBytes();
    return static_cast<int>(qMin<qint64>(FSerial->bytesAvailable(), INT_MAX));
}

void ComPort::TakeArrivedBytes() {
    // A zero wait polls the device once and copies what it holds; an empty poll reports a
    // time-out, which here only means nothing has arrived.
    while (FSerial->waitForReadyRead(0)) {
    }
    const QSerialPort::SerialPortError error = FSerial->error();
    if (error == QSerialPort::TimeoutError || error == QSerialPort::NoError) {
        FSerial->clearError();
        return;
    }
    Fail(tr(ReadFailedText));
}
