#include "LinkCommands.h"

#include "ImageCommands.h"

#include <CollectingLinkUser.h>
#include <ComPort.h>
#include <Dmform.h>
#include <DownloadImage.h>
#include <EComPortError.h>
#include <MemoryStream.h>
#include <SystemClock.h>
#include <UploadImage.h>

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <exception>

namespace {

struct LinkArguments {
    QString port;
    QString file;
    bool help = false;
};

// Accepts "--port NAME" or "--port=NAME" and exactly one file, in any order.
bool ParseArguments(const QStringList& args, LinkArguments& parsed) {
    QStringList files;
    bool portSeen = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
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
    return QStringLiteral("Usage: qdstool send --port NAME FILE\n"
                          "\n"
                          "Loads the receiver image FILE as the editor's Open does, writes it as Save does\n"
                          "(renumbered in table order) and sends it to the receiver on the serial port NAME as\n"
                          "the editor's Send does, each record with a fresh checksum. Switch the receiver off and\n"
                          "hold its power key for five seconds first.\n"
                          "\n"
                          "Exit status: 0 sent (the receiver's loader took every record); 1 FILE could not be\n"
                          "read or was rejected, the database does not fit an image, the port failed or the\n"
                          "receiver refused or did not answer (the message on standard error); 2 wrong arguments.\n");
}

int QdsToolReceive(const QStringList& args, QTextStream& out, QTextStream& err) {
    LinkArguments parsed;
    if (!ParseArguments(args, parsed)) {
        err << QdsToolReceiveUsage();
        return 2;
    }
    if (parsed.help) {
        out << QdsToolReceiveUsage();
        return 0;
    }

    TCollectingLinkUser user(parsed.port);
    TMemoryStream stream;
    try {
        ComPort port;
        SystemClock clock;
        DownloadImage(port, clock, user, stream);
    } catch (const EComPortError& error) {
        PrintMessages(user.Messages, err);
        err << error.Text() << Qt::endl;
        return 1;
    }
    // A failed download has shown its message and left the stream empty.
    if (stream.Size() == 0) {
        PrintMessages(user.Messages, err);
        return 1;
    }
    PrintMessages(user.Messages, out);

    QSaveFile file(parsed.file);
    const auto size = static_cast<qint64>(stream.Size());
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(stream.Data()), size) != size ||
        !file.commit()) {
        err << "qdstool: cannot write " << parsed.file << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    return 0;
}

int QdsToolSend(const QStringList& args, QTextStream& out, QTextStream& err) {
    LinkArguments parsed;
    if (!ParseArguments(args, parsed)) {
        err << QdsToolSendUsage();
        return 2;
    }
    if (parsed.help) {
        out << QdsToolSendUsage();
        return 0;
    }

    QFile file(parsed.file);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "qdstool: cannot read " << parsed.file << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        err << "qdstool: cannot read " << parsed.file << ": " << file.errorString() << Qt::endl;
        return 1;
    }

    TDM_QD_20 dm;
    TMemoryStream image;
    try {
        TMemoryStream loaded(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (!OpenImage(dm, loaded, err))
            return 1;
        SaveImage(dm, image);
    } catch (const std::exception& error) {
        err << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }

    TCollectingLinkUser user(parsed.port);
    try {
        ComPort port;
        SystemClock clock;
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
