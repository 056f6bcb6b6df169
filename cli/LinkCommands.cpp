#include "LinkCommands.h"

#include "ImageCommands.h"

#include <CollectingLinkUser.h>
#include <Dmform.h>
#include <DownloadImage.h>
#include <EComPortError.h>
#include <ImageFile.h>
#include <ImageOpen.h>
#include <MemoryStream.h>
#include <SystemClock.h>
#include <SystemComPort.h>
#include <UploadImage.h>

#include <QTextStream>

#include <exception>

namespace {

// Sending an empty list wipes the receiver's: qdstool asks no questions, so it refuses instead.
const char* const EmptyListWarning =
    "В списке нет ни одного канала. Отправить пустой список в STB? Список каналов в приёмнике будет стёрт.";

struct LinkArguments {
    QString port;
    QString file;
    bool help = false;
    bool allowEmpty = false;
};

// Accepts "--port NAME" or "--port=NAME" and exactly one file, in any order; --allow-empty only
// where the command takes it.
bool ParseArguments(const QStringList& args, LinkArguments& parsed, bool takesAllowEmpty) {
    QStringList files;
    bool portSeen = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
        } else if (takesAllowEmpty && arg == QLatin1String("--allow-empty")) {
            parsed.allowEmpty = true;
        } else if (arg == QLatin1String("--port")) {
            if (portSeen || i + 1 >= args.size())
                return false;
            parsed.port = args[++i];
            portSeen = true;
        } else if (arg.startsWith(QLatin1String("--port="))) {
            if (portSeen)
                return false;
            parsed.port = arg.mid(7);
            portSeen = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return false;
        } else {
            files.append(arg);
        }
    }
    if (parsed.help)
        return true;
    if (!portSeen || parsed.port.isEmpty() || files.size() != 1)
        return false;
    parsed.file = files.first();
    return true;
}

void PrintMessages(const QStringList& messages, QTextStream& stream) {
    for (const QString& message : messages)
        stream << message << Qt::endl;
}

} // namespace

QString QdsToolReceiveUsage() {
    return QStringLiteral("Usage: qdstool receive --port NAME OUT\n"
                          "\n"
                          "Fetches the channel database from the receiver on the serial port NAME (COM3,\n"
                          "/dev/ttyUSB0, a pseudo-terminal path) as the editor's Receive does, and writes the\n"
                          "image as it arrived to OUT. Switch the receiver off and hold its power key for five\n"
                          "seconds first, so that its loader answers. OUT is written only after a whole download,\n"
                          "and replaced only when the whole image was written.\n"
                          "\n"
                          "Exit status: 0 written; 1 the port failed, the receiver did not answer as expected\n"
                          "(its message on standard error) or OUT could not be written; 2 wrong arguments.\n");
}

QString QdsToolSendUsage() {
    return QStringLiteral("Usage: qdstool send --port NAME [--allow-empty] FILE\n"
                          "\n"
                          "Loads the receiver image FILE as the editor's Open does, writes it as Save does\n"
                          "(renumbered in table order) and sends it to the receiver on the serial port NAME as\n"
                          "the editor's Send does, each record with a fresh checksum. Switch the receiver off and\n"
                          "hold its power key for five seconds first.\n"
                          "\n"
                          "A list with no channels would wipe the receiver's channel list: it is refused with a\n"
                          "warning unless --allow-empty is given.\n"
                          "\n"
                          "Exit status: 0 sent (the receiver's loader took every record); 1 FILE could not be\n"
                          "read or was rejected, it holds no channels (without --allow-empty), the database does\n"
                          "not fit an image, the port failed or the receiver refused or did not answer (the\n"
                          "message on standard error); 2 wrong arguments.\n");
}

int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err) {
    TSystemComPort port;
    SystemClock clock;
    return QdsToolReceive(args, out, err, port, clock);
}

int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err) {
    TSystemComPort port;
    SystemClock clock;
    return QdsToolSend(args, out, err, port, clock);
}

int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock) {
    LinkArguments parsed;
    if (!ParseArguments(args, parsed, false)) {
        err << QdsToolReceiveUsage();
        return 2;
    }
    if (parsed.help) {
        out << QdsToolReceiveUsage();
        return 0;
    }

    TCollectingLinkUser user(parsed.port);
    TMemoryStream stream;
    bool downloaded = false;
    try {
        downloaded = DownloadImage(port, clock, user, stream);
    } catch (const EComPortError& error) {
        PrintMessages(user.Messages, err);
        err << error.Text() << Qt::endl;
        return 1;
    }
    if (!downloaded) {
        PrintMessages(user.Messages, err);
        return 1;
    }
    PrintMessages(user.Messages, out);

    try {
        SaveImageFile(parsed.file, stream);
    } catch (const EFileError& error) {
        err << "qdstool: cannot write " << parsed.file << ": " << error.Reason() << Qt::endl;
        return 1;
    }
    return 0;
}

int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err, ISerialPort& port, IClock& clock) {
    LinkArguments parsed;
    if (!ParseArguments(args, parsed, true)) {
        err << QdsToolSendUsage();
        return 2;
    }
    if (parsed.help) {
        out << QdsToolSendUsage();
        return 0;
    }

    TDM_QD_20 dm;
    TMemoryStream image;
    try {
        TMemoryStream loaded;
        ReadImageFile(parsed.file, loaded);
        if (!OpenImage(dm, loaded, parsed.file, err))
            return 1;
        if (!parsed.allowEmpty && dm.ChannelTable.RowCount() == 0) {
            err << QString::fromUtf8(EmptyListWarning) << Qt::endl;
            return 1;
        }
        image = SaveImage(dm);
    } catch (const EFileError& error) {
        err << "qdstool: cannot read " << parsed.file << ": " << error.Reason() << Qt::endl;
        return 1;
    } catch (const std::exception& error) {
        err << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }

    TCollectingLinkUser user(parsed.port);
    try {
        UploadImage(port, clock, user, image);
    } catch (const EComPortError& error) {
        PrintMessages(user.Messages, err);
        err << error.Text() << Qt::endl;
        return 1;
    }
    const QString success = QString::fromUtf8(UploadText::Success);
    if (user.Messages.size() == 1 && user.Messages.first() == success) {
        out << success << Qt::endl;
        return 0;
    }
    PrintMessages(user.Messages, err);
    return 1;
}
