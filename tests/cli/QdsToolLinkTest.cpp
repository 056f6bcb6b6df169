// qdstool's receive and send run in-process against the scripted receiver on a virtual clock:
// what reaches the port and in what order, the files written, messages and exit codes.

#include "FileSizeLimit.h"
#include "ImageBuilder.h"
#include "ScriptedReceiver.h"
#include "TestImages.h"
#include "VirtualClock.h"

#include <DownloadImage.h>
#include <LinkCommands.h>
#include <UploadImage.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace TestImages;

namespace {

const QString EmptyListWarning = QStringLiteral(
    "В списке нет ни одного канала. Отправить пустой список в STB? Список каналов в приёмнике будет стёрт.\n");
const QString SmallImagePath = QStringLiteral(QDS_FIXTURES_DIR "/small.qds");

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class QdsToolLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<VirtualClock> FClock;
    std::unique_ptr<ScriptedReceiver> FRx;

    TRun Run(bool send, const QStringList& args) {
        TRun run;
        QTextStream out(&run.Out);
        QTextStream err(&run.Err);
        run.ExitCode =
            send ? QdsToolSend(args, out, err, *FRx, *FClock) : QdsToolReceive(args, out, err, *FRx, *FClock);
        out.flush();
        err.flush();
        return run;
    }
    void Serve(const QByteArray& image) {
        const QList<QByteArray> records = TestImages::RecordsOf(image);
        for (const QByteArray& record : records)
            FRx->recordReplies.append(OnTheWire(record));
        FRx->Announce(int(records.size()));
    }

private slots:
    void init() {
        FClock = std::make_unique<VirtualClock>();
        FRx = std::make_unique<ScriptedReceiver>(*FClock);
    }

    // Closing puts the port's earlier line settings back at once: whatever qdstool wrote last
    // (the upload's "E") must have left the device before.
    void conversationsDrainBeforeClosing_data() {
        QTest::addColumn<bool>("send");
        QTest::newRow("receive") << false;
        QTest::newRow("send") << true;
    }
    void conversationsDrainBeforeClosing() {
        QFETCH(bool, send);
        Serve(FileBytes(SmallImagePath));
        const QString out = FDir.filePath(QStringLiteral("drained.qds"));

        const TRun run = Run(send, {"--port", "COM9", send ? SmallImagePath : out});

        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(FRx->calls.first(), QStringLiteral("SetPort:COM9"));
        QCOMPARE(FRx->calls.mid(FRx->calls.size() - 2), (QStringList{"Drain", "Close"}));
        QCOMPARE(FRx->drains, QList<int>{int(FRx->writes.size())});
        QCOMPARE(FRx->writes.last().bytes, QByteArray(send ? "E" : "N"));
        if (!send)
            QCOMPARE(FileBytes(out), FileBytes(SmallImagePath));
    }

    void failedReceiveWritesNothing_data() {
        QTest::addColumn<int>("records"); // -1: the receiver stays silent
        QTest::addColumn<QString>("message");
        QTest::newRow("silent receiver") << -1 << QString::fromUtf8(DownloadText::TimeOut);
        QTest::newRow("more records than an image holds") << 65536 << QString::fromUtf8(DownloadText::TooManyRecords);
    }
    void failedReceiveWritesNothing() {
        QFETCH(int, records);
        QFETCH(QString, message);
        FRx->replyDelayMs = 0;
        if (records < 0)
            FRx->greeting.clear();
        for (int i = 0; i < records; ++i)
            FRx->recordReplies.append(OnTheWire(Record('P', 1)));
        const QString out = FDir.filePath(QStringLiteral("never.qds"));

        const TRun run = Run(false, {"--port", "COM9", out});

        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err, message + "\n");
        QCOMPARE(run.Out, QString());
        QVERIFY(!QFile::exists(out));
    }

    void sendAsksForAllowEmptyWithoutChannels_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("allowEmpty");
        const QByteArray headerAlone = ImageBuilder().Bytes();
        const QByteArray noChannels = ImageBuilder().Satellite(1).Transponder(1).Bytes();
        QTest::newRow("header alone") << headerAlone << false;
        QTest::newRow("satellites and transponders, no channels") << noChannels << false;
        QTest::newRow("header alone, --allow-empty") << headerAlone << true;
        QTest::newRow("no channels, --allow-empty") << noChannels << true;
    }
    void sendAsksForAllowEmptyWithoutChannels() {
        QFETCH(QByteArray, image);
        QFETCH(bool, allowEmpty);
        const QString path = FDir.filePath(QStringLiteral("empty-list.qds"));
        QVERIFY(WriteBytes(path, image));
        QStringList args{"--port", "COM9", path};
        if (allowEmpty)
            args.prepend(QStringLiteral("--allow-empty"));

        const TRun run = Run(true, args);

        if (allowEmpty) {
            QCOMPARE(run.Err, QString());
            QCOMPARE(run.ExitCode, 0);
            QCOMPARE(run.Out, QString::fromUtf8(UploadText::Success) + "\n");
            QCOMPARE(FRx->uploadedHeader, image.left(int(ImageFormat::HeaderSize)));
            QCOMPARE(FRx->uploaded.size(), TestImages::RecordsOf(image).size());
        } else {
            QCOMPARE(run.ExitCode, 1);
            QCOMPARE(run.Err, EmptyListWarning);
            QCOMPARE(run.Out, QString());
            // The receiver's list is left alone: the port was not even opened.
            QCOMPARE(FRx->calls, QStringList());
            QCOMPARE(FRx->writes.size(), 0);
        }
    }

    // A full disk while the received image is saved: the system's reason, the old file whole.
    void receiveOnAFullDisk() {
#ifndef Q_OS_UNIX
        QSKIP("the file size limit needs a Unix system");
#else
        Serve(FileBytes(SmallImagePath));
        const QString out = FDir.filePath(QStringLiteral("kept.qds"));
        QVERIFY(WriteBytes(out, "previous content"));
        TRun run;
        {
            TFileSizeLimit full{100};
            QVERIFY(full.Active());
            run = Run(false, {"--port", "COM9", out});
        }
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(
            run.Err,
            QStringLiteral("qdstool: cannot write %1: %2\n").arg(out, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(FileBytes(out), QByteArray("previous content"));
        QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("kept.qds*")}, QDir::Files | QDir::Hidden).size(), 1);
#endif
    }
};

QTEST_GUILESS_MAIN(QdsToolLinkTest)
#include "QdsToolLinkTest.moc"
