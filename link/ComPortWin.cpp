#include "ComPortWin.h"

#include "EComPortError.h"
#include "StopRequest.h"

// Lean: the full windows.h defines SetPort (a printer function) as a macro.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

// The same texts as the QSerialPort port of the other platforms, translated when raised.
const char* const ComPortWin::NoSuchPortText =
    QT_TRANSLATE_NOOP("ComPortWin", "Попытка открыть несуществующий COM-порт «%1»");
const char* const ComPortWin::PortBusyText = QT_TRANSLATE_NOOP("ComPortWin", "Порт занят другой программой");

namespace {

const char* const OpenFailedText = QT_TRANSLATE_NOOP("ComPortWin", "Не удалось открыть COM-порт %1: %2");
const char* const ChangeWhileOpenText = QT_TRANSLATE_NOOP("ComPortWin", "Нельзя сменить COM-порт, пока он открыт");
const char* const WriteFailedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка записи в COM-порт");
const char* const ReadFailedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка чтения из COM-порта");
const char* const WriteClosedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка записи в COM-порт: порт закрыт");
const char* const ReadClosedText = QT_TRANSLATE_NOOP("ComPortWin", "Ошибка чтения из COM-порта: порт закрыт");

// A write waiting for a stalled line looks at the stop request this often.
constexpr DWORD WriteWaitSliceMs = 50;

HANDLE Handle(void* handle) {
    return static_cast<HANDLE>(handle);
}

QString SystemReason(const char* function, DWORD error) {
    return QString::fromLatin1(function) + QStringLiteral(": ") + qt_error_string(static_cast<int>(error));
}

} // namespace

struct ComPortWin::TSavedSettings {
    DCB Dcb{};
    COMMTIMEOUTS Timeouts{};
};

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
    if (FSaved) {
        SetCommState(Handle(FHandle), &FSaved->Dcb);
        SetCommTimeouts(Handle(FHandle), &FSaved->Timeouts);
        FSaved.reset();
    }
    CloseHandle(Handle(FHandle));
    FHandle = nullptr;
    if (FEvent != nullptr) {
        CloseHandle(Handle(FEvent));
        FEvent = nullptr;
    }
    throw EComPortError(tr(OpenFailedText).arg(FPort, SystemReason(function, error)));
}

void ComPortWin::Close() {
    if (FHandle == nullptr)
        return;
    // Bytes a timed-out write left behind were dropped by the write; bytes already handed to the
    // driver still go out (the last "E" of an upload is written just before the port is closed).
    if (!FWriteTimedOut)
        FlushFileBuffers(Handle(FHandle));
    // Pseudo-terminals and some adapters have no modem lines; lowering them may fail harmlessly.
    EscapeCommFunction(Handle(FHandle), CLRDTR);
    EscapeCommFunction(Handle(FHandle), CLRRTS);
    // Only what came in is purged. The flush may return while the last bytes are still on their
    // way (in an adapter's own buffer, or a pseudo-terminal's under Wine): purging the output
    // would drop them, as it dropped the upload's "E" on a busy machine.
    PurgeComm(Handle(FHandle), PURGE_RXABORT | PURGE_RXCLEAR);
    // The next program on the port finds it as it was before this one.
    if (FSaved) {
        SetCommState(Handle(FHandle), &FSaved->Dcb);
        SetCommTimeouts(Handle(FHandle), &FSaved->Timeouts);
        FSaved.reset();
    }
    CloseHandle(Handle(FHandle));
    FHandle = nullptr;
    CloseHandle(Handle(FEvent));
    FEvent = nullptr;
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
        throw EComPortError(tr(NoSuchPortText).arg(FPort));
    const std::wstring path = DevicePath(FPort).toStdWString();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_NAME:
            throw EComPortError(tr(NoSuchPortText).arg(FPort));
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
    FEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (FEvent == nullptr)
        FailOpen("CreateEvent");

    auto saved = std::make_unique<TSavedSettings>();
    saved->Dcb.DCBlength = sizeof saved->Dcb;
    if (!GetCommState(handle, &saved->Dcb))
        FailOpen("GetCommState");
    if (!GetCommTimeouts(handle, &saved->Timeouts))
        FailOpen("GetCommTimeouts");
    FSaved = std::move(saved);

    if (!SetupComm(handle, QueueSize, QueueSize))
        FailOpen("SetupComm");

    DCB dcb = FSaved->Dcb;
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

bool ComPortWin::Finish(void* overlapped, unsigned long* done, bool stoppable) {
    auto* pending = static_cast<OVERLAPPED*>(overlapped);
    if (stoppable) {
        while (WaitForSingleObject(pending->hEvent, WriteWaitSliceMs) == WAIT_TIMEOUT) {
            if (FStop && FStop->Requested()) {
                // Given up: what did not go out is dropped, as after a write time-out.
                CancelIoEx(Handle(FHandle), pending);
                break;
            }
        }
    }
    DWORD transferred = 0;
    const BOOL ok = GetOverlappedResult(Handle(FHandle), pending, &transferred, TRUE);
    *done = transferred;
    return ok != 0;
}

void ComPortWin::Write(const void* buffer, int count) {
    if (FHandle == nullptr)
        throw EComPortError(tr(WriteClosedText));
    if (count <= 0)
        return;
    OVERLAPPED pending{};
    pending.hEvent = Handle(FEvent);
    DWORD written = 0;
    BOOL ok = WriteFile(Handle(FHandle), buffer, static_cast<DWORD>(count), nullptr, &pending);
    if (ok || GetLastError() == ERROR_IO_PENDING)
        ok = Finish(&pending, &written, true);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!ok && error != ERROR_TIMEOUT && error != WAIT_TIMEOUT && error != ERROR_OPERATION_ABORTED) {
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
    OVERLAPPED pending{};
    pending.hEvent = Handle(FEvent);
    DWORD read = 0;
    // The time-outs make the read return at once with what has arrived, pending or not.
    BOOL ok = ReadFile(Handle(FHandle), buffer, static_cast<DWORD>(count), nullptr, &pending);
    if (ok || GetLastError() == ERROR_IO_PENDING)
        ok = Finish(&pending, &read, false);
    if (!ok)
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
