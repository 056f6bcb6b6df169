/*
 * Plays the receiver's side of a download or an upload, one byte at a time. Write logs the bytes
 * and feeds them to Take, a state machine whose answers Reply queues in FDue with a due time.
 * Nothing runs in the background: InBufCount and Read call Arrive, which moves what is due into
 * FInput. Open must come before Write and Read, which throw on a closed port.
 */
#include "ScriptedReceiver.h"

#include <EComPortError.h>
#include <ImageFormat.h>

#include <cstring>

QByteArray ScriptedReceiver::AllWritten() const {
    QByteArray all;
    for (const Sent& sent : writes)
        all += sent.bytes;
    return all;
}

void ScriptedReceiver::Close() {
    if (!FOpen)
        return;
    calls.append(QStringLiteral("Close"));
    FOpen = false;
    FInput.clear();
}

void ScriptedReceiver::SetPort(const QString& name) {
    if (FOpen)
        throw EComPortError(QStringLiteral("port name changed while open"));
    calls.append(QStringLiteral("SetPort:") + name);
    FPort = name;
}

void ScriptedReceiver::Open() {
    if (FOpen)
        throw EComPortError(QStringLiteral("opened twice"));
    if (!openError.isEmpty())
        throw EComPortError(openError);
    calls.append(QStringLiteral("Open"));
    FOpen = true;
    // An upload broken off midway leaves its step and partial record behind; without this reset
    // the next 'R' would be taken as record data.
    FStep = Step::Idle;
    FPending.clear();
}

void ScriptedReceiver::ClearBuffer(bool input, bool output) {
    calls.append(QStringLiteral("ClearBuffer:%1,%2").arg(input).arg(output));
    if (input)
        FInput.clear();
}

void ScriptedReceiver::Write(const void* buffer, int count) {
    if (!FOpen)
        throw EComPortError(QStringLiteral("write to a closed port"));
    const QByteArray bytes(static_cast<const char*>(buffer), count);
    writes.append({FClock.Now(), bytes});
    for (char byte : bytes)
        Take(byte);
    // Runs after Take, so the replies to these bytes are already queued when the callback acts.
    if (onWrite)
        onWrite(AllWritten());
}

int ScriptedReceiver::InBufCount() {
    checks.append(FClock.Now());
    Arrive();
    return int(FInput.size());
}

int ScriptedReceiver::Read(void* buffer, int count) {
    if (!FOpen)
        throw EComPortError(QStringLiteral("read from a closed port"));
    Arrive();
    const int n = qMin(count, int(FInput.size()));
    if (n > 0)
        std::memcpy(buffer, FInput.constData(), size_t(n));
    FInput.remove(0, n);
    return n;
}

void ScriptedReceiver::Drain() {
    if (!FOpen)
        return;
    calls.append(QStringLiteral("Drain"));
    drains.append(int(writes.size()));
}

void ScriptedReceiver::Arrive() {
    // The index stays put after a removal, since the next entry slides into its place. Entries due
    // together join FInput in queue order.
    for (qsizetype i = 0; i < FDue.size();) {
        if (FDue[i].at <= FClock.Now()) {
            if (FOpen)
                FInput += FDue[i].bytes;
            FDue.removeAt(i);
        } else {
            ++i;
        }
    }
}

void ScriptedReceiver::Reply(const QByteArray& bytes) {
    // With the clock at 100 and a delay of 5, the bytes can be read from 105 on.
    if (!bytes.isEmpty())
        FDue.append({FClock.Now() + replyDelayMs, bytes});
}

void ScriptedReceiver::Take(char byte) {
    switch (FStep) {
    case Step::Idle:
        if (byte == 'R' || byte == 'W') {
            FStep = byte == 'R' ? Step::DownloadGreeted : Step::UploadGreeted;
            Reply(greeting);
        }
        break;
    case Step::DownloadGreeted:
        FStep = Step::Downloading;
        FNextRecord = 0;
        Reply(readyReply);
        break;
    case Step::Downloading:
        if (byte == 'N') {
            if (FNextRecord < recordReplies.size())
                Reply(recordReplies.at(FNextRecord++));
            else
                Reply("E");
        }
        break;
    case Step::UploadGreeted:
        FStep = Step::UploadHeader;
        Reply(uploadReady);
        break;
    case Step::UploadHeader:
        FPending += byte;
        if (FPending.size() == qsizetype(ImageFormat::HeaderSize)) {
            uploadedHeader = FPending;
            // High byte first: 1 and 44 give 300. The casts keep bytes above 127 from counting as
            // negative where char is signed.
            FRecordCount = std::uint8_t(FPending[2]) * 256 + std::uint8_t(FPending[3]);
            FPending.clear();
            FStep = FRecordCount > 0 ? Step::UploadRecords : Step::UploadEnd;
            Reply(headerReply);
        }
        break;
    case Step::UploadRecords: {
        FPending += byte;
        const qsizetype size = qsizetype(ImageFormat::RecordSizeForTag(std::uint8_t(FPending[0])));
        // The first byte fixes the record's length; with size 0 that byte alone counts as a record
        // and is answered.
        if (size == 0 || FPending.size() == size) {
            const int index = int(uploaded.size());
            uploaded.append(FPending);
            FPending.clear();
            if (index + 1 == FRecordCount)
                FStep = Step::UploadEnd;
            Reply(recordAcks.value(index, "N"));
        }
        break;
    }
    case Step::UploadEnd:
        // Whatever byte comes ends the upload, but endAt is set only by 'E'.
        if (byte == 'E')
            endAt = FClock.Now();
        FStep = Step::Idle;
        break;
    }
}
