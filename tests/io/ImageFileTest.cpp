// Image files read whole and saved atomically: the bytes that land on disk, and on every failure
// the message with the system's reason, the old file whole and nothing left beside it.

#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <ImageFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The size is passed explicitly because an image may hold zero bytes, which a plain C string
// conversion would take for its end.
QByteArray BytesOf(const TMemoryStream& stream) {
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

// Goes through the iterators of the array, so zero bytes are kept and an empty array gives an
// empty stream.
TMemoryStream StreamOf(const QByteArray& bytes) {
    return TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Bytes that differ from position to position, so that a shifted or short copy shows.
QByteArray Pattern(int size) {
    // Seven is odd, so i * 7 alone would repeat every 256 bytes; i / 251 adds one more every 251
    // bytes and breaks that period. Position 0 gives 0, while position 256 gives 1792 + 1, which
    // is 1 after the mask.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row, so
// renaming one means renaming both.
class ImageFileTest : public QObject {
    Q_OBJECT

private slots:
    void savedBytesReadBack_data();
    void savedBytesReadBack();
    void unreadableFile_data();
    void unreadableFile();
    void refusedSaveLeavesTheOldFile_data();
    void refusedSaveLeavesTheOldFile();
    void fullDiskAtEveryLimit_data();
    void fullDiskAtEveryLimit();
};

void ImageFileTest::savedBytesReadBack_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("oldSize"); // -1: no file there before
    QTest::newRow("header alone, new file") << 5 << -1;
    QTest::newRow("empty stream over a file") << 0 << 300;
    // A save that wrote over the old bytes without cutting the file would leave 4700 of them
    // behind the new image.
    QTest::newRow("shorter than the old file") << 300 << 5000;
    QTest::newRow("beyond Qt's write buffer") << 100000 << 300;
}

void ImageFileTest::savedBytesReadBack() {
    QFETCH(int, size);
    QFETCH(int, oldSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.qds"));
    if (oldSize >= 0)
        QVERIFY(WriteBytes(path, QByteArray(oldSize, 'o')));
    const QByteArray bytes = Pattern(size);

    SaveImageFile(path, StreamOf(bytes));

    QCOMPARE(FileBytes(path), bytes);
    QCOMPARE(Entries(dir.path()), QStringList{"list.qds"});
    // The stream starts with other content, so a read that appended, or that skipped an empty
    // file, would show here.
    TMemoryStream read = StreamOf("left over");
    ReadImageFile(path, read);
    QCOMPARE(BytesOf(read), bytes);
}

void ImageFileTest::unreadableFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("textStart");
    QTest::newRow("missing") << "missing.qds"
                             << "Не удалось открыть файл «";
    // Only the beginning shared by the messages is asked, so the refusal may come from opening the
    // folder or from a later step.
    QTest::newRow("a folder") << "folder.qds"
                              << "Не удалось ";
}

void ImageFileTest::unreadableFile() {
    QFETCH(QString, name);
    QFETCH(QString, textStart);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.qds")));
    const QString path = dir.filePath(name);
    TMemoryStream stream = StreamOf("kept");
    try {
        ReadImageFile(path, stream);
        // QFAIL records the failure and returns; it does not throw an EFileError, so the catch
        // below cannot swallow it.
        QFAIL("an unreadable file was read");
    } catch (const EFileError& error) {
        QVERIFY2(error.Text().startsWith(textStart), qPrintable(error.Text()));
        QVERIFY2(error.Text().contains("«" + QDir::toNativeSeparators(path) + "»: "), qPrintable(error.Text()));
        QVERIFY(!error.Reason().isEmpty());
        QVERIFY2(error.Text().endsWith(error.Reason()), qPrintable(error.Text()));
        // "Unknown error" is the text a QIODevice gives when no error was set on it, so finding it
        // here means the system's reason was lost on the way.
        QVERIFY2(error.Reason() != QStringLiteral("Unknown error"), qPrintable(error.Reason()));
    }
    // A failed read must not clear or half fill the caller's stream.
    QCOMPARE(BytesOf(stream), QByteArray("kept"));
}

void ImageFileTest::refusedSaveLeavesTheOldFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("textStart");
    QTest::newRow("missing folder") << "missing/list.qds"
                                    << "Не удалось создать файл «";
    QTest::newRow("target is a folder") << "folder.qds"
                                        << "Не удалось ";
}

void ImageFileTest::refusedSaveLeavesTheOldFile() {
    QFETCH(QString, target);
    QFETCH(QString, textStart);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.qds")));
    const QString path = dir.filePath(target);
    try {
        SaveImageFile(path, StreamOf(Pattern(300)));
        QFAIL("a refused save went through");
    } catch (const EFileError& error) {
        QVERIFY2(error.Text().startsWith(textStart), qPrintable(error.Text()));
        QVERIFY2(error.Text().contains("«" + QDir::toNativeSeparators(path) + "»: "), qPrintable(error.Text()));
        QVERIFY2(error.Text().endsWith(error.Reason()), qPrintable(error.Text()));
        QVERIFY(!error.Reason().isEmpty());
        QVERIFY2(error.Reason() != QStringLiteral("Unknown error"), qPrintable(error.Reason()));
    }
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.qds"))).isDir());
    // Naming the folder as the one entry also proves that the save neither created the missing
    // parent folder nor left a temporary file.
    QCOMPARE(Entries(dir.path()), QStringList{"folder.qds"});
}

void ImageFileTest::fullDiskAtEveryLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("step");
    QTest::newRow("an image of 300 bytes, every limit") << 300 << 1;
    // The limits run 1, 998, 1995 and so on up to 99701, which makes 101 saves instead of 99999.
    QTest::newRow("beyond Qt's write buffer, every 997th limit") << 100000 << 997;
}

// The disk fills at every point of the new image: the save fails with the system's reason, the
// old file stays whole and no temporary file is left beside it.
void ImageFileTest::fullDiskAtEveryLimit() {
#ifndef Q_OS_UNIX
    QSKIP("the file size limit needs a Unix system");
#else
    QFETCH(int, size);
    QFETCH(int, step);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.qds"));
    // The old file has the length of the new one but is shifted by 50, so the two differ at every
    // position: 50 * 7 is 350, plus 0 or 1 from the division, which is 94 or 95 after the mask. A
    // single byte overwritten in place would therefore show.
    const QByteArray old = Pattern(size + 50).mid(50);
    QVERIFY(WriteBytes(path, old));
    const TMemoryStream stream = StreamOf(Pattern(size));
    const QString tooLarge = QStringLiteral("файл слишком велик");
    const QString textStart = QStringLiteral("Не удалось записать файл «%1»: ").arg(QDir::toNativeSeparators(path));

    // The loop stops short of size, since at a limit equal to size the whole image fits and the
    // save would rightly succeed.
    for (int limit = 1; limit < size; limit += step) {
        QString text;
        QString reason;
        {
            // The limit lives only in this block, so it is gone before the files are compared and
            // before the next turn sets its own.
            TFileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.Active());
            try {
                SaveImageFile(path, stream);
            } catch (const EFileError& error) {
                text = error.Text();
                reason = error.Reason();
            }
        }
        // The text is filled only in the catch, so an empty one means that SaveImageFile returned
        // as if all was written.
        QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("saved whole at a limit of %1 bytes").arg(limit)));
        QCOMPARE(reason, tooLarge);
        QCOMPARE(text, textStart + tooLarge);
        QCOMPARE(FileBytes(path), old);
        QCOMPARE(Entries(dir.path()), QStringList{"list.qds"});
    }
#endif
}

QTEST_GUILESS_MAIN(ImageFileTest)
#include "ImageFileTest.moc"
