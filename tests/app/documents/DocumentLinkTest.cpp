// Receive and Send from the toolbar against the scripted receiver on a virtual clock: the
// messages in order, the progress bar during the conversation, what reaches the wire, and what
// the window is left with when the receiver fails or the port cannot be opened.

#include "DocumentTesting.h"
#include "ImageBuilder.h"
#include "TApplication.h"
#include "TDBCheckBoxEh.h"
#include "TDBLookupComboBoxEh.h"
#include "TLinkedWindowTest.h"

#include <ImageFormat.h>

Q_DECLARE_METATYPE(TAnswer)

#include <QDir>
#include <QComboBox>
#include <QEvent>
#include <QProgressBar>
#include <QTemporaryDir>

#include <memory>

using namespace DocumentTesting;

namespace {

const QString TimeOut = QStringLiteral("Time OUT !");
const QString SendSuccess =
    QStringLiteral("1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) ");

// The progress bar as the user would have seen it: every value it took, the maximum it had
// then, and how often it was painted.
class TProgressWatch : public QObject {
public:
    explicit TProgressWatch(QProgressBar& bar) : FBar(bar) {
        bar.installEventFilter(this);
        connect(&bar, &QProgressBar::valueChanged, this, [this](int value) {
            Values.append(value);
            Maxima.append(FBar.maximum());
        });
    }
    QList<int> Values;
    QList<int> Maxima;
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FBar && event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }

private:
    QProgressBar& FBar;
};

QList<int> Range(int from, int to) {
    QList<int> values;
    for (int i = from; i <= to; ++i)
        values.append(i);
    return values;
}

} // namespace

class DocumentLinkTest : public TLinkedWindowTest {
    Q_OBJECT

    void VerifyListsRestored() {
        QVERIFY(ViewsAttached(Dm()));
        QVERIFY(!W().FilterItem->isChecked());
        QCOMPARE(W().PageControl1->currentIndex(), 0);
        QCOMPARE(QString::fromStdString(Dm().ChannelTable.Filter()), QStringLiteral("ChTyp=1"));
        QCOMPARE(QString::fromStdString(Dm().TransponderTable.Filter()), QString());
    }
    // Filter switched on, radio tab selected, a satellite clicked.
    void NarrowTheLists() {
        W().FilterItem->setChecked(true);
        W().FilterItemClick(W().FilterItem);
        W().PageControl1->setCurrentIndex(1);
        TWindowFixture::ClickCell(*W().SatDBGrid, 1);
        QVERIFY(!Dm().TransponderTable.Filter().empty());
    }

private slots:
    void init() { StartLinked(); }
    void cleanup() { EndLinked(); }

    void receiveLoadsWhatTheReceiverSends() {
        ServeSmallImage();
        TProgressWatch progress(*W().ProgressBar1);

        W().Receivedtem->trigger();

        QCOMPARE(f->Dialogs().Messages, QStringList{ReceiveInstruction});
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(rx->calls.mid(0, 2), (QStringList{"SetPort:COM3", "Open"}));
        QVERIFY(!rx->Connected());
        // One step per record, 'E' makes none; back to 0 when the port is closed.
        QCOMPARE(progress.Values, Range(1, 9) + QList<int>{0});
        QCOMPARE(progress.Maxima, QList<int>(10, 9));
        QVERIFY2(progress.Paints >= 9, qPrintable(QString::number(progress.Paints)));
        QCOMPARE(WriterImageOf(Dm()), WriterImageOf(FileBytes(SmallImagePath)));
        QCOMPARE(TWindowFixture::ColumnTexts(*W().SVC_TVGridEh, NameColumn),
                 (QStringList{"Das Erste", "Первый канал", "Orphan"}));
        QCOMPARE(W().DocFileName, QString());
        QCOMPARE(W().windowTitle(), OpenCaptionStart + "]");
        QVERIFY(DocumentCommandsEnabled(W()));
        VerifyListsRestored();

        // The document has no file: Save asks for one.
        W().SaveItem->trigger();
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
    }

    // A received list has no file: its Save As dialog starts without a name, not with the file
    // the list before it was saved to.
    void saveAsAfterReceiveStartsWithoutAName() {
        QTemporaryDir dir;
        const QString earlier = dir.filePath(QStringLiteral("earlier.qds"));
        OpenSmallImage();
        f->Dialogs().SaveAnswer = earlier;
        W().SaveAsItem->trigger();
        QVERIFY(QFile::exists(earlier));
        QCOMPARE(W().DocFileName, earlier);
        ServeSmallImage();
        W().Receivedtem->trigger();
        QCOMPARE(W().DocFileName, QString());
        f->Dialogs().Clear();

        W().SaveAsItem->trigger(); // cancelled

        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        QCOMPARE(f->Dialogs().SaveRequests[0].FileName, QString());
        QCOMPARE(W().DocFileName, QString());
    }

    // A name typed into the Open dialog that names no file: the receiver's instruction first
    // (Отмена starts nothing), then the received list under the typed name, marked unsaved, so
    // that closing asks and Save writes that file.
    void openingANameOfNoFileReceives_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK at the instruction") << true;
        QTest::newRow("Отмена at the instruction") << false;
    }
    void openingANameOfNoFileReceives() {
        QFETCH(bool, confirmed);
        ServeSmallImage();
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("not-there.qds"));
        f->Dialogs().OpenAnswer = name;
        f->Dialogs().ConfirmAnswers = {confirmed};

        W().TBXItem1->trigger();

        QCOMPARE(f->Dialogs().Confirmations, QStringList{ReceiveInstruction});
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QVERIFY(!QFile::exists(name));
        if (!confirmed) {
            QCOMPARE(rx->calls, QStringList());
            QCOMPARE(W().DocFileName, QString());
            QVERIFY(DocumentCommandsDisabled(W()));
            return;
        }
        QCOMPARE(rx->calls.mid(0, 2), (QStringList{"SetPort:COM3", "Open"}));
        QCOMPARE(RowCount(Dm().ChannelTable), 4);
        QCOMPARE(W().DocFileName, name);
        QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(name) + "] *");

        // Closing asks; Да writes the named file.
        f->Dialogs().Clear();
        f->Dialogs().Answers = {TAnswer::Yes};
        QVERIFY(W().close());
        QCOMPARE(f->Dialogs().Questions, QStringList{"Сохранить изменения в списке?"});
        QCOMPARE(FileBytes(name), WriterImageOf(FileBytes(SmallImagePath)));
    }

    // The kind chooser and the Cas box follow the tabs once a list has come, also when the first
    // list of the run was received (the transfer's lock must not keep them off).
    void channelControlsWorkAfterAFirstReceive() {
        QVERIFY(!W().DBLookupComboboxEh2->isEnabled());
        ServeSmallImage();

        W().Receivedtem->trigger();

        QVERIFY(DocumentCommandsEnabled(W()));
        const QList<QWidget*> controls{W().DBLookupComboboxEh2, W().DBCheckBoxEh3, W().DBCheckBoxEh7,
                                       W().DBLookupComboboxEh1};
        for (QWidget* control : controls)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        W().OpenDocument(SmallImagePath);
        QVERIFY(W().DBLookupComboboxEh2->isEnabled());
        QVERIFY(W().DBCheckBoxEh3->isEnabled());
    }

    // 'E' at once: an image of the header alone, which loads as an empty database.
    void receiveAnEmptyDatabase() {
        rx->Announce(0);

        W().Receivedtem->trigger();

        QCOMPARE(f->Dialogs().Messages, QStringList{ReceiveInstruction});
        QCOMPARE(RowCount(Dm().SatelliteTable), 0);
        QCOMPARE(RowCount(Dm().ChannelTable), 0);
        QVERIFY(DocumentCommandsEnabled(W()));
        // Shown empty, not as a busy bar (which Qt draws for an empty range).
        QCOMPARE(W().ProgressBar1->value(), 0);
        QVERIFY(W().ProgressBar1->maximum() > W().ProgressBar1->minimum());
    }

    // A failed download leaves the open document as it was: only the conversation's own message
    // is shown, and the next Send sends the open list, not an empty one.
    void failedReceiveKeepsTheOpenDocument_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        const QStringList instruction{ReceiveInstruction};
        QTest::newRow("silent receiver") << "silent" << instruction + QStringList{TimeOut};
        QTest::newRow("short greeting") << "short greeting" << instruction + QStringList{TimeOut};
        QTest::newRow("ready reply refused") << "refused" << instruction + QStringList{DataError};
        QTest::newRow("silent in the middle of the records") << "silent records" << instruction + QStringList{TimeOut};
        QTest::newRow("record cut short") << "short record" << instruction + QStringList{TimeOut};
    }
    void failedReceiveKeepsTheOpenDocument() {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        OpenSmallImage();
        const QByteArray opened = WriterImageOf(Dm());
        ServeSmallImage();
        if (fault == "silent")
            rx->greeting.clear();
        else if (fault == "short greeting")
            rx->greeting = QByteArray(108, 'g');
        else if (fault == "refused")
            rx->readyReply[0] = 'X';
        else if (fault == "silent records")
            rx->recordReplies[3].clear();
        else if (fault == "short record")
            rx->recordReplies[0].chop(1);
        NarrowTheLists();
        const QStringList before = DocumentState(W(), Dm());

        W().Receivedtem->trigger();

        QCOMPARE(f->Dialogs().Messages, messages);
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(ViewsAttached(Dm()));

        f->Dialogs().Clear();
        rx->greeting = QByteArray(120, 'g');
        W().SendItem->trigger();
        QCOMPARE(f->Dialogs().Messages, (QStringList{SendInstruction, SendSuccess}));
        QCOMPARE(rx->uploadedHeader, opened.left(5));
        QCOMPARE(rx->uploaded.size(), TestImages::RecordsOf(opened).size());
    }

    // Sending a list without channels erases the receiver's: the editor asks first, Нет by default.
    void sendingAListWithoutChannelsAsks_data() {
        QTest::addColumn<QList<TAnswer>>("answers");
        QTest::addColumn<bool>("sent");
        QTest::newRow("Enter: the default Нет") << QList<TAnswer>() << false;
        QTest::newRow("Нет") << QList<TAnswer>{TAnswer::No} << false;
        QTest::newRow("Да") << QList<TAnswer>{TAnswer::Yes} << true;
    }
    void sendingAListWithoutChannelsAsks() {
        QFETCH(QList<TAnswer>, answers);
        QFETCH(bool, sent);
        OpenSmallImage();
        // The channels are all deleted, one by one, with the radio channel on the other tab.
        for (int tab : {0, 1}) {
            W().PageControl1->setCurrentIndex(tab);
            while (!Dm().ChannelTable.IsEmpty())
                W().TBXItem2->trigger();
        }
        QCOMPARE(Dm().ChannelTable.RowCount(), 0);
        rx->greeting = QByteArray(120, 'g');
        f->Dialogs().Clear();
        f->Dialogs().Answers = answers;

        W().SendItem->trigger();

        QCOMPARE(f->Dialogs().Questions, QStringList{"В списке нет ни одного канала. Отправить пустой список в STB? "
                                                     "Список каналов в приёмнике будет стёрт."});
        QCOMPARE(f->Dialogs().Defaults, QList<TAnswer>{TAnswer::No});
        if (sent) {
            QCOMPARE(f->Dialogs().Messages, (QStringList{SendInstruction, SendSuccess}));
            QCOMPARE(rx->uploaded.size(), RowCount(Dm().SatelliteTable) + RowCount(Dm().TransponderTable));
        } else {
            QCOMPARE(f->Dialogs().Messages, QStringList());
            QCOMPARE(rx->AllWritten(), QByteArray());
        }
    }

    void sendingAListWithChannelsDoesNotAsk() {
        OpenSmallImage();
        rx->greeting = QByteArray(120, 'g');
        W().SendItem->trigger();
        QCOMPARE(f->Dialogs().Questions, QStringList());
        QCOMPARE(f->Dialogs().Messages, (QStringList{SendInstruction, SendSuccess}));
    }

    void portErrorOnReceiveKeepsTheDatabase() {
        OpenSmallImage();
        const QStringList before = DocumentState(W(), Dm());
        rx->openError = QStringLiteral("Попытка открыть несуществующий COM-порт");

        W().Receivedtem->trigger();

        QCOMPARE(f->Dialogs().Messages, QStringList{ReceiveInstruction});
        QCOMPARE(f->Dialogs().Errors, QStringList{rx->openError});
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(ViewsAttached(Dm()));
    }

    void sendTransmitsTheWrittenImage_data() {
        QTest::addColumn<bool>("narrowed");
        QTest::newRow("lists as opened") << false;
        QTest::newRow("lists narrowed by the filter") << true;
    }
    void sendTransmitsTheWrittenImage() {
        QFETCH(bool, narrowed);
        OpenSmallImage();
        const QString caption = W().windowTitle();
        if (narrowed)
            NarrowTheLists();
        TProgressWatch progress(*W().ProgressBar1);

        W().SendItem->trigger();

        QCOMPARE(f->Dialogs().Messages, (QStringList{SendInstruction, SendSuccess}));
        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(rx->calls.mid(0, 2), (QStringList{"SetPort:COM3", "Open"}));
        // Every row, renumbered by the writer, each record with a fresh checksum.
        const QByteArray written = WriterImageOf(Dm());
        QCOMPARE(rx->uploadedHeader, written.left(int(ImageFormat::HeaderSize)));
        QList<QByteArray> expected;
        for (const QByteArray& record : TestImages::RecordsOf(written))
            expected.append(TestImages::WithChecksum(record));
        QCOMPARE(rx->uploaded, expected);
        QVERIFY(rx->endAt >= 0);
        // The position is the acknowledged record's index: 0 makes no change, then 1 to 8, then 0.
        QCOMPARE(progress.Values, Range(1, 8) + QList<int>{0});
        QCOMPARE(progress.Maxima, QList<int>(9, 9));
        QVERIFY2(progress.Paints >= 8, qPrintable(QString::number(progress.Paints)));
        QCOMPARE(W().DocFileName, SmallImagePath);
        QCOMPARE(W().windowTitle(), caption);
        VerifyListsRestored();
    }

    // Closing the port puts its earlier line settings back at once: the last bytes written (the
    // upload's "E") must have left it before.
    void conversationsDrainBeforeClosing_data() {
        QTest::addColumn<bool>("send");
        QTest::newRow("receive") << false;
        QTest::newRow("send") << true;
    }
    void conversationsDrainBeforeClosing() {
        QFETCH(bool, send);
        ServeSmallImage();
        if (send)
            OpenSmallImage();

        (send ? W().SendItem : W().Receivedtem)->trigger();

        QCOMPARE(f->Dialogs().Errors, QStringList());
        QCOMPARE(rx->calls.mid(rx->calls.size() - 2), (QStringList{"Drain", "Close"}));
        QCOMPARE(rx->drains, QList<int>{int(rx->writes.size())});
        QCOMPARE(rx->writes.last().bytes, QByteArray(send ? "E" : "N"));
    }

    void failedSendRestoresTheLists_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("error");
        QTest::newRow("record refused") << "refused" << QStringList{SendInstruction, "Send Data Error1 !"} << QString();
        QTest::newRow("no answer to the header")
            << "silent header" << QStringList{SendInstruction, "Time OUT4   !"} << QString();
        QTest::newRow("ready exchange refused")
            << "not ready" << QStringList{SendInstruction, "Data Error 2!"} << QString();
        QTest::newRow("port cannot be opened")
            << "port" << QStringList{SendInstruction} << QStringLiteral("Порт занят другой программой");
        QTest::newRow("257 satellites refused by the writer")
            << "satellites" << QStringList{SendInstruction}
            << QStringLiteral("The receiver holds at most 256 satellites; this list has 257.");
    }
    void failedSendRestoresTheLists() {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        QFETCH(QString, error);
        OpenSmallImage();
        if (fault == "refused")
            rx->recordAcks[2] = "X";
        else if (fault == "silent header")
            rx->headerReply.clear();
        else if (fault == "not ready")
            rx->uploadReady = "N";
        else if (fault == "port")
            rx->openError = error;
        else if (fault == "satellites") {
            for (int i = RowCount(Dm().SatelliteTable); i < 257; ++i)
                f->AddSatellite("Extra", false);
        }
        NarrowTheLists();

        W().SendItem->trigger();

        QCOMPARE(f->Dialogs().Messages, messages);
        if (error.isEmpty()) {
            QCOMPARE(f->Dialogs().Errors, QStringList());
        } else {
            QCOMPARE(f->Dialogs().Errors.size(), 1);
            QVERIFY2(f->Dialogs().Errors[0].startsWith(error), qPrintable(f->Dialogs().Errors[0]));
        }
        if (fault == "satellites")
            QCOMPARE(rx->writes.size(), 0);
        QCOMPARE(W().DocFileName, SmallImagePath);
        VerifyListsRestored();
    }
};

QDS_WINDOW_TEST_MAIN(DocumentLinkTest)
#include "DocumentLinkTest.moc"
