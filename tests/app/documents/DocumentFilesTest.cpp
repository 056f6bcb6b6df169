// Open, Save and Save As against image files, driven through the toolbar items as the user does:
// what the grids show afterwards, the bytes in the files, the caption, the commands' states, and
// what is left when a file cannot be read or written.

#include "DocumentTesting.h"
#include "FileSizeLimit.h"
#include "ImageBuilder.h"
#include "TApplication.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace DocumentTesting;

namespace {

// The ways a save is made to fail in failedSaveLeavesTheOldFileWhole. The first two are set up on
// disk through permissions or a folder in the file's place, DiskFull through a size limit held
// during the save, and TooManySatellites in the database itself, so that the writer refuses before
// the target matters.
enum class TWriteFailure { ReadOnlyFolder, TargetIsFolder, DiskFull, TooManySatellites };

} // namespace

// Lets the enum be a test data column, as addColumn and QFETCH use it below. The macro specialises
// a Qt template of the global namespace, so it has to stand outside the anonymous namespace that
// holds the enum.
Q_DECLARE_METATYPE(TWriteFailure)

class DocumentFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;
    // Declared after the window, so plain member destruction would remove the folder first;
    // cleanup() resets both by hand to get the opposite order.
    std::unique_ptr<QTemporaryDir> dir;

    // Both accessors dereference the fixture, so they are valid only between init() and cleanup().
    TfrmMain& W() { return f->Window(); }
    TDM_QD_20& Dm() { return f->Dm(); }
    QString TempPath(const QString& name) const { return dir->filePath(name); }

    // The Open command with the user choosing this name in the dialog.
    void Open(const QString& name) {
        // The answer must be in place before the trigger, because the command asks for the name
        // while trigger() is still running. An empty name stands for a cancelled dialog.
        f->Dialogs().OpenAnswer = name;
        W().TBXItem1->trigger();
    }
    // Copies the small fixture into the temporary folder and opens the copy.
    QString OpenSmallCopy() {
        // Tests that save work on this copy, never on the shared fixture. QFile::copy carries the
        // permissions over too, so a read-only source tree would give a read-only copy; setting
        // owner read and write keeps the later saves from failing for that reason.
        const QString path = TempPath(QStringLiteral("small.qds"));
        QFile::copy(SmallImagePath, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Open(path);
        return path;
    }
    // Filter switched on, radio tab selected, a satellite clicked: the lists narrowed.
    void NarrowTheLists() {
        // Goes through the toolbar button, the tab and the grid rather than setting table filters
        // directly, so the window's own handlers do the narrowing and their state has to be
        // undone, or kept, by the command under test.
        QTest::mouseClick(W().TBXToolbar3->widgetForAction(W().FilterItem), Qt::LeftButton);
        W().PageControl1->setCurrentIndex(1);
        TWindowFixture::ClickCell(*W().SatDBGrid, 1);
    }
    // Reads the grid, not the table, so it returns the rows in view in their shown order; radio
    // channels do not appear in it.
    QStringList TvNames() { return TWindowFixture::ColumnTexts(*W().SVC_TVGridEh, NameColumn); }

    // What every save leaves behind, whether it wrote or failed.
    void VerifyListsRestoredAfterSave() {
        // Restored means the default view, not the one the user had: TV tab, filter button off,
        // channels limited to ChTyp=1 and transponders unfiltered. A check that fails here returns
        // from this helper only; the failure is recorded, but the calling test runs on.
        QVERIFY(ViewsAttached(Dm()));
        QVERIFY(!W().FilterItem->isChecked());
        QCOMPARE(W().PageControl1->currentIndex(), 0);
        QCOMPARE(QString::fromStdString(Dm().ChannelTable.Filter()), QStringLiteral("ChTyp=1"));
        QCOMPARE(QString::fromStdString(Dm().TransponderTable.Filter()), QString());
    }

private slots:
    // Runs before each test function and again for each data row, so every row starts with a new
    // window, no document and an empty folder.
    void init() {
        f = std::make_unique<TWindowFixture>();
        f->Show();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    // The window goes first, while the folder holding its document still exists.
    void cleanup() {
        f.reset();
        dir.reset();
    }

    void openShowsTheFileOnTheTvTab() {
        // A document was open with the lists narrowed to the radio channels of one satellite.
        f->SimulateDocumentOpened();
        f->AddSatellite("Before", true);
        // Without this the added satellite would count as an unsaved change, and the open below
        // would be about that as well.
        Dm().History().ClearHistory(); // the satellite was in the document as opened: nothing to save
        NarrowTheLists();
        QVERIFY(W().FilterItem->isChecked());

        Open(SmallImagePath);

        QCOMPARE(f->Dialogs().OpenRequests.size(), 1);
        QCOMPARE(f->Dialogs().OpenRequests[0].Filter,
                 QStringLiteral("Списки DI-20 (*.qds);;Резервные копии списков (*.bak)"));
        QCOMPARE(f->Dialogs().Messages, QStringList());
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(W().DocFileName, SmallImagePath);
        QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(SmallImagePath) + "]");
        QVERIFY(DocumentCommandsEnabled(W()));
        QCOMPARE(W().PageControl1->currentIndex(), 0);
        QVERIFY(!W().FilterItem->isChecked());
        QVERIFY(ViewsAttached(Dm()));
        QCOMPARE(TWindowFixture::ColumnTexts(*W().SatDBGrid, 1), (QStringList{"Astra 19.2E", "Hotbird 13E"}));
        QCOMPARE(TWindowFixture::ColumnTexts(*W().TpDBGrid, 1), (QStringList{"11494", "10992", "12380"}));
        QCOMPARE(TvNames(), (QStringList{"Das Erste", "Первый канал", "Orphan"}));
        // The table holds four channels while the TV grid shows three: the fourth is the radio
        // channel that appears after the tab is changed below.
        QCOMPARE(RowCount(Dm().ChannelTable), 4);
        W().PageControl1->setCurrentIndex(1);
        QCOMPARE(TWindowFixture::ColumnTexts(*W().SVC_Rd_Grid, NameColumn), QStringList{"Radio 1"});
    }

    // With no document before the open, the start caption, the empty file name and the disabled
    // commands must all survive the cancel.
    void cancelledOpenChangesNothing() {
        Open(QString());
        QCOMPARE(f->Dialogs().OpenRequests.size(), 1);
        QCOMPARE(W().windowTitle(), QString::fromUtf8(TfrmMain::Caption));
        QCOMPARE(W().DocFileName, QString());
        QVERIFY(DocumentCommandsDisabled(W()));
    }

    // A refused open, whatever refused it, leaves the open document as it was; the next Save
    // writes the document's own file, never the refused one.
    void refusedOpenKeepsTheOpenDocument_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // after the file's name on its own line
        // Chooses the box that must carry the text. Faults of the format arrive as a message,
        // while a repeated satellite number arrives as an error that starts with the table's own
        // duplicate index text.
        QTest::addColumn<bool>("errorBox");
        ImageBuilder twoSatellites;
        twoSatellites.Satellite(1).Satellite(2);
        QTest::newRow("empty file") << QByteArray() << "byte 0: the header tag 'T' expected, found an empty image"
                                    << false;
        QTest::newRow("text file") << QByteArray("channels.txt\n") << "byte 0: the header tag 'T' expected, found 0x63"
                                   << false;
        // Dropping the first byte removes the 'T', so the reader meets the header's second byte,
        // 0x03, at offset 0.
        QTest::newRow("no header tag") << twoSatellites.Bytes().mid(1)
                                       << "byte 0: the header tag 'T' expected, found 0x03" << false;
        QTest::newRow("header cut short")
            << QByteArray("T\x03\x00", 3)
            << "byte 3: the rest of the 5-byte header expected, found the end of the image" << false;
        // Bytes(3) makes the header promise three records while only two follow. The header takes
        // 5 bytes and a satellite 42, so the data ends at 5 + 2 * 42 = 89, the offset in the
        // message.
        QTest::newRow("fewer records than the header counts")
            << twoSatellites.Bytes(3)
            << "byte 89: record 3 of the 3 the header counts expected, found the end of the image" << false;
        // The same two satellites, now with a third block of 42 bytes, the length of a satellite
        // record. The count and the length therefore fit, and only the tag at byte 89 is at fault:
        // 'Q' is 0x51.
        QTest::newRow("unknown record tag") << twoSatellites.Bytes(3) + QByteArray(42, 'Q')
                                            << "byte 89: a record tag 'S', 'H' or 'P' expected, found 0x51" << false;
        // The second satellite 4 starts after the header, one satellite and one transponder: 5 +
        // 42 + 31 = 78. Good records come before it, so the refusal falls in the middle of the
        // load, when a reader that filled the open document directly would already have changed
        // it.
        ImageBuilder duplicate;
        duplicate.Satellite(4, "First").Transponder(4).Satellite(4, "Second").Channel(0);
        QTest::newRow("two satellites 4")
            << duplicate.Bytes() << "byte 78: a new satellite number expected, found 4 again" << true;
    }
    // The lists are narrowed and a transponder is clicked before the snapshot, so the comparison
    // after the refusal covers the view as well as the records.
    void refusedOpenKeepsTheOpenDocument() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, errorBox);
        const QString opened = OpenSmallCopy();
        NarrowTheLists();
        TWindowFixture::ClickCell(*W().TpDBGrid, 0);
        const QStringList before = DocumentState(W(), Dm());
        const QString path = TempPath(QStringLiteral("refused.qds"));
        QVERIFY(WriteBytes(path, bytes));

        Open(path);

        const QString shown = (errorBox ? QStringLiteral("Duplicate index value. Operation aborted.") : DataError) +
                              "\n" + QDir::toNativeSeparators(path) + "\n" + message;
        // The expected text must be the only entry in its own box, and the other box must have
        // stayed empty.
        QCOMPARE(errorBox ? f->Dialogs().Errors : f->Dialogs().Messages, QStringList{shown});
        QCOMPARE(errorBox ? f->Dialogs().Messages : f->Dialogs().Errors, QStringList());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(ViewsAttached(Dm()));

        // The save shows which file the window now regards as its own: the refused file keeps its
        // bad bytes, and the opened copy receives the writer's image.
        W().SaveItem->trigger();
        QCOMPARE(FileBytes(path), bytes);
        QCOMPARE(FileBytes(opened), WriterImageOf(Dm()));
    }

    // The counterpart with no document to fall back on: a failed load must not enable the commands
    // or leave a file name behind. Only the start of the message is checked, as the details of
    // each fault have their rows above.
    void refusedFirstOpenLeavesTheCommandsDisabled() {
        const QString path = TempPath(QStringLiteral("junk.qds"));
        QVERIFY(WriteBytes(path, "junk"));
        Open(path);
        QCOMPARE(f->Dialogs().Messages.size(), 1);
        QVERIFY(f->Dialogs().Messages[0].startsWith(DataError + "\n"));
        QVERIFY(DocumentCommandsDisabled(W()));
        QCOMPARE(W().DocFileName, QString());
        QCOMPARE(W().windowTitle(), QString::fromUtf8(TfrmMain::Caption));
    }

    void unreadableFileChangesNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorStart");
        QTest::newRow("no read permission") << QStringLiteral("locked.qds") << "Не удалось открыть файл «";
#ifdef Q_OS_LINUX
        // Exists, opens, and fails on the first read, whoever runs the test.
        QTest::newRow("read error") << QStringLiteral("/proc/self/mem") << "Не удалось прочитать файл «/proc/self/mem»: ";
#endif
    }
    void unreadableFileChangesNothing() {
        QFETCH(QString, path);
        QFETCH(QString, errorStart);
        OpenSmallCopy();
        NarrowTheLists();
        const QStringList before = DocumentState(W(), Dm());
        // A relative name is a file the test makes in its own folder and then locks; an absolute
        // one is a system file that is used as it is and must not be written to.
        if (QDir::isRelativePath(path)) {
            path = TempPath(path);
            QVERIFY(WriteBytes(path, FileBytes(SmallImagePath)));
            // An empty permission set takes reading away from everyone, the owner included. Root
            // is not bound by it, so the probe opens the file first and the row is skipped when
            // that works; otherwise the open under test would simply succeed.
            QFile::setPermissions(path, QFileDevice::Permissions());
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission (root); the read error row covers it");
        }

        Open(path);

        QCOMPARE(f->Dialogs().Errors.size(), 1);
        QVERIFY2(f->Dialogs().Errors[0].startsWith(errorStart), qPrintable(f->Dialogs().Errors[0]));
        QCOMPARE(f->Dialogs().Messages, QStringList());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(ViewsAttached(Dm()));
    }

    void saveWritesTheRenumberedImage() {
        const QString path = OpenSmallCopy();
        // The fixture numbers its satellites 6 and 4; the writer numbers them as shown.
        QCOMPARE(TWindowFixture::ColumnTexts(*W().SatDBGrid, 0), (QStringList{"6", "4"}));

        W().SaveItem->trigger();

        QCOMPARE(f->Dialogs().SaveRequests.size(), 0);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        const QByteArray saved = FileBytes(path);
        // The first comparison runs the writer on both sides, so a change in the writer itself
        // would pass it. The stored small-resaved.qds in the next line is fixed and catches that.
        QCOMPARE(saved, WriterImageOf(FileBytes(SmallImagePath)));
        QCOMPARE(saved, FileBytes(QStringLiteral(QDS_FIXTURES_DIR "/small-resaved.qds")));
        // The new numbers reach the grid too, so saving changes the database in memory and not
        // only the bytes: 6 and 4 become 1 and 2, in the order shown.
        QCOMPARE(TWindowFixture::ColumnTexts(*W().SatDBGrid, 0), (QStringList{"1", "2"}));
        QCOMPARE(W().DocFileName, path);
        QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(path) + "]");
        VerifyListsRestoredAfterSave();
        // Nothing but the image and the backup of the file it replaced is left in the folder.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), (QStringList{"small.qds", "small.qds.bak"}));
        QCOMPARE(FileBytes(path + ".bak"), FileBytes(SmallImagePath));
    }

    void saveAsWritesTheChosenFile_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("new file") << false;
        QTest::newRow("replaces an existing file, the user agreeing") << true;
    }
    void saveAsWritesTheChosenFile() {
        QFETCH(bool, targetExists);
        const QString opened = OpenSmallCopy();
        const QByteArray original = FileBytes(opened);
        const QString target = TempPath(QStringLiteral("copy.qds"));
        if (targetExists) {
            // The old content is much longer than the new image, which is 5 + 2 * 42 + 3 * 31 + 4
            // * 32 = 310 bytes. If the save wrote over the file without cutting it, the rest of
            // the 5000 bytes would remain and the comparison would fail.
            QVERIFY(WriteBytes(target, QByteArray(5000, 'x')));
            f->Dialogs().Answers << TAnswer::Yes;
        }
        f->Dialogs().SaveAnswer = target;

        W().SaveAsItem->trigger();

        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(f->Dialogs().SaveRequests[0].Filter, QStringLiteral("Списки DI-20 (*.qds)"));
        QCOMPARE(f->Dialogs().SaveRequests[0].Title, QStringLiteral("Сохранить список как"));
        QCOMPARE(f->Dialogs().SaveRequests[0].DefaultSuffix, QStringLiteral("qds"));
        // The dialog starts at the document's own file.
        QCOMPARE(f->Dialogs().SaveRequests[0].FileName, opened);
        QCOMPARE(f->Dialogs().Questions, targetExists
                                             ? QStringList{QStringLiteral("Файл «copy.qds» уже существует. Заменить?")}
                                             : QStringList());
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(FileBytes(target), WriterImageOf(FileBytes(SmallImagePath)));
        // Save As leaves the file that was open untouched, although satellites are renumbered on
        // the way; the document then moves to the new name.
        QCOMPARE(FileBytes(opened), original);
        QCOMPARE(W().DocFileName, target);
        QCOMPARE(W().windowTitle(), SaveAsCaptionStart + QDir::toNativeSeparators(target) + "]");
        VerifyListsRestoredAfterSave();

        // Save then writes to the same file without asking.
        Dm().ChannelTable.First();
        // A real change is needed here: without one, a Save that wrote nothing would leave the
        // same bytes and pass.
        Dm().ChannelTable.Edit();
        Dm().ChannelTable.FieldByName("prog_name")->SetAsString("Renamed");
        Dm().ChannelTable.Post();
        W().SaveItem->trigger();
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(FileBytes(target), WriterImageOf(Dm()));
        QVERIFY(FileBytes(target).contains("Renamed"));
        // The caption keeps its Save As form after a plain Save, and the exact match also shows
        // that no mark of unsaved changes is left by the rename.
        QCOMPARE(W().windowTitle(), SaveAsCaptionStart + QDir::toNativeSeparators(target) + "]");
    }

    // "Нет" to replacing a file, or the question closed: the file, the document, its name and
    // caption, and the lists stay as they were.
    void saveAsOntoAnExistingFileRefused_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("Нет") << true;
        QTest::newRow("Enter or the box closed: the default Нет") << false;
    }
    void saveAsOntoAnExistingFileRefused() {
        QFETCH(bool, answered);
        const QString opened = OpenSmallCopy();
        const QString target = TempPath(QStringLiteral("other.qds"));
        QVERIFY(WriteBytes(target, QByteArray("the user's other file")));
        NarrowTheLists();
        const QStringList before = DocumentState(W(), Dm());
        f->Dialogs().SaveAnswer = target;
        // Without a queued answer the question falls back to its default, which stands for Enter
        // or closing the box; the check of Defaults below pins that default to No.
        if (answered)
            f->Dialogs().Answers << TAnswer::No;

        W().SaveAsItem->trigger();

        QCOMPARE(f->Dialogs().Questions, QStringList{QStringLiteral("Файл «other.qds» уже существует. Заменить?")});
        QVERIFY(f->Dialogs().Defaults.value(0) == TAnswer::No); // Enter keeps the file
        QCOMPARE(FileBytes(target), QByteArray("the user's other file"));
        // Unlike a save that was tried and failed, a refused replacement does not reset the view:
        // the snapshot was taken with the lists narrowed and must still match.
        QCOMPARE(DocumentState(W(), Dm()), before);
        // No backup and no temporary file may appear, so the question has to be settled before
        // anything is written.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), (QStringList{"other.qds", "small.qds"}));
        QCOMPARE(f->Dialogs().Errors, QStringList());

        // Save then writes the document's own file, without asking.
        W().SaveItem->trigger();
        // The count is still the one question from Save As: replacing the document's own file
        // needs no consent.
        QCOMPARE(f->Dialogs().Questions.size(), 1);
        QCOMPARE(FileBytes(opened), WriterImageOf(FileBytes(SmallImagePath)));
        QCOMPARE(FileBytes(target), QByteArray("the user's other file"));
    }

    // A document without a file (a fresh start, a receive): Save asks for a name first.
    void saveWithoutANameAsksForOne_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("name chosen") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void saveWithoutANameAsksForOne() {
        QFETCH(bool, confirmed);
        // Gives an open document with no file name, which is the state under test; the satellite
        // and channel make sure there is something to write.
        f->SimulateDocumentOpened();
        const int sat = f->AddSatellite("Only", true);
        f->AddChannel(sat, 0, "Alone", true);
        const QString target = TempPath(QStringLiteral("named.qds"));
        f->Dialogs().SaveAnswer = confirmed ? target : QString();
        const QString captionBefore = W().windowTitle();

        W().SaveItem->trigger();

        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(QFile::exists(target), confirmed);
        QCOMPARE(W().DocFileName, confirmed ? target : QString());
        // A name chosen through Save gives the same caption as Save As, while a cancel leaves the
        // earlier caption as it was.
        QCOMPARE(W().windowTitle(), confirmed ? SaveAsCaptionStart + QDir::toNativeSeparators(target) + "]" : captionBefore);
        if (confirmed)
            QCOMPARE(FileBytes(target), WriterImageOf(Dm()));
        QVERIFY(ViewsAttached(Dm()));
    }

    void cancelledSaveAsChangesNothing() {
        const QString opened = OpenSmallCopy();
        const QByteArray original = FileBytes(opened);
        NarrowTheLists();
        const QString chFilter = QString::fromStdString(Dm().ChannelTable.Filter());

        // No SaveAnswer was set, so the dialog ends as cancelled. The filter button and the
        // channel filter must stay narrowed, because the lists are reset only once a save really
        // starts.
        W().SaveAsItem->trigger();

        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(W().DocFileName, opened);
        QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(opened) + "]");
        QCOMPARE(FileBytes(opened), original);
        QVERIFY(W().FilterItem->isChecked());
        QCOMPARE(QString::fromStdString(Dm().ChannelTable.Filter()), chFilter);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"small.qds"});
    }

    void saveWithTheListsNarrowedWritesEveryRow() {
        const QString path = OpenSmallCopy();
        NarrowTheLists();
        // Guards the test itself: the fixture has three transponders, and unless the narrowing
        // hides at least one, writing every row would prove nothing.
        QVERIFY(Dm().TransponderTable.RecordCount() < 3);

        W().SaveItem->trigger();

        QCOMPARE(FileBytes(path), WriterImageOf(FileBytes(SmallImagePath)));
        VerifyListsRestoredAfterSave();
        QCOMPARE(TvNames(), (QStringList{"Das Erste", "Первый канал", "Orphan"}));
        QCOMPARE(TWindowFixture::ColumnTexts(*W().TpDBGrid, 1).size(), 3);
    }

    // A change still pending on any of the three lists reaches the file.
    void rowLeftInEditIsPostedFirst_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("cellEditorOpen"); // typed text not yet handed to the table
        QTest::addColumn<QString>("typed");
        // Each list is tried at both stages of an unfinished change: a value set in the table but
        // not posted, and text that exists only in the grid's open editor. The second needs one
        // step more, since the editor must hand its text over before the row can be posted.
        for (bool open : {false, true}) {
            const char* how = open ? "cell editor open" : "row in edit";
            QTest::addRow("satellite, %s", how) << "SatDBGrid" << 1 << "sat_name" << open << "Edited Sat";
            QTest::addRow("transponder, %s", how) << "TpDBGrid" << 1 << "Freq" << open << "12345";
            QTest::addRow("channel, %s", how) << "SVC_TVGridEh" << NameColumn << "prog_name" << open << "Edited Ch";
        }
    }
    void rowLeftInEditIsPostedFirst() {
        QFETCH(QString, grid);
        QFETCH(int, column);
        QFETCH(QString, field);
        QFETCH(bool, cellEditorOpen);
        QFETCH(QString, typed);
        const QString path = OpenSmallCopy();
        auto* view = W().findChild<TDBGridEh*>(grid);
        QVERIFY(view);
        TMemTable& table = *view->Table();
        if (cellEditorOpen) {
            view->setFocus();
            const QModelIndex cell = view->model()->index(0, column);
            view->setCurrentIndex(cell);
            view->edit(cell);
            QVERIFY(view->IsEditing());
            // The editor is created by the view and has no name to look it up by, so it is taken
            // as the focused widget and checked to lie inside this grid. Otherwise the keys could
            // go to some other control.
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && view->isAncestorOf(editor));
            // Selecting the old text makes the typed text replace it instead of being added to it,
            // and the exact comparison at the end depends on that. An editor that is not a line
            // edit is left as it opened.
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->selectAll();
            // No Enter or Tab follows, on purpose: either could commit the text, and the case
            // would turn into an ordinary finished edit.
            QTest::keyClicks(editor, typed);
        } else {
            table.First();
            // There is no Post after this, so the row is still in edit when Save is triggered.
            table.Edit();
            table.FieldByName(field.toStdString())->SetAsString(typed.toStdString());
        }

        W().SaveItem->trigger();

        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(table.State(), dsBrowse);
        QVERIFY(!view->IsEditing());
        // The file holds the change, and is what the writer makes of the database now.
        const QByteArray saved = FileBytes(path);
        QCOMPARE(saved, WriterImageOf(Dm()));
        // Matching the database is not enough, since a change dropped from both the table and the
        // file would pass. The saved bytes are therefore loaded into a second database and
        // searched for the typed value.
        TDM_QD_20 reloaded;
        TMemoryStream stream = StreamOf(saved);
        reloaded.DetachViews();
        QVERIFY(reloaded.LoadImage(stream));
        // The grid's table is identified by its address, which selects the table with the same
        // role in the reloaded database.
        TMemTable& again = &table == &Dm().SatelliteTable     ? reloaded.SatelliteTable
                           : &table == &Dm().TransponderTable ? reloaded.TransponderTable
                                                              : reloaded.ChannelTable;
        bool found = false;
        for (again.First(); !again.Eof(); again.Next())
            found = found || QString::fromStdString(again.FieldByName(field.toStdString())->AsString()) == typed;
        QVERIFY2(found, qPrintable(typed));
    }

    void failedSaveLeavesTheOldFileWhole_data() {
        QTest::addColumn<TWriteFailure>("failure");
        QTest::addColumn<QString>("errorStart");
        QTest::newRow("read-only file in a read-only folder")
            << TWriteFailure::ReadOnlyFolder << "Не удалось создать файл «";
        QTest::newRow("target is a folder") << TWriteFailure::TargetIsFolder << "Не удалось ";
#ifdef Q_OS_UNIX
        QTest::newRow("disk full") << TWriteFailure::DiskFull << "Не удалось записать файл «";
#endif
        QTest::newRow("257 satellites refused by the writer")
            << TWriteFailure::TooManySatellites << "The receiver holds at most 256 satellites; this list has 257.";
    }
    void failedSaveLeavesTheOldFileWhole() {
        QFETCH(TWriteFailure, failure);
        QFETCH(QString, errorStart);
        const QString opened = OpenSmallCopy();
        if (failure == TWriteFailure::TooManySatellites) {
            // Fills the list up to one more than the 256 the writer accepts. With the two
            // satellites of the fixture this adds 255.
            for (int i = RowCount(Dm().SatelliteTable); i < 257; ++i)
                f->AddSatellite("Extra", false);
        }
        NarrowTheLists();

        // The target gets a folder of its own, so the permissions changed below do not touch the
        // opened document beside it, which the last part of the test must still be able to save.
        const QString folder = TempPath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(folder));
        QString target = folder + QStringLiteral("/old.qds");
        const QByteArray old = FileBytes(SmallImagePath);
        if (failure == TWriteFailure::TargetIsFolder) {
            QVERIFY(QDir().mkpath(target));
        } else {
            QVERIFY(WriteBytes(target, old));
        }
        // Both are locked because on Unix a file can be replaced by a rename with write permission
        // on its folder alone; a read-only file in a writable folder might not stop the save.
        if (failure == TWriteFailure::ReadOnlyFolder) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
            // Root can create files here in spite of the permissions. The probe finds that out,
            // and the folder is made writable again before the skip so that it can be removed with
            // the temporary one.
            QFile probe(folder + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes into read-only folders (root); the disk-full and folder rows cover it");
            }
        }
        f->Dialogs().SaveAnswer = target;
        f->Dialogs().Answers << TAnswer::Yes; // to replacing old.qds

        {
#ifdef Q_OS_UNIX
            std::unique_ptr<TFileSizeLimit> limit;
            if (failure == TWriteFailure::DiskFull) {
                // A limit of 100 stands in for a full disk. The image is longer than that (the
                // header and two satellites alone take 89 bytes), so the write breaks off partway.
                // The limit ends with this block; if it lasted longer, the second save below would
                // fail as well.
                limit = std::make_unique<TFileSizeLimit>(100);
                QVERIFY(limit->Active());
            }
#endif
            W().SaveAsItem->trigger();
        }
        // Done before the first check, because a failing check leaves the function at once and
        // would leave behind a folder whose contents cannot be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(f->Dialogs().Errors.size(), 1);
        QVERIFY2(f->Dialogs().Errors[0].startsWith(errorStart), qPrintable(f->Dialogs().Errors[0]));
#ifdef Q_OS_UNIX
        // The system's reason, not "Unknown error".
        if (failure == TWriteFailure::DiskFull)
            QCOMPARE(f->Dialogs().Errors[0],
                     QStringLiteral("Не удалось записать файл «%1»: файл слишком велик")
                         .arg(QDir::toNativeSeparators(target)));
#endif
        if (failure == TWriteFailure::TargetIsFolder)
            QVERIFY(QFileInfo(target).isDir());
        else
            QCOMPARE(FileBytes(target), old);
        // No half-written image and no temporary file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"old.qds"});
        // The name and the caption both stay on the old file, the caption with the mark of
        // unsaved changes where satellites were added.
        QCOMPARE(W().DocFileName, opened);
        const QString changed = failure == TWriteFailure::TooManySatellites ? " *" : "";
        QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(opened) + "]" + changed);
        // The view is reset even though nothing was saved: the narrowing made earlier is gone
        // after a failed save just as after a good one.
        VerifyListsRestoredAfterSave();

        // So the next Save goes where the caption says, without a dialog.
        const QByteArray before = FileBytes(opened);
        W().SaveItem->trigger();
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        if (failure == TWriteFailure::TargetIsFolder)
            QVERIFY(QFileInfo(target).isDir());
        else
            QCOMPARE(FileBytes(target), old);
        // Only the writer's refusal lies in the document itself, so it strikes again and the
        // opened file keeps its bytes. The other failures belonged to the target, so this save
        // succeeds: no second error, a new image and a backup of the old file.
        if (failure != TWriteFailure::TooManySatellites) {
            QCOMPARE(f->Dialogs().Errors.size(), 1);
            QCOMPARE(FileBytes(opened), WriterImageOf(Dm()));
            QVERIFY(QFile::exists(opened + QStringLiteral(".bak")));
        } else {
            QCOMPARE(FileBytes(opened), before);
        }
    }

    // Another list starts unsorted: no marker of the last one stays on a title, and a move in it
    // asks nothing.
    void anotherListStartsUnsorted() {
        const QString opened = OpenSmallCopy();
        // Sorts two lists, channels and satellites, so that the checks after the open cover more
        // than the list sorted last.
        W().TpDBGridTitleClick(W().SVC_TVGridEh, NameColumn);
        W().TpDBGridTitleClick(W().SatDBGrid, 1);
        QCOMPARE(W().SVC_TVGridEh->Marker(NameColumn), TSortMarker::Up);
        QVERIFY(Dm().ChannelTable.Sorted());
        f->Dialogs().Answers << TAnswer::No; // to saving the sorted list

        Open(opened);

        // Sorting counts as a change, so opening the file again asks once about saving; the queued
        // No lets the open go on.
        QCOMPARE(f->Dialogs().Questions.size(), 1);
        for (TDBGridEh* grid : {W().SatDBGrid, W().TpDBGrid, W().SVC_TVGridEh, W().SVC_Rd_Grid})
            QCOMPARE(grid->MarkedColumnsInOrder(), std::vector<int>());
        QVERIFY(!Dm().ChannelTable.Sorted());
        QVERIFY(!Dm().SatelliteTable.Sorted());
        // a title click sorts up again, as on a list never sorted
        W().TpDBGridTitleClick(W().SVC_TVGridEh, NameColumn);
        QCOMPARE(W().SVC_TVGridEh->Marker(NameColumn), TSortMarker::Up);
        QVERIFY(!Dm().ChannelTable.SortedDescending());
    }

    // The caption names the file the way the system writes paths.
    void captionShowsNativeSeparators() {
        const QString opened = OpenSmallCopy();
        QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(opened) + "]");
        // Looks for the separator of the other system: a backslash where paths use '/', and a
        // slash where they use '\'.
        QVERIFY(!W().windowTitle().contains(QDir::separator() == QLatin1Char('/') ? QLatin1Char('\\') : QLatin1Char('/')));
    }

    // The port box takes a typed device name exactly as typed, and a picked one as listed.
    void portBoxTakesTheTextUnchanged() {
        QComboBox& box = *W().TBXComboBoxItem1;
        box.setFocus();
        box.lineEdit()->selectAll();
        // The trailing space is the point of this name: any trimming on the way would change the
        // text and fail the comparison.
        QTest::keyClicks(box.lineEdit(), QStringLiteral("/tmp/qds-sim/editor "));
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.currentText(), QStringLiteral("/tmp/qds-sim/editor "));
        // The list of ports is replaced by a fixed one, so the result does not depend on the
        // machine. The replacement belongs to the class and would outlive this window, so it is
        // cleared as soon as the box has been refilled.
        TPortChooser::PortLister = [] { return QList<TSystemPort>{{"/dev/ttyS0", ""}, {"COM3", ""}}; };
        W().TBXComboBoxItem1->RefreshPorts();
        TPortChooser::PortLister = nullptr;
        box.setCurrentIndex(1);
        // Setting the index from code does not emit textActivated, which Qt sends only when the
        // user picks an entry, so the signal is sent by hand to run what a real choice would run.
        emit box.textActivated(box.currentText());
        QCOMPARE(box.currentText(), QStringLiteral("COM3"));
        QCOMPARE(f->Dialogs().Errors, QStringList());
    }
};

// The class carries Q_OBJECT in a .cpp file, so its generated moc code has to be included here,
// after the class definition, for the test slots to be found and linked.
QDS_WINDOW_TEST_MAIN(DocumentFilesTest)
#include "DocumentFilesTest.moc"
