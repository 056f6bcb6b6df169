// What reading a CSV folder costs in memory, counted by this program's own operator new: every
// byte the reader, the columns and the rows allocate. A folder is refused or read within twice
// the memory of its files: the file being read is held whole once (by Qt, not counted here), and
// everything else stays within the files' size again, plus the tables' fixed layout.

#include "ImageBuilder.h"
#include "TestFiles.h"

#include <CsvFolder.h>
#include <Dmform.h>
#include <ImageOpen.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> Allocated{0};
std::atomic<std::size_t> Peak{0};

// Each block carries its size ahead of it, so that a delete knows what it gives back.
constexpr std::size_t Header = 16;

void* Take(std::size_t size) {
    void* block = std::malloc(size + Header);
    if (!block)
        return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = Allocated += size;
    for (std::size_t peak = Peak; now > peak && !Peak.compare_exchange_weak(peak, now);) {
    }
    return static_cast<char*>(block) + Header;
}

void Give(void* p) {
    if (!p)
        return;
    char* block = static_cast<char*>(p) - Header;
    Allocated -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* p = Take(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}

namespace {

constexpr qint64 Mebibyte = 1024 * 1024;
// The tables' layout that a read builds (fields, vocabularies, the name caches) and what a read
// of any size keeps beside its rows.
constexpr qint64 Fixed = 2 * Mebibyte;

qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

// The largest list there is: 256 satellites, 10,000 transponders, 55,279 channels.
QByteArray Maximal() {
    ImageBuilder b;
    for (int s = 0; s < 256; ++s)
        b.Satellite(s, "Sat " + QByteArray::number(s));
    for (int t = 0; t < 10000; ++t)
        b.Transponder(t % 256, 10700 + t % 2000, 27500, t % 2, "Network");
    for (int c = 0; c < 65535 - 10256; ++c)
        b.Channel(c % 10000, c % 3000, c % 3 ? 101 : 0, "Channel " + QByteArray::number(c));
    return b.Bytes();
}

} // namespace

class CsvMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void readWithinTheFiles_data();
    void readWithinTheFiles();
};

void CsvMemoryTest::readWithinTheFiles_data() {
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message"); // the start of the refusal; empty: read
    QTest::newRow("a row of 8 MiB of commas") << "commas"
                                              << "channels.csv, line 4: more than the 16 cells";
    QTest::newRow("a name of 8 MiB") << "name"
                                     << "channels.csv, line 3, prog_name: xxxxxxxxxx";
    QTest::newRow("a quote never closed before 8 MiB") << "quote"
                                                       << "channels.csv, line 3, prog_name: ";
    QTest::newRow("a title of 8 MiB") << "title"
                                      << "satellites.csv, line 1, ";
    QTest::newRow("8 MiB of blank lines") << "blank" << QString();
    QTest::newRow("the largest list") << "largest" << QString();
}

void CsvMemoryTest::readWithinTheFiles() {
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    QTemporaryDir dir;
    {
        TDM_QD_20 dm;
        const QByteArray image = spoil == "largest"
                                     ? Maximal()
                                     : ImageBuilder().Satellite(1).Transponder(1).Channel(0).Channel(0, 2).Bytes();
        TMemoryStream stream = ImageBuilder::StreamOf(image);
        TImageRefusal refusal;
        QVERIFY(OpenImage(dm, stream, refusal));
        ExportCsvFolder(dm, dir.path());
    }
    const QString channels = dir.filePath("channels.csv");
    QFile file(channels);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray huge(8 * Mebibyte, spoil == "commas" ? ',' : spoil == "blank" ? '\n' : 'x');
    if (spoil == "commas") {
        bytes += huge;
    } else if (spoil == "name") {
        const int at = int(bytes.lastIndexOf("Chan"));
        bytes.insert(at, huge);
    } else if (spoil == "quote") {
        const int at = int(bytes.lastIndexOf("Chan"));
        bytes.insert(at, '"' + huge);
    } else if (spoil == "blank") {
        bytes += huge;
    } else if (spoil == "title") {
        QVERIFY(WriteBytes(dir.filePath("satellites.csv"), huge + "\r\n"));
    }
    QVERIFY(WriteBytes(channels, bytes));
    const qint64 files = FolderBytes(dir.path());

    bool read = false;
    QString error;
    std::size_t used = 0;
    {
        TCsvImport import;
        const std::size_t before = Allocated;
        Peak = before;
        read = import.Read(dir.path());
        used = Peak - before;
        error = import.ErrorString();
    }
    qInfo("%zu bytes allocated reading %lld bytes of files", used, files);
    QVERIFY2(qint64(used) <= files + Fixed,
             qPrintable(QStringLiteral("%1 bytes allocated reading %2 bytes of files").arg(used).arg(files)));
    QCOMPARE(read, message.isEmpty());
    QVERIFY2(error.startsWith(message), qPrintable(error));
    // A message quotes at most 40 characters of a cell.
    QVERIFY2(error.size() < 200, qPrintable(error.left(300)));
}

QTEST_GUILESS_MAIN(CsvMemoryTest)
#include "CsvMemoryTest.moc"
