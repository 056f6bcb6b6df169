/*
 * Puts together a list of named byte arrays, some read from files and the rest built record by
 * record with ImageBuilder. Records follow one another in the order of the chained calls, and
 * Checksum and Set change the record added just before them. Transponders name their satellite by
 * its number, while channels name their transponder by its position, counted from 0. Many entries
 * depend on that difference, so reordering the calls in a chain can change what the entry tests.
 */
#pragma once
// Every kind of image the loader takes, the odd ones above all: the fixtures, and images broken
// in ways the loader lets pass (a wrong header sum, records past the count, references to rows
// that are not there, channels before their transponders ...). What reads such an image (CSV
// export and import, the comparison) must treat it as Save does.

#include "ImageBuilder.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace AcceptedImages {

using ::FileBytes; // TestFiles.h

// Every stored number of a record at its largest, and a flag byte the loader reads as true.
template <class TFields, std::size_t Count>
void SetAllToMax(ImageBuilder& image, const ImageFormat::TRecordField<TFields> (&fields)[Count]) {
    using namespace ImageFormat;
    for (const TRecordField<TFields>& field : fields) {
        // Names and fields with another role keep what the builder wrote.
        if (field.Role != TRole::Plain || field.Coding == TCoding::Name)
            continue;
        image.Set(fields, field.Name,
                  field.Coding == TCoding::Byte   ? 0xFF
                  : field.Coding == TCoding::Word ? 0xFFFF
                                                  : 7);
    }
}

// Name and bytes of each.
inline QList<QPair<QString, QByteArray>> All() {
    using namespace ImageFormat;
    QList<QPair<QString, QByteArray>> images;
    auto add = [&images](const char* name, const QByteArray& bytes) {
        images.append({QString::fromUtf8(name), bytes});
    };

    // The folder macros must be string literals, as they are joined to the file name at compile
    // time.
    add("small.qds", FileBytes(QStringLiteral(QDS_FIXTURES_DIR "/small.qds")));
    add("small-resaved.qds", FileBytes(QStringLiteral(QDS_FIXTURES_DIR "/small-resaved.qds")));
    add("examples/sample.qds", FileBytes(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds")));
    add("no records", ImageBuilder::Header(0));
    add("satellites alone", ImageBuilder().Satellite(9, "Nine").Satellite(0, "Zero").Bytes());
    {
        // Patched in the finished bytes, so nothing recalculates the sum to suit the new version.
        QByteArray image = ImageBuilder().Satellite(1, "One").Transponder(1).Channel(0).Bytes();
        image[int(HeaderVersionOffset)] = 7;
        image[int(HeaderSumOffset)] = 0;
        add("header version and sum wrong", image);
    }
    // Three records under a count of 2 leave the channel beyond it.
    add("records past the count", ImageBuilder().Satellite(1).Transponder(1).Channel(0).Bytes(2));
    // Channel 0 refers to transponder 0, which is read only after it, so references cannot be
    // settled while reading in one pass.
    add("a channel before its transponder",
        ImageBuilder().Satellite(3, "Three").Channel(0, 5, 0, "Early").Transponder(3, 12000).Bytes());
    // The channel refers to position 1, the transponder at 12000, whose satellite 9 does not
    // exist.
    add("transponders and no satellite", ImageBuilder().Transponder(4, 11000).Transponder(9, 12000).Channel(1).Bytes());
    add("channels and no transponder", ImageBuilder().Satellite(6, "Six").Channel(0, 7).Channel(3, 8, 0).Bytes());
    add("channels alone", ImageBuilder().Channel(2, 1).Channel(0, 2).Bytes());
    // Satellite 4 stands before 2, so falling back on the first row and falling back on the lowest
    // number give different results.
    add("a transponder on a satellite not there",
        ImageBuilder().Satellite(4, "Four").Satellite(2, "Two").Transponder(9, 11766, 27500, 1, "T").Bytes());
    // Positions 0 and 1 exist: the first channel's 7 misses, the second's 1 is the last valid one.
    add("a channel on a transponder not there",
        ImageBuilder().Satellite(0).Transponder(0).Transponder(0, 12000).Channel(7, 9).Channel(1, 10).Bytes());
    // Position, number and file order all disagree here. Channel reference 2 leads to the
    // transponder at 11000 and satellite 7, "A"; reference 0 leads to satellite 0, "C"; reference
    // 1 leads to 12000 and satellite 200, "B". Taking a satellite number for a row position would
    // give other names.
    add("satellite numbers sparse, out of order, one skipped", ImageBuilder()
                                                                   .Satellite(200, "B")
                                                                   .Satellite(7, "A")
                                                                   .Satellite(8, "Skipped")
                                                                   .Checksum(SkipMark)
                                                                   .Satellite(0, "C")
                                                                   .Transponder(0)
                                                                   .Transponder(200, 12000)
                                                                   .Transponder(7, 11000)
                                                                   .Channel(2, 5)
                                                                   .Channel(0, 6)
                                                                   .Channel(1, 7, 0)
                                                                   .Bytes());
    // Both orders are covered: for number 6 the skipped record comes before the live one, for
    // number 2 after it. A search by number that ignores the mark finds "Skipped" in one of them,
    // whether it keeps the first match or the last.
    add("a skipped satellite record of a live satellite's number", ImageBuilder()
                                                                       .Satellite(6, "Skipped")
                                                                       .Checksum(SkipMark)
                                                                       .Satellite(6, "Six")
                                                                       .Satellite(2, "Two")
                                                                       .Satellite(2, "Skipped")
                                                                       .Checksum(SkipMark)
                                                                       .Transponder(6)
                                                                       .Transponder(2, 12000)
                                                                       .Channel(1)
                                                                       .Channel(0, 2)
                                                                       .Bytes());
    {
        ImageBuilder image;
        image.Satellite(255, "Last");
        SetAllToMax(image, SatelliteFields);
        image.Transponder(255);
        SetAllToMax(image, TransponderFields);
        // Restores the reference whatever the sweep wrote, so the transponder still belongs to
        // satellite 255 above.
        image.Set(TransponderFields, "SatIndex", 255);
        image.Channel(0);
        SetAllToMax(image, ChannelFields);
        // Position 0 is the only transponder; the largest value would point at none.
        image.Set(ChannelFields, "tpIdx", 0);
        add("every number at its largest", image.Bytes());
    }
    // The 2 and the 7 are flags that count as set, which a comparison with 1 would miss.
    add("flag bytes other than 1",
        ImageBuilder().Satellite(1, "S", 2).Transponder(1).Channel(0, 1, 101, "C", 7).Bytes());
    // The names have 18, 20 and 15 characters; the channel's loses its last letter and becomes
    // "Fifteen letter".
    add("longest names, a channel's cut to 14", ImageBuilder()
                                                    .Satellite(1, "ABCDEFGHIJKLMNOPQR")
                                                    .Transponder(1, 11766, 27500, 1, "abcdefghijklmnopqrst")
                                                    .Channel(0, 1, 101, "Fifteen letters")
                                                    .Bytes());
    // Once loaded, the names read Sat and News 24.
    add("quotes and emphasis codes dropped from names",
        ImageBuilder().Satellite(1, "\"Sat\"").Transponder(1).Channel(0, 1, 101, "\x86News\x87 \"24\"").Bytes());
    // Holds CR LF, a lone CR and a lone LF, as well as a name that is nothing but a line break.
    // Text output has to quote all of these to read them back.
    add("commas and line breaks in names", ImageBuilder()
                                               .Satellite(4, "Astra, 19.2E")
                                               .Transponder(4, 10714, 22000, 0, "one\r\ntwo,\rthree\n")
                                               .Channel(0, 7, 101, ",\n,")
                                               .Channel(0, 8, 0, "\r")
                                               .Bytes());
    {
        // Every byte a name can hold once loaded, the code page's gap 0x98 among them.
        ImageBuilder image;
        QByteArray all;
        for (int b = 1; b < 256; ++b) {
            // The quote and the two emphasis codes are dropped on loading, so they would not come
            // back as written.
            if (b != 0x22 && b != 0x86 && b != 0x87)
                all += char(b);
        }
        // The 252 remaining bytes fill exactly 14 names of 18, the length of the longest satellite
        // name above.
        for (int i = 0; i * 18 < all.size(); ++i)
            image.Satellite(i, all.mid(i * 18, 18));
        add("every byte in names", image.Bytes());
    }
    add("transponders without channels", ImageBuilder().Satellite(1).Transponder(1).Transponder(1, 12000).Bytes());
    // The two records are identical, so matching by content or service id cannot tell them apart;
    // only their order can.
    add("two channels of one service id", ImageBuilder()
                                              .Satellite(0, "S")
                                              .Transponder(0)
                                              .Channel(0, 100, 101, "Same")
                                              .Channel(0, 100, 101, "Same")
                                              .Bytes());
    {
        // Transponder numbers past 10,000 and a channel on the last of them.
        ImageBuilder image;
        image.Satellite(1, "Many");
        // Frequencies run from 10000 to 14999 and repeat: rows 0, 5000 and 10000 get the same
        // values, so a transponder's data does not identify its row.
        for (int t = 0; t < 10001; ++t)
            image.Transponder(1, 10000 + t % 5000, 27500, t % 2);
        // Rows go from 0 to 10000, so the first channel is on the last row and the second's 20000
        // points at none.
        image.Channel(10000, 1).Channel(20000, 2);
        add("10,001 transponders", image.Bytes());
    }
    return images;
}

} // namespace AcceptedImages
