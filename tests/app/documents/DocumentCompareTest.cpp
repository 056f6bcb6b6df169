// "Сравнить с файлом..." and "Сравнить с STB" in "Сервис": the other list is loaded aside, the
// differences are shown one tab per table, the open document stays exactly as it was, and a
// double click on a line finds the row in the main window. "Взять из другого списка" takes the
// lines selected; "Добавить из списка..." shows another list beside the lists to add rows from.

#include "DocumentTesting.h"
#include "TApplication.h"
#include "TCompareDialog.h"
#include "TDockablePanel.h"
#include "TDBGridEh.h"
#include "TOtherListWindow.h"
#include "TWindowFixture.h"
#include "TLinkedWindowTest.h"
#include "TableRows.h"

#include <ImageOpen.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace DocumentTesting;

namespace {

const QString ResavedImagePath = QStringLiteral(QDS_FIXTURES_DIR "/small-resaved.qds");
const QString SameText = QStringLiteral("Списки совпадают.");
const QString TimeOut = QStringLiteral("Time OUT !");

// small-resaved.qds with one change made through a data module of its own and written again.
QByteArray Edited(const std::function<void(TDM_QD_20&)>& edit) {
    TDM_QD_20 dm;
    TMemoryStream in = StreamOf(FileBytes(ResavedImagePath));
    TImageRefusal refusal;
    if (!OpenImage(dm, in, refusal))
        return {};
    edit(dm);
    dm.ClearFilters();
    TMemoryStream out;
    dm.WriteImage(out);
    return BytesOf(out);
}

QByteArray WithChannelValue(int code, const char* field, int value) {
    return Edited([=](TDM_QD_20& dm) {
        QVERIFY(dm.ChannelTable.Locate("Code", code));
        dm.ChannelTable.Edit();
        dm.ChannelTable.FieldByName(field)->SetAsInteger(value);
        dm.ChannelTable.Post();
    });
}

QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

} // namespace

class DocumentCompareTest : public TLinkedWindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    void OpenResaved() {
        W().OpenDocument(ResavedImagePath);
        QCOMPARE(W().DocFileName, ResavedImagePath);
        f->Dialogs().Clear();
    }
    QString WriteTemp(const QString& name, const QByteArray& bytes) {
        const QString path = dir->filePath(name);
        if (!WriteBytes(path, bytes))
            return {};
        return path;
    }
    void CompareWithFile(const QString& path) {
        f->Dialogs().OpenAnswer = path;
        W().CompareFileItem->trigger();
    }
    TCompareDialog* Dialog() { return W().findChild<TCompareDialog*>(); }
    // What the document is, and that it is as saved: no step to undo, no mark in the caption.
    QStringList Untouched() {
        QStringList state = DocumentState(W(), Dm());
        state << QString::number(Dm().History().CanUndo()) << QString::number(W().windowTitle().endsWith(" *"));
        return state;
    }
    void DoubleClick(QListWidget& list, int row) {
        QListWidgetItem* item = list.item(row);
        QVERIFY(item);
        const QPoint at = list.visualItemRect(item).center();
        // as the system delivers a double click: a click, then the second press as a double click
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void init() {
        StartLinked();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup() {
        EndLinked();
        dir.reset();
    }

    void itemsInTheServiceMenu() {
        const QList<QAction*> items = W().ServiceMenu->actions();
        QVERIFY(items.contains(W().CompareFileItem));
        QVERIFY(items.contains(W().CompareStbItem));
        QCOMPARE(W().CompareFileItem->text(), QStringLiteral("Сравнить с файлом..."));
        QCOMPARE(W().CompareStbItem->text(), QStringLiteral("Сравнить с STB"));
    }

    void compareWithFile_data() {
        QTest::addColumn<QByteArray>("other");
        QTest::addColumn<QStringList>("satellites");
        QTest::addColumn<QStringList>("transponders");
        QTest::addColumn<QStringList>("channels");
        QTest::newRow("same") << FileBytes(ResavedImagePath) << QStringList() << QStringList() << QStringList();
        QTest::newRow("audio PID") << WithChannelValue(2, "A_Pid", 460) << QStringList() << QStringList()
                                   << QStringList{
                                          "Канал «Radio 1» (SID 7, 12380,H,27500, Hotbird 13E): A_Pid: 450 → 460"};
        QTest::newRow("transponder added") << Edited([](TDM_QD_20& dm) {
            AddRow(dm.TransponderTable, {{"SatIndex", 1}, {"Freq", 11000}, {"Symbol", 27500}, {"H_V", 1}});
            AddRow(dm.ChannelTable, {{"tpIdx", 3}, {"s_Id", 99}, {"prog_name", QByteArray("Neu")}});
        }) << QStringList() << QStringList{"Транспондер 11000,V,27500 (Hotbird 13E): добавлен (каналов: 1)"}
                                           << QStringList();
    }
    // The differences one tab per table; the open list is A, the file B; the document untouched.
    void compareWithFile() {
        QFETCH(QByteArray, other);
        QFETCH(QStringList, satellites);
        QFETCH(QStringList, transponders);
        QFETCH(QStringList, channels);
        OpenResaved();
        const QStringList before = Untouched();
        const QString path = WriteTemp(QStringLiteral("other.qds"), other);

        CompareWithFile(path);

        QCOMPARE(f->Dialogs().OpenRequests.size(), 1);
        QCOMPARE(f->Dialogs().OpenRequests[0].Filter,
                 QStringLiteral("Списки DI-20 (*.qds);;Резервные копии списков (*.bak)"));
        QCOMPARE(f->Dialogs().OpenRequests[0].Title, QStringLiteral("Сравнить с файлом"));
        QCOMPARE(f->Dialogs().Messages, QStringList());
        QCOMPARE(f->Dialogs().Errors, QStringList());
        TCompareDialog* dialog = Dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(Lines(*dialog->SatelliteDifferences), satellites);
        QCOMPARE(Lines(*dialog->TransponderDifferences), transponders);
        QCOMPARE(Lines(*dialog->ChannelDifferences), channels);
        const bool same = satellites.isEmpty() && transponders.isEmpty() && channels.isEmpty();
        QCOMPARE(dialog->CompareLabel->text().contains(SameText), same);
        QVERIFY(dialog->CompareLabel->text().contains(QDir::toNativeSeparators(path)));
        QCOMPARE(dialog->CompareTabs->isVisible(), !same);
        if (!same) {
            // The first table with differences is showing, each tab counting its lines.
            const int first = !satellites.isEmpty() ? 0 : !transponders.isEmpty() ? 1 : 2;
            QCOMPARE(dialog->CompareTabs->currentIndex(), first);
            QCOMPARE(dialog->CompareTabs->tabText(2), QStringLiteral("Каналы (%1)").arg(channels.size()));
        }
        QCOMPARE(Untouched(), before);
        QCOMPARE(W().DocFileName, ResavedImagePath);
    }

    // The open list is compared as Save would write it: the text still being typed in a cell included.
    void compareWithFileTakesTheRowBeingEdited() {
        OpenResaved();
        Dm().ChannelTable.First();
        Dm().ChannelTable.Edit();
        Dm().ChannelTable.FieldByName("prog_name")->SetAsString("Gas Erste");
        CompareWithFile(WriteTemp(QStringLiteral("same.qds"), FileBytes(ResavedImagePath)));
        QCOMPARE(Lines(*Dialog()->ChannelDifferences),
                 QStringList{"Канал «Das Erste» (SID 28006, 11494,H,22000, Astra 19.2E): prog_name: «Gas Erste» → "
                             "«Das Erste»"});
    }

    // A second comparison reuses the window.
    void compareAgain() {
        OpenResaved();
        CompareWithFile(WriteTemp(QStringLiteral("a.qds"), WithChannelValue(2, "A_Pid", 460)));
        CompareWithFile(ResavedImagePath);
        QCOMPARE(W().findChildren<TCompareDialog*>().size(), 1);
        QVERIFY(Dialog()->CompareLabel->text().contains(SameText));
        QCOMPARE(Dialog()->ChannelDifferences->count(), 0);
    }

    void fileThatCannotBeCompared_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // written under the name unless empty
        QTest::addColumn<bool>("errorBox");
        QTest::addColumn<QString>("shown"); // the start of the message; %1 the file
        QTest::newRow("cancelled") << QString() << QByteArray() << false << QString();
        QTest::newRow("missing file") << QStringLiteral("none.qds") << QByteArray() << true
                                      << QStringLiteral("Не удалось открыть файл «%1»: нет такого файла или папки");
        QTest::newRow("rejected image")
            << QStringLiteral("bad.qds") << QByteArray("T") << false
            << QStringLiteral("Data Error !\n%1\nbyte 1: the rest of the 5-byte header expected, found the end of "
                              "the image");
        QTest::newRow("two satellites of one number")
            << QStringLiteral("dup.qds") << TestImages::Image({TestImages::Record('S', 2), TestImages::Record('S', 2)})
            << true << QStringLiteral("Duplicate index value. Operation aborted.\n%1\nbyte 47:");
    }
    // The message Open would show, naming the file; no window of differences; the document as it was.
    void fileThatCannotBeCompared() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, errorBox);
        QFETCH(QString, shown);
        OpenResaved();
        const QStringList before = Untouched();
        const QString path = name.isEmpty() ? QString() : dir->filePath(name);
        if (!bytes.isEmpty())
            QVERIFY(WriteBytes(path, bytes));

        CompareWithFile(path);

        const QStringList& boxes = errorBox ? f->Dialogs().Errors : f->Dialogs().Messages;
        const QStringList& others = errorBox ? f->Dialogs().Messages : f->Dialogs().Errors;
        if (shown.isEmpty()) {
            QCOMPARE(boxes, QStringList());
        } else {
            QCOMPARE(boxes.size(), 1);
            const QString expected = shown.arg(QDir::toNativeSeparators(path));
            QVERIFY2(boxes[0].startsWith(expected), qPrintable(boxes[0]));
        }
        QCOMPARE(others, QStringList());
        QVERIFY(!Dialog());
        QCOMPARE(Untouched(), before);
    }

    // The receiver's list is downloaded as Receive does it, into a list of its own: the document
    // is not replaced, not modified, its rows as they were. The list received is kept.
    void compareWithStb() {
        OpenResaved();
        const QStringList before = Untouched();
        const int channels = RowCount(Dm().ChannelTable);
        Serve(WithChannelValue(2, "A_Pid", 460));

        W().CompareStbItem->trigger();

        QCOMPARE(f->Dialogs().Messages, QStringList{ReceiveInstruction});
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(rx->calls.mid(0, 2), (QStringList{"SetPort:COM3", "Open"}));
        QVERIFY(!rx->Connected());
        QCOMPARE(W().ProgressBar1->value(), 0);
        TCompareDialog* dialog = Dialog();
        QVERIFY(dialog);
        QCOMPARE(Lines(*dialog->ChannelDifferences),
                 QStringList{"Канал «Radio 1» (SID 7, 12380,H,27500, Hotbird 13E): A_Pid: 450 → 460"});
        QVERIFY(dialog->CompareLabel->text().contains(QStringLiteral("приёмника")));
        QCOMPARE(Untouched(), before);
        QCOMPARE(RowCount(Dm().ChannelTable), channels);
        QCOMPARE(W().DocFileName, ResavedImagePath);
        QCOMPARE(QDir(f->DataFolder() + "/received").entryList(QDir::Files).size(), 1);
    }

    // After a Send the receiver holds what the open list writes: the lists are the same.
    void compareWithStbAfterSend() {
        OpenResaved();
        Dm().ChannelTable.First();
        Dm().ChannelTable.Delete();
        QVERIFY(Dm().SatelliteTable.Locate("Code", 0));
        Dm().SatelliteTable.Delete(); // its transponder and channels stay, as the table alone deletes
        W().SendItem->trigger();
        QCOMPARE(rx->uploaded.size(), 1 + 3 + 3);
        QList<QByteArray> records;
        for (const QByteArray& record : rx->uploaded)
            records << record;
        f->Dialogs().Clear();
        rx->calls.clear();
        Serve(TestImages::Image(records));

        W().CompareStbItem->trigger();

        QVERIFY(Dialog());
        QVERIFY2(Dialog()->CompareLabel->text().contains(SameText), qPrintable(Dialog()->CompareLabel->text()));
    }

    void failedDownloadShowsOnlyItsMessage() {
        OpenResaved();
        const QStringList before = Untouched();
        Serve(FileBytes(ResavedImagePath));
        rx->greeting.clear(); // a silent receiver

        W().CompareStbItem->trigger();

        QCOMPARE(f->Dialogs().Messages, (QStringList{ReceiveInstruction, TimeOut}));
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QVERIFY(!Dialog());
        QCOMPARE(Untouched(), before);
    }

    // A double click on a line makes its row current in its grid: the filter that hides it
    // cleared, the tab switched, a hidden panel shown. A row the open list lacks selects nothing.
    void doubleClickSelectsTheRow() {
        OpenResaved();
        const QByteArray other = Edited([](TDM_QD_20& dm) {
            QVERIFY(dm.SatelliteTable.Locate("Code", 1));
            dm.SatelliteTable.Edit();
            dm.SatelliteTable.FieldByName("lnb_low")->SetAsInteger(9751);
            dm.SatelliteTable.Post();
            QVERIFY(dm.TransponderTable.Locate("Code", 1));
            dm.TransponderTable.Edit();
            dm.TransponderTable.FieldByName("Symbol")->SetAsInteger(22000);
            dm.TransponderTable.Post();
            AddRow(dm.TransponderTable, {{"SatIndex", 0}, {"Freq", 12000}, {"Symbol", 27500}});
            QVERIFY(dm.ChannelTable.Locate("Code", 2));
            dm.ChannelTable.Edit();
            dm.ChannelTable.FieldByName("A_Pid")->SetAsInteger(460);
            dm.ChannelTable.Post();
        });
        CompareWithFile(WriteTemp(QStringLiteral("other.qds"), other));
        TCompareDialog* dialog = Dialog();
        QVERIFY(dialog);
        QCOMPARE(Lines(*dialog->SatelliteDifferences), QStringList{"Спутник 1 «Hotbird 13E»: lnb_low: 9750 → 9751"});
        QCOMPARE(Lines(*dialog->TransponderDifferences),
                 (QStringList{"Транспондер 10992,V,22000 (Hotbird 13E): Symbol: 27500 → 22000",
                              "Транспондер 12000,H,27500 (Astra 19.2E): добавлен"}));
        QCOMPARE(Lines(*dialog->ChannelDifferences),
                 QStringList{"Канал «Radio 1» (SID 7, 12380,H,27500, Hotbird 13E): A_Pid: 450 → 460"});
        // The lists narrowed to Astra: Hotbird's transponders and every radio channel out of sight.
        W().FilterItem->setChecked(true);
        W().FilterItemClick(W().FilterItem);
        TWindowFixture::ClickCell(*W().SatDBGrid, 0);
        QCOMPARE(Dm().TransponderTable.RecordCount(), 1);

        dialog->CompareTabs->setCurrentIndex(1);
        DoubleClick(*dialog->TransponderDifferences, 0);
        QVERIFY(!W().FilterItem->isChecked());
        QCOMPARE(Dm().TransponderTable.FieldByName("Freq")->AsInteger(), 10992);
        QCOMPARE(W().TpDBGrid->currentIndex().row(), 1);

        dialog->CompareTabs->setCurrentIndex(2);
        DoubleClick(*dialog->ChannelDifferences, 0);
        QCOMPARE(W().PageControl1->currentIndex(), 1);
        QCOMPARE(Dm().ChannelTable.FieldByName("prog_name")->AsString(), std::string("Radio 1"));
        QCOMPARE(W().SVC_Rd_Grid->currentIndex().row(), Dm().ChannelTable.CurrentViewIndex());
        QVERIFY(W().SVC_Rd_Grid->hasFocus());

        W().TBXDockablePanel4->hide();
        dialog->CompareTabs->setCurrentIndex(0);
        DoubleClick(*dialog->SatelliteDifferences, 0);
        QVERIFY(W().TBXDockablePanel4->isVisible());
        QCOMPARE(Dm().SatelliteTable.FieldByName("sat_name")->AsString(), std::string("Hotbird 13E"));
        QCOMPARE(W().SatDBGrid->currentIndex().row(), 1);
        QVERIFY(ViewsAttached(Dm()));

        // The transponder only the file has: nothing to select, nothing changes.
        dialog->CompareTabs->setCurrentIndex(1);
        const QStringList before = Untouched();
        DoubleClick(*dialog->TransponderDifferences, 1);
        QCOMPARE(Untouched(), before);
        QCOMPARE(f->Dialogs().Messages, QStringList());
        QCOMPARE(f->Dialogs().Errors, QStringList());
    }

    // "Взять из другого списка": the lines selected go into the open list in one step and the
    // comparison is shown again; undone, the document is as it was.
    void takeFromComparison_data() {
        QTest::addColumn<QByteArray>("other");
        QTest::addColumn<int>("tab");
        QTest::newRow("changed") << WithChannelValue(2, "A_Pid", 460) << 2;
        QTest::newRow("added, with its channel") << Edited([](TDM_QD_20& dm) {
            AddRow(dm.TransponderTable, {{"SatIndex", 1}, {"Freq", 11000}, {"Symbol", 27500}, {"H_V", 1}});
            AddRow(dm.ChannelTable, {{"tpIdx", 3}, {"s_Id", 99}, {"prog_name", QByteArray("Neu")}});
        }) << 1;
        QTest::newRow("removed") << Edited([](TDM_QD_20& dm) {
            QVERIFY(dm.ChannelTable.Locate("Code", 2));
            dm.ChannelTable.Delete();
        }) << 2;
    }
    void takeFromComparison() {
        QFETCH(QByteArray, other);
        QFETCH(int, tab);
        OpenResaved();
        CompareWithFile(WriteTemp(QStringLiteral("other.qds"), other));
        TCompareDialog* dialog = Dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->TakeButton->isVisible());
        QCOMPARE(dialog->TakeButton->text(), QStringLiteral("Взять из другого списка"));
        auto* list = qobject_cast<QListWidget*>(dialog->CompareTabs->widget(tab));
        QVERIFY(list && list->count() > 0);
        list->selectAll();
        QTest::mouseClick(dialog->TakeButton, Qt::LeftButton);
        QVERIFY2(dialog->CompareLabel->text().contains(SameText), qPrintable(dialog->CompareLabel->text()));
        QCOMPARE(QString::fromStdString(Dm().History().UndoText()), QStringLiteral("изменения из другого списка"));
        QVERIFY(W().windowTitle().endsWith(" *"));
        QVERIFY(W().UndoItem->isEnabled());
        W().UndoItem->trigger();
        TDM_QD_20 file;
        TMemoryStream bytes = StreamOf(FileBytes(ResavedImagePath));
        TImageRefusal refusal;
        QVERIFY(OpenImage(file, bytes, refusal));
        QCOMPARE(QString::fromStdString(DiffText(CompareLists(ListAsWritten(Dm()), ListAsWritten(file)))), QString());
        QVERIFY(!W().windowTitle().endsWith(" *"));
    }

    // The other list's window beside the main one and whole on the screen: on the right where
    // it fits, else on the left, else against the screen's right edge.
    void otherWindowPlacedOnTheScreen_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("room on the right") << QRect(10, 20, 400, 500) << QPoint(418, 20);
        QTest::newRow("room on the left only") << QRect(500, 20, 700, 500) << QPoint(492 - 300, 20);
        QTest::newRow("room on neither side") << QRect(100, 50, 1000, 700) << QPoint(1280 - 300, 50);
        QTest::newRow("low on the screen") << QRect(10, 600, 400, 150) << QPoint(418, 800 - 400);
    }
    void otherWindowPlacedOnTheScreen() {
        QFETCH(QRect, main);
        QFETCH(QPoint, expected);
        QCOMPARE(BesideMainWindow(main, QSize(300, 400), QRect(0, 0, 1280, 800)), expected);
    }

    // "Добавить из списка...": the other list beside the lists, the rows the open list has in
    // italics; the satellite chosen comes with its transponder and channel, in one step; a second
    // press adds nothing.
    void addFromAnotherList() {
        OpenResaved();
        const QString path = WriteTemp(QStringLiteral("thor.qds"), Edited([](TDM_QD_20& dm) {
            AddRow(dm.SatelliteTable, {{"sat_name", QByteArray("Thor 1W")}, {"lnb_low", 10750}});
            AddRow(dm.TransponderTable, {{"SatIndex", 2}, {"Freq", 10700}, {"Symbol", 28000}, {"H_V", 0}});
            AddRow(dm.ChannelTable, {{"tpIdx", 3}, {"s_Id", 5}, {"prog_name", QByteArray("Thor TV")}, {"V_Pid", 100}});
        }));
        QVERIFY(W().ServiceMenu->actions().contains(W().MergeListItem));
        QCOMPARE(W().MergeListItem->text(), QStringLiteral("Добавить из списка..."));
        f->Dialogs().OpenAnswer = path;
        W().MergeListItem->trigger();
        TOtherListWindow* other = W().OtherListWindow.data();
        QVERIFY(other);
        QVERIFY(QTest::qWaitForWindowExposed(other));
        QVERIFY(other->windowTitle().contains(QDir::toNativeSeparators(path)));
        QCOMPARE(TWindowFixture::ColumnTexts(*other->OtherSatGrid, 1),
                 (QStringList{"Astra 19.2E", "Hotbird 13E", "Thor 1W"}));
        QVERIFY(other->IsPresent(*other->OtherSatGrid, 1));
        QVERIFY(!other->IsPresent(*other->OtherSatGrid, 2));
        // master-detail: Hotbird's transponders below it
        TWindowFixture::ClickCell(*other->OtherSatGrid, 1);
        QCOMPARE(TWindowFixture::ColumnTexts(*other->OtherTpGrid, 1), (QStringList{"10992", "12380"}));

        TWindowFixture::ClickCell(*other->OtherSatGrid, 2);
        other->OtherSatGrid->setFocus();
        QTest::mouseClick(other->AddButton, Qt::LeftButton);
        QCOMPARE(W().TBXStatusBar1->currentMessage(),
                 QStringLiteral("Добавлено: 1 спутник, 1 транспондер, 1 канал; уже были в списке: 0"));
        QCOMPARE(Dm().SatelliteTable.RowCount(), 3);
        QCOMPARE(Dm().TransponderTable.RowCount(), 4);
        QCOMPARE(Dm().ChannelTable.RowCount(), 5);
        QCOMPARE(QString::fromStdString(Dm().History().UndoText()), QStringLiteral("добавление из другого списка"));
        QVERIFY(other->IsPresent(*other->OtherSatGrid, 2));
        QVERIFY(other->IsPresent(*other->OtherTvGrid, 4));

        const std::size_t steps = Dm().History().StepCount();
        QTest::mouseClick(other->AddButton, Qt::LeftButton);
        QCOMPARE(W().TBXStatusBar1->currentMessage(),
                 QStringLiteral("Добавлено: 0 спутников, 0 транспондеров, 0 каналов; уже были в списке: 3"));
        QCOMPARE(Dm().History().StepCount(), steps);
        QCOMPARE(Dm().SatelliteTable.RowCount(), 3);
        W().UndoItem->trigger();
        QCOMPARE(Dm().SatelliteTable.RowCount(), 2);

        // the same rows dragged onto the main window's channel grid: added again, in one step
        QMimeData data;
        data.setData(QString::fromLatin1(TOtherListWindow::RowsMimeType), QByteArray());
        QWidget* target = W().SVC_TVGridEh->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(Dm().SatelliteTable.RowCount(), 3);
        QCOMPARE(W().TBXStatusBar1->currentMessage(),
                 QStringLiteral("Добавлено: 1 спутник, 1 транспондер, 1 канал; уже были в списке: 0"));
        QCOMPARE(Dm().History().StepCount(), steps);
        other->close();
        QTRY_VERIFY(W().OtherListWindow.isNull());
    }
};

QDS_WINDOW_TEST_MAIN(DocumentCompareTest)
#include "DocumentCompareTest.moc"
