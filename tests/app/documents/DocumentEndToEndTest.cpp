// The editor as a user drives it, against receiver-sim over a socat pseudo-terminal pair with the
// real port and clock: receive, rename a channel, delete another, send back; the simulator must
// hold the writer's image of the edited database.

#include "DocumentTesting.h"
#include "PtyPair.h"
#include "TApplication.h"
#include "TCompareDialog.h"

#include <ComPort.h>

#include <QPushButton>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>

#include <memory>

using namespace DocumentTesting;

namespace {

const QString SimulatorPath = QStringLiteral(QDS_BIN_DIR "/receiver-sim" QDS_EXE_SUFFIX);
const QString SendSuccess =
    QStringLiteral("1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) ");

// Moves the table to the row whose field holds the text; false when there is none.
bool LocateText(TMemTable& table, const char* field, const QString& text) {
    for (table.First(); !table.Eof(); table.Next()) {
        if (QString::fromStdString(table.FieldByName(field)->AsString()) == text)
            return true;
    }
    return false;
}

} // namespace

class DocumentEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (PtyPair::Socat().isEmpty())
            QSKIP("socat is not installed");
        QVERIFY2(QFileInfo::exists(SimulatorPath), "receiver-sim is not built");
    }

    void receiveEditSend() {
        PtyPair pty;
        QString error;
        QVERIFY2(pty.Start(&error), qPrintable(error));
        const QString received = pty.Folder() + QStringLiteral("/received.qds");
        SimulatorProcess sim;
        QVERIFY2(sim.Start(SimulatorPath, {"--out", received, pty.ReceiverEnd(), SmallImagePath}, &error),
                 qPrintable(error));

        TWindowFixture f;
        f.Show();
        TfrmMain& w = f.Window();
        TDM_QD_20& dm = f.Dm();
        w.TBXComboBoxItem1->setCurrentText(pty.EditorEnd());

        w.Receivedtem->trigger();

        QCOMPARE(f.Dialogs().Errors, QStringList());
        QCOMPARE(f.Dialogs().Messages, QStringList{ReceiveInstruction});
        QCOMPARE(TWindowFixture::ColumnTexts(*w.SVC_TVGridEh, NameColumn),
                 (QStringList{"Das Erste", "Первый канал", "Orphan"}));
        QCOMPARE(w.windowTitle(), OpenCaptionStart + "]");
        QCOMPARE(w.ProgressBar1->value(), 0);

        // Rename one channel, delete another.
        TMemTable& channels = dm.ChannelTable;
        QVERIFY(LocateText(channels, "prog_name", QStringLiteral("Das Erste")));
        channels.Edit();
        channels.FieldByName("prog_name")->SetAsString("Renamed");
        channels.Post();
        QVERIFY(LocateText(channels, "prog_name", QStringLiteral("Orphan")));
        channels.Delete();
        QCOMPARE(TWindowFixture::ColumnTexts(*w.SVC_TVGridEh, NameColumn), (QStringList{"Renamed", "Первый канал"}));

        w.SendItem->trigger();

        QCOMPARE(f.Dialogs().Errors, QStringList());
        QCOMPARE(f.Dialogs().Messages, (QStringList{ReceiveInstruction, SendInstruction, SendSuccess}));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(received), ProcessBoundMs);
        const QByteArray uploaded = FileBytes(received);
        QCOMPARE(uploaded, WriterImageOf(dm));
        QCOMPARE(uploaded.size(), 5 + 2 * 42 + 3 * 31 + 3 * 32);
        QVERIFY(uploaded.contains("Renamed"));
        QVERIFY(!uploaded.contains("Orphan"));
        QVERIFY(!w.ComPort->Connected());
        QCOMPARE(w.ProgressBar1->value(), 0);
    }

    // "Отправить и проверить" from the Send instruction's box: the list goes out, comes back and is
    // compared. A receiver that kept it says so; one that changed a record shows the difference.
    void sendAndVerify_data() {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QStringList>("differences");
        QTest::newRow("kept as sent") << QStringList() << QStringList();
        // The last record the window writes of small.qds is the channel "Orphan".
        QTest::newRow("one record changed")
            << QStringList{"--alter-record", "9"}
            << QStringList{"Канал «Xrphan» (SID 300, 11494,H,22000, Astra 19.2E): prog_name: «Orphan» → «Xrphan»"};
    }
    void sendAndVerify() {
        QFETCH(QStringList, simulator);
        QFETCH(QStringList, differences);
        PtyPair pty;
        QString error;
        QVERIFY2(pty.Start(&error), qPrintable(error));
        const QString received = pty.Folder() + QStringLiteral("/received.qds");
        SimulatorProcess sim;
        QVERIFY2(sim.Start(SimulatorPath, simulator + QStringList{"--out", received, pty.ReceiverEnd(), SmallImagePath},
                           &error),
                 qPrintable(error));

        TWindowFixture f;
        f.Show();
        TfrmMain& w = f.Window();
        w.TBXComboBoxItem1->setCurrentText(pty.EditorEnd());
        w.OpenDocument(SmallImagePath);
        f.Dialogs().Clear();
        QVERIFY(!w.VerifiesSend());
        f.Dialogs().OptionAnswers = {true}; // the box ticked

        w.SendItem->trigger();

        QCOMPARE(f.Dialogs().Errors, QStringList());
        QCOMPARE(f.Dialogs().Options, QStringList{"Проверить: получить список обратно и сравнить"});
        QVERIFY(w.VerifiesSend()); // kept for the next send and the settings file
        QStringList messages{SendInstruction, SendSuccess, ReceiveInstruction};
        if (differences.isEmpty())
            messages << QStringLiteral("Список в приёмнике совпадает с отправленным");
        QCOMPARE(f.Dialogs().Messages, messages);
        TCompareDialog* dialog = w.findChild<TCompareDialog*>();
        QCOMPARE(dialog != nullptr && dialog->isVisible(), !differences.isEmpty());
        if (dialog) {
            QStringList lines;
            for (int i = 0; i < dialog->ChannelDifferences->count(); ++i)
                lines << dialog->ChannelDifferences->item(i)->text();
            QCOMPARE(lines, differences);
            QCOMPARE(dialog->SatelliteDifferences->count() + dialog->TransponderDifferences->count(), 0);
            // "Взять из другого списка" takes from the list received back: the list then agrees
            QVERIFY(dialog->TakeButton->isVisible());
            dialog->ChannelDifferences->selectAll();
            QTest::mouseClick(dialog->TakeButton, Qt::LeftButton);
            QCOMPARE(dialog->ChannelDifferences->count(), 0);
            QVERIFY(w.windowTitle().endsWith(QStringLiteral(" *")));
        }
        QVERIFY(!w.ComPort->Connected());
    }
};

QDS_WINDOW_TEST_MAIN(DocumentEndToEndTest)
#include "DocumentEndToEndTest.moc"
