// Unsaved changes and backups around the document commands: Open and Receive ask before the list
// is replaced (Да, Нет, Отмена, a failed save), open and receive start a fresh history and Save
// keeps it, every received list is kept in received/ (the newest 100), and a save that replaces a
// file keeps the old one as NAME.qds.bak; a backup that fails only says so.
#include "Backups.h"
#include "DocumentTesting.h"
#include "TApplication.h"
#include "TLinkedWindowTest.h"

#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

using namespace DocumentTesting;

namespace {

const QString SaveQuestion = QStringLiteral("Сохранить изменения в списке?");

} // namespace

class DocumentHistoryTest : public TLinkedWindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString Copy(const QString& name) {
        const QString path = dir->filePath(name);
        QFile::remove(path);
        QFile::copy(SmallImagePath, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // The open list with one channel deleted through the grid's command.
    void OpenAndChange(const QString& path) {
        W().OpenDocument(path);
        QVERIFY(!Dm().History().CanUndo());
        W().SVC_TVGridEh->setFocus();
        W().TBXItem2->trigger();
        QVERIFY(Dm().History().IsModified());
        QVERIFY(W().windowTitle().endsWith(" *"));
        f->Dialogs().Clear();
    }
    QStringList Received() const { return QDir(f->DataFolder() + "/received").entryList(QDir::Files, QDir::Name); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        StartLinked();
    }
    void cleanup() {
        EndLinked();
        dir.reset();
    }

    // Open or Receive over a changed list: the answer decides what is saved and what is shown.
    void replacingAsks_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("replaced"); // the new list is shown
        QTest::addColumn<bool>("saved");    // the changed list reached its file
        for (const char* command : {"open", "receive"}) {
            QTest::addRow("%s, Да", command) << command << int(TAnswer::Yes) << false << true << true;
            QTest::addRow("%s, Нет", command) << command << int(TAnswer::No) << false << true << false;
            QTest::addRow("%s, Отмена", command) << command << int(TAnswer::Cancel) << false << false << false;
            QTest::addRow("%s, Да and the save fails", command)
                << command << int(TAnswer::Yes) << true << false << false;
        }
    }
    void replacingAsks() {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, replaced);
        QFETCH(bool, saved);
        const QString path = Copy("list.qds");
        const QByteArray original = FileBytes(path);
        OpenAndChange(path);
        const int channels = Dm().ChannelTable.RowCount();
        if (saveFails) { // a folder where the file was: the save cannot replace it
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        }
        f->Dialogs().Answers << TAnswer(answer);
        const QString other = Copy("other.qds");
        f->Dialogs().OpenAnswer = other;
        ServeSmallImage();

        if (command == "open")
            W().TBXItem1->trigger();
        else
            W().Receivedtem->trigger();

        QCOMPARE(f->Dialogs().Questions, QStringList{SaveQuestion});
        QCOMPARE(f->Dialogs().Errors.size(), saveFails ? 1 : 0);
        QCOMPARE(Dm().ChannelTable.RowCount(), replaced ? channels + 1 : channels);
        QCOMPARE(QFileInfo(path).isFile() && FileBytes(path) != original, saved);
        QCOMPARE(W().DocFileName, replaced ? (command == "open" ? other : QString()) : path);
        // A new list starts a fresh, unchanged history; an old one keeps its own.
        QCOMPARE(Dm().History().CanUndo(), !replaced);
        QCOMPARE(Dm().History().IsModified(), !replaced && !saved);
        QCOMPARE(W().windowTitle().endsWith(" *"), !replaced && !saved);
        // Nothing is asked of the receiver unless the list was to be replaced.
        QCOMPARE(rx->calls.isEmpty(), command == "open" || !replaced);
    }

    void saveKeepsTheHistory() {
        const QString path = Copy("list.qds");
        OpenAndChange(path);
        W().SaveItem->trigger();
        QVERIFY(!Dm().History().IsModified());
        QVERIFY(!W().windowTitle().endsWith(" *"));
        QVERIFY(W().UndoItem->isEnabled());
        W().UndoItem->trigger(); // back before the save: changed again
        QVERIFY(Dm().History().IsModified());
        QVERIFY(W().windowTitle().endsWith(" *"));
        W().RedoItem->trigger();
        QVERIFY(!W().windowTitle().endsWith(" *"));
    }

    // The replaced file beside the new one, one generation, and nothing when there was no file.
    void saveKeepsTheReplacedFile() {
        const QString path = Copy("list.qds");
        const QByteArray original = FileBytes(path);
        OpenAndChange(path);
        W().SaveItem->trigger();
        QCOMPARE(FileBytes(path + ".bak"), original);
        const QByteArray firstSave = FileBytes(path);
        QVERIFY(firstSave != original);
        W().TBXItem2->trigger();
        W().SaveItem->trigger();
        QCOMPARE(FileBytes(path + ".bak"), firstSave);

        f->Dialogs().SaveAnswer = dir->filePath("new.qds");
        W().SaveAsItem->trigger();
        QVERIFY(QFile::exists(dir->filePath("new.qds")));
        QVERIFY(!QFile::exists(dir->filePath("new.qds.bak")));
    }

    void failedBackupDoesNotStopTheSave() {
        const QString path = Copy("list.qds");
        OpenAndChange(path);
        QVERIFY(QDir().mkpath(path + ".bak")); // a folder where the backup should go
        W().SaveItem->trigger();
        QVERIFY(f->Dialogs().Errors.isEmpty());
        QVERIFY(!Dm().History().IsModified());
        QCOMPARE(FileBytes(path), WriterImageOf(Dm()));
        QVERIFY2(W().TBXStatusBar1->currentMessage().contains(QDir::toNativeSeparators(path)),
                 qPrintable(W().TBXStatusBar1->currentMessage()));
    }

    // Each list received is kept before it is shown; the oldest beyond 100 go, other files stay.
    void receivedListsAreKept() {
        const QString folder = f->DataFolder() + "/received";
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < Backups::ReceivedKept; ++i)
            QVERIFY(
                WriteBytes(folder + QStringLiteral("/2000-01-01_00-00-%1.qds").arg(i, 2, 10, QLatin1Char('0')), "old"));
        QVERIFY(WriteBytes(folder + "/mine.qds", "the user's"));
        ServeSmallImage();
        W().Receivedtem->trigger();
        QVERIFY(f->Dialogs().Errors.isEmpty());
        const QStringList kept = Received();
        QCOMPARE(kept.size(), Backups::ReceivedKept + 1);
        QVERIFY(kept.contains("mine.qds"));
        QVERIFY(!kept.contains("2000-01-01_00-00-00.qds"));
        const QString newest = kept.at(kept.size() - 2); // mine.qds sorts last
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.qds$").match(newest).hasMatch(),
                 qPrintable(newest));
        QCOMPARE(FileBytes(folder + "/" + newest), FileBytes(SmallImagePath));
    }

    void failedReceivedBackupSaysSo() {
        QVERIFY(QDir().mkpath(f->DataFolder()));
        QVERIFY(WriteBytes(f->DataFolder() + "/received", "a file where the folder goes"));
        ServeSmallImage();
        W().Receivedtem->trigger();
        QVERIFY(f->Dialogs().Errors.isEmpty());
        QVERIFY(Dm().ChannelTable.RowCount() > 0); // received and shown all the same
        QVERIFY2(W().TBXStatusBar1->currentMessage().startsWith("Резервная копия полученного списка не сохранена"),
                 qPrintable(W().TBXStatusBar1->currentMessage()));
    }
};

QDS_WINDOW_TEST_MAIN(DocumentHistoryTest)
#include "DocumentHistoryTest.moc"
