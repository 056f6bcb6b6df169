/*
 * Keeps a copy of the unsaved list on disk and finds the copies left behind by editors that are
 * gone. StepMade starts a one-shot timer, Due asks the builder for the list on the window's
 * thread, and Queue hands the write to FWorker, whose thread runs the jobs in the order they came.
 * Remove and WaitForWorker rely on that order: each queues one more job behind the writes. The own
 * lock is taken before the first write is queued and held until the destructor, so LeftBehind in
 * another editor passes the file over.
 */
#include "TRecovery.h"

#include "EFileError.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

const QString FolderName = QStringLiteral("recovery");
const QString LockSuffix = QStringLiteral(".lock");

// One steady clock for the gathering, whatever the wall clock does.
qint64 SteadyNow() {
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

// A lock that only the death of its process ends: a live editor may hold it for days.
std::unique_ptr<QLockFile> NewLock(const QString& name) {
    auto lock = std::make_unique<QLockFile>(name);
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

TRecovery::TRecovery(const QString& folder, TBuilder builder, QObject* parent)
    : QObject(parent), FFolder(folder), FBuilder(std::move(builder)) {
    FOwnFile = QDir(FFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                      QLatin1String(RecoveryFile::Suffix));
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { Due(); });
    FThread = new QThread(this);
    FThread->setObjectName(QStringLiteral("RecoveryWriter"));
    FWorker = new QObject;
    FWorker->moveToThread(FThread);
    FThread->start(QThread::LowPriority);
}

TRecovery::~TRecovery() {
    WaitForWorker(); // the jobs queued before are done
    FThread->quit();
    FThread->wait();
    // FWorker has no parent and belongs to FThread, so it is deleted by hand, and only once that
    // thread has ended.
    delete FWorker;
    FOwnLock.reset(); // unlocked: the lock file goes
}

QString TRecovery::FolderBeside(const QString& settingsFile) {
    return QFileInfo(settingsFile).absoluteDir().filePath(FolderName);
}

QString TRecovery::LockFileOf(const QString& file) {
    QString base = file;
    if (base.endsWith(QLatin1String(RecoveryFile::Suffix))) {
        base.chop(int(qstrlen(RecoveryFile::Suffix)));
    }
    return base + LockSuffix;
}

void TRecovery::Queue(std::function<void()> job) {
    QMetaObject::invokeMethod(FWorker, std::move(job), Qt::QueuedConnection);
}

void TRecovery::StepMade() {
    const qint64 now = SteadyNow();
    const qint64 due = FGathering.StepMade(now);
    // A running timer is left alone, so further steps do not push the write back. With the last
    // write at 10000, a step at 10500 is due at 12000 and waits 1500 ms; another at 11000 changes
    // nothing.
    if (!FTimer->isActive()) {
        FTimer->start(int(std::max<qint64>(0, due - now)));
    }
}

void TRecovery::Due() {
    if (!FGathering.Pending()) {
        return;
    }
    TRecoveredList list;
    switch (FBuilder(list)) {
    case TBuilt::Later: {
        FGathering.Cancel();
        // Counts as a write made half an interval ago, so the StepMade below asks again in about a
        // second: at 10000 the write is put at 9000, and 9000 + 2000 gives 11000.
        FGathering.Written(SteadyNow() - TWriteGathering::IntervalMs / 2);
        StepMade();
        return;
    }
    case TBuilt::Unchanged:
        FGathering.Written(SteadyNow());
        Remove();
        return;
    case TBuilt::Failed:
        FGathering.Written(SteadyNow());
        return;
    case TBuilt::Write:
        break;
    }
    FGathering.Written(SteadyNow());
    if (!TakeOwnLock()) {
        return;
    }
    const QString file = FOwnFile;
    FKept = true;
    // The job owns its path and list, so later edits cannot reach it. An error is posted back, as
    // WriteFailed belongs to the window's thread.
    Queue([this, file, list = std::move(list)] {
        try {
            RecoveryFile::Write(file, list);
        } catch (const EFileError& error) {
            const QString text = error.Text();
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    if (WriteFailed) {
                        WriteFailed(text);
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

void TRecovery::WriteNow() {
    FTimer->stop();
    // Makes a step pending, since Due returns at once without one.
    FGathering.StepMade(SteadyNow());
    Due();
}

bool TRecovery::TakeOwnLock() {
    if (FOwnLock) {
        return true;
    }
    if (!QDir().mkpath(FFolder)) {
        if (WriteFailed) {
            WriteFailed(FileTextTr(FileText::CannotCreateFolder).arg(QDir::toNativeSeparators(FFolder)));
        }
        return false;
    }
    auto lock = NewLock(LockFileOf(FOwnFile));
    if (!lock->tryLock(0)) {
        return false;
    }
    FOwnLock = std::move(lock);
    return true;
}

void TRecovery::Remove() {
    FTimer->stop();
    FGathering.Cancel();
    if (!FKept) {
        return; // nothing written since it last went
    }
    FKept = false;
    const QString file = FOwnFile;
    Queue([file] { QFile::remove(file); });
}

void TRecovery::WaitForWorker() {
    // Blocks until the empty job has run; called from the worker's own thread it would wait for
    // itself.
    QMetaObject::invokeMethod(FWorker, [] {}, Qt::BlockingQueuedConnection);
}

std::vector<TRecovery::TLeftBehind> TRecovery::LeftBehind() const {
    const QDir folder(FFolder);
    const QFileInfoList files = folder.entryInfoList({QLatin1Char('*') + QLatin1String(RecoveryFile::Suffix)},
                                                     QDir::Files, QDir::Time); // the newest first
    std::vector<TLeftBehind> left;
    for (const QFileInfo& info : files) {
        const QString file = info.absoluteFilePath();
        if (QFileInfo(file) == QFileInfo(FOwnFile)) {
            continue;
        }
        std::shared_ptr<QLockFile> lock = NewLock(LockFileOf(file));
        if (lock->tryLock(0)) {
            left.push_back({file, std::move(lock)});
        }
    }
    return left;
}

void TRecovery::Discard(const TLeftBehind& file) {
    // The file goes before its lock is released, so no other editor can find it unlocked in
    // between.
    QFile::remove(file.File);
    if (file.Lock) {
        file.Lock->unlock();
    }
}
