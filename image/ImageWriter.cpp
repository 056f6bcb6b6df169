// TDM_QD_20::WriteImage: the three tables into a receiver image, renumbered in the order shown.

#include "Dmform.h"
#include "ImageError.h"
#include "ImageFormat.h"
#include "MemoryStream.h"
#include "ReceiverText.h"
#include "SavedList.h"
#include "Translate.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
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

// A row whose N is already right is left alone: after a save that moved nothing (the usual one)
// no row is posted.
void SetN(TMemTable& table, TField* nField, int n) {
    if (!nField->IsNull() && nField->AsInteger() == n)
        return;
    table.Edit();
    nField->SetAsInteger(n);
    table.Post();
}

// Sets N to 1, 2, 3 ... in the order the rows were written. The order was taken before any N
// changed: a table sorted on N (or on anything else) is walked in its natural order meanwhile,
// so moving rows cannot make the walk skip or repeat one.
void Renumber(TMemTable& table, TField* codeField, TField* nField, const std::vector<int>& codesInOrder) {
    if (!table.Sorted()) {
        table.First();
        for (std::size_t k = 0; k < codesInOrder.size() && !table.Eof(); ++k) {
            SetN(table, nField, static_cast<int>(k) + 1);
            table.Next();
        }
        return;
    }
    std::unordered_map<int, int> newN;
    newN.reserve(codesInOrder.size());
    for (std::size_t k = 0; k < codesInOrder.size(); ++k)
        newN[codesInOrder[k]] = static_cast<int>(k) + 1;
    const std::string sortFields = table.SortFields;
    const bool sortDescending = table.SortDescending;
    table.SortFields.clear();
    table.SortDefault();
    table.First();
    while (!table.Eof()) {
        const auto it = newN.find(codeField->AsInteger());
        if (it != newN.end())
            SetN(table, nField, it->second);
        table.Next();
    }
    table.SortFields = sortFields;
    table.SortDescending = sortDescending;
    table.SortDefault();
}

} // namespace

bool TDM_QD_20::WriteImage(TMemoryStream& stream) {
    // What is still being typed belongs to the list, as a walk from First would have it.
    for (TMemTable* table : {&SatelliteTable, &TransponderTable, &ChannelTable}) {
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
    }
    const int satellites = SatelliteTable.RecordCount();
    const int transponders = TransponderTable.RecordCount();
    const int channels = ChannelTable.RecordCount();
    const int records = satellites + transponders + channels;
    // Refused before the stream is touched: a 257th satellite would be written as number 0
    // again, and a count past 65535 would not fit the header.
    if (satellites > static_cast<int>(MaxSatelliteCount))
        throw EImageError(Format(TooManySatellitesText, satellites));
    if (records > static_cast<int>(MaxRecordCount))
        throw EImageError(Format(TooManyRecordsText, records));

    TMemTable& sat = SatelliteTable;
    TMemTable& tp = TransponderTable;
    TMemTable& ch = ChannelTable;

    // Renumbering N is no user step and is not recorded. So after a save the rows keep the N it
    // gave them through later undos: an undo puts back only the fields its step changed, and a
    // row it brings back comes with the N it had when it went. N is not part of the image.
    const TUndoJournal::TSuspended unrecorded(FHistory);
    stream.Clear();
    std::vector<std::uint8_t> bytes(HeaderSize + SatelliteRecordSize * std::size_t(satellites) +
                                    TransponderRecordSize * std::size_t(transponders) +
                                    ChannelRecordSize * std::size_t(channels));
    std::uint8_t* p = bytes.data();
    p[0] = HeaderTag;
    p[HeaderVersionOffset] = HeaderVersion;
    p[HeaderCountOffset] = static_cast<std::uint8_t>(records >> 8);
    p[HeaderCountOffset + 1] = static_cast<std::uint8_t>(records & 0xFF);
    p[HeaderSumOffset] = ByteSum(p, HeaderSumOffset);
    p += HeaderSize;

    // Numbers and references as the one rule for the saved list gives them, row by row in the
    // order each view shows; nothing changes in the tables until all three are written.
    TSavedList saved;
    saved.KeepChannels(false);
    std::vector<int> satOrder, tpOrder, chOrder;
    satOrder.reserve(std::size_t(satellites));
    tpOrder.reserve(std::size_t(transponders));
    chOrder.reserve(std::size_t(channels));

    sat.ForEachViewRow([&](const TStoredRow& row) {
        if (satOrder.size() == std::size_t(satellites))
            return; // the bytes were counted for the rows shown then
        satOrder.push_back(row.Integer(*FSat.Code));
        const int number = saved.AddSatellite(satOrder.back());
        p[TagOffset] = SatelliteTag;
        p[LengthOffset] = SatelliteLengthByte;
        WriteFields(FSat, SatelliteFields, row, p, number);
        std::uint8_t& checksum = p[ChecksumOffset(SatelliteRecordSize)];
        checksum = ByteSum(p, ChecksumOffset(SatelliteRecordSize));
        // The true sum, except where it equals the skip mark: the loader would drop the
        // satellite. 156 (the mark plus one) stands in; the upload recomputes the byte anyway.
        if (checksum == SkipMark)
            checksum = SkipMark + 1;
        p += SatelliteRecordSize;
    });
    tp.ForEachViewRow([&](const TStoredRow& row) {
        if (tpOrder.size() == std::size_t(transponders))
            return;
        tpOrder.push_back(row.Integer(*FTp.Code));
        const int satellite = saved.AddTransponder(tpOrder.back(), row.Integer(*FTp.SatIndex));
        p[TagOffset] = TransponderTag;
        p[LengthOffset] = TransponderLengthByte;
        WriteFields(FTp, TransponderFields, row, p, satellite);
        p[ChecksumOffset(TransponderRecordSize)] = ByteSum(p, ChecksumOffset(TransponderRecordSize));
        p += TransponderRecordSize;
    });
    ch.ForEachViewRow([&](const TStoredRow& row) {
        if (chOrder.size() == std::size_t(channels))
            return;
        chOrder.push_back(row.Integer(*FCh.Code));
        const TSavedList::TChannel written =
            saved.AddChannel(chOrder.back(), row.Integer(*FCh.tpIdx), row.Integer(*FCh.V_Pid));
        p[TagOffset] = ChannelTag;
        p[LengthOffset] = ChannelLengthByte;
        WriteFields(FCh, ChannelFields, row, p, written.Transponder);
        p[ChecksumOffset(ChannelRecordSize)] = ByteSum(p, ChecksumOffset(ChannelRecordSize));
        p += ChannelRecordSize;
    });
    stream.Write(bytes.data(), bytes.size());

    Renumber(sat, FSat.Code, FSat.N, satOrder);
    Renumber(tp, FTp.Code, FTp.N, tpOrder);
    Renumber(ch, FCh.Code, FCh.N, chOrder);
    return true;
}
