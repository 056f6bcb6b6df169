#pragma once
// A pseudo-terminal pair made by socat, with its two ends linked into a temporary folder:
// "editor" for the program under test and "receiver" for receiver-sim. Shared by the
// end-to-end tests and the link benchmark.

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// How long socat and receiver-sim may take to start, make their devices or end a conversation.
// Generous: a bound costs time only when something is wrong, and a loaded machine takes seconds.
constexpr int ProcessBoundMs = 30000;

class PtyPair {
public:
    PtyPair() = default;
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    ~PtyPair() { Stop(); }

    static QString Socat() { return QStandardPaths::findExecutable(QStringLiteral("socat")); }

    bool Start(QString* error) {
        if (!FDir.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        FSocat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FSocat.start(Socat(), {QStringLiteral("pty,raw,echo=0,link=") + EditorEnd(),
                               QStringLiteral("pty,raw,echo=0,link=") + ReceiverEnd()});
        if (!FSocat.waitForStarted(ProcessBoundMs)) {
            *error = QStringLiteral("socat did not start: ") + FSocat.errorString();
            return false;
        }
        const QDeadlineTimer deadline(ProcessBoundMs);
        while (!(QFileInfo::exists(EditorEnd()) && QFileInfo::exists(ReceiverEnd()))) {
            if (deadline.hasExpired() || FSocat.state() != QProcess::Running) {
                *error = QStringLiteral("socat made no pseudo-terminals");
                return false;
            }
            QThread::msleep(10);
        }
        return true;
    }

    void Stop() {
        if (FSocat.state() != QProcess::NotRunning) {
            FSocat.terminate();
            if (!FSocat.waitForFinished(3000))
                FSocat.kill();
            FSocat.waitForFinished(3000);
        }
    }

    QString Folder() const { return FDir.path(); }
    QString EditorEnd() const { return FDir.filePath(QStringLiteral("editor")); }
    QString ReceiverEnd() const { return FDir.filePath(QStringLiteral("receiver")); }

private:
    QTemporaryDir FDir;
    QProcess FSocat;
};

// receiver-sim on the receiver end; Start returns once it has the device open.
class SimulatorProcess {
public:
    ~SimulatorProcess() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(3000))
                FProcess.kill();
            FProcess.waitForFinished(3000);
        }
    }

    bool Start(const QString& program, const QStringList& args, QString* error) {
        FProcess.start(program, args);
        if (!FProcess.waitForStarted(ProcessBoundMs)) {
            *error = QStringLiteral("receiver-sim did not start: ") + FProcess.errorString();
            return false;
        }
        const QDeadlineTimer deadline(ProcessBoundMs);
        while (!FOutput.contains("serving")) {
            if (deadline.hasExpired() || !FProcess.waitForReadyRead(int(deadline.remainingTime()))) {
                FOutput += FProcess.readAllStandardOutput();
                *error = QStringLiteral("receiver-sim did not come up: ") + QString::fromUtf8(FOutput) +
                         QString::fromUtf8(FProcess.readAllStandardError());
                return false;
            }
            FOutput += FProcess.readAllStandardOutput();
        }
        return true;
    }

    // Waits for a --once run to end; returns its exit code, or -1 when it did not end in time.
    int Finish(int ms = ProcessBoundMs) {
        if (!FProcess.waitForFinished(ms))
            return -1;
        FOutput += FProcess.readAllStandardOutput();
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }

    QString Output() {
        FOutput += FProcess.readAllStandardOutput();
        return QString::fromUtf8(FOutput);
    }

private:
    QProcess FProcess;
    QByteArray FOutput;
};
