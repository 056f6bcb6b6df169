// The recovery file: what is written reads back whole, and a file cut short, damaged, too large or
// not ours is refused whole (one line of why) and set aside as NAME.broken.

#include "RecoveryFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The path mixes Cyrillic letters, a space and Latin ones, so an encoding that loses any of them
// fails the comparison in WrittenReadsBack.
TRecoveredList SampleList() {
    TRecoveredList list;
    list.DocFileName = QStringLiteral("/home/user/списки/Мой список.qds");
    list.Modified = true;
    list.Time = QDateTime(QDate(2026, 3, 1), QTime(18, 30, 5));
    // The length 5 is needed because the literal holds zero bytes: without it the array would end
    // after the first byte. With the 300 bytes that follow, the image has 305.
    list.Image = QByteArray("\x05\x00\x00\x00\x00", 5) + QByteArray(300, '\xA7');
    return list;
}

} // namespace

class RecoveryFileTest : public QObject {
    Q_OBJECT

private slots:
    void WrittenReadsBack() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.qdsrec"));
        const TRecoveredList written = SampleList();
        RecoveryFile::Write(path, written);
        TRecoveredList read;
        QString message;
        QCOMPARE(RecoveryFile::Read(path, read, message), RecoveryFile::TReadResult::Read);
        QCOMPARE(read.DocFileName, written.DocFileName);
        QCOMPARE(read.Modified, true);
        QCOMPARE(read.Time, written.Time);
        QCOMPARE(read.Image, written.Image);
        QVERIFY(QFile::exists(path)); // a file read stays where it is
    }

    // Every cut of a whole file, and every single byte flipped, is refused: nothing is read half.
    void EveryCutAndEveryDamagedByteIsRefused() {
        const QByteArray whole = RecoveryFile::Encode(SampleList());
        // The cuts run from an empty file to one that lacks only its last byte; the whole file is
        // left out, since it has to decode.
        for (int size = 0; size < whole.size(); ++size) {
            TRecoveredList list;
            QString why;
            QVERIFY2(!RecoveryFile::Decode(whole.left(size), list, why), qPrintable(QString::number(size)));
            QVERIFY(!why.isEmpty());
            // This must hold even for a cut behind the image, where all its bytes were there: the
            // list is filled only after every check has passed.
            QVERIFY(list.Image.isEmpty());
        }
        for (int at = 0; at < whole.size(); ++at) {
            QByteArray damaged = whole;
            // XOR with a mask that is not zero always changes the byte, so no turn of the loop
            // tests an undamaged file by chance.
            damaged[at] = char(damaged[at] ^ 0x10);
            TRecoveredList list;
            QString why;
            QVERIFY2(!RecoveryFile::Decode(damaged, list, why), qPrintable(QString::number(at)));
        }
    }

    void RefusedFileIsSetAsideWithOneLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        const QByteArray whole = RecoveryFile::Encode(SampleList());
        QTest::newRow("cut in the image") << whole.left(whole.size() - 100) << QStringLiteral("файл обрезан");
        // Five bytes that agree with the magic as far as they go count as a file cut short, not as
        // a foreign one; so does an empty file.
        QTest::newRow("cut in the magic") << whole.left(5) << QStringLiteral("файл обрезан");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("файл обрезан");
        QByteArray flipped = whole;
        // The length and the beginning stay right, so nothing but the checksum can notice the
        // change.
        flipped[whole.size() - 40] = char(flipped[whole.size() - 40] ^ 1);
        QTest::newRow("a byte of the image damaged") << flipped << QStringLiteral("контрольная сумма не сходится");
        // These bytes are few as well, but they differ from the magic, and that decides before the
        // length does.
        QTest::newRow("someone else's file") << QByteArray("PK\x03\x04 zip") << QStringLiteral("это не файл восстановления");
        QByteArray version = whole;
        // This change also breaks the checksum, so the version must be looked at first; otherwise
        // the user would read of damage instead of another version.
        version[12] = 9;
        QTest::newRow("another version") << version << QStringLiteral("файл записан другой версией программы");
        QByteArray longer = whole;
        longer.append('x');
        QTest::newRow("bytes after the checksum") << longer << QStringLiteral("это не файл восстановления");
    }
    void RefusedFileIsSetAsideWithOneLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("b.qdsrec"));
        QVERIFY(WriteBytes(path, bytes));
        TRecoveredList list;
        QString message;
        QCOMPARE(RecoveryFile::Read(path, list, message), RecoveryFile::TReadResult::Broken);
        QVERIFY(!QFile::exists(path));
        // The refused file is renamed with its bytes unchanged, so its content is still there to
        // be examined.
        QCOMPARE(FileBytes(path + QStringLiteral(".broken")), bytes);
        QCOMPARE(message, QStringLiteral("Файл восстановления «%1» повреждён (%2) и отложен как «%3».")
                              .arg(QDir::toNativeSeparators(path), why, QDir::toNativeSeparators(path + ".broken")));
        QVERIFY(!message.contains(QLatin1Char('\n')));
    }

    // A file larger than any recovery file can be is refused by its size, before it is read.
    void AbsurdSizeIsRefusedUnread() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.qdsrec"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the maximum is the smallest size that must be refused, so this also pins
        // the limit itself.
        QVERIFY(file.resize(RecoveryFile::MaxFileSize() + 1)); // sparse: nothing is really written
        file.close();
        TRecoveredList list;
        QString message;
        QCOMPARE(RecoveryFile::Read(path, list, message), RecoveryFile::TReadResult::Broken);
        QVERIFY(message.contains(QStringLiteral("файл слишком велик")));
        QVERIFY(QFile::exists(path + QStringLiteral(".broken")));
    }
};

QTEST_GUILESS_MAIN(RecoveryFileTest)
#include "RecoveryFileTest.moc"
