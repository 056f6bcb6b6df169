// The recovery file of unsaved changes: the gathering rule, the file following the history (kept
// while the list has changes, gone after Save and after Нет), the start-up question's three
// answers, a damaged file, and real editor processes killed with SIGKILL: the next start brings
// back exactly the list of the last write, and two editors at once keep apart.

#include "DocumentTesting.h"
#include "ImageOpen.h"
#include "ListFile.h"
#include "RecoveryFile.h"
#include "TApplication.h"
#include "TRecovery.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

using namespace DocumentTesting;

namespace {

const QString ChildOption = QStringLiteral("--recovery-child");
const QString RecoverQuestion = QStringLiteral("Восстановить несохранённые изменения списка «%1» от %2?");

// The edits both a child editor and the test make: channel names, one step each, over every
// channel whatever the tab showed.
void RenameChannels(TDM_QD_20& dm, const QString& prefix, int count) {
    dm.ClearFilters();
    TMemTable& channels = dm.ChannelTable;
    channels.First();
    for (int i = 0; i < count && !channels.Eof(); ++i) {
        channels.Edit();
        channels.FieldByName("prog_name")->SetAsString((prefix + QString::number(i)).toStdString());
        channels.Post();
        channels.Next();
    }
}

QByteArray ImageOf(const TDM_QD_20& dm) {
    const std::vector<std::uint8_t> bytes = ImageBytesOf(dm, TSavedList::TRows::EveryRow);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// small.qds with the edits, as Save would write it.
QByteArray ExpectedImage(const QString& prefix, int count) {
    TDM_QD_20 dm;
    TListRefusal refusal;
    if (!LoadList(dm, SmallImagePath, refusal))
        return {};
    RenameChannels(dm, prefix, count);
    return ImageOf(dm);
}

QStringList RecoveryFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.qdsrec")}, QDir::Files);
}

// The image of the folder's recovery file of that image, if there is one whole.
bool HoldsImage(const QString& folder, const QByteArray& image) {
    for (const QString& name : RecoveryFiles(folder)) {
        TRecoveredList list;
        QString why;
        if (RecoveryFile::Decode(FileBytes(QDir(folder).filePath(name)), list, why) && list.Image == image)
            return true;
    }
    return false;
}

// A child editor: the window as start-up makes it, settings in the folder given, the file opened,
// the edits made; then it runs until it is killed.
int RunChild(int argc, char** argv) {
    TRecordingDialogs dialogs;
    TApplication app(argc, argv, &dialogs);
    const QStringList args = QCoreApplication::arguments();
    const QString settings = args.value(2), file = args.value(3), prefix = args.value(4);
    TfrmMain::ShellIntegrationFactory = [](const QString&) { return std::unique_ptr<TShellIntegration>(); };
    app.CreateForms(settings);
    frmMain->OpenDocument(file);
    RenameChannels(*DM_QD_20, prefix, args.value(5).toInt());
    std::puts("edited");
    std::fflush(stdout);
    return app.exec();
}

// A recovery file left behind: no lock beside it.
void LeaveBehind(const QString& folder, const TRecoveredList& list, const QString& name = QStringLiteral("x.qdsrec")) {
    QDir().mkpath(folder);
    RecoveryFile::Write(QDir(folder).filePath(name), list);
}

} // namespace

class DocumentRecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;
    std::unique_ptr<QTemporaryDir> dir;

    TfrmMain& W() { return f->Window(); }
    TDM_QD_20& Dm() { return f->Dm(); }
    QString Folder() const { return TRecovery::FolderBeside(f->SettingsDir() + "/VA_Rera.ini"); }
    QString Copy() {
        const QString path = dir->filePath(QStringLiteral("list.qds"));
        QFile::remove(path);
        QFile::copy(SmallImagePath, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QString OwnFile() { return W().Recovery()->OwnFile(); }

    // A child editor process on this test's settings folder.
    std::unique_ptr<QProcess> StartChild(const QString& file, const QString& prefix, int count) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {ChildOption, f->SettingsDir(), file, prefix, QString::number(count), "-platform", "offscreen"});
        return child;
    }
    static void Kill(QProcess& child) {
#ifdef Q_OS_UNIX
        ::kill(pid_t(child.processId()), SIGKILL);
#else
        child.kill();
#endif
        QVERIFY(child.waitForFinished(60000));
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        f = std::make_unique<TWindowFixture>();
    }
    void cleanup() {
        f.reset();
        dir.reset();
    }

    // Writes at most one every 2 s, and one at the latest 2 s after the last step: the steps'
    // times in, the writes' times out, on a clock of the test's own.
    void gatheringRule_data() {
        QTest::addColumn<QList<qint64>>("steps");
        QTest::addColumn<QList<qint64>>("writes");
        QTest::newRow("one step, written at once") << QList<qint64>{10000} << QList<qint64>{10000};
        QTest::newRow("a burst: the first at once, the rest gathered")
            << QList<qint64>{10000, 10100, 10500, 11900} << QList<qint64>{10000, 12000};
        QTest::newRow("steady typing: every 2 s, the last within 2 s")
            << QList<qint64>{0, 700, 1400, 2100, 2800, 3500, 4200} << QList<qint64>{0, 2000, 4000, 6000};
        QTest::newRow("apart: each at once") << QList<qint64>{0, 5000, 9000} << QList<qint64>{0, 5000, 9000};
    }
    void gatheringRule() {
        QFETCH(QList<qint64>, steps);
        QFETCH(QList<qint64>, writes);
        TWriteGathering gathering;
        QList<qint64> written;
        auto runUntil = [&](qint64 time) {
            if (gathering.Pending() && gathering.DueAt() <= time) {
                written << gathering.DueAt();
                gathering.Written(gathering.DueAt());
            }
        };
        for (qint64 step : steps) {
            runUntil(step);
            gathering.StepMade(step);
            runUntil(step); // a write due now goes before the next step
        }
        runUntil(steps.last() + 60000);
        QCOMPARE(written, writes);
        for (int i = 1; i < written.size(); ++i)
            QVERIFY(written[i] - written[i - 1] >= TWriteGathering::IntervalMs);
        QVERIFY(written.last() >= steps.last() && written.last() - steps.last() <= TWriteGathering::IntervalMs);
    }

    // The file follows the history: written after steps with the list as Save would write it,
    // gone once saved; written again after another step, gone at Нет of the unsaved-changes prompt.
    void fileFollowsTheHistory() {
        const QString path = Copy();
        W().OpenDocument(path);
        QVERIFY(!QFile::exists(OwnFile()));
        RenameChannels(Dm(), "S", 3);
        const QByteArray edited = ImageOf(Dm());
        QTRY_VERIFY_WITH_TIMEOUT(HoldsImage(Folder(), edited), 60000);
        TRecoveredList list;
        QString why;
        QVERIFY(RecoveryFile::Decode(FileBytes(OwnFile()), list, why));
        QCOMPARE(list.DocFileName, path);
        QVERIFY(list.Modified);

        W().SaveItem->trigger();
        QVERIFY(!Dm().History().IsModified());
        W().Recovery()->WaitForWorker();
        QVERIFY(!QFile::exists(OwnFile()));

        RenameChannels(Dm(), "N", 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(OwnFile()), 60000);
        W().Recovery()->WaitForWorker();
        f->Dialogs().Answers = {TAnswer::No};
        QVERIFY(W().AskToSaveChanges());
        W().Recovery()->WaitForWorker();
        QVERIFY(!QFile::exists(OwnFile()));
        QVERIFY(RecoveryFiles(Folder()).isEmpty());
    }

    // The question at start, before anything else is opened, and what each answer leaves.
    void leftBehindQuestion_data() {
        QTest::addColumn<TAnswer>("answer");
        QTest::newRow("Да") << TAnswer::Yes;
        QTest::newRow("Нет") << TAnswer::No;
        QTest::newRow("Позже") << TAnswer::Cancel;
    }
    void leftBehindQuestion() {
        QFETCH(TAnswer, answer);
        const QString path = Copy();
        TRecoveredList left;
        left.DocFileName = path;
        left.Time = QDateTime(QDate(2026, 3, 1), QTime(18, 30));
        left.Image = ExpectedImage("R", 2);
        LeaveBehind(Folder(), left);
        const QString leftFile = QDir(Folder()).filePath("x.qdsrec");
        f->Dialogs().Answers = {answer};
        f->Show();
        QCOMPARE(f->Dialogs().Questions,
                 QStringList{RecoverQuestion.arg("list.qds", QLocale().toString(left.Time, QLocale::ShortFormat))});
        QVERIFY(f->Dialogs().Messages.isEmpty() && f->Dialogs().Errors.isEmpty());
        W().Recovery()->WaitForWorker();
        if (answer == TAnswer::Yes) {
            // The list as it was, under its name, with unsaved changes and a history starting here.
            QCOMPARE(ImageOf(Dm()), left.Image);
            QCOMPARE(W().DocFileName, path);
            QCOMPARE(W().windowTitle(), OpenCaptionStart + QDir::toNativeSeparators(path) + "] *");
            QVERIFY(!Dm().History().CanUndo());
            QVERIFY(W().SaveItem->isEnabled());
            // It is this editor's own copy now; the one left behind is gone.
            QVERIFY(!QFile::exists(leftFile));
            QCOMPARE(RecoveryFiles(Folder()), QStringList{QFileInfo(OwnFile()).fileName()});
            QVERIFY(HoldsImage(Folder(), left.Image));
        } else {
            QCOMPARE(Dm().SatelliteTable.RowCount(), 0); // nothing opened
            QCOMPARE(QFile::exists(leftFile), answer == TAnswer::Cancel);
        }
        QVERIFY(!QFile::exists(TRecovery::LockFileOf(leftFile)));
    }

    // A damaged file is said in one line and set aside; an image the loader refuses gets its message.
    void damagedFilesAreSetAside() {
        TRecoveredList left;
        left.Time = QDateTime::currentDateTime();
        left.Image = ExpectedImage("D", 1);
        LeaveBehind(Folder(), left, "cut.qdsrec");
        const QString cut = QDir(Folder()).filePath("cut.qdsrec");
        QVERIFY(WriteBytes(cut, FileBytes(cut).chopped(10)));
        left.Image = QByteArray("\x02\x00\x00\x00\x00\x77\x00", 7); // a record of no kind
        LeaveBehind(Folder(), left, "refused.qdsrec");
        f->Show();
        QVERIFY(f->Dialogs().Questions.isEmpty());
        QCOMPARE(f->Dialogs().Messages.size(), 2);
        const QString brokenLine = QStringLiteral("Файл восстановления «%1» повреждён (файл обрезан) и отложен как «%2».")
                                       .arg(QDir::toNativeSeparators(cut), QDir::toNativeSeparators(cut + ".broken"));
        QVERIFY(f->Dialogs().Messages.contains(brokenLine));
        QVERIFY(f->Dialogs().Messages.filter(DataError).size() == 1);
        QVERIFY(QFile::exists(cut + ".broken"));
        QVERIFY(QFile::exists(QDir(Folder()).filePath("refused.qdsrec.broken")));
        QVERIFY(RecoveryFiles(Folder()).isEmpty());
        QCOMPARE(Dm().SatelliteTable.RowCount(), 0);
    }

#ifdef Q_OS_UNIX
    // A real editor killed with SIGKILL after its edits: the next start brings back exactly the
    // list its last write held, under its name.
    void killedEditorComesBack() {
        const QString path = Copy();
        const QByteArray expected = ExpectedImage("K", 4);
        std::unique_ptr<QProcess> child = StartChild(path, "K", 4);
        QVERIFY(child->waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(HoldsImage(Folder(), expected), 120000);
        Kill(*child);

        f->Dialogs().Answers = {TAnswer::Yes};
        f->Show();
        QCOMPARE(f->Dialogs().Questions.size(), 1);
        QVERIFY(f->Dialogs().Questions.first().startsWith(QStringLiteral("Восстановить несохранённые изменения списка «list.qds» от ")));
        QCOMPARE(ImageOf(Dm()), expected);
        QCOMPARE(W().DocFileName, path);
        QVERIFY(Dm().History().IsModified());
    }

    // Two editors at once each keep their own file; a third starting meanwhile offers neither,
    // and once one is killed, only its list. Saving in the third removes only its own.
    void twoEditorsKeepApart() {
        const QString path = Copy();
        const QByteArray imageA = ExpectedImage("A", 2), imageB = ExpectedImage("B", 3);
        std::unique_ptr<QProcess> a = StartChild(path, "A", 2);
        std::unique_ptr<QProcess> b = StartChild(path, "B", 3);
        QVERIFY(a->waitForStarted(60000) && b->waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(HoldsImage(Folder(), imageA) && HoldsImage(Folder(), imageB), 120000);
        QCOMPARE(RecoveryFiles(Folder()).size(), 2);

        f->Show();
        QVERIFY(f->Dialogs().Questions.isEmpty()); // both editors still run

        Kill(*a);
        f->Dialogs().Answers = {TAnswer::Cancel}; // Позже
        QVERIFY(!W().OfferLeftBehindLists());
        QCOMPARE(f->Dialogs().Questions.size(), 1);
        QVERIFY(HoldsImage(Folder(), imageA) && HoldsImage(Folder(), imageB));

        // The third editor's own file comes and goes; the other two stay.
        W().OpenDocument(path);
        RenameChannels(Dm(), "C", 1);
        QTRY_VERIFY_WITH_TIMEOUT(RecoveryFiles(Folder()).size() == 3, 60000);
        W().SaveItem->trigger();
        W().Recovery()->WaitForWorker();
        QCOMPARE(RecoveryFiles(Folder()).size(), 2);
        QVERIFY(HoldsImage(Folder(), imageA) && HoldsImage(Folder(), imageB));
        Kill(*b);
    }
#endif
};

int main(int argc, char** argv) {
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == ChildOption)
        return RunChild(argc, argv);
    TRecordingDialogs startupDialogs;
    TApplication app(argc, argv, &startupDialogs);
    DocumentRecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DocumentRecoveryTest.moc"
