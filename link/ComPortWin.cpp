#include "ComPortWin.h"

#include "EComPortError.h"

// Lean: the full windows.h defines SetPort (a printer function) as a macro.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

// The same texts as the QSerialPort port of the other platforms, translated when raised.
const char* const ComPortWin::NoSuchPortText =
    QT_TRANSLATE_NOOP("ComPortWin", "Попытка открыть несуществующий COM-порт");
const char* const ComPortWin::PortBusyText = QT_TRANSLATE_NOOP("ComPortWin", "Порт занят другой программой");

namespace {

const char* const OpenFailedText = QT_TRANSLATE_NOOP("ComPortWin", "Не удалось открыть COM-порт %1: %2");
const char* const ChangeWhileOpenText = QT_TRANSLATE_NOOP("ComPortWin", "Нельзя сменить COM-порт, пока он открыт");
const char* const WriteFailedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка записи в COM-порт");
const char* const ReadFailedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка чтения из COM-порта");
const char* const WriteClosedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка записи в COM-порт: порт закрыт");
const char* const ReadClosedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка чтения из COM-порта: порт закрыт");

HANDLE Handle(void* handle) {
    return static_cast<HANDLE>(handle);
}

QString SystemReason(const char* function, DWORD error) {
    return QString::fromLatin1(function) + QStringLiteral(": ") + qt_error_string(static_cast<int>(error));
}

} // namespace

ComPortWin::ComPortWin(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ComPort"));
}

ComPortWin::~ComPortWin() {
    try {
        Close();
    } catch (...) {
        // Closing at destruction has nobody to tell.
    }
}

QString ComPortWin::DevicePath(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.startsWith(QLatin1String("\\\\")))
        return trimmed;
    return QStringLiteral("\\\\.\\") + trimmed;
}

void ComPortWin::Fail(const QString& what, const char* function) {
    throw EComPortError(what + QStringLiteral(": ") + SystemReason(function, GetLastError()));
}

void ComPortWin::FailOpen(const char* function) {
    const DWORD error = GetLastError();
    CloseHandle(Handle(FHandle));
    FHandle = nullptr;
    throw EComPortError(tr(OpenFailedText).arg(FPort, SystemReason(function, error)));
}

void ComPortWin::Close() {
    if (FHandle == nullptr)
        return;
    // Bytes a timed-out write left behind are dropped; bytes already handed to the driver still
    // go out (the last "E" of an upload is written just before the port is closed).
    if (!FWriteTimedOut)
        FlushFileBuffers(Handle(FHandle));
    // Pseudo-terminals and some adapters have no modem lines; lowering them may fail harmlessly.
    EscapeCommFunction(Handle(FHandle), CLRDTR);
    EscapeCommFunction(Handle(FHandle), CLRRTS);
    PurgeComm(Handle(FHandle), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    CloseHandle(Handle(FHandle));
    FHandle = nullptr;
    FWriteTimedOut = false;
}

void ComPortWin::SetPort(const QString& name) {
    if (FHandle != nullptr)
        throw EComPortError(tr(ChangeWhileOpenText));
    FPort = name;
}

void ComPortWin::Open() {
    Close();
    if (FPort.trimmed().isEmpty())
        throw EComPortError(tr(NoSuchPortText));
    const std::wstring path = DevicePath(FPort).toStdWString();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_NAME:
            throw EComPortError(tr(NoSuchPortText));
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // A serial device opens for one handle at a time: a denied open means someone holds it.
            throw EComPortError(tr(PortBusyText));
        default:
            throw EComPortError(tr(OpenFailedText).arg(FPort, SystemReason("CreateFile", error)));
        }
    }
    FHandle = handle;
    FWriteTimedOut = false;

    if (!SetupComm(handle, QueueSize, QueueSize))
        FailOpen("SetupComm");

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb))
        FailOpen("GetCommState");
    dcb.BaudRate = BaudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle, &dcb))
        FailOpen("SetCommState");

    // Reads return at once with what has arrived; a write may take 100 ms per byte plus 1000 ms.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = WriteMsPerByte;
    timeouts.WriteTotalTimeoutConstant = WriteConstantMs;
    if (!SetCommTimeouts(handle, &timeouts))
        FailOpen("SetCommTimeouts");

    // DCB's DTR_CONTROL_ENABLE and RTS_CONTROL_ENABLE already raise the lines where they exist.
    EscapeCommFunction(handle, SETDTR);
    EscapeCommFunction(handle, SETRTS);
}

void ComPortWin::ClearBuffer(bool input, bool output) {
    if (FHandle == nullptr)
        return;
    DWORD flags = 0;
    if (input)
        flags |= PURGE_RXABORT | PURGE_RXCLEAR;
    if (output)
        flags |= PURGE_TXABORT | PURGE_TXCLEAR;
    if (flags != 0 && !PurgeComm(Handle(FHandle), flags))
        Fail(tr(input ? ReadFailedText : WriteFailedText), "PurgeComm");
}

void ComPortWin::WriteStr(const QByteArray& text) {
    Write(text.constData(), static_cast<int>(text.size()));
}

void ComPortWin::Write(const void* buffer, int count) {
    if (FHandle == nullptr)
        throw EComPortError(tr(WriteClosedText));
    if (count <= 0)
        return;
    DWORD written = 0;
    const BOOL ok = WriteFile(Handle(FHandle), buffer, static_cast<DWORD>(count), &written, nullptr);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!ok && error != ERROR_TIMEOUT && error != WAIT_TIMEOUT) {
        SetLastError(error);
        Fail(tr(WriteFailedText), "WriteFile");
    }
    if (written < static_cast<DWORD>(count)) {
        // The write time-out passed: what did not go out is dropped, as the driver leaves it.
        FWriteTimedOut = true;
        PurgeComm(Handle(FHandle), PURGE_TXABORT | PURGE_TXCLEAR);
        return;
    }
    FWriteTimedOut = false;
}

int ComPortWin::Read(void* buffer, int count) {
    if (FHandle == nullptr)
        throw EComPortError(tr(ReadClosedText));
    if (count <= 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(Handle(FHandle), buffer, static_cast<DWORD>(count), &read, nullptr))
        Fail(tr(ReadFailedText), "ReadFile");
    return static_cast<int>(read);
}

int ComPortWin::InBufCount() {
    if (FHandle == nullptr)
        return 0;
    // Line errors (framing, overrun) are cleared here and otherwise left alone: the bytes they
    // spoil fail the record checksums of the conversation.
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(Handle(FHandle), &errors, &status))
        Fail(tr(ReadFailedText), "ClearCommError");
    return static_cast<int>(qMin<DWORD>(status.cbInQue, INT_MAX));
}

void ComPortWin::Drain() {
    if (FHandle == nullptr)
        return;
    if (!FlushFileBuffers(Handle(FHandle)))
        Fail(tr(WriteFailedText), "FlushFileBuffers");
}
