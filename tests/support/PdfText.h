#pragma once
// A PDF read back as text by pdftotext (poppler-utils), laid out as on the page: one table row
// to a line. Empty when pdftotext is not installed (a Windows build's tests under Wine).

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

inline QStringList PdfTextLines(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(
        tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(process.readAllStandardError()))};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// The first line at or after `from` that holds every word; -1 when none does.
inline int FindPdfLine(const QStringList& lines, int from, const QStringList& words) {
    for (int i = std::max(from, 0); i < lines.size(); ++i) {
        if (std::all_of(words.begin(), words.end(), [&](const QString& word) { return lines[i].contains(word); }))
            return i;
    }
    return -1;
}
