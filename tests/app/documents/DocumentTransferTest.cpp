// Receive, Send and "Сравнить с STB" beside the window, against the scripted receiver: the window's
// thread goes on serving its timers, the progress window shows how far the transfer is and stops
// it in any phase, the window locks its commands meanwhile, closing asks first, and Отмена at the
// instruction starts nothing. The conversation runs on the link thread; the receiver's write hook
// holds it at a chosen point while the test acts on the window's thread.

#include "DocumentTesting.h"
#include "PacedClock.h"
#include "TApplication.h"
#include "TCompareDialog.h"
#include "TDBLookupComboBoxEh.h"
#include "TLinkedWindowTest.h"
#include "TTransferProgress.h"

#include <ImageFormat.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(TAnswer)

using namespace DocumentTesting;

namespace {

const QString ReceiveStopped = QStringLiteral("Приём прерван.");
const QString SendStopped = QStringLiteral("Отправка прервана. Список в приёмнике неполный: отправьте список ещё раз.");
const QString SendSuccess =
    QStringLiteral("1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) ");
const QString StopQuestion = QStringLiteral("Идёт обмен с STB. Прервать?");
const QString SaveQuestion = QStringLiteral("Сохранить изменения в списке?");

// The longest the window's thread may leave a timer unserved while a transfer runs, in ms.
constexpr qint64 LongestGapMs = 50;

using TTicks = std::vector<std::chrono::steady_clock::time_point>;

// The longest gap between two ticks from `from` to `to`, in ms.
qint64 LongestGap(const TTicks& ticks, std::chrono::steady_clock::time_point from,
                  std::chrono::steady_clock::time_point to) {
    qint64 longest = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        if (ticks[i] < from || ticks[i - 1] > to)
            continue;
        longest = std::max<qint64>(
            longest, std::chrono::duration_cast<std::chrono::milliseconds>(ticks[i] - ticks[i - 1]).count());
    }
    return longest;
}

// How long the calling thread has waited, runnable, for a processor since it started, in ns:
// Linux's schedstat. -1 where the system does not say (then gaps are taken whole).
qint64 RunQueueWaitNs() {
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 wait = fields.size() >= 2 ? fields[1].toLongLong(&ok) : -1;
    return ok ? wait : -1;
}

// The longest gap between two ticks of one thread, less the time the thread waited for a
// processor meanwhile (waits[i], as RunQueueWaitNs gave it at ticks[i]): what the thread itself
// spent away from its event loop, however loaded the machine was, in ms.
qint64 LongestOwnGap(const TTicks& ticks, const std::vector<qint64>& waits) {
    qint64 longest = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        qint64 gap = std::chrono::duration_cast<std::chrono::microseconds>(ticks[i] - ticks[i - 1]).count();
        if (waits[i] >= 0 && waits[i - 1] >= 0)
            gap -= (waits[i] - waits[i - 1]) / 1000;
        longest = std::max<qint64>(longest, gap / 1000);
    }
    return longest;
}

// A thread of its own that wakes every 5 ms and notes when: its gaps are what the machine alone
// takes from the process (a loaded machine, a CPU quota), the same for every thread of it.
class TMachineStalls {
public:
    TMachineStalls()
        : FThread([this] {
              while (!FEnd.load()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  Ticks.push_back(std::chrono::steady_clock::now());
              }
          }) {}
    // Ends the thread; Ticks may be read after.
    void Stop() {
        if (FThread.joinable()) {
            FEnd = true;
            FThread.join();
        }
    }
    ~TMachineStalls() { Stop(); }
    TTicks Ticks;

private:
    std::atomic<bool> FEnd{false};
    std::thread FThread;
};

// Where a transfer is held: what has been written by then ("R", "W", the header, records).
std::function<bool(const QByteArray&)> Phase(const QString& command, const QString& phase) {
    const bool upload = command == "send";
    const int header = 2 + int(ImageFormat::HeaderSize);
    if (phase == "greeting")
        return [upload](const QByteArray& w) { return w == (upload ? "W" : "R"); };
    if (phase == "header")
        return [upload, header](const QByteArray& w) { return upload ? w.size() == header : w == "RR"; };
    // In the middle of the records: the third request, or the tenth byte of the second record.
    return [upload, header](const QByteArray& w) {
        return upload ? w.size() == header + int(ImageFormat::SatelliteRecordSize) + 10 : w == "RRNNN";
    };
}

} // namespace

class DocumentTransferTest : public TLinkedWindowTest {
    Q_OBJECT

    // Once the conversation has written what `when` looks for, it waits there until `action` has
    // run on the window's thread (after everything the conversation said before that point).
    void HoldAt(std::function<bool(const QByteArray&)> when, std::function<void()> action) {
        rx->onWrite = [when = std::move(when), action = std::move(action),
                       done = false](const QByteArray& written) mutable {
            if (done || !when(written))
                return;
            done = true;
            QMetaObject::invokeMethod(qApp, action, Qt::BlockingQueuedConnection);
        };
    }
    QAction* Command(const QString& name) {
        return name == "receive" ? W().Receivedtem : name == "send" ? W().SendItem : W().CompareStbItem;
    }
    QStringList Received() { return QDir(f->DataFolder() + "/received").entryList(QDir::Files); }
    void VerifyPortLetGo() {
        QVERIFY(!rx->Connected());
        QVERIFY2(rx->calls.size() >= 2, qPrintable(rx->calls.join(' ')));
        QCOMPARE(rx->calls.mid(rx->calls.size() - 2), (QStringList{"Drain", "Close"}));
    }

private slots:
    void init() {
        StartLinked();
        ServeSmallImage();
    }
    void cleanup() { EndLinked(); }

    // "Прервать" (or Escape) in each phase: the port drained and closed, the bar empty, and the
    // document as it was. A stopped download keeps nothing and compares nothing.
    void stopInEachPhase_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("escape"); // where Escape is pressed; empty: "Прервать" is clicked
        for (const char* command : {"receive", "send", "compare"})
            for (const char* phase : {"greeting", "header", "records"})
                QTest::addRow("%s, %s", command, phase) << command << phase << QString();
        QTest::newRow("receive, records, Escape") << "receive"
                                                  << "records"
                                                  << "progress";
        QTest::newRow("send, records, Escape") << "send"
                                               << "records"
                                               << "progress";
        // whichever of the program's windows has the focus
        QTest::newRow("receive, records, Escape in the main window") << "receive"
                                                                     << "records"
                                                                     << "channels";
        QTest::newRow("send, records, Escape in the satellite panel") << "send"
                                                                      << "records"
                                                                      << "satellites";
    }
    void stopInEachPhase() {
        QFETCH(QString, command);
        QFETCH(QString, phase);
        QFETCH(QString, escape);
        OpenSmallImage();
        const bool upload = command == "send";
        // Writing the list moves the cursors (the writer sees every row): done before the look.
        const QByteArray listBefore = WriterImageOf(Dm());
        QTemporaryDir dir;
        if (upload) {
            // Whatever a Send leaves of the lists' positions, a save leaves too (both write the
            // list, which renumbers it): the stopped Send must leave nothing else.
            W().SaveDocument(dir.filePath(QStringLiteral("saved.qds")));
        }
        const QStringList before = DocumentState(W(), Dm());
        int writesAtStop = -1;
        HoldAt(Phase(command, phase), [&] {
            TTransferProgress* progress = W().TransferProgress();
            QVERIFY(progress);
            writesAtStop = int(rx->writes.size());
            if (escape == "progress")
                QTest::keyClick(progress, Qt::Key_Escape);
            else if (escape == "channels")
                QTest::keyClick(W().SVC_TVGridEh, Qt::Key_Escape);
            else if (escape == "satellites")
                QTest::keyClick(W().SatDBGrid, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->StopButton, Qt::LeftButton);
        });

        Command(command)->trigger();

        QCOMPARE(f->Dialogs().Messages,
                 (QStringList{upload ? SendInstruction : ReceiveInstruction, upload ? SendStopped : ReceiveStopped}));
        QCOMPARE(f->Dialogs().Errors, QStringList());
        // Stopped at the next pause or wait: nothing more went out.
        QCOMPARE(int(rx->writes.size()), writesAtStop);
        QCOMPARE(rx->endAt, qint64(-1));
        VerifyPortLetGo();
        QCOMPARE(W().ProgressBar1->value(), W().ProgressBar1->minimum());
        QVERIFY(!W().TransferRunning());
        QVERIFY(!W().findChild<TTransferProgress*>() || !W().findChild<TTransferProgress*>()->isVisible());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QCOMPARE(WriterImageOf(Dm()), listBefore);
        QVERIFY(ViewsAttached(Dm()));
        QCOMPARE(Received(), QStringList());
        QVERIFY(!W().findChild<TCompareDialog*>());
        QVERIFY(W().SaveItem->isEnabled());
        QVERIFY(W().Receivedtem->isEnabled());
    }

    // Отмена at the instruction: no port opened, nothing written, nothing changed.
    // "Отправить и проверить" stopped in either half: in the send, the receive does not start; in
    // the receive, nothing is kept or compared. The port is let go each time.
    void verifyStopsInEitherHalf_data() {
        QTest::addColumn<bool>("inReceive");
        QTest::newRow("send half") << false;
        QTest::newRow("receive half") << true;
    }
    void verifyStopsInEitherHalf() {
        QFETCH(bool, inReceive);
        OpenSmallImage();
        f->Dialogs().Clear();
        // The send's records, or the receive's greeting after the send's end.
        HoldAt(inReceive ? std::function<bool(const QByteArray&)>([](const QByteArray& w) { return w.endsWith("ER"); })
                         : Phase("send", "records"),
               [&] {
                   TTransferProgress* progress = W().TransferProgress();
                   QVERIFY(progress);
                   QTest::mouseClick(progress->StopButton, Qt::LeftButton);
               });

        W().VerifySendItem->trigger();

        QCOMPARE(f->Dialogs().Messages, inReceive
                                            ? (QStringList{SendInstruction, SendSuccess, ReceiveInstruction, ReceiveStopped})
                                            : (QStringList{SendInstruction, SendStopped}));
        QCOMPARE(f->Dialogs().Errors, QStringList());
        VerifyPortLetGo();
        QVERIFY(!W().TransferRunning());
        QCOMPARE(Received(), QStringList());
        QVERIFY(!W().findChild<TCompareDialog*>());
    }

    void cancelAtTheInstruction_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("receive") << "receive";
        QTest::newRow("send") << "send";
        QTest::newRow("compare") << "compare";
    }
    void cancelAtTheInstruction() {
        QFETCH(QString, command);
        OpenSmallImage();
        const QStringList before = DocumentState(W(), Dm());
        f->Dialogs().ConfirmAnswers = {false};

        Command(command)->trigger();

        QCOMPARE(f->Dialogs().Confirmations, QStringList{command == "send" ? SendInstruction : ReceiveInstruction});
        QCOMPARE(f->Dialogs().Messages, f->Dialogs().Confirmations);
        QCOMPARE(rx->calls, QStringList());
        QCOMPARE(rx->writes.size(), 0);
        QVERIFY(!W().TransferProgress());
        QCOMPARE(DocumentState(W(), Dm()), before);
        QVERIFY(!W().findChild<TCompareDialog*>());
    }

    // During a Send the grids show the list (the image went into memory first); commands, the port
    // box, the field editors and the grids' own editing wait; everything comes back afterwards.
    void sendKeepsTheListsReadableAndLocked() {
        OpenSmallImage();
        const QStringList names = TWindowFixture::ColumnTexts(*W().SVC_TVGridEh, NameColumn);
        QVERIFY(!names.isEmpty());
        bool held = false;
        HoldAt(Phase("send", "records"), [&] {
            held = true;
            QVERIFY(ViewsAttached(Dm()));
            QCOMPARE(TWindowFixture::ColumnTexts(*W().SVC_TVGridEh, NameColumn), names);
            for (QAction* item :
                 {W().Receivedtem, W().SendItem, W().TBXItem1, W().SaveItem, W().SaveAsItem, W().FilterItem,
                  W().UndoItem, W().TBXItem2, W().TBXItem16, W().CompareStbItem, W().CsvImportItem})
                QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
            QVERIFY(W().TBXItem10->isEnabled()); // the tray's "Закрыть"
            QVERIFY(!W().TBXComboBoxItem1->isEnabled());
            QVERIFY(!W().DBLookupComboboxEh2->isEnabled());
            // Enter in a grid would open a cell editor; a double click too.
            W().SVC_TVGridEh->setFocus();
            QTest::keyClick(W().SVC_TVGridEh, Qt::Key_Return);
            QVERIFY(!W().SVC_TVGridEh->IsEditing());
            QTest::mouseDClick(W().SVC_TVGridEh->viewport(), Qt::LeftButton, Qt::NoModifier,
                               W().SVC_TVGridEh->visualRect(W().SVC_TVGridEh->model()->index(0, NameColumn)).center());
            QVERIFY(!W().SVC_TVGridEh->IsEditing());
            // The progress window: records done of the total, what is left by the protocol's pacing.
            TTransferProgress* progress = W().TransferProgress();
            QVERIFY(progress);
            QCOMPARE(progress->windowTitle(), QStringLiteral("Отправка списка в STB"));
            QCOMPARE(progress->StopButton->text(), QStringLiteral("Прервать"));
            QCOMPARE(progress->Total(), 9);
            QCOMPARE(progress->Done(), 1);
            QCOMPARE(progress->RecordsLabel->text(), QStringLiteral("Записи: 1 из 9"));
            QVERIFY2(progress->EstimatedLeftMs() >= 8 * 30, qPrintable(QString::number(progress->EstimatedLeftMs())));
        });

        W().SendItem->trigger();

        QVERIFY(held);
        QCOMPARE(f->Dialogs().Messages, (QStringList{SendInstruction, SendSuccess}));
        QCOMPARE(rx->uploaded.size(), 9);
        for (QAction* item : {W().Receivedtem, W().SendItem, W().TBXItem1, W().SaveItem, W().SaveAsItem, W().FilterItem,
                              W().TBXItem2, W().CompareStbItem, W().CsvImportItem})
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        QVERIFY(!W().UndoItem->isEnabled()); // nothing to undo, as before the send
        QVERIFY(W().TBXComboBoxItem1->isEnabled());
        QVERIFY(W().DBLookupComboboxEh2->isEnabled());
    }

    // The progress window of a download counts the records against the announced total.
    void receiveShowsRecordsOfTheTotal() {
        bool held = false;
        HoldAt(Phase("receive", "records"), [&] {
            held = true;
            TTransferProgress* progress = W().TransferProgress();
            QVERIFY(progress);
            QVERIFY(progress->isVisible());
            QCOMPARE(progress->windowTitle(), QStringLiteral("Приём списка из STB"));
            QCOMPARE(progress->RecordsLabel->text(), QStringLiteral("Записи: 2 из 9"));
            QCOMPARE(W().ProgressBar1->value(), 2);
            // 50 ms per record left at the least.
            QVERIFY2(progress->EstimatedLeftMs() >= 7 * 50, qPrintable(QString::number(progress->EstimatedLeftMs())));
            QVERIFY(progress->LeftLabel->text().startsWith(QStringLiteral("Осталось: ")));
            QVERIFY(progress->ElapsedLabel->text().startsWith(QStringLiteral("Прошло: ")));
        });

        W().Receivedtem->trigger();

        QVERIFY(held);
        QCOMPARE(RowCount(Dm().ChannelTable), 4);
        QVERIFY(!W().TransferProgress());
    }

    // Closing during a transfer asks first. Нет: the transfer goes on to its end. Да: it stops,
    // then the window closes, after the unsaved-changes question when the list was changed.
    void closeDuringATransfer_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<TAnswer>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("closed");
        QTest::newRow("receive, Нет") << "receive" << false << false << QList<TAnswer>{TAnswer::No}
                                      << QStringList{StopQuestion} << false;
        QTest::newRow("receive, Enter: the default Нет")
            << "receive" << false << false << QList<TAnswer>() << QStringList{StopQuestion} << false;
        QTest::newRow("receive, Да") << "receive" << false << false << QList<TAnswer>{TAnswer::Yes}
                                     << QStringList{StopQuestion} << true;
        QTest::newRow("send, Нет") << "send" << false << true << QList<TAnswer>{TAnswer::No}
                                   << QStringList{StopQuestion} << false;
        QTest::newRow("send, Да, then not saved")
            << "send" << false << true << QList<TAnswer>{TAnswer::Yes, TAnswer::No}
            << QStringList{StopQuestion, SaveQuestion} << true;
        QTest::newRow("send, Да, then Отмена at the save question")
            << "send" << false << true << QList<TAnswer>{TAnswer::Yes, TAnswer::Cancel}
            << QStringList{StopQuestion, SaveQuestion} << false;
        QTest::newRow("send, the tray's Закрыть, Да")
            << "send" << true << false << QList<TAnswer>{TAnswer::Yes} << QStringList{StopQuestion} << true;
    }
    void closeDuringATransfer() {
        QFETCH(QString, command);
        QFETCH(bool, tray);
        QFETCH(bool, changed);
        QFETCH(QList<TAnswer>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, closed);
        OpenSmallImage();
        if (changed) {
            f->AddSatellite("Changed", false);
            W().UpdateHistoryItems();
        }
        f->Dialogs().Answers = answers;
        const bool goesOn = answers.value(0, TAnswer::No) == TAnswer::No;
        HoldAt(Phase(command, "records"), [&] {
            if (tray)
                W().TBXItem10->trigger();
            else
                W().close();
            QVERIFY(W().isVisible()); // never while the conversation holds the port
        });

        Command(command)->trigger();

        const bool upload = command == "send";
        const QString instruction = upload ? SendInstruction : ReceiveInstruction;
        if (goesOn) {
            QCOMPARE(f->Dialogs().Messages,
                     upload ? (QStringList{instruction, SendSuccess}) : QStringList{instruction});
            QCOMPARE(rx->uploaded.size(), upload ? TestImages::RecordsOf(WriterImageOf(Dm())).size() : 0);
        } else {
            QCOMPARE(f->Dialogs().Messages, (QStringList{instruction, upload ? SendStopped : ReceiveStopped}));
        }
        VerifyPortLetGo();
        if (closed) {
            QTRY_VERIFY_WITH_TIMEOUT(!W().isVisible(), 10000);
        } else {
            // Whatever close might come would come with the next turn of the event loop.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            QVERIFY(W().isVisible());
        }
        QTRY_COMPARE_WITH_TIMEOUT(f->Dialogs().Questions, questions, 10000);
    }

    // The window's thread serves a timer all through a Receive and a Send. The conversation takes
    // real time here; a gap beyond the bound counts only beyond what the machine itself kept a
    // thread of this process waiting over the same time (a loaded machine delays every thread).
    void windowThreadServesTimersDuringTransfers_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("receive") << "receive";
        QTest::newRow("send") << "send";
    }
    void windowThreadServesTimersDuringTransfers() {
        QFETCH(QString, command);
        if (command == "send")
            OpenSmallImage();
        auto paced = std::make_unique<PacedClock>();
        auto receiver = std::make_unique<ScriptedReceiver>(*paced);
        const QByteArray image = FileBytes(SmallImagePath);
        Serve(*receiver, image);
        W().SetLink(receiver.get(), paced.get());

        TTicks ticks;
        std::vector<qint64> waits; // the window thread's wait for a processor at each tick
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, &timer, [&] {
            if (W().TransferRunning()) {
                ticks.push_back(std::chrono::steady_clock::now());
                waits.push_back(RunQueueWaitNs());
            }
        });
        TMachineStalls stalls;
        timer.start();

        Command(command)->trigger();
        timer.stop();
        stalls.Stop();

        QCOMPARE(f->Dialogs().Errors, QStringList());
        if (command == "send")
            QCOMPARE(receiver->uploaded.size(), TestImages::RecordsOf(image).size());
        else
            QCOMPARE(RowCount(Dm().ChannelTable), 4);
        // The conversation took the better part of a second at least: plenty of ticks.
        QVERIFY2(ticks.size() >= 20, qPrintable(QString::number(ticks.size())));
        // On a loaded machine the window's thread also waits for a processor between two ticks;
        // that wait is the machine's, not the transfer's, and is left out where the system tells it.
        const qint64 longest = LongestOwnGap(ticks, waits);
        const qint64 machine = LongestGap(stalls.Ticks, ticks.front(), ticks.back());
        QVERIFY2(longest <= LongestGapMs + machine,
                 qPrintable(QStringLiteral("the window's thread went %1 ms without its timer; the machine alone "
                                           "kept a thread of this process waiting up to %2 ms meanwhile")
                                .arg(longest)
                                .arg(machine)));
        W().SetLink(rx.get(), clock.get());
    }

    // After every transfer the status bar's bar is empty again, whatever the end: a time-out used
    // to leave it where it stood.
    void progressBarEmptyAfterEveryTransfer_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("receive") << "receive" << QString() << QString();
        QTest::newRow("receive, silent at record 4") << "receive"
                                                     << "silent" << QStringLiteral("Time OUT !");
        QTest::newRow("send") << "send" << QString() << SendSuccess;
        QTest::newRow("send, record 4 unacknowledged") << "send"
                                                       << "silent" << QStringLiteral("Time OUT3   !");
        QTest::newRow("send, record 4 refused") << "send"
                                                << "refused" << QStringLiteral("Send Data Error1 !");
        QTest::newRow("compare, silent at record 4") << "compare"
                                                     << "silent" << QStringLiteral("Time OUT !");
    }
    void progressBarEmptyAfterEveryTransfer() {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        OpenSmallImage();
        if (fault == "silent") {
            rx->recordReplies[3].clear();
            rx->recordAcks[3] = QByteArray();
        } else if (fault == "refused") {
            rx->recordAcks[3] = "X";
        }
        int highest = 0;
        connect(W().ProgressBar1, &QProgressBar::valueChanged, W().ProgressBar1,
                [&highest](int value) { highest = qMax(highest, value); });

        Command(command)->trigger();

        if (!message.isEmpty())
            QCOMPARE(f->Dialogs().Messages.last(), message);
        QVERIFY(highest >= 2);
        QCOMPARE(W().ProgressBar1->value(), W().ProgressBar1->minimum());
    }
};

QDS_WINDOW_TEST_MAIN(DocumentTransferTest)
#include "DocumentTransferTest.moc"
