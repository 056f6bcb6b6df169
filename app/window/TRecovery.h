#pragma once
// The window's recovery file: while the list has unsaved changes, a copy of it (the image as Save
// writes it, its file name, its changed mark and the time) is kept in the settings folder, so that
// a crash, a killed process or a power cut loses at most the last two seconds of work. Writes are
// gathered; the bytes are built on the window's thread and written on a worker thread of their
// own. Each editor keeps its own file beside a lock (QLockFile) that dies with its process: a file
// whose lock is free was left behind by an editor that is gone, and start-up offers it back.

#include "RecoveryFile.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QLockFile;
class QThread;
class QTimer;

// When the gathered write is due: at most one write every IntervalMs, and one at the latest
// IntervalMs after the last step. Times are milliseconds of any steady clock.
class TWriteGathering {
public:
    static constexpr qint64 IntervalMs = 2000;

    // A step made at now: the time the write is due (at once when none was written for a while).
    qint64 StepMade(qint64 now) {
        if (!FPending) {
            FPending = true;
            FDueAt = std::max(now, FLastWrite + IntervalMs);
        }
        return FDueAt;
    }
    bool Pending() const { return FPending; }
    qint64 DueAt() const { return FDueAt; }
    void Written(qint64 now) {
        FPending = false;
        FLastWrite = now;
    }
    void Cancel() { FPending = false; }

private:
    bool FPending = false;
    qint64 FDueAt = 0;
    qint64 FLastWrite = std::numeric_limits<qint64>::min() / 2;
};

class TRecovery : public QObject {
    Q_OBJECT
public:
    // What the window has to keep when a write is due.
    enum class TBuilt {
        Write,     // list holds the list to keep
        Unchanged, // the list has no unsaved changes: the file goes
        Later,     // a command is still changing the list: ask again at the next interval
        Failed     // the list cannot be written (the writer refused it): the last copy stays
    };
    using TBuilder = std::function<TBuilt(TRecoveredList& list)>;

    // folder: where the files live (made when the first is written).
    TRecovery(const QString& folder, TBuilder builder, QObject* parent = nullptr);
    // Waits for the writes queued, then lets the lock go.
    ~TRecovery() override;

    // The recovery folder beside a settings file.
    static QString FolderBeside(const QString& settingsFile);
    QString Folder() const { return FFolder; }
    // This editor's own file (it may not exist).
    QString OwnFile() const { return FOwnFile; }

    // The list changed: a write is gathered (see TWriteGathering).
    void StepMade();
    // The list as it stands is built and queued at once.
    void WriteNow();
    // This editor's own file goes, after the writes queued before; a gathered write is dropped.
    void Remove();
    // Returns once everything queued for the worker is done.
    void WaitForWorker();
    // Said when a write failed, on the window's thread: the file layer's words.
    std::function<void(const QString& text)> WriteFailed;

    // A file some editor that is gone left behind, locked by this editor while it holds it.
    struct TLeftBehind {
        QString File;
        std::shared_ptr<QLockFile> Lock;
    };
    // The files of the folder whose lock is free, this editor's own never among them, the newest
    // first. Each stays locked until its TLeftBehind goes, so that two editors starting at once
    // do not both offer it.
    std::vector<TLeftBehind> LeftBehind() const;
    // A left-behind file and its lock removed.
    static void Discard(const TLeftBehind& file);
    // The lock file of a recovery file.
    static QString LockFileOf(const QString& file);

private:
    void Due();
    bool TakeOwnLock();
    void Queue(std::function<void()> job);

    QString FFolder;
    QString FOwnFile;
    TBuilder FBuilder;
    TWriteGathering FGathering;
    QTimer* FTimer = nullptr;
    std::unique_ptr<QLockFile> FOwnLock;
    QThread* FThread = nullptr;
    QObject* FWorker = nullptr; // lives on FThread: the jobs are queued to it
    bool FKept = false;         // a write of the own file was queued since it last went
};
