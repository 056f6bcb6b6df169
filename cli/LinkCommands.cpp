/*
 * Runs a receive or a send over a serial port and turns the outcome into messages and an exit
 * status. The short entry points supply the real port, clock and signal handling, then call the
 * longer overloads, which work on whatever port and clock they get. A receive downloads into
 * memory and saves afterwards; a send loads a file, builds the image, uploads it and, if asked,
 * downloads the list again to compare. One routine does the download for both. Progress and error
 * messages share a stream, so the progress line has to be erased before a message is written.
 */
#include "LinkCommands.h"

#include "StopSignals.h"
#include "ToolPrologue.h"

#include <CollectingLinkUser.h>
#include <Dmform.h>
#include <DownloadImage.h>
#include <EComPortError.h>
#include <ListDiff.h>
#include <ListFile.h>
#include <ImageOpen.h>
#include <MemoryStream.h>
#include <SystemClock.h>
#include <SystemComPort.h>
#include <TimeLeft.h>
#include <UploadImage.h>

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <exception>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Sending an empty list wipes the receiver's: qdstool asks no questions, so it refuses instead.
const char* const EmptyListWarning =
    "В списке нет ни одного канала. Отправить пустой список в STB? Список каналов в приёмнике будет стёрт.";

// Said when the receiver's list, received back after a send, is the list sent.
const char* const VerifiedText = "Список в приёмнике совпадает с отправленным";

void PrintMessages(const QStringList& messages, QTextStream& stream) {
    for (const QString& message : messages)
        stream << message << Qt::endl;
}

// The conversation's user on a terminal: records done of the total and the time left, on one line
// of err rewritten in place; nothing when there is no line to show.
class TProgressLineUser : public TCollectingLinkUser {
public:
    // line is null when no progress is wanted: nothing is drawn then, but positions are still
    // counted. The clock starts here, and the times handed to FTimeLeft are measured from this
    // moment.
    TProgressLineUser(QString port, QTextStream* line, bool upload, double pacingPerRecordMs)
        : TCollectingLinkUser(std::move(port)), FLine(line), FUpload(upload), FTimeLeft(pacingPerRecordMs) {
        FClock.start();
    }
    ~TProgressLineUser() override { Clear(); }

    // The records already counted go along with the new total; FDone is not put back to 0.
    void SetProgressMax(int max) override {
        FTimeLeft.Start(max, FDone, FClock.elapsed());
        Show();
    }
    void SetProgressPosition(int position) override {
        // The upload's position is the index of the record just acknowledged; closing puts it to 0.
        FDone = std::max(FDone, FUpload ? position + 1 : position);
        Show();
    }
    // Erases the line, before a message is printed or the command ends.
    void Clear() {
        // A carriage return only moves the cursor, so the old text is overwritten with as many
        // blanks and the cursor brought back for what is printed next.
        if (!FLine || FShown.isEmpty())
            return;
        *FLine << '\r' << QString(FShown.size(), QLatin1Char(' ')) << '\r' << Qt::flush;
        // An empty FShown marks the line as gone: another Clear, such as the destructor's, then
        // writes nothing.
        FShown.clear();
    }

private:
    void Show() {
        if (!FLine || !FTimeLeft.Started())
            return;
        // Adding 999 rounds up to whole seconds: 64001 ms becomes 65 s, shown as 1:05, with 65 /
        // 60 = 1 for the minutes and 65 % 60 = 5 padded to two digits.
        const long long seconds = (FTimeLeft.EstimateMs(FDone, FClock.elapsed()) + 999) / 1000;
        const QString text = QStringLiteral("%1 of %2 records, %3:%4 left")
                                 .arg(FDone)
                                 .arg(FTimeLeft.Total())
                                 .arg(seconds / 60)
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        if (text == FShown)
            return;
        // Padded over a longer line shown before.
        *FLine << '\r' << text.leftJustified(FShown.size()) << Qt::flush;
        // Kept without the padding, since the next call compares plain texts and the blanks are
        // already on the screen.
        FShown = text;
    }

    QTextStream* FLine;
    const bool FUpload;
    TTimeLeft FTimeLeft;
    QElapsedTimer FClock;
    // Never goes down during the object's life, so each conversation needs a user object of its
    // own; a send and the check after it have one each.
    int FDone = 0;
    QString FShown;
};

// Progress is for a person watching a terminal; logs and pipes get the messages alone.
bool StandardErrorIsTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    // The call succeeds only for a console handle; for a file or a pipe it returns 0, hence false.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// The receiver's list downloaded into stream: -1 when it came whole and no stop was asked for (what
// the link said in messages); else the exit status, what went wrong said on err: a stop
// (QdsToolStoppedStatus, also one asked for after the last record came), a port error or a
// download the receiver broke off (1).
int ReceiveWhole(const QString& portName, QTextStream& err, ISerialPort& port, IClock& clock, const TStopRequest& stop,
                 bool progressLine, TMemoryStream& stream, QStringList& messages) {
    TProgressLineUser user(portName, progressLine ? &err : nullptr, false, DownloadTiming::PacingPerRecordMs);
    bool downloaded = false;
    try {
        downloaded = DownloadImage(port, clock, user, stream, stop);
    } catch (const ELinkStopped&) {
        // err also carries the progress line, so the line must go first or the message would be
        // written right behind it.
        user.Clear();
        err << QString::fromUtf8(QdsToolStopText::Receive) << Qt::endl;
        return QdsToolStoppedStatus;
    } catch (const EComPortError& error) {
        user.Clear();
        PrintMessages(user.Messages, err);
        err << error.Text() << Qt::endl;
        return 1;
    }
    user.Clear();
    if (downloaded && stop.Requested()) {
        // Stopped after the last record came: the user asked for no result.
        err << QString::fromUtf8(QdsToolStopText::Receive) << Qt::endl;
        return QdsToolStoppedStatus;
    }
    if (!downloaded) {
        PrintMessages(user.Messages, err);
        return 1;
    }
    // Handed over on success only. On the other paths the messages were printed here or, after a
    // stop, dropped, so the caller has none to print.
    messages = user.Messages;
    return -1;
}

// The receiver's list received back and compared with dm, the list sent: 0 the same, 3 they
// differ (the differences printed), 1 the receive failed, QdsToolStoppedStatus stopped.
int VerifySent(const TDM_QD_20& dm, const QString& portName, QTextStream& out, QTextStream& err, ISerialPort& port,
               IClock& clock, const TStopRequest& stop, bool progressLine) {
    TMemoryStream received;
    QStringList messages;
    const int status = ReceiveWhole(portName, err, port, clock, stop, progressLine, received, messages);
    if (status >= 0)
        return status;
    // The bytes received are loaded into a module of their own, so that both sides pass through
    // ListAsWritten and are compared as lists, not byte by byte.
    TDM_QD_20 back;
    TImageRefusal refusal;
    if (!OpenImage(back, received, refusal)) {
        // What the receiver holds is no list the loader takes: not the list sent.
        err << QString::fromStdString(ImageRefusalMessage(refusal, std::string())) << Qt::endl;
        return 3;
    }
    const std::string text = DiffText(CompareLists(ListAsWritten(dm), ListAsWritten(back)));
    if (text.empty()) {
        out << QString::fromUtf8(VerifiedText) << Qt::endl;
        return 0;
    }
    out << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    out.flush();
    return 3;
}

} // namespace

QString QdsToolReceiveUsage() {
    return QStringLiteral(
        "Usage: qdstool receive --port NAME [--backup] OUT\n"
        "\n"
        "Fetches the channel database from the receiver on the serial port NAME (COM3,\n"
        "/dev/ttyUSB0, a pseudo-terminal path) as the editor's Receive does, and writes\n"
        "the image as it arrived to OUT. Switch the receiver off and hold its power key\n"
        "for five seconds first, so that its loader answers. OUT is written only after a\n"
        "whole download, and replaced only when the whole image was written.\n"
        "\n"
        "While standard error is a terminal, the records done of the total and the time\n"
        "left are shown there on one line.\n"
        "\n"
        "SIGINT (Ctrl+C) or SIGTERM stops the download as the editor's \"Прервать\" does:\n"
        "the port is drained, its settings put back and closed, OUT is left absent or as\n"
        "it was, and \"Приём прерван.\" goes to standard error.\n"
        "\n"
        "--backup keeps an existing OUT as OUT.bak before it is replaced; when that copy\n"
        "cannot be written, OUT is left as it was.\n"
        "\n"
        "Exit status: 0 written; 1 the port failed, the receiver did not answer as\n"
        "expected (its message on standard error) or OUT could not be written; 2 wrong\n"
        "arguments; 130 stopped by SIGINT, 143 stopped by SIGTERM.\n");
}

QString QdsToolSendUsage() {
    return QStringLiteral(
        "Usage: qdstool send --port NAME [--allow-empty] [--verify] FILE\n"
        "\n"
        "Loads the receiver image FILE as the editor's Open does, writes it as Save does\n"
        "(renumbered in table order) and sends it to the receiver on the serial port NAME\n"
        "as the editor's Send does, each record with a fresh checksum. Switch the\n"
        "receiver off and hold its power key for five seconds first.\n"
        "\n"
        "A list with no channels would wipe the receiver's channel list: it is refused\n"
        "with a warning unless --allow-empty is given.\n"
        "\n"
        "--verify receives the list back from the receiver right after the send and\n"
        "compares it with the list sent, as \"qdstool diff\" does: when they agree,\n"
        "\"Список в приёмнике совпадает с отправленным\" goes to standard output; when\n"
        "they differ, the differences are printed as \"qdstool diff\" prints them.\n"
        "\n"
        "While standard error is a terminal, the records done of the total and the time\n"
        "left are shown there on one line.\n"
        "\n"
        "SIGINT (Ctrl+C) or SIGTERM stops the upload as the editor's \"Прервать\" does: the\n"
        "port is drained, its settings put back and closed, and standard error says that\n"
        "the receiver's list is incomplete and must be sent again.\n"
        "\n"
        "Exit status: 0 sent (the receiver's loader took every record); 1 FILE could not\n"
        "be read or was rejected, it holds no channels (without --allow-empty), the\n"
        "database does not fit an image, the port failed or the receiver refused or did\n"
        "not answer (the message on standard error); 2 wrong arguments; 3 (--verify)\n"
        "the receiver's list differs from the list sent; 130 stopped by SIGINT, 143\n"
        "stopped by SIGTERM.\n");
}

int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err) {
    TSystemComPort port;
    SystemClock clock;
    TStopRequest stop;
    // Declared after stop and so destroyed before it; in place before the port is used, so that a
    // signal during the conversation becomes a stop request.
    const TStopOnSignals onSignals(stop);
    const int status = QdsToolReceive(args, out, err, port, clock, stop, StandardErrorIsTerminal());
    // The inner call reports only that it was stopped; onSignals knows which signal did it and so
    // whether to give 130 or 143. Other statuses pass unchanged.
    return status == QdsToolStoppedStatus ? onSignals.ExitStatus() : status;
}

int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err) {
    TSystemComPort port;
    SystemClock clock;
    TStopRequest stop;
    // Must exist before the upload starts: without a handler a signal would by default end the
    // process, with the port neither drained nor put back.
    const TStopOnSignals onSignals(stop);
    const int status = QdsToolSend(args, out, err, port, clock, stop, StandardErrorIsTerminal());
    return status == QdsToolStoppedStatus ? onSignals.ExitStatus() : status;
}

int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock,
                   const TStopRequest& stop, bool progressLine) {
    TToolArguments parsed;
    TToolSyntax syntax{1};
    syntax.Port = true;
    syntax.Backup = true;
    const int usage = ToolPrologue(args, syntax, QdsToolReceiveUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;
    const QString& file = parsed.Operands[0];

    // The download goes to memory first, so a stop, a port error or a broken download returns
    // before the file is touched.
    TMemoryStream stream;
    QStringList messages;
    const int status = ReceiveWhole(parsed.Port, err, port, clock, stop, progressLine, stream, messages);
    if (status >= 0)
        return status;
    PrintMessages(messages, out);

    try {
        TSaveListOptions options;
        options.Backup = parsed.Backup ? TSaveListOptions::TBackup::Required : TSaveListOptions::TBackup::None;
        SaveList(stream, file, options); // as it arrived
    } catch (const EFileError& error) {
        PrintFileError(err, error);
        return 1;
    }
    return 0;
}

int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock,
                const TStopRequest& stop, bool progressLine) {
    TToolArguments parsed;
    TToolSyntax syntax{1};
    syntax.Port = true;
    syntax.AllowEmpty = true;
    syntax.Verify = true;
    const int usage = ToolPrologue(args, syntax, QdsToolSendUsage(), out, err, parsed);
    if (usage >= 0)
        return usage;

    // What can be refused without the receiver is settled first: the file is loaded, the empty
    // list turned down and the image built before the port is used.
    TDM_QD_20 dm;
    TMemoryStream image;
    if (!LoadToolList(dm, parsed.Operands[0], err))
        return 1;
    // Only channels count: a list with satellites and transponders but no channel is refused too.
    if (!parsed.AllowEmpty && dm.ChannelTable.RowCount() == 0) {
        err << QString::fromUtf8(EmptyListWarning) << Qt::endl;
        return 1;
    }
    try {
        image = SaveImage(dm);
    } catch (const std::exception& error) {
        err << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }

    TProgressLineUser user(parsed.Port, progressLine ? &err : nullptr, true, UploadPacingPerRecordMs(image));
    try {
        // Returning without an exception does not yet mean sent; the outcome is read from
        // user.Messages below.
        UploadImage(port, clock, user, image, stop);
    } catch (const ELinkStopped&) {
        user.Clear();
        err << QString::fromUtf8(QdsToolStopText::Send) << Qt::endl;
        return QdsToolStoppedStatus;
    } catch (const EComPortError& error) {
        user.Clear();
        PrintMessages(user.Messages, err);
        err << error.Text() << Qt::endl;
        return 1;
    }
    // Also empties FShown, so that the destructor, which runs only after the check below, does not
    // blank what stands on the line by then.
    user.Clear();
    const QString success = QString::fromUtf8(UploadText::Success);
    // Only the success text by itself counts as sent. With no message, another one, or a second
    // one beside it, the messages go to err and the status is 1.
    if (user.Messages.size() != 1 || user.Messages.first() != success) {
        PrintMessages(user.Messages, err);
        return 1;
    }
    out << success << Qt::endl;
    // The success line is printed before the check begins, so with --verify it can still be
    // followed by 3 for a different list, 1 for a failed receive, or a stop. dm still holds the
    // list to compare with.
    return parsed.Verify ? VerifySent(dm, parsed.Port, out, err, port, clock, stop, progressLine) : 0;
}
