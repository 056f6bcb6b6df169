#pragma once
// A receiver's loader behind a fake port, answering on a virtual clock. Each reply is due a
// short while after the byte that asked for it; InBufCount and Read see it once the clock has
// passed that time. The script says what the loader answers at each step; an empty answer is
// silence.

#include "VirtualClock.h"

#include <ISerialPort.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

class ScriptedReceiver : public ISerialPort {
public:
    struct Sent {
        qint64 at;
        QByteArray bytes;
    };

    explicit ScriptedReceiver(const VirtualClock& clock) : FClock(clock) {}

    // The script. Defaults make a loader that goes through both conversations.
    int replyDelayMs = 5;
    QByteArray greeting = QByteArray(120, 'g');
    QByteArray readyReply = QByteArray("C\0\0\0\0\0", 6); // download; set the count with Announce
    QList<QByteArray> recordReplies;                      // download, one per "N"; then 'E'
    QByteArray uploadReady = "C";
    QByteArray headerReply = "N";
    QMap<int, QByteArray> recordAcks; // upload, by record index from 0; "N" when not listed
    QString openError;                // Open raises this text when set
    // Called after each write with everything written so far, on the conversation's thread: a
    // test stops the conversation or looks at the window from here, at a point of its choosing.
    std::function<void(const QByteArray& written)> onWrite;

    void Announce(int count) {
        readyReply[3] = char(count >> 8);
        readyReply[4] = char(count & 0xFF);
    }

    // What the editor did.
    QList<Sent> writes;
    QStringList calls;          // Close and Drain (when open), SetPort:NAME, Open, ClearBuffer
    QList<int> drains;          // how many writes had been made at each Drain
    QList<QByteArray> uploaded; // upload records as received
    QByteArray uploadedHeader;
    qint64 endAt = -1;    // when "E" arrived after an upload
    QList<qint64> checks; // times of InBufCount calls

    QByteArray AllWritten() const;

    void Close() override;
    QString Port() const override { return FPort; }
    void SetPort(const QString& name) override;
    void Open() override;
    bool Connected() const override { return FOpen; }
    void ClearBuffer(bool input, bool output) override;
    void WriteStr(const QByteArray& text) override { Write(text.constData(), int(text.size())); }
    void Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    int InBufCount() override;
    void Drain() override;

    // Bytes that arrive at the given virtual time whatever was asked.
    void DeliverAt(qint64 at, const QByteArray& bytes) { FDue.append({at, bytes}); }

private:
    enum class Step { Idle, DownloadGreeted, Downloading, UploadGreeted, UploadHeader, UploadRecords, UploadEnd };

    void Take(char byte);
    void Reply(const QByteArray& bytes);
    void Arrive();

    const VirtualClock& FClock;
    bool FOpen = false;
    QString FPort;
    Step FStep = Step::Idle;
    int FNextRecord = 0;
    int FRecordCount = 0;
    QByteArray FPending;
    QByteArray FInput;
    QList<Sent> FDue;
};
