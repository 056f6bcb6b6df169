#include "ConsoleOutput.h"

#include <QString>

#ifdef Q_OS_WIN
#include <algorithm>
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The console behind a C stream, or nullptr when the stream goes to a file, a pipe or nowhere.
HANDLE ConsoleOf(FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

bool WriteToConsole(HANDLE console, const char16_t* text, qsizetype length) {
    while (length > 0) {
        // In pieces, as older consoles refuse long writes; a piece never ends inside a surrogate pair.
        qsizetype piece = std::min<qsizetype>(length, 8192);
        if (piece < length && QChar::isHighSurrogate(text[piece - 1]))
            --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, text, DWORD(piece), &written, nullptr) || written == 0)
            return false;
        text += written;
        length -= qsizetype(written);
    }
    return true;
}
#endif

} // namespace

TWideTextDevice::TWideTextDevice(TWriter writer, QObject* parent) : QIODevice(parent), FWriter(std::move(writer)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TWideTextDevice::readData(char* /*data*/, qint64 /*maxSize*/) {
    return -1;
}

qint64 TWideTextDevice::writeData(const char* data, qint64 size) {
    QString text = FDecoder.decode(QByteArrayView(data, size));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!text.isEmpty() && !FWriter(reinterpret_cast<const char16_t*>(text.utf16()), text.size()))
        return -1;
    return size;
}

TStandardStream::TStandardStream(FILE* stream) {
#ifdef Q_OS_WIN
    if (HANDLE console = ConsoleOf(stream)) {
        std::fflush(stream); // anything the C stream holds goes out first
        FConsole = std::make_unique<TWideTextDevice>(
            [console](const char16_t* text, qsizetype length) { return WriteToConsole(console, text, length); });
        FText = std::make_unique<QTextStream>(FConsole.get());
        return;
    }
#endif
    FText = std::make_unique<QTextStream>(stream);
}

TStandardStream::~TStandardStream() {
    FText->flush();
}
