/*
 * Plays the receiver's side of a serial conversation in memory. Write passes each byte to Take, a
 * state machine that answers from the replies a test has set. Reply queues an answer with the time
 * it falls due, and Arrive moves it to the input when InBufCount or Read is called. Nothing here
 * advances the clock, so a delayed answer shows up only after time has passed elsewhere. Calls,
 * writes and polls are recorded along the way for the test to examine.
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
    // Closing a closed port leaves no entry in calls.
    if (!open_)
        return;
    calls.append(QStringLiteral("Close"));
    open_ = false;
    input_.clear();
}

void ScriptedReceiver::SetPort(const QString& name) {
    if (open_)
        throw EComPortError(QStringLiteral("port name changed while open"));
    calls.append(QStringLiteral("SetPort:") + name);
    port_ = name;
}

void ScriptedReceiver::Open() {
    if (open_)
        throw EComPortError(QStringLiteral("opened twice"));
    // A refused open throws before it is recorded, so calls holds successful opens only.
    if (!openError.isEmpty())
        throw EComPortError(openError);
    calls.append(QStringLiteral("Open"));
    open_ = true;
    step_ = Step::Idle;
    pending_.clear();
}

void ScriptedReceiver::ClearBuffer(bool input, bool output) {
    // ClearBuffer(true, false) is recorded as "ClearBuffer:1,0". Answers still in due_ are not
    // touched and can arrive after the clearing.
    calls.append(QStringLiteral("ClearBuffer:%1,%2").arg(input).arg(output));
    if (input)
        input_.clear();
}

void ScriptedReceiver::Write(const void* buffer, int count) {
    if (!open_)
        throw EComPortError(QStringLiteral("write to a closed port"));
    const QByteArray bytes(static_cast<const char*>(buffer), count);
    // One entry per call, with its time; Take then sees single bytes, so how the data is split
    // between calls does not affect the answers.
    writes.append({clock_.Now(), bytes});
    for (char byte : bytes)
        Take(byte);
}

int ScriptedReceiver::InBufCount() {
    checks.append(clock_.Now());
    Arrive();
    return int(input_.size());
}

int ScriptedReceiver::Read(void* buffer, int count) {
    if (!open_)
        throw EComPortError(QStringLiteral("read from a closed port"));
    Arrive();
    // Returns what is there, possibly 0, and does not wait for more.
    const int n = qMin(count, int(input_.size()));
    if (n > 0)
        std::memcpy(buffer, input_.constData(), size_t(n));
    input_.remove(0, n);
    return n;
}

void ScriptedReceiver::Arrive() {
    for (qsizetype i = 0; i < due_.size();) {
        if (due_[i].at <= clock_.Now()) {
            // What counts is whether the port is open when Arrive runs. An answer collected while
            // it is closed is dropped.
            if (open_)
                input_ += due_[i].bytes;
            // The next entry slides into position i, so i stays put.
            due_.removeAt(i);
        } else {
            ++i;
        }
    }
}

void ScriptedReceiver::Reply(const QByteArray& bytes) {
    // An empty reply stands for silence. With Now at 100 and a delay of 5, an answer becomes
    // readable at 105.
    if (!bytes.isEmpty())
        due_.append({clock_.Now() + replyDelayMs, bytes});
}

void ScriptedReceiver::Take(char byte) {
    switch (step_) {
    case Step::Idle:
        if (byte == 'R' || byte == 'W') {
            step_ = byte == 'R' ? Step::DownloadGreeted : Step::UploadGreeted;
            Reply(greeting);
        }
        break;
    case Step::DownloadGreeted:
        // Whatever byte follows the greeting moves the conversation on; its value is not checked.
        step_ = Step::Downloading;
        nextRecord_ = 0;
        Reply(readyReply);
        break;
    case Step::Downloading:
        if (byte == 'N') {
            // With two recordReplies, three 'N' bytes get the first, the second and then "E".
            if (nextRecord_ < recordReplies.size())
                Reply(recordReplies.at(nextRecord_++));
            else
                Reply("E");
        }
        break;
    case Step::UploadGreeted:
        step_ = Step::UploadHeader;
        Reply(uploadReady);
        break;
    case Step::UploadHeader:
        pending_ += byte;
        if (pending_.size() == qsizetype(ImageFormat::HeaderSize)) {
            uploadedHeader = pending_;
            // High byte first: 1 and 44 make 300. The casts keep bytes above 127 from turning
            // negative.
            recordCount_ = std::uint8_t(pending_[2]) * 256 + std::uint8_t(pending_[3]);
            pending_.clear();
            // With no records to come, waiting for one would swallow the closing byte.
            step_ = recordCount_ > 0 ? Step::UploadRecords : Step::UploadEnd;
            Reply(headerReply);
        }
        break;
    case Step::UploadRecords: {
        pending_ += byte;
        const qsizetype size = qsizetype(ImageFormat::RecordSizeForTag(std::uint8_t(pending_[0])));
        // A size of 0 gives no length to wait for, so the tag byte alone is stored as a record and
        // answered.
        if (size == 0 || pending_.size() == size) {
            const int index = int(uploaded.size());
            uploaded.append(pending_);
            pending_.clear();
            if (index + 1 == recordCount_)
                step_ = Step::UploadEnd;
            // Records without a scripted answer get "N", so a test need only list answers up to
            // the one that matters.
            Reply(recordAcks.value(index, "N"));
        }
        break;
    }
    case Step::UploadEnd:
        // Only 'E' sets the time, but any byte ends the upload.
        if (byte == 'E')
            endAt = clock_.Now();
        step_ = Step::Idle;
        break;
    }
}
