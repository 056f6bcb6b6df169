#pragma once
// qdstool's standard output and error. Into a file or a pipe they carry the UTF-8 bytes scripts
// read; a Windows console would show those bytes in its own code page ("ÐÐ°Ð½Ð°Ð»"), so there the
// text goes through the console's wide-character call instead.

#include <QIODevice>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>

// Takes the UTF-8 bytes a QTextStream writes and hands them on as UTF-16 text with "\r\n" line
// ends, as a console expects them; a character split between two writes goes on whole with the
// second.
class TWideTextDevice : public QIODevice {
public:
    // Writes the whole text; false when it could not.
    using TWriter = std::function<bool(const char16_t* text, qsizetype length)>;

    explicit TWideTextDevice(TWriter writer, QObject* parent = nullptr);
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    TWriter FWriter;
    QStringDecoder FDecoder{QStringDecoder::Utf8};
};

// stdout or stderr as a text stream: through the console's wide-character call when it is a
// Windows console, otherwise the C stream's bytes exactly as ever.
class TStandardStream {
public:
    explicit TStandardStream(FILE* stream);
    ~TStandardStream();
    TStandardStream(const TStandardStream&) = delete;
    TStandardStream& operator=(const TStandardStream&) = delete;

    QTextStream& Text() { return *FText; }
    bool IsConsole() const { return FConsole != nullptr; }

private:
    std::unique_ptr<TWideTextDevice> FConsole;
    std::unique_ptr<QTextStream> FText; // after FConsole: flushed into it before it goes
};
