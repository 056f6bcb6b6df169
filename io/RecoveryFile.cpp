/*
 * Encodes a list into the bytes of a recovery file and reads them back only when they pass every
 * check. Write encodes and saves; Read checks the size on disk, reads, and hands the bytes to
 * Decode, which walks them with TReader in the order Encode put them. Bytes that are refused make
 * Read move the file away through SetAside, while a file that could not be read stays in place.
 */
#include "RecoveryFile.h"

#include "ImageFormat.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

const QByteArray Magic = QByteArrayLiteral("QDS-RECOVERY");
constexpr quint16 Version = 1;
constexpr qint64 MaxNameBytes = 32 * 1024;
constexpr qint64 HashBytes = 32;

// Widened to 64 bits before multiplying, so the product is not formed in a narrower type.
qint64 MaxImageBytes() {
    return qint64(ImageFormat::HeaderSize) + qint64(ImageFormat::MaxRecordCount) * qint64(ImageFormat::LargestRecordSize);
}

QString Tr(const char* text) {
    return QCoreApplication::translate("RecoveryFile", text);
}

template <class T> void Put(QByteArray& bytes, T value) {
    char buffer[sizeof(T)];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, sizeof(T));
}

// Reads numbers and blocks off the bytes, never past their end.
class TReader {
public:
    explicit TReader(const QByteArray& bytes) : FBytes(bytes) {}
    template <class T> bool Get(T& value) {
        if (Left() < qint64(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(FBytes.constData() + FAt);
        FAt += qint64(sizeof(T));
        return true;
    }
    bool Take(qint64 count, QByteArray& block) {
        if (count < 0 || Left() < count)
            return false;
        block = FBytes.mid(FAt, count);
        FAt += count;
        return true;
    }
    qint64 Left() const { return FBytes.size() - FAt; }

private:
    // A reference: the bytes have to outlive the reader.
    const QByteArray& FBytes;
    qint64 FAt = 0;
};

} // namespace

namespace RecoveryFile {

qint64 MaxFileSize() {
    return Magic.size() + 2 + 4 + MaxNameBytes + 1 + 8 + 4 + MaxImageBytes() + HashBytes;
}

QByteArray Encode(const TRecoveredList& list) {
    // Cut to the limit Decode enforces; a longer name would make the file unreadable later.
    const QByteArray name = list.DocFileName.toUtf8().left(MaxNameBytes);
    QByteArray bytes;
    // 19 is the fixed fields: 2 + 4 + 1 + 8 + 4 bytes.
    bytes.reserve(Magic.size() + 19 + name.size() + list.Image.size() + HashBytes);
    bytes.append(Magic);
    Put<quint16>(bytes, Version);
    Put<quint32>(bytes, quint32(name.size()));
    bytes.append(name);
    Put<quint8>(bytes, list.Modified ? 1 : 0);
    Put<qint64>(bytes, list.Time.toMSecsSinceEpoch());
    Put<quint32>(bytes, quint32(list.Image.size()));
    bytes.append(list.Image);
    // The hash is worked out before it is appended, so it covers everything ahead of it, the magic
    // included.
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

bool Decode(const QByteArray& bytes, TRecoveredList& list, QString& why) {
    if (bytes.size() > MaxFileSize()) {
        why = Tr(TooLargeText);
        return false;
    }
    // An empty file counts as cut short, since Magic starts with the empty array.
    if (!bytes.startsWith(Magic)) {
        // A file cut inside its magic is still one of ours, cut short.
        why = Tr(Magic.startsWith(bytes) ? TruncatedText : NotRecoveryText);
        return false;
    }
    TReader reader(bytes);
    QByteArray magic, name, image;
    quint16 version = 0;
    quint32 nameSize = 0, imageSize = 0;
    quint8 modified = 0;
    qint64 time = 0;
    reader.Take(Magic.size(), magic);
    if (!reader.Get(version)) {
        why = Tr(TruncatedText);
        return false;
    }
    if (version != Version) {
        why = Tr(VersionText);
        return false;
    }
    // Every length is checked against what is left before anything is taken.
    const bool whole = reader.Get(nameSize) && nameSize <= MaxNameBytes && reader.Take(nameSize, name) &&
                       reader.Get(modified) && reader.Get(time) && reader.Get(imageSize) &&
                       imageSize <= MaxImageBytes() && reader.Take(imageSize, image) && reader.Left() >= HashBytes;
    if (!whole) {
        // Both sizes start at 0, so one that was not reached does not look too large. A length
        // over its limit cannot come from Encode's name cut; any other failure means the bytes ran
        // out.
        why = Tr(nameSize > MaxNameBytes || imageSize > MaxImageBytes() ? NotRecoveryText : TruncatedText);
        return false;
    }
    if (reader.Left() > HashBytes) {
        why = Tr(NotRecoveryText);
        return false;
    }
    const qint64 hashed = bytes.size() - HashBytes;
    if (QCryptographicHash::hash(QByteArrayView(bytes).first(hashed), QCryptographicHash::Sha256) !=
        QByteArrayView(bytes).sliced(hashed)) {
        why = Tr(ChecksumText);
        return false;
    }
    // The list is touched only from here on, after all checks, so a refusal leaves it as it was.
    list.DocFileName = QString::fromUtf8(name);
    list.Modified = modified != 0;
    list.Time = QDateTime::fromMSecsSinceEpoch(time);
    list.Image = image;
    return true;
}

void Write(const QString& path, const TRecoveredList& list) {
    SaveWholeFile(path, Encode(list));
}

QString SetAside(const QString& path) {
    const QString broken = path + QLatin1String(BrokenSuffix);
    // QFile::rename does not replace an existing file, so the older one goes first.
    QFile::remove(broken);
    return QFile::rename(path, broken) ? broken : path;
}

TReadResult Read(const QString& path, TRecoveredList& list, QString& message) {
    QString why;
    const QFileInfo info(path);
    // A missing file has size 0 here and goes on to the read, which reports it.
    if (info.size() > MaxFileSize()) {
        why = Tr(TooLargeText); // refused before a byte is read
    } else {
        QByteArray bytes;
        try {
            bytes = ReadWholeFile(path);
        } catch (const EFileError& error) {
            // Nothing is known about the contents, so the file is not set aside.
            message = error.Text();
            return TReadResult::Unreadable;
        }
        if (Decode(bytes, list, why)) {
            return TReadResult::Read;
        }
    }
    const QString aside = SetAside(path);
    message = Tr(BrokenText).arg(QDir::toNativeSeparators(path), why, QDir::toNativeSeparators(aside));
    return TReadResult::Broken;
}

} // namespace RecoveryFile
