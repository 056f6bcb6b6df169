#pragma once
// qdstool run as a program, as scripts run it: exit code and output, and the files it leaves.

#include "FileSizeLimit.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// fileSizeLimit >= 0: files the tool writes cannot grow past that many bytes, as on a full disk.
inline TRun RunTool(const QStringList& args, long long fileSizeLimit = -1) {
    QProcess process;
#ifdef Q_OS_UNIX
    if (fileSizeLimit >= 0)
        process.setChildProcessModifier([fileSizeLimit] { ApplyFileSizeLimit(rlim_t(fileSizeLimit)); });
#else
    Q_UNUSED(fileSizeLimit);
#endif
    process.start(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX), args);
    TRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
#ifdef Q_OS_WIN
    // A Windows console program ends its lines the Windows way; the texts are the same.
    run.Out.replace("\r\n", "\n");
    run.Err.replace("\r\n", "\n");
#endif
    return run;
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
