// qdstool's standard streams: the UTF-8 that QTextStream writes reaches a console as whole UTF-16
// characters, however the bytes are split between writes; redirected output stays the very
// bytes; and on Windows a real console, qdstool's included, shows readable Cyrillic.
#include "ConsoleOutput.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

const QString Cyrillic = QStringLiteral("Канал «Первый канал» (SID 1): удалён 😀\n");

// Everything a device handed on, as one text.
struct TCollected {
    QString Text;
    int Writes = 0;
    TWideTextDevice::TWriter Writer() {
        return [this](const char16_t* text, qsizetype length) {
            Text += QString(reinterpret_cast<const QChar*>(text), length);
            ++Writes;
            return true;
        };
    }
};

#ifdef Q_OS_WIN
// A console of this test's own, hidden, with its screen buffer to read back what was written.
class TTestConsole {
public:
    TTestConsole() {
        FreeConsole();
        FOk = AllocConsole();
        if (FOk) {
            SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
            FScreen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);
            // Wine without a display makes a console whose handles take no call.
            DWORD mode = 0;
            FOk = FScreen != INVALID_HANDLE_VALUE && GetConsoleMode(FScreen, &mode);
            // Room for all that is written: nothing scrolls off before it is read.
            if (FOk)
                SetConsoleScreenBufferSize(FScreen, COORD{200, 2000});
        }
    }
    ~TTestConsole() {
        if (FScreen != INVALID_HANDLE_VALUE)
            CloseHandle(FScreen);
        FreeConsole();
    }
    bool Ok() const { return FOk; }
    HANDLE Screen() const { return FScreen; }
    // Everything on the screen up to the cursor's line, row after row: a line longer than the
    // screen is wide reads on unbroken.
    QString Text() const {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(FScreen, &info))
            return {};
        QString text;
        std::vector<wchar_t> row(std::size_t(info.dwSize.X));
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD read = 0;
            ReadConsoleOutputCharacterW(FScreen, row.data(), DWORD(row.size()), COORD{0, y}, &read);
            text += QString::fromWCharArray(row.data(), int(read));
        }
        return text;
    }

private:
    bool FOk = false;
    HANDLE FScreen = INVALID_HANDLE_VALUE;
};
#endif

} // namespace

class ConsoleOutputTest : public QObject {
    Q_OBJECT

private slots:
    void splitAnywhere();
    void throughATextStream();
    void redirectedOutputIsTheBytes();
    void realConsole();
    void qdstoolInAConsole();
};

// Every split of the bytes between two writes gives the same text, line ends as a console wants them.
void ConsoleOutputTest::splitAnywhere() {
    const QByteArray bytes = Cyrillic.toUtf8();
    QString expected = Cyrillic;
    expected.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    for (int split = 0; split <= bytes.size(); ++split) {
        TCollected collected;
        TWideTextDevice device(collected.Writer());
        QCOMPARE(device.write(bytes.left(split)), qint64(split));
        QCOMPARE(device.write(bytes.mid(split)), qint64(bytes.size() - split));
        QCOMPARE(collected.Text, expected);
    }
}

// As qdstool writes: through a QTextStream, flushed at each line end; a refusing console fails
// the stream.
void ConsoleOutputTest::throughATextStream() {
    TCollected collected;
    TWideTextDevice device(collected.Writer());
    QTextStream stream(&device);
    stream << QStringLiteral("Спутник 1") << Qt::endl << QStringLiteral("Транспондер") << Qt::endl;
    QCOMPARE(collected.Text, QStringLiteral("Спутник 1\r\nТранспондер\r\n"));
    QCOMPARE(stream.status(), QTextStream::Ok);

    TWideTextDevice refusing([](const char16_t*, qsizetype) { return false; });
    QTextStream failing(&refusing);
    failing << Cyrillic;
    failing.flush();
    QCOMPARE(failing.status(), QTextStream::WriteFailed);
}

// Into a file (a pipe is the same for the C stream) the text goes as UTF-8 bytes, as ever.
void ConsoleOutputTest::redirectedOutputIsTheBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(file);
    {
        TStandardStream standard(file);
        QVERIFY(!standard.IsConsole());
        standard.Text() << Cyrillic.left(Cyrillic.size() - 1);
    }
    std::fclose(file);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), Cyrillic.left(Cyrillic.size() - 1).toUtf8());
}

// A console gets the characters themselves, not the UTF-8 bytes read in its code page.
void ConsoleOutputTest::realConsole() {
#ifndef Q_OS_WIN
    QSKIP("a console of the wide-character call is Windows'");
#else
    TTestConsole console;
    if (!console.Ok())
        QSKIP("no console could be made here (Wine without a display); ConsoleUnderWine.sh runs qdstool.exe on one");
    // A C stream of its own on the screen, as stdout is on one.
    HANDLE handle = INVALID_HANDLE_VALUE;
    QVERIFY(DuplicateHandle(GetCurrentProcess(), console.Screen(), GetCurrentProcess(), &handle, 0, FALSE,
                            DUPLICATE_SAME_ACCESS));
    const int descriptor = _open_osfhandle(intptr_t(handle), _O_WRONLY);
    QVERIFY(descriptor >= 0);
    FILE* stream = _fdopen(descriptor, "w");
    QVERIFY(stream);
    {
        TStandardStream standard(stream);
        QVERIFY(standard.IsConsole());
        standard.Text() << QStringLiteral("Первый канал") << Qt::endl << QStringLiteral("Ёлка ТВ") << Qt::endl;
    }
    std::fclose(stream);
    const QString screen = console.Text();
    QVERIFY2(screen.contains(QStringLiteral("Первый канал")), qPrintable(screen.simplified()));
    QVERIFY2(screen.contains(QStringLiteral("Ёлка ТВ")), qPrintable(screen.simplified()));
    QVERIFY2(!screen.contains(QStringLiteral("Ð")), qPrintable(screen.simplified()));
#endif
}

// qdstool.exe itself with its output on a console: dump's channel names are readable there.
void ConsoleOutputTest::qdstoolInAConsole() {
#ifndef Q_OS_WIN
    QSKIP("a console of the wide-character call is Windows'");
#else
    TTestConsole console;
    if (!console.Ok())
        QSKIP("no console could be made here (Wine without a display); ConsoleUnderWine.sh runs qdstool.exe on one");
    const QString tool = QDir::toNativeSeparators(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX));
    const QString image = QDir::toNativeSeparators(QStringLiteral(QDS_FIXTURES_DIR "/small.qds"));
    std::wstring command = QStringLiteral("\"%1\" dump \"%2\"").arg(tool, image).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = console.Screen();
    startup.hStdError = console.Screen();
    PROCESS_INFORMATION process{};
    QVERIFY(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
    QCOMPARE(WaitForSingleObject(process.hProcess, 60000), DWORD(WAIT_OBJECT_0));
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    QCOMPARE(exitCode, DWORD(0));
    const QString screen = console.Text();
    QVERIFY2(screen.contains(QStringLiteral("\"prog_name\": \"Первый канал\"")), qPrintable(screen.simplified()));
    QVERIFY2(!screen.contains(QStringLiteral("Ð")), qPrintable(screen.simplified()));
#endif
}

QTEST_GUILESS_MAIN(ConsoleOutputTest)
#include "ConsoleOutputTest.moc"
