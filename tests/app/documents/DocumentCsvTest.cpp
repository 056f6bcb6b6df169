// "Экспорт в CSV..." and "Импорт из CSV..." in "Сервис", driven as the user does: the folder
// dialog, the files written whatever the grids show, the text still in a cell editor, and an
// import that replaces the list as Open does (the question first) or, refused, leaves the
// document, its filters, tab and grids exactly as they were.

#include "DocumentTesting.h"
#include "TApplication.h"

#include <CsvFolder.h>
#include <ImageOpen.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

using namespace DocumentTesting;

namespace {

const QString SaveQuestion = QStringLiteral("Сохранить изменения в списке?");
const QString SamplePath = QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");
const QString ImportedCaption = QStringLiteral("Channel Editor for Tavrix DI-20 [] *");
const QStringList CsvFiles{"channels.csv", "satellites.csv", "transponders.csv"};

// The files the export writes of an image as it is opened.
void ExportImage(const QString& image, const QString& folder) {
    TDM_QD_20 dm;
    TMemoryStream stream = StreamOf(FileBytes(image));
    TImageRefusal refusal;
    QVERIFY(OpenImage(dm, stream, refusal));
    ExportCsvFolder(dm, folder);
}

} // namespace

class DocumentCsvTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;
    std::unique_ptr<QTemporaryDir> dir;

    TfrmMain& W() { return f->Window(); }
    TDM_QD_20& Dm() { return f->Dm(); }
    QString TempPath(const QString& name) const { return dir->filePath(name); }

    QString OpenSmallCopy() {
        const QString path = TempPath(QStringLiteral("small.qds"));
        QFile::copy(SmallImagePath, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        W().OpenDocument(path);
        return path;
    }
    // Filter switched on, radio tab selected, the second satellite clicked: the lists narrowed.
    void NarrowTheLists() {
        QTest::mouseClick(W().TBXToolbar3->widgetForAction(W().FilterItem), Qt::LeftButton);
        W().PageControl1->setCurrentIndex(1);
        TWindowFixture::ClickCell(*W().SatDBGrid, 1);
    }
    // A change to the list: the current TV channel deleted through the grid's command.
    void Change() {
        W().PageControl1->setCurrentIndex(0);
        W().SVC_TVGridEh->setFocus();
        W().TBXItem2->trigger();
        QVERIFY(Dm().History().IsModified());
    }
    void Export(const QString& folder) {
        f->Dialogs().FolderAnswer = folder;
        W().CsvExportItem->trigger();
    }
    void Import(const QString& folder) {
        f->Dialogs().FolderAnswer = folder;
        W().CsvImportItem->trigger();
    }

private slots:
    void init() {
        f = std::make_unique<TWindowFixture>();
        f->Show();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup() {
        f.reset();
        dir.reset();
    }

    void bothItemsInTheServiceMenu() {
        QCOMPARE(W().CsvExportItem->text(), QStringLiteral("Экспорт в CSV..."));
        QCOMPARE(W().CsvImportItem->text(), QStringLiteral("Импорт из CSV..."));
        QVERIFY(W().ServiceMenu->actions().contains(W().CsvExportItem));
        QVERIFY(W().ServiceMenu->actions().contains(W().CsvImportItem));
        QVERIFY(W().CsvExportItem->isEnabled());
        QVERIFY(W().CsvImportItem->isEnabled());
    }

    // Every row goes out, as a freshly opened copy of the file exports it, while the window keeps
    // its narrowed lists, tab, current rows and caption.
    void exportWritesEveryRowAndLeavesTheWindow() {
        OpenSmallCopy();
        NarrowTheLists();
        TWindowFixture::ClickCell(*W().TpDBGrid, 1); // the second of the satellite's transponders
        const QStringList before = DocumentState(W(), Dm());
        QCOMPARE(before.mid(8, 3), (QStringList{"SatIndex=3", "3", "3"})); // filter, RecNo, rows
        const QString folder = TempPath(QStringLiteral("out"));

        Export(folder);

        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->Dialogs().FolderRequests.size(), 1);
        QVERIFY(f->Dialogs().FolderRequests[0].Title.startsWith(QStringLiteral("Экспорт в CSV")));
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(ViewsAttached(Dm()));
        QVERIFY(!Dm().History().IsModified());
        QCOMPARE(QDir(folder).entryList(QDir::Files), CsvFiles);
        QTemporaryDir expected;
        ExportImage(SmallImagePath, expected.path());
        for (const QString& name : CsvFiles)
            QCOMPARE(FileBytes(QDir(folder).filePath(name)), FileBytes(QDir(expected.path()).filePath(name)));
        // The next folder dialog starts where this one ended.
        Export(QString());
        QCOMPARE(f->Dialogs().FolderRequests[1].FileName, folder);
    }

    // Text typed into a cell editor and not yet handed to the table is part of the export.
    void exportTakesTheTextInTheCellEditor() {
        OpenSmallCopy();
        TDBGridEh& grid = *W().SVC_TVGridEh;
        grid.setFocus();
        const QModelIndex cell = grid.model()->index(0, NameColumn);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QVERIFY(grid.IsEditing());
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && grid.isAncestorOf(editor));
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Typed, kept"));

        Export(TempPath(QStringLiteral("out")));

        QCOMPARE(f->Dialogs().Errors, QStringList());
        QVERIFY(!grid.IsEditing());
        const QByteArray channels = FileBytes(TempPath(QStringLiteral("out/channels.csv")));
        QVERIFY2(channels.contains(",\"Typed, kept\",1,5,1,Astra 19.2E,"), channels.constData());
        QVERIFY(!channels.contains("Das Erste"));
    }

    void cancelledFolderDialogChangesNothing() {
        OpenSmallCopy();
        Change();
        const QStringList before = DocumentState(W(), Dm());
        f->Dialogs().Answers = {TAnswer::No};

        Export(QString());
        Import(QString());

        QCOMPARE(f->Dialogs().FolderRequests.size(), 2);
        QCOMPARE(f->Dialogs().Questions, QStringList{SaveQuestion});
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(Dm().History().CanUndo());
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"small.qds"});
    }

    // Отмена at the question: no folder is asked for, nothing changes.
    void importAsksAboutUnsavedChangesFirst() {
        const QString folder = TempPath(QStringLiteral("csv"));
        ExportImage(SamplePath, folder);
        OpenSmallCopy();
        Change();
        const QStringList before = DocumentState(W(), Dm());
        f->Dialogs().Answers = {TAnswer::Cancel};

        Import(folder);

        QCOMPARE(f->Dialogs().Questions, QStringList{SaveQuestion});
        QCOMPARE(f->Dialogs().FolderRequests.size(), 0);
        QCOMPARE(DocumentState(W(), Dm()), before);
    }

    // The files replace the list as an opened file would: TV tab, switch off, fresh history; the
    // list has no file yet and counts as changed, so Save asks for a name.
    void importReplacesTheDocument() {
        const QString folder = TempPath(QStringLiteral("csv"));
        ExportImage(SamplePath, folder);
        OpenSmallCopy();
        NarrowTheLists();
        Change();
        f->Dialogs().Answers = {TAnswer::No};

        Import(folder);

        QCOMPARE(f->Dialogs().Questions, QStringList{SaveQuestion});
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->Dialogs().FolderRequests.size(), 1);
        QVERIFY(f->Dialogs().FolderRequests[0].Title.startsWith(QStringLiteral("Импорт из CSV")));
        QCOMPARE(WriterImageOf(Dm()), WriterImageOf(FileBytes(SamplePath)));
        QCOMPARE(W().DocFileName, QString());
        QCOMPARE(W().windowTitle(), ImportedCaption);
        QVERIFY(DocumentCommandsEnabled(W()));
        QCOMPARE(W().PageControl1->currentIndex(), 0);
        QVERIFY(!W().FilterItem->isChecked());
        QCOMPARE(QString::fromStdString(Dm().ChannelTable.Filter()), QStringLiteral("ChTyp=1"));
        QCOMPARE(QString::fromStdString(Dm().TransponderTable.Filter()), QString());
        QVERIFY(ViewsAttached(Dm()));
        QCOMPARE(TWindowFixture::ColumnTexts(*W().SatDBGrid, 1).size(), RowCount(Dm().SatelliteTable));
        QVERIFY(!W().UndoItem->isEnabled());
        QVERIFY(Dm().History().IsModified());

        // Save has no file to write to: Save As asks for one.
        const QString saved = TempPath(QStringLiteral("saved.qds"));
        f->Dialogs().SaveAnswer = saved;
        W().SaveItem->trigger();
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(FileBytes(saved), WriterImageOf(FileBytes(SamplePath)));
        QVERIFY(!Dm().History().IsModified());
        QVERIFY(!W().windowTitle().endsWith(" *"));
    }

    // A box says what came in, and counts the cells of the worked-out and looked-up columns that
    // said other than the list and were not used, naming the first.
    void importSaysWhatItTookAndWhatNot() {
        const QString folder = TempPath(QStringLiteral("csv"));
        ExportImage(SamplePath, folder);
        Import(folder);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->Dialogs().Messages.size(), 1);
        const QString summary = f->Dialogs().Messages[0];
        QVERIFY2(summary.startsWith(QStringLiteral("Импортировано из CSV: ")), qPrintable(summary));
        QVERIFY2(!summary.contains(QLatin1Char('\n')), qPrintable(summary));
        QVERIFY2(summary.contains(QString::number(RowCount(Dm().ChannelTable))), qPrintable(summary));

        // The first channel's kind in words, and the second's, changed in the spreadsheet.
        const QString path = QDir(folder).filePath(QStringLiteral("channels.csv"));
        QByteArray channels = FileBytes(path);
        for (int row = 1; row <= 2; ++row) {
            int end = -1;
            for (int i = 0; i <= row; ++i)
                end = channels.indexOf("\r\n", end + 1);
            const int last = channels.lastIndexOf(',', end);
            channels.replace(last + 1, end - last - 1, "Другое");
        }
        QVERIFY(WriteBytes(path, channels));
        f->Dialogs().Clear();
        f->Dialogs().Answers = {TAnswer::No}; // the imported list is not saved
        Import(folder);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(f->Dialogs().Messages.size(), 1);
        const QStringList lines = f->Dialogs().Messages[0].split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].startsWith(QStringLiteral("2 ")), qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("первая: channels.csv, строка 2, ChTyp_Name.")), qPrintable(lines[1]));
        QCOMPARE(WriterImageOf(Dm()), WriterImageOf(FileBytes(SamplePath)));
    }

    // An imported list has no file: its Save As dialog starts without a name, not with the file
    // the list before it was saved to.
    void saveAsAfterImportStartsWithoutAName() {
        const QString folder = TempPath(QStringLiteral("csv"));
        ExportImage(SamplePath, folder);
        OpenSmallCopy();
        const QString earlier = TempPath(QStringLiteral("earlier.qds"));
        f->Dialogs().SaveAnswer = earlier;
        W().SaveAsItem->trigger();
        QCOMPARE(W().DocFileName, earlier);
        Import(folder);
        QCOMPARE(W().DocFileName, QString());
        f->Dialogs().Clear();

        W().SaveItem->trigger(); // Save As, as the list has no file; cancelled

        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(f->Dialogs().SaveRequests[0].FileName, QString());
        QCOMPARE(W().DocFileName, QString());
    }

    // One bad cell refuses the whole folder in the error box; the open document, its name,
    // caption, history, filters, tab, current rows and grids stay as they were.
    void refusedImportLeavesTheDocument() {
        const QString folder = TempPath(QStringLiteral("csv"));
        ExportImage(SamplePath, folder);
        QByteArray channels = FileBytes(QDir(folder).filePath("channels.csv"));
        const int secondRow = channels.indexOf("\r\n", channels.indexOf("\r\n") + 2) + 2;
        channels.insert(channels.indexOf(',', secondRow) + 1, "x");
        QVERIFY(WriteBytes(QDir(folder).filePath("channels.csv"), channels));
        OpenSmallCopy();
        const QByteArray image = WriterImageOf(Dm()); // it puts the cursors on the first rows
        NarrowTheLists();
        const QStringList before = DocumentState(W(), Dm());

        Import(folder);

        QCOMPARE(f->Dialogs().Errors.size(), 1);
        QVERIFY2(f->Dialogs().Errors[0].startsWith(QStringLiteral("channels.csv, line 3, tpIdx: x")),
                 qPrintable(f->Dialogs().Errors[0]));
        QVERIFY(f->Dialogs().Errors[0].endsWith(QStringLiteral(" is not a number from -2147483648 to 2147483647")));
        QCOMPARE(f->Dialogs().Questions, QStringList());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QCOMPARE(WriterImageOf(Dm()), image);
        QVERIFY(ViewsAttached(Dm()));
        QVERIFY(!Dm().History().IsModified());
        QVERIFY(W().FilterItem->isChecked());
    }
};

QDS_WINDOW_TEST_MAIN(DocumentCsvTest)
#include "DocumentCsvTest.moc"
