// The door for list files: a save replaces the file in one step and keeps NAME.bak only when
// asked and only of a file that was there; the streamed form leaves nothing when it fails; a
// list is read from an image, a backup, a CSV folder or one of its files, or refused with one text.

#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <CsvFolder.h>
#include <Dmform.h>
#include <FileReason.h>
#include <ImageOpen.h>
#include <ListFile.h>
#include <WholeFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// QTest::addColumn and QFETCH carry values through QVariant, so these types must be declared as
// metatypes, outside the namespaces and ahead of their first use in a table.
Q_DECLARE_METATYPE(TSaveListOptions::TBackup)
Q_DECLARE_METATYPE(TListRefusal::TKind)
Q_DECLARE_METATYPE(TListSources)

namespace {

// The macro has to expand to a string literal, because it is joined to the file name at compile
// time.
const QString SmallImage = QStringLiteral(QDS_FIXTURES_DIR "/small.qds");

TMemoryStream StreamOf(const QByteArray& bytes) {
    return TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

QByteArray BytesOf(const TMemoryStream& stream) {
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

// The image Save writes of the list loaded from path.
QByteArray Resaved(TDM_QD_20& dm) {
    // Comparing these bytes compares two lists in everything an image stores, without walking
    // through their tables.
    return BytesOf(SaveImage(dm));
}

} // namespace

// The tests of failure all follow one pattern: a folder with known content, one call that may
// throw or refuse, then the exact bytes and the exact list of entries that remain.
class ListFileTest : public QObject {
    Q_OBJECT

private slots:
    void saveKeepsBackupOnlyWhenAsked_data();
    void saveKeepsBackupOnlyWhenAsked();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void streamedFileIsAllOrNothing_data();
    void streamedFileIsAllOrNothing();
    void loadsEveryKindOfList_data();
    void loadsEveryKindOfList();
    void refusesWithOneText_data();
    void refusesWithOneText();
    void reasonInWords_data();
    void reasonInWords();
};

void ListFileTest::saveKeepsBackupOnlyWhenAsked_data() {
    QTest::addColumn<TSaveListOptions::TBackup>("backup");
    QTest::addColumn<bool>("oldThere");
    QTest::addColumn<bool>("backupMade");
    using B = TSaveListOptions::TBackup;
    QTest::newRow("not asked, old file") << B::None << true << false;
    QTest::newRow("if possible, old file") << B::IfPossible << true << true;
    QTest::newRow("required, old file") << B::Required << true << true;
    QTest::newRow("if possible, no file there") << B::IfPossible << false << false;
    // Having nothing to copy does not count as a failed backup, even when the backup is required:
    // the save goes on and an older NAME.bak stays untouched.
    QTest::newRow("required, no file there") << B::Required << false << false;
}

void ListFileTest::saveKeepsBackupOnlyWhenAsked() {
    QFETCH(TSaveListOptions::TBackup, backup);
    QFETCH(bool, oldThere);
    QFETCH(bool, backupMade);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.qds"));
    // These 12 bytes are far fewer than the 5000 in the earlier backup, so a copy that failed to
    // cut the file would leave a visible tail.
    const QByteArray old("the old list");
    // A backup of an earlier generation is replaced, never appended to.
    QVERIFY(WriteBytes(path + QStringLiteral(".bak"), QByteArray(5000, 'x')));
    if (oldThere)
        QVERIFY(WriteBytes(path, old));
    const QByteArray image = FileBytes(SmallImage);

    TSaveListOptions options;
    options.Backup = backup;
    // SaveList returns the text of a backup failure that did not stop the save, so an empty string
    // means there was none. A failure of the save itself comes as EFileError and is not caught
    // here.
    QCOMPARE(SaveList(StreamOf(image), path, options), QString());

    QCOMPARE(FileBytes(path), image);
    QCOMPARE(FileBytes(path + QStringLiteral(".bak")), backupMade ? old : QByteArray(5000, 'x'));
    QCOMPARE(Entries(dir.path()), (QStringList{"list.qds", "list.qds.bak"}));
}

void ListFileTest::failedSaveLeavesTheOldFile_data() {
    QTest::addColumn<TSaveListOptions::TBackup>("backup");
    QTest::addColumn<bool>("backupBlocked"); // NAME.bak is a folder: the copy cannot be written
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<bool>("replaced");
    using B = TSaveListOptions::TBackup;
    // This row and the next differ in the option alone: a backup that is required stops the save
    // before the list is touched, while one made if possible lets it through and only reports.
    QTest::newRow("required backup fails: nothing replaced") << B::Required << true << false << false;
    QTest::newRow("backup if possible fails: the save goes on") << B::IfPossible << true << false << true;
#ifdef Q_OS_UNIX
    QTest::newRow("disk full, no backup") << B::None << false << true << false;
    QTest::newRow("disk full after the backup") << B::Required << false << true << false;
#endif
}

void ListFileTest::failedSaveLeavesTheOldFile() {
    QFETCH(TSaveListOptions::TBackup, backup);
    QFETCH(bool, backupBlocked);
    QFETCH(bool, diskFull);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.qds"));
    const QByteArray old("the old list");
    QVERIFY(WriteBytes(path, old));
    if (backupBlocked)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.qds.bak")));
    const QByteArray image = FileBytes(SmallImage);
    // The disk full rows count on this: their limit is 12 + 10 = 22 bytes, so the image has to be
    // larger than that to fail.
    QVERIFY(image.size() > 100);

    TSaveListOptions options;
    options.Backup = backup;
    QString backupFailure;
    QString error;
    {
#ifdef Q_OS_UNIX
        // Held by pointer because only some rows set a limit, and declared outside the try so that
        // it covers the whole save. It is released at the end of the block, before the files are
        // checked.
        std::unique_ptr<TFileSizeLimit> limit;
        if (diskFull) {
            // At 22 bytes the 12-byte copy of the old list still fits and the new image does not,
            // so with a required backup the failure comes after NAME.bak is complete.
            limit = std::make_unique<TFileSizeLimit>(rlim_t(old.size() + 10));
            QVERIFY(limit->Active());
        }
#endif
        try {
            // Only one of the two texts can be filled: when SaveList throws, the assignment never
            // happens and backupFailure stays empty.
            backupFailure = SaveList(StreamOf(image), path, options);
        } catch (const EFileError& e) {
            error = e.Text();
        }
    }
    QCOMPARE(error.isEmpty(), replaced);
    QCOMPARE(FileBytes(path), replaced ? image : old);
    if (backupBlocked) {
        // The copy's failure is said, naming why in words.
        const QString reason = FileTextTr(FileReasonText::IsFolder);
        // Where the reason is found depends on the option: in the returned text when the save went
        // on, in the exception when the backup was required.
        QVERIFY2((replaced ? backupFailure : error).contains(reason), qPrintable(backupFailure + error));
        QVERIFY(QFileInfo(path + QStringLiteral(".bak")).isDir());
    } else if (backup != TSaveListOptions::TBackup::None) {
        // This holds for the failed save too: the backup already made is kept whole and not taken
        // back.
        QCOMPARE(FileBytes(path + QStringLiteral(".bak")), old);
    }
    if (diskFull)
        QCOMPARE(error, FileTextTr(FileText::CannotWrite)
                            .arg(QDir::toNativeSeparators(path), FileTextTr(FileReasonText::TooLarge)));
    // No temporary file beside them.
    QCOMPARE(Entries(dir.path()),
             backup == TSaveListOptions::TBackup::None ? QStringList{"list.qds"}
                                                       : (QStringList{"list.qds", "list.qds.bak"}));
}

void ListFileTest::streamedFileIsAllOrNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("committed") << "commit";
    QTest::newRow("dropped without commit (the writer failed)") << "drop";
#ifdef Q_OS_UNIX
    QTest::newRow("disk full on the way") << "full";
#endif
}

void ListFileTest::streamedFileIsAllOrNothing() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("channels.pdf"));
    const QByteArray old("the old document");
    QVERIFY(WriteBytes(path, old));
    // Written in 100 pieces of 1000 bytes, so the limit of 50000 lets the first half be accepted
    // before writing is refused.
    const QByteArray written(100000, 'p');
    QString error;
    {
#ifdef Q_OS_UNIX
        std::unique_ptr<TFileSizeLimit> limit;
        if (how == "full") {
            limit = std::make_unique<TFileSizeLimit>(rlim_t(50000));
            QVERIFY(limit->Active());
        }
#endif
        try {
            // The object lives inside the try, so its destructor has run before the folder is
            // looked at. In the "drop" row that destructor is all that ends the writing, and it
            // must leave the old document in place.
            TStreamedFile file(path);
            // Written piece by piece, as a PDF writer writes; a refused write is not looked at here.
            for (int i = 0; i < written.size(); i += 1000)
                file.Device().write(written.constData() + i, 1000);
            // The loop ignores what write returns, so a refusal on the way has to come out here as
            // an exception; otherwise half a document would replace the old one unnoticed.
            if (how != "drop")
                file.Commit();
        } catch (const EFileError& e) {
            error = e.Text();
        }
    }
    QCOMPARE(FileBytes(path), how == "commit" ? written : old);
    // Dropping the file is no error: the old document stays and nothing is thrown. Only the full
    // disk has something to report.
    QCOMPARE(error.isEmpty(), how != "full");
    if (how == "full")
        QVERIFY2(error.endsWith(FileTextTr(FileReasonText::TooLarge)), qPrintable(error));
    QCOMPARE(Entries(dir.path()), QStringList{"channels.pdf"});
}

void ListFileTest::loadsEveryKindOfList_data() {
    QTest::addColumn<QString>("name"); // in the test's folder, made from small.qds
    QTest::addColumn<TListSources>("sources");
    QTest::newRow("image") << "small.qds" << TListSources::Image;
    // The name ends in .bak, yet the file is read as an image even when images are the only source
    // allowed.
    QTest::newRow("backup") << "small.qds.bak" << TListSources::Image;
    QTest::newRow("image among CSV") << "small.qds" << TListSources::ImageOrCsv;
    QTest::newRow("CSV folder") << "csv" << TListSources::ImageOrCsv;
    // Naming one table stands for the whole folder: the result must match the full list, so the
    // other files beside it are read as well.
    QTest::newRow("one CSV file of the folder") << "csv/transponders.csv" << TListSources::ImageOrCsv;
    QTest::newRow("CSV folder named") << "csv" << TListSources::CsvFolder;
}

// Every kind gives the list Save writes of small.qds, byte for byte.
void ListFileTest::loadsEveryKindOfList() {
    QFETCH(QString, name);
    QFETCH(TListSources, sources);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(SmallImage, dir.filePath(QStringLiteral("small.qds"))));
    QVERIFY(QFile::copy(SmallImage, dir.filePath(QStringLiteral("small.qds.bak"))));
    TDM_QD_20 original;
    TListRefusal refusal;
    QVERIFY(LoadList(original, SmallImage, refusal));
    // The csv folder is not made beforehand; the export creates it.
    ExportCsvFolder(original, dir.filePath(QStringLiteral("csv")));

    TDM_QD_20 dm;
    bool ran = false;
    // The callback must have run by the time a load succeeds; refusesWithOneText asks the
    // opposite, that a refused list never calls it.
    QVERIFY2(LoadList(dm, dir.filePath(name), refusal, sources, [&ran] { ran = true; }), qPrintable(refusal.Text));
    QVERIFY(ran);
    QCOMPARE(refusal.Kind, TListRefusal::TKind::None);
    // Both sides are saved again instead of being compared with small.qds itself, so the test does
    // not depend on the fixture being byte for byte what SaveImage writes.
    QCOMPARE(Resaved(dm), Resaved(original));
}

void ListFileTest::refusesWithOneText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TListSources>("sources");
    QTest::addColumn<TListRefusal::TKind>("kind");
    QTest::addColumn<QString>("text"); // %1: the file's native path
    // The file holds the single byte "T", so the header breaks off at byte 1, with four of its
    // five bytes missing.
    const QString cut =
        QStringLiteral("Data Error !\n%1\nbyte 1: the rest of the 5-byte header expected, found the end of the image");
    // The first argument puts a literal %1 back into the text, to be filled with the path once the
    // temporary folder exists. Both arguments go into a single arg call, which does not search the
    // inserted text again, so that %1 survives.
    QTest::newRow("missing file") << "missing.qds" << TListSources::Image << TListRefusal::TKind::File
                                  << FileTextTr(FileText::CannotOpen).arg("%1", FileTextTr(FileReasonText::NotFound));
    QTest::newRow("refused image") << "t-alone.qds" << TListSources::Image << TListRefusal::TKind::Image << cut;
    QTest::newRow("refused backup") << "t-alone.qds.bak" << TListSources::ImageOrCsv << TListRefusal::TKind::Image
                                    << cut;
    // An empty text tells the test not to compare the message whole but to look for the name of
    // the missing file in it.
    QTest::newRow("CSV folder without its files") << "empty" << TListSources::ImageOrCsv << TListRefusal::TKind::Csv
                                                  << QString();
    QTest::newRow("missing CSV folder") << "missing" << TListSources::CsvFolder << TListRefusal::TKind::Csv
                                        << QString();
}

// The list it was loaded into stays as it was, and the one text says what and where.
void ListFileTest::refusesWithOneText() {
    QFETCH(QString, name);
    QFETCH(TListSources, sources);
    QFETCH(TListRefusal::TKind, kind);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("t-alone.qds")), "T"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("t-alone.qds.bak")), "T"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
    TDM_QD_20 dm;
    TListRefusal refusal;
    // The list is filled before the refused load, so that there is something to lose; an empty one
    // could not show that it was cleared.
    QVERIFY(LoadList(dm, SmallImage, refusal));
    const QByteArray before = Resaved(dm);

    bool ran = false;
    QVERIFY(!LoadList(dm, dir.filePath(name), refusal, sources, [&ran] { ran = true; }));
    QVERIFY(!ran);
    QCOMPARE(refusal.Kind, kind);
    if (text.isEmpty()) // the CSV reader's own words, naming the file it missed
        QVERIFY2(refusal.Text.contains(QStringLiteral("satellites.csv")), qPrintable(refusal.Text));
    else
        QCOMPARE(refusal.Text, text.arg(QDir::toNativeSeparators(dir.filePath(name))));
    // Equal bytes prove that the refusal came before anything in dm was replaced, or that
    // everything was put back.
    QCOMPARE(Resaved(dm), before);
}

void ListFileTest::reasonInWords_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");
#ifndef Q_OS_WIN
    QTest::newRow("not found") << ENOENT << FileTextTr(FileReasonText::NotFound);
    QTest::newRow("no permission") << EACCES << FileTextTr(FileReasonText::NoPermission);
    QTest::newRow("disk full") << ENOSPC << FileTextTr(FileReasonText::DiskFull);
    QTest::newRow("read-only disk") << EROFS << FileTextTr(FileReasonText::ReadOnlyDisk);
    QTest::newRow("too large") << EFBIG << FileTextTr(FileReasonText::TooLarge);
    // A code without words of its own must pass through unchanged, so that an unusual failure
    // still names its reason.
    QTest::newRow("no words: the system's") << EIO << qt_error_string(EIO);
#endif
}

// The system's reason becomes words of the interface's language.
void ListFileTest::reasonInWords() {
#ifdef Q_OS_WIN
    QSKIP("the codes are the Unix ones");
#else
    QFETCH(int, code);
    QFETCH(QString, words);
    // The function takes the system's text and not its code, so each code is first turned into the
    // text that Qt gives for it on this system and in this locale.
    QCOMPARE(FileReasonOfSystemText(qt_error_string(code)), words);
#endif
}

QTEST_GUILESS_MAIN(ListFileTest)
#include "ListFileTest.moc"
