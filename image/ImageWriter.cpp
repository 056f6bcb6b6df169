// TDM_QD_20::WriteImage: the three tables into a receiver image, renumbered in the order shown.

#include "Dmform.h"
#include "ImageError.h"
#include "ImageFormat.h"
#include "ImageOpen.h"
#include "MemoryStream.h"
#include "ReceiverText.h"
#include "SavedList.h"
#include "Translate.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ImageFormat;

// In the language of the editor's interface (see Translate.h).
const char* const TooManySatellitesText =
    QT_TRANSLATE_NOOP("ImageWriter", "The receiver holds at most 256 satellites; this list has "
                                     "%1. Delete satellites before saving.");
const char* const TooManyRecordsText =
    QT_TRANSLATE_NOOP("ImageWriter", "An image holds at most 65535 satellites, transponders and "
                                     "channels in all; this list has %1. Delete rows before saving.");

std::string Format(const char* pattern, int value) {
    return FormatText(TranslateText("ImageWriter", pattern), {std::to_string(value)});
}

// Writes the fields of one row into its record; numbers and references take the positions
// given, names go through the receiver's encoding.
template <class TFields, std::size_t Count>
void WriteFields(const TFields& fields, const TRecordField<TFields> (&layout)[Count], const TStoredRow& row,
                 std::uint8_t* record, int number) {
    for (const TRecordField<TFields>& entry : layout) {
        const TField& field = *(fields.*entry.Field);
        switch (entry.Role == TRole::Plain ? entry.Coding : TCoding::Byte) {
        case TCoding::Name:
            EncodeReceiverText(row.Text(field), record + entry.Offset, entry.Width);
            break;
        case TCoding::Flag:
            WriteNumber(record, entry, row.Boolean(field) ? 1 : 0);
            break;
        default:
            WriteNumber(record, entry, entry.Role == TRole::Plain ? row.Integer(field) : number);
            break;
        }
    }
}

} // namespace

namespace {

template <class TVisit> void ForEachRow(const TMemTable& table, TSavedList::TRows rows, TVisit visit) {
    if (rows == TSavedList::TRows::EveryRow)
        table.ForEachStoredRow(visit);
    else
        table.ForEachViewRow(visit);
}

int CountRows(const TMemTable& table, TSavedList::TRows rows) {
    return rows == TSavedList::TRows::EveryRow ? table.RowCount() : table.RecordCount();
}

} // namespace

namespace {

struct TImageCounts {
    int Satellites = 0, Transponders = 0, Channels = 0;
    std::size_t Bytes = 0;
};

// The rows walked and the bytes they take; refused before anything is written: a 257th satellite
// would be written as number 0 again, and a count past 65535 would not fit the header.
TImageCounts CountImage(const TDM_QD_20& dm, TSavedList::TRows rows) {
    TImageCounts counts;
    counts.Satellites = CountRows(dm.SatelliteTable, rows);
    counts.Transponders = CountRows(dm.TransponderTable, rows);
    counts.Channels = CountRows(dm.ChannelTable, rows);
    const int records = counts.Satellites + counts.Transponders + counts.Channels;
    if (counts.Satellites > static_cast<int>(MaxSatelliteCount))
        throw EImageError(Format(TooManySatellitesText, counts.Satellites));
    if (records > static_cast<int>(MaxRecordCount))
        throw EImageError(Format(TooManyRecordsText, records));
    counts.Bytes = HeaderSize + SatelliteRecordSize * std::size_t(counts.Satellites) +
                   TransponderRecordSize * std::size_t(counts.Transponders) +
                   ChannelRecordSize * std::size_t(counts.Channels);
    return counts;
}

} // namespace

std::size_t ImageSizeOf(const TDM_QD_20& dm, TSavedList::TRows rows) {
    return CountImage(dm, rows).Bytes;
}

std::vector<std::uint8_t> ImageBytesOf(const TDM_QD_20& dm, TSavedList::TRows rows) {
    std::vector<std::uint8_t> bytes(ImageSizeOf(dm, rows));
    WriteImageBytes(dm, rows, bytes.data(), bytes.size());
    return bytes;
}

// The records of the rows walked, numbered as Save numbers them. Touches no row, cursor or view.
void WriteImageBytes(const TDM_QD_20& dm, TSavedList::TRows rows, std::uint8_t* out, std::size_t size) {
    const TMemTable& sat = dm.SatelliteTable;
    const TMemTable& tp = dm.TransponderTable;
    const TMemTable& ch = dm.ChannelTable;
    const TSatelliteFields& fsat = dm.SatFields();
    const TTransponderFields& ftp = dm.TpFields();
    const TChannelFields& fch = dm.ChFields();
    const TImageCounts counts = CountImage(dm, rows);
    if (counts.Bytes != size)
        throw std::logic_error("WriteImageBytes: the buffer is not the image's size");
    const int satellites = counts.Satellites, transponders = counts.Transponders, channels = counts.Channels;
    const int records = satellites + transponders + channels;

    std::uint8_t* p = out;
    WriteImageHeader(p, records);
    p += HeaderSize;

    // Numbers and references as the one rule for the saved list gives them, row by row in the
    // order each table is walked.
    TSavedList saved;
    saved.KeepChannels(false);
    int written = 0; // of the table being walked: the bytes were counted for the rows walked then

    ForEachRow(sat, rows, [&](const TStoredRow& row) {
        if (written == satellites)
            return;
        ++written;
        const int number = saved.AddSatellite(row.Integer(*fsat.Code));
        p[TagOffset] = SatelliteTag;
        p[LengthOffset] = SatelliteLengthByte;
        WriteFields(fsat, SatelliteFields, row, p, number);
        std::uint8_t& checksum = p[ChecksumOffset(SatelliteRecordSize)];
        checksum = ByteSum(p, ChecksumOffset(SatelliteRecordSize));
        // The true sum, except where it equals the skip mark: the loader would drop the
        // satellite. 156 (the mark plus one) stands in; the upload recomputes the byte anyway.
        if (checksum == SkipMark)
            checksum = SkipMark + 1;
        p += SatelliteRecordSize;
    });
    written = 0;
    ForEachRow(tp, rows, [&](const TStoredRow& row) {
        if (written == transponders)
            return;
        ++written;
        const int satellite = saved.AddTransponder(row.Integer(*ftp.Code), row.Integer(*ftp.SatIndex));
        p[TagOffset] = TransponderTag;
        p[LengthOffset] = TransponderLengthByte;
        WriteFields(ftp, TransponderFields, row, p, satellite);
        p[ChecksumOffset(TransponderRecordSize)] = ByteSum(p, ChecksumOffset(TransponderRecordSize));
        p += TransponderRecordSize;
    });
    written = 0;
    ForEachRow(ch, rows, [&](const TStoredRow& row) {
        if (written == channels)
            return;
        ++written;
        const TSavedList::TChannel channel =
            saved.AddChannel(row.Integer(*fch.Code), row.Integer(*fch.tpIdx), row.Integer(*fch.V_Pid));
        p[TagOffset] = ChannelTag;
        p[LengthOffset] = ChannelLengthByte;
        WriteFields(fch, ChannelFields, row, p, channel.Transponder);
        p[ChecksumOffset(ChannelRecordSize)] = ByteSum(p, ChecksumOffset(ChannelRecordSize));
        p += ChannelRecordSize;
    });
}

bool TDM_QD_20::WriteImage(TMemoryStream& stream) {
    // What is still being typed belongs to the list, as a walk from First would have it.
    for (TMemTable* table : {&SatelliteTable, &TransponderTable, &ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
    }
    const std::vector<std::uint8_t> bytes = ImageBytesOf(*this, TSavedList::TRows::CurrentView);
    TMemTable& sat = SatelliteTable;
    TMemTable& tp = TransponderTable;
    TMemTable& ch = ChannelTable;

    stream.Clear();
    stream.Write(bytes.data(), bytes.size());

    // Renumbering N is no user step and is not recorded. So after a save the rows keep the N it
    // gave them through later undos: an undo puts back only the fields its step changed, and a
    // row it brings back comes with the N it had when it went. N is not part of the image.
    // Only the rows whose N changes are touched: after a save that moved nothing (the usual one)
    // none is. The rows keep their places, also in a sort on N, so the next save writes the same.
    const TUndoJournal::TSuspended unrecorded(FHistory);
    sat.NumberRows(*FSat.N, TMemTable::TNumbered::ShownRows);
    tp.NumberRows(*FTp.N, TMemTable::TNumbered::ShownRows);
    ch.NumberRows(*FCh.N, TMemTable::TNumbered::ShownRows);
    return true;
}
