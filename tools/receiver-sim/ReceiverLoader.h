#pragma once
// The receiver's loader as the editor meets it on the wire: download ("R", "R", "N"... until
// 'E') and upload ("W", "W", header, records, "E"), with faults to order. Bytes in, bytes out;
// the caller owns the port and the clock.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct LoaderFaults {
    int silentAfter = -1;     // answer nothing once this many records have been served
    int garbageAt = -1;       // answer record k (from 1) with junk bytes
    bool refuseReady = false; // a ready reply that does not begin with 'C'
    bool refuseHeader = false;
    int refuseRecord = -1;  // upload record k (from 1) refused
    int badChecksumAt = -1; // upload record k (from 1) reported as a checksum error
    int announce = -1;      // count announced in the download ready reply; -1: the real one
    int greetingBytes = 120;
};

class ReceiverLoader {
public:
    enum class Ended { No, Download, Upload, Failed };

    // Replies to the editor, judged by their first byte.
    static constexpr char Ack = 'N';
    static constexpr char Refusal = 'X';
    static constexpr char ChecksumError = 'K';

    explicit ReceiverLoader(LoaderFaults faults = {}) : FFaults(faults) {}

    // The image served by downloads. False (with a reason) when it is not a whole image.
    bool SetImage(const QByteArray& image, QString* error);
    const QByteArray& Image() const { return FImage; }

    // Takes one byte from the editor; returns what the receiver sends back (possibly nothing).
    QByteArray Feed(char byte);
    // Forgets a conversation the editor gave up on.
    void Reset();
    bool Idle() const { return FState == State::Idle; }

    // Set when a conversation has just ended; cleared by TakeEnded.
    Ended TakeEnded();
    // The last image an upload delivered whole: header and records exactly as received.
    const QByteArray& Received() const { return FReceived; }

    std::function<void(const QString&)> Log = [](const QString&) {};

private:
    enum class State {
        Idle,
        DownloadGreeted,
        Downloading,
        UploadGreeted,
        UploadHeader,
        UploadRecords,
        UploadEnd,
        Silent
    };

    QByteArray DownloadRecord(int index) const;
    void Finish(Ended how);

    LoaderFaults FFaults;
    QByteArray FImage;
    QList<QByteArray> FRecords;
    State FState = State::Idle;
    Ended FEnded = Ended::No;
    int FServed = 0;
    int FAnnounced = 0;
    bool FGarbageSent = false;
    QByteArray FPending;
    QByteArray FUpload;
    QByteArray FReceived;
};
