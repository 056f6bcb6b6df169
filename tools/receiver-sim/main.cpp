// receiver-sim: plays the receiver's loader on a serial device, so that Receive and Send can be
// tried without a receiver. Serves conversations one after another until killed (or one, --once).

#include "ImageFormat.h"
#include "ReceiverLoader.h"
#include "WholeFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTextStream>

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

// Set by Ctrl+C or kill: the loop then closes the device, which removes its lock file.
volatile std::sig_atomic_t StopRequested = 0;

// A signal handler may do very little, so it just sets the flag; the main loop sees it after its
// current wait of at most 100 ms.
extern "C" void RequestStop(int) {
    StopRequested = 1;
}

// A conversation with no byte from the editor for this long has been given up.
constexpr int AbandonAfterMs = 3000;

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

// Qt::endl flushes, so each line appears at once even when the output goes to a pipe. It also
// serves as the loader's log.
void Say(const QString& text) {
    Out() << "receiver-sim: " << text << Qt::endl;
}

// The fallback is returned unchecked, which lets -1 stand for "off" while a given value must be 0
// or more. The flag is cleared on an error but never set, so one flag can gather the outcome of
// several calls.
int IntOption(const QCommandLineParser& parser, const QString& name, int fallback, bool* ok) {
    if (!parser.isSet(name))
        return fallback;
    bool valid = false;
    const int value = parser.value(name).toInt(&valid);
    if (!valid || value < 0) {
        QTextStream(stderr) << "receiver-sim: --" << name << " needs a number >= 0\n";
        *ok = false;
    }
    return value;
}

// A failure is reported and returned, not thrown, so the simulator can go on serving its previous
// image.
bool SaveReceived(const QString& path, const QByteArray& image) {
    // Through the editor's file helper: a test reading the file never sees half of it.
    try {
        SaveWholeFile(path, image);
    } catch (const EFileError& error) {
        Say(QStringLiteral("could not save %1: %2").arg(path, error.Reason()));
        return false;
    }
    return true;
}

// The image with record k (from 1) changed as a receiver that kept it wrongly would hold it: a
// satellite's or channel's name gets another first letter, a transponder another frequency; the
// record's sum is made again, so that only the comparison can tell.
QByteArray AlterRecord(QByteArray image, int k) {
    using namespace ImageFormat;
    // The image came by value and data() detaches it, so the caller's bytes stay unchanged.
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
    const std::size_t size = std::size_t(image.size());
    std::size_t at = HeaderSize;
    // If k is larger than the number of records, the loop runs out and the image comes back as it
    // was.
    for (int n = 1; at < size; ++n) {
        const std::uint8_t tag = bytes[at + TagOffset];
        const std::size_t recordSize = RecordSizeForTag(tag);
        // An unknown tag has size 0 and would keep the loop on the same spot for ever; a record
        // cut short would be read past the end.
        if (recordSize == 0 || at + recordSize > size)
            break;
        if (n == k) {
            std::uint8_t* record = bytes + at;
            if (tag == TransponderTag) {
                // Flipping one bit is sure to give a different value, whatever the frequency was.
                record[RecordField(TransponderFields, "Freq").Offset] ^= 1;
            } else {
                std::uint8_t& first = record[tag == ChannelTag ? RecordField(ChannelFields, "prog_name").Offset
                                                               : RecordField(SatelliteFields, "sat_name").Offset];
                // A name that already starts with 'X' gets 'Y', so the letter differs in either
                // case.
                first = first == 'X' ? 'Y' : 'X';
            }
            record[ChecksumOffset(recordSize)] = ByteSum(record, ChecksumOffset(recordSize));
            break;
        }
        at += recordSize;
    }
    return image;
}

} // namespace

// Reads the options, loads the image, opens the port and then passes bytes between port and
// loader. Exit codes: 0 when stopped or after a good conversation with --once, 1 when the image
// file or the device fails, 2 for wrong arguments, 3 after a failed conversation with --once.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("receiver-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the DI-20 receiver's loader on a serial device (a real port or one end of a pseudo-terminal\n"
        "pair). A download (\"R\", \"R\", \"N\"...) gets the records of IMAGE with lower-case tags, each\n"
        "summed over its tag as the receiver does, then 'E'.\n"
        "An upload (\"W\", \"W\", header, records, \"E\") is checked record by record and saved to --out;\n"
        "the simulator then serves the uploaded image. Records are counted from 1 in the fault options."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DEVICE"), QStringLiteral("serial device, e.g. /tmp/qds-sim/receiver"));
    parser.addPositionalArgument(QStringLiteral("IMAGE"), QStringLiteral("receiver image (.qds) to serve"));
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("Save uploaded images to FILE (default received.qds)."),
         QStringLiteral("FILE"), QStringLiteral("received.qds")},
        {QStringLiteral("once"), QStringLiteral("Exit after one conversation.")},
        {QStringLiteral("silent-after"), QStringLiteral("Answer nothing once K records have been served."),
         QStringLiteral("K")},
        {QStringLiteral("garbage-at"), QStringLiteral("Answer record K with junk bytes (a download goes on after it)."),
         QStringLiteral("K")},
        {QStringLiteral("refuse-ready"), QStringLiteral("Refuse the ready exchange (reply not beginning with 'C').")},
        {QStringLiteral("refuse-header"), QStringLiteral("Refuse the upload header.")},
        {QStringLiteral("refuse-record"), QStringLiteral("Refuse upload record K."), QStringLiteral("K")},
        {QStringLiteral("bad-checksum-at"), QStringLiteral("Report a checksum error for upload record K."),
         QStringLiteral("K")},
        {QStringLiteral("announce"), QStringLiteral("Announce N records in the download's ready reply."),
         QStringLiteral("N")},
        {QStringLiteral("greeting"), QStringLiteral("Greeting length in bytes (default 120)."), QStringLiteral("N")},
        {QStringLiteral("alter-record"),
         QStringLiteral("After an upload, serve its image with record K changed (a name's first letter, a "
                        "transponder's frequency), as a receiver that kept it wrongly."),
         QStringLiteral("K")},
    });
    // Prints a message and exits by itself on --help or an unknown option, so what follows sees
    // known options only.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }

    // Tested once after the numbers are read, so that a single run names each bad one.
    bool ok = true;
    LoaderFaults faults;
    faults.silentAfter = IntOption(parser, QStringLiteral("silent-after"), -1, &ok);
    faults.garbageAt = IntOption(parser, QStringLiteral("garbage-at"), -1, &ok);
    faults.refuseReady = parser.isSet(QStringLiteral("refuse-ready"));
    faults.refuseHeader = parser.isSet(QStringLiteral("refuse-header"));
    faults.refuseRecord = IntOption(parser, QStringLiteral("refuse-record"), -1, &ok);
    faults.badChecksumAt = IntOption(parser, QStringLiteral("bad-checksum-at"), -1, &ok);
    faults.announce = IntOption(parser, QStringLiteral("announce"), -1, &ok);
    faults.greetingBytes = IntOption(parser, QStringLiteral("greeting"), 120, &ok);
    // 0 passes the check but changes nothing, as records count from 1 and the image is altered
    // only for a number above 0.
    const int alterRecord = IntOption(parser, QStringLiteral("alter-record"), -1, &ok);
    if (!ok)
        return 2;

    const QString device = args.at(0);
    const QString imagePath = args.at(1);
    const QString outPath = parser.value(QStringLiteral("out"));

    QFile imageFile(imagePath);
    if (!imageFile.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "receiver-sim: cannot read " << imagePath << ": " << imageFile.errorString() << "\n";
        return 1;
    }
    ReceiverLoader loader(faults);
    QString error;
    if (!loader.SetImage(imageFile.readAll(), &error)) {
        QTextStream(stderr) << "receiver-sim: " << imagePath << " is not a receiver image: " << error << "\n";
        return 1;
    }
    loader.Log = Say;

    QSerialPort port(device);
    port.setBaudRate(115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // 0 means no limit, so bytes that come in while a reply is being written are kept.
    port.setReadBufferSize(0);
    if (!port.open(QIODevice::ReadWrite)) {
        QTextStream(stderr) << "receiver-sim: cannot open " << device << ": " << port.errorString() << "\n";
        return 1;
    }
    Say(QStringLiteral("serving %1 (%2 bytes) on %3").arg(imagePath).arg(loader.Image().size()).arg(device));

    const bool once = parser.isSet(QStringLiteral("once"));
    // No event loop runs here, so written data leaves during these waits. The loop ends when the
    // buffer is empty or a wait fails, for instance after a second without progress, so a stuck
    // line cannot hold the program for ever.
    auto flush = [&port] {
        while (port.bytesToWrite() > 0 && port.waitForBytesWritten(1000)) {
        }
    };
    // With --once, the exit code after a conversation: 0 when it went through, 3 when it failed;
    // -1 to go on serving.
    auto conversationEnded = [&]() {
        const ReceiverLoader::Ended ended = loader.TakeEnded();
        if (ended == ReceiverLoader::Ended::No)
            return -1;
        // The order matters: the new image is served only once it is saved. If saving fails,
        // downloads go on getting the old one.
        if (ended == ReceiverLoader::Ended::Upload && SaveReceived(outPath, loader.Received())) {
            Say(QStringLiteral("saved %1; serving it from now on").arg(outPath));
            // The file holds the bytes as received; the altered record goes into the served copy
            // alone. No reason is asked for, hence the null pointer.
            loader.SetImage(alterRecord > 0 ? AlterRecord(loader.Received(), alterRecord) : loader.Received(), nullptr);
        }
        if (!once)
            return -1;
        // The last reply may still be in the buffer, and returning destroys the port.
        flush();
        return ended == ReceiverLoader::Ended::Failed ? 3 : 0;
    };

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    QElapsedTimer quiet;
    quiet.start();
    while (!StopRequested) {
        QByteArray input;
        // The short wait sets how soon a stop request or an abandoned conversation is noticed.
        if (port.waitForReadyRead(100)) {
            input = port.readAll();
            quiet.restart();
        } else if (port.error() == QSerialPort::TimeoutError) {
            // A quiet line is reported as an error too; it is cleared so that it cannot be
            // mistaken for a real one later.
            port.clearError();
            // Silence between conversations is normal and may last; it counts only while one is
            // open.
            if (!loader.Idle() && quiet.elapsed() > AbandonAfterMs) {
                // Reset records the conversation as failed, so with --once the call below returns
                // 3.
                loader.Reset();
                if (const int code = conversationEnded(); code >= 0)
                    return code;
            }
        } else {
            Say(QStringLiteral("device failed: %1").arg(port.errorString()));
            return 1;
        }

        // One read may bring several bytes, such as the end of the last record together with 'E'.
        // Each is answered before the next is fed, which keeps the replies in order.
        for (char byte : input) {
            const QByteArray reply = loader.Feed(byte);
            if (!reply.isEmpty()) {
                port.write(reply);
                flush();
            }
            // Asked after each byte, so an uploaded image is already being served when a later
            // byte of the same read starts a download. With --once the rest of the input is left
            // unread.
            if (const int code = conversationEnded(); code >= 0)
                return code;
        }
    }
    // Reached by a stop request alone; the other ways out return from inside the loop.
    Say(QStringLiteral("stopped"));
    port.close();
    return 0;
}
