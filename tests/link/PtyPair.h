/*
 * Runs socat and a simulator as child processes and blocks until each can be used. PtyPair polls
 * for the two links, while SimulatorProcess reads its child's standard output until the word
 * "serving" turns up. Each Start returns false with a message in *error, and each destructor ends
 * its child with terminate and then kill. The pair has to be started first and kept alive longer,
 * because the links must exist before a simulator can open one.
 */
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

class PtyPair {
public:
    PtyPair() = default;
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    ~PtyPair() { Stop(); }

    // Empty when socat is not on the PATH, so a caller can find that out before Start.
    static QString Socat() { return QStandardPaths::findExecutable(QStringLiteral("socat")); }

    bool Start(QString* error) {
        if (!dir_.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        // What socat says on its error channel goes straight to the caller's own, beside the
        // test's output.
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // raw and echo=0 keep the terminals from altering bytes or sending them back to the
        // writer.
        socat_.start(Socat(), {QStringLiteral("pty,raw,echo=0,link=") + EditorEnd(),
                               QStringLiteral("pty,raw,echo=0,link=") + ReceiverEnd()});
        if (!socat_.waitForStarted(3000)) {
            *error = QStringLiteral("socat did not start: ") + socat_.errorString();
            return false;
        }
        // A started process has not yet made its links, so both are awaited, for 5 s at most.
        const QDeadlineTimer deadline(5000);
        while (!(QFileInfo::exists(EditorEnd()) && QFileInfo::exists(ReceiverEnd()))) {
            if (deadline.hasExpired() || socat_.state() != QProcess::Running) {
                *error = QStringLiteral("socat made no pseudo-terminals");
                return false;
            }
            QThread::msleep(10);
        }
        return true;
    }

    void Stop() {
        // Makes a second call harmless, such as the destructor's after an explicit Stop.
        if (socat_.state() != QProcess::NotRunning) {
            socat_.terminate();
            if (!socat_.waitForFinished(3000))
                socat_.kill();
            // Collects the process after kill; if terminate was enough, it returns at once.
            socat_.waitForFinished(3000);
        }
    }

    QString Folder() const { return dir_.path(); }
    QString EditorEnd() const { return dir_.filePath(QStringLiteral("editor")); }
    QString ReceiverEnd() const { return dir_.filePath(QStringLiteral("receiver")); }

private:
    // Declared before socat_ and so destroyed after it: the folder outlives the process whose
    // links it holds.
    QTemporaryDir dir_;
    QProcess socat_;
};

// receiver-sim on the receiver end; Start returns once it has the device open.
class SimulatorProcess {
public:
    ~SimulatorProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }

    bool Start(const QString& program, const QStringList& args, QString* error) {
        process_.start(program, args);
        if (!process_.waitForStarted(3000)) {
            *error = QStringLiteral("receiver-sim did not start: ") + process_.errorString();
            return false;
        }
        const QDeadlineTimer deadline(5000);
        // Searches all the output so far, so a word split between two reads is still found.
        while (!output_.contains("serving")) {
            // Passing the remaining time keeps the whole wait within 5 s however many pieces the
            // output comes in. The wait also fails when the process ends early.
            if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
                output_ += process_.readAllStandardOutput();
                *error = QStringLiteral("receiver-sim did not come up: ") + QString::fromUtf8(output_) +
                         QString::fromUtf8(process_.readAllStandardError());
                return false;
            }
            output_ += process_.readAllStandardOutput();
        }
        return true;
    }

    // Waits for a --once run to end; returns its exit code, or -1 when it did not end in time.
    int Finish(int ms) {
        if (!process_.waitForFinished(ms))
            return -1;
        output_ += process_.readAllStandardOutput();
        // A crash gives -1 too, as its exit code would mean nothing.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    QString Output() {
        output_ += process_.readAllStandardOutput();
        return QString::fromUtf8(output_);
    }

private:
    QProcess process_;
    QByteArray output_;
};
