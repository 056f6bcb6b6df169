// The bytes every image shares: byte sums, the receiver's text encoding, the code page shown
// on screen, and the stream that never reads past its end.

#include "ImageFormat.h"
#include "Cp1251.h"
#include "MemoryStream.h"
#include "ReceiverText.h"

#include <QtTest>

namespace {

// Takes ints so that byte values above 0x7F and character literals can stand in one list; a list
// of char would reject 0xFF as a narrowing conversion where char is signed.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Pads the head with zeros up to the given size, which must not be smaller than the head. This is
// how a fixed-width field or an otherwise empty record is built.
QByteArray Window(const QByteArray& head, int size) {
    QByteArray out = head;
    out.append(QByteArray(size - head.size(), '\0'));
    return out;
}

// The length is passed explicitly, so zero bytes inside the data survive; building from the
// pointer alone would stop at the first one.
std::string Std(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Qt Test runs a slot once for each row its "_data" partner adds and passes over the partner
// itself. The two are tied by name, so they must be renamed together.
class ImageFormatTest : public QObject {
    Q_OBJECT

private slots:
    void byteSum_data();
    void byteSum();

    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void everyByteWrittenAndReadBack();

    void cp1251_data();
    void cp1251();
    void cp1251EveryByteSurvivesUtf8();
    void utf8Unmappable_data();
    void utf8Unmappable();

    void streamReadsNeverPastTheEnd();
};

void ImageFormatTest::byteSum_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sum");
    QTest::newRow("nothing") << QByteArray() << 0;
    QTest::newRow("empty database header") << Bytes({'T', 3, 0, 0}) << 0x57;
    // The count stands high byte first: 0x01, 0x2C is 300. The sum is 0x54 + 0x03 + 0x01 + 0x2C =
    // 0x84.
    QTest::newRow("300 records header") << Bytes({'T', 3, 0x01, 0x2C}) << 0x84;
    QTest::newRow("258 records header") << Bytes({'T', 3, 0x01, 0x02}) << 0x5A;
    // The windows of 30, 31 and 41 bytes are the records of 31, 32 and 42 bytes without their last
    // byte, the checksum. Here 0x48 + 29 = 0x65.
    QTest::newRow("zero transponder record") << Window(Bytes({'H', 29}), 30) << 0x65;
    QTest::newRow("zero channel record") << Window(Bytes({'P', 30}), 31) << 0x6E;
    QTest::newRow("zero satellite record") << Window(Bytes({'S', 40}), 41) << 0x7B;
    // The lower-case tag makes the sum 115 + 40 = 155, the very value that marks a satellite
    // record as skipped.
    QTest::newRow("zero satellite record, device tag") << Window(Bytes({'s', 40}), 41) << int(ImageFormat::SkipMark);
    // 0xFF + 0xFF + 0x03 is 0x201; only the low byte is kept.
    QTest::newRow("carries dropped") << Bytes({0xFF, 0xFF, 0x03}) << 0x01;
}

void ImageFormatTest::byteSum() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, sum);
    QCOMPARE(int(ByteSum(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()))), sum);
}

void ImageFormatTest::decode_data() {
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QByteArray>("text");
    // Letters of the main block lie 0x10 lower in the receiver's encoding: 0xBA becomes 0xCA. The
    // ten zeros that fill the window end the text and do not become part of it.
    QTest::newRow("Cyrillic word") << Window(Bytes({0xBA, 0xD0, 0xDD, 0xD0, 0xDB}), 15)
                                   << Bytes({0xCA, 0xE0, 0xED, 0xE0, 0xEB});
    QTest::newRow("letter block ends") << Bytes({0xB0, 0xCF, 0xD0, 0xEF}) << Bytes({0xC0, 0xDF, 0xE0, 0xFF});
    QTest::newRow("zero first") << Window(Bytes({0x00, 0x41}), 18) << QByteArray();
    QTest::newRow("bytes after the zero ignored") << Bytes({0x41, 0x00, 0x42, 0x43}) << QByteArray("A");
    // A text that fills its window has no closing zero, so the window's size must end the reading
    // as well.
    QTest::newRow("full window, no zero") << QByteArray(18, 'Z') << QByteArray(18, 'Z');
    QTest::newRow("double quotes removed") << Bytes({0x22, 0x41, 0x22}) << QByteArray("A");
    QTest::newRow("emphasis codes removed") << Bytes({0x86, 0x42, 0x87, 0x43}) << QByteArray("BC");
    // These six letters lie outside the shifted block and are mapped one by one, each to a place
    // that no fixed offset would give.
    QTest::newRow("lone letters") << Bytes({0xA4, 0xA6, 0xA7, 0xF4, 0xF6, 0xF7})
                                  << Bytes({0xAA, 0xB2, 0xAF, 0xBA, 0xB3, 0xBF});
    QTest::newRow("receiver yo passes as is") << Bytes({0xF1}) << Bytes({0xF1});
    QTest::newRow("controls and high bytes pass")
        << Bytes({0x01, 0x1F, 0x80, 0x85, 0x88, 0xA0, 0xA3, 0xA5, 0xA8, 0xAF, 0xF0, 0xF8, 0xFF})
        << Bytes({0x01, 0x1F, 0x80, 0x85, 0x88, 0xA0, 0xA3, 0xA5, 0xA8, 0xAF, 0xF0, 0xF8, 0xFF});
}

void ImageFormatTest::decode() {
    QFETCH(QByteArray, window);
    QFETCH(QByteArray, text);
    const std::string decoded =
        DecodeReceiverText(reinterpret_cast<const std::uint8_t*>(window.constData()), std::size_t(window.size()));
    QCOMPARE(QByteArray::fromStdString(decoded), text);
}

void ImageFormatTest::encode_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("window");
    QTest::newRow("Cyrillic word") << Bytes({0xCA, 0xE0, 0xED, 0xE0, 0xEB}) << 15
                                   << Window(Bytes({0xBA, 0xD0, 0xDD, 0xD0, 0xDB}), 15);
    // An empty text still yields the whole window, filled with zeros.
    QTest::newRow("empty") << QByteArray() << 20 << QByteArray(20, '\0');
    QTest::newRow("letter block ends") << Bytes({0xC0, 0xFF}) << 4 << Bytes({0xB0, 0xEF, 0, 0});
    QTest::newRow("lone letters") << Bytes({0xAA, 0xAF, 0xB2, 0xB3, 0xBA, 0xBF}) << 6
                                  << Bytes({0xA4, 0xA7, 0xA6, 0xF6, 0xF4, 0xF7});
    // Encoding keeps the three codes that decoding removes, so a text holding them does not
    // survive a write and a read.
    QTest::newRow("quote and emphasis codes pass") << Bytes({0x22, 0x86, 0x87}) << 3 << Bytes({0x22, 0x86, 0x87});
    QTest::newRow("yo and numero pass") << Bytes({0xB8, 0xB9}) << 2 << Bytes({0xB8, 0xB9});
    QTest::newRow("exactly the window") << QByteArray(18, 'x') << 18 << QByteArray(18, 'x');
    // The 18 bytes that fit are kept and the rest is dropped, with no byte held back for a closing
    // zero.
    QTest::newRow("longer than the window") << QByteArray(25, 'x') << 18 << QByteArray(18, 'x');
}

void ImageFormatTest::encode() {
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    QFETCH(QByteArray, window);
    const std::vector<std::uint8_t> encoded = EncodeReceiverText(Std(text), std::size_t(size));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(encoded.data()), int(encoded.size())), window);

    // Into a record that holds other bytes: the whole window is written, nothing past it.
    QByteArray record(size + 1, char(0xFF));
    // The overload that writes in place gets a record one byte longer than the window and filled
    // with 0xFF. Padding that was left out, or a write past the window, would show in the
    // comparison.
    EncodeReceiverText(Std(text), reinterpret_cast<std::uint8_t*>(record.data()), std::size_t(size));
    QCOMPARE(record, window + char(0xFF));
}

// Written and read back, a character comes back changed only where the two code pages part.
void ImageFormatTest::everyByteWrittenAndReadBack() {
    // Starts at 1 because a zero byte ends the text and would come back as nothing.
    for (int c = 1; c < 256; ++c) {
        QByteArray expected(1, static_cast<char>(c));
        if (c == 0x22 || c == 0x86 || c == 0x87)
            expected.clear();
        else if (c == 0xA4)
            expected = Bytes({0xAA});
        else if (c == 0xA6)
            expected = Bytes({0xB2});
        else if (c == 0xA7)
            expected = Bytes({0xAF});
        else if ((c >= 0xB0 && c <= 0xB1) || (c >= 0xB4 && c <= 0xB9) || (c >= 0xBB && c <= 0xBE))
            expected = Bytes({c + 0x10});
        // In the last branch the byte is written unchanged but falls in the receiver's letter
        // block on reading, so 0xB8 comes back as 0xC8. 0xB2, 0xB3, 0xBA and 0xBF are left out of
        // that branch because they have codes of their own and return intact.
        const std::vector<std::uint8_t> window = EncodeReceiverText(std::string(1, static_cast<char>(c)), 15);
        const std::string back = DecodeReceiverText(window.data(), window.size());
        QVERIFY2(QByteArray::fromStdString(back) == expected, qPrintable(QString::number(c, 16)));
    }
}

void ImageFormatTest::cp1251_data() {
    QTest::addColumn<QByteArray>("cp1251");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("Astra 19.2E") << QStringLiteral("Astra 19.2E");
    QTest::newRow("Cyrillic") << Bytes({0xCA, 0xE0, 0xED, 0xE0, 0xEB}) << QStringLiteral("Канал");
    QTest::newRow("yo, numero, Ukrainian")
        << Bytes({0xA8, 0xB8, 0xB9, 0xAA, 0xBA, 0xB2, 0xB3, 0xAF, 0xBF, 0xA5, 0xB4}) << QStringLiteral("Ёё№ЄєІіЇїҐґ");
    QTest::newRow("punctuation") << Bytes({0x85, 0x96, 0x97, 0xAB, 0xBB, 0x88}) << QStringLiteral("…–—«»€");
    // The byte has no character in the code page and is carried as U+0098, so that converting back
    // can restore it.
    QTest::newRow("unassigned 0x98 kept") << Bytes({0x98}) << QString(QChar(0x98));
}

void ImageFormatTest::cp1251() {
    QFETCH(QByteArray, cp1251);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(Cp1251ToUtf8(Std(cp1251))), text);
    QCOMPARE(QByteArray::fromStdString(Utf8ToCp1251(text.toStdString())), cp1251);
}

void ImageFormatTest::cp1251EveryByteSurvivesUtf8() {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    const std::string utf8 = Cp1251ToUtf8(all);
    // Qt replaces malformed sequences when it decodes UTF-8, so getting the same bytes back shows
    // that the converter's output was well formed. Sizes are passed because the text begins with a
    // zero byte.
    QVERIFY(QString::fromUtf8(utf8.data(), int(utf8.size())).toUtf8() == QByteArray::fromStdString(utf8));
    QCOMPARE(QByteArray::fromStdString(Utf8ToCp1251(utf8)), QByteArray::fromStdString(all));
}

void ImageFormatTest::utf8Unmappable_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("cp1251");
    QTest::newRow("CJK") << QStringLiteral("a日b").toUtf8() << QByteArray("a?b");
    QTest::newRow("emoji") << QStringLiteral("x\U0001F600").toUtf8() << QByteArray("x?");
    QTest::newRow("lone continuation") << Bytes({'a', 0x80, 'b'}) << QByteArray("a?b");
    QTest::newRow("cut sequence at end") << Bytes({'a', 0xD0}) << QByteArray("a?");
    // A broken sequence gives one mark however many of its bytes were present, and the byte that
    // broke it is read afresh: 0xE2 0x84 becomes a single "?", then "b" is kept.
    QTest::newRow("cut sequence before ASCII") << Bytes({0xE2, 0x84, 'b'}) << QByteArray("?b");
    QTest::newRow("overlong NUL") << Bytes({0xC0, 0x80}) << QByteArray("?");
    QTest::newRow("surrogate") << Bytes({0xED, 0xA0, 0x80}) << QByteArray("?");
    QTest::newRow("invalid lead") << Bytes({0xFF, 'z'}) << QByteArray("?z");
}

void ImageFormatTest::utf8Unmappable() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, cp1251);
    QCOMPARE(QByteArray::fromStdString(Utf8ToCp1251(Std(utf8))), cp1251);
    // Repeats the row with another substitute character. The expected text is made by swapping
    // each "?", so an input with a real question mark cannot be used as a row here.
    QCOMPARE(QByteArray::fromStdString(Utf8ToCp1251(Std(utf8), '_')), QByteArray(cp1251).replace('?', '_'));
}

void ImageFormatTest::streamReadsNeverPastTheEnd() {
    TMemoryStream stream(std::vector<std::uint8_t>{1, 2, 3});
    std::uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // ReadExact gives all or nothing: asked for 4 bytes with 3 left, it fails, leaves the position
    // at 0 and does not touch the buffer. Read, called below, hands over the 3 it has.
    QVERIFY(!stream.ReadExact(buffer, 4));
    QCOMPARE(stream.Position(), std::size_t(0));
    QCOMPARE(buffer[0], std::uint8_t(9));
    QCOMPARE(stream.Read(buffer, 8), std::size_t(3));
    QCOMPARE(buffer[2], std::uint8_t(3));
    QCOMPARE(buffer[3], std::uint8_t(9));
    QCOMPARE(stream.Read(buffer, 1), std::size_t(0));
    // A position past the end is brought back to the size, here from 100 to 3.
    stream.SetPosition(100);
    QCOMPARE(stream.Position(), std::size_t(3));
}

QTEST_GUILESS_MAIN(ImageFormatTest)
#include "ImageFormatTest.moc"
