// TDM_QD_20::LoadImage: a receiver image into the three tables; CheckImage: the same rules
// without touching anything; OpenImage: the two together, as the editor and qdstool open.

#include "ImageOpen.h"

#include "Dmform.h"
#include "ImageFormat.h"
#include "MemoryStream.h"
#include "ReceiverText.h"
#include "SavedList.h"
#include "Translate.h"

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using namespace ImageFormat;

std::string HexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

// Where an image goes wrong, in the language of the editor's interface (see Translate.h).
std::string Tr(const char* text) {
    return TranslateText("ImageLoader", text);
}

const char* RecordOfBytesText(std::uint8_t tag) {
    switch (tag) {
    case SatelliteTag:
        return QT_TRANSLATE_NOOP("ImageLoader", "a satellite record of %1 bytes");
    case TransponderTag:
        return QT_TRANSLATE_NOOP("ImageLoader", "a transponder record of %1 bytes");
    default:
        return QT_TRANSLATE_NOOP("ImageLoader", "a channel record of %1 bytes");
    }
}

const char* const EndOfImageText = QT_TRANSLATE_NOOP("ImageLoader", "the end of the image");

// The one walk over an image that both the check and the loader make: every rule that refuses an
// image lives here, so the two cannot disagree. The visitor sees each record that passed.
template <class TVisitor>
bool WalkImage(const std::uint8_t* bytes, std::size_t size, TVisitor& visitor, TImageRefusal& refusal,
               std::size_t& end) {
    refusal = TImageRefusal();
    end = 0;
    if (size == 0 || bytes[0] != HeaderTag) {
        refusal.Expected = Tr(QT_TRANSLATE_NOOP("ImageLoader", "the header tag 'T'"));
        refusal.Found = size == 0 ? Tr(QT_TRANSLATE_NOOP("ImageLoader", "an empty image")) : HexByte(bytes[0]);
        return false;
    }
    end = 1;
    if (size < HeaderSize) {
        refusal.Offset = size;
        refusal.Expected = Tr(QT_TRANSLATE_NOOP("ImageLoader", "the rest of the 5-byte header"));
        refusal.Found = Tr(EndOfImageText);
        return false;
    }
    end = HeaderSize;
    const int recordCount = ImageRecordCount(bytes);

    std::bitset<256> satelliteNumbers;
    std::size_t at = HeaderSize;
    for (int i = 0; i < recordCount; ++i) {
        if (at == size) {
            refusal.Offset = at;
            refusal.Expected = FormatText(Tr(QT_TRANSLATE_NOOP("ImageLoader", "record %1 of the %2 the header counts")),
                                          {std::to_string(i + 1), std::to_string(recordCount)});
            refusal.Found = Tr(EndOfImageText);
            return false;
        }
        const std::uint8_t tag = bytes[at];
        const std::size_t recordSize = RecordSizeForTag(tag);
        if (recordSize == 0) {
            refusal.Offset = at;
            refusal.Expected = Tr(QT_TRANSLATE_NOOP("ImageLoader", "a record tag 'S', 'H' or 'P'"));
            refusal.Found = HexByte(tag);
            end = at + 1;
            return false;
        }
        if (size - at < recordSize) {
            refusal.Offset = at;
            refusal.Expected = FormatText(Tr(RecordOfBytesText(tag)), {std::to_string(recordSize)});
            refusal.Found = FormatText(Tr(QT_TRANSLATE_NOOP("ImageLoader", "the end of the image after %1")),
                                       {std::to_string(size - at)});
            end = at + 1;
            return false;
        }
        const std::uint8_t* record = bytes + at;
        if (tag == SatelliteTag && record[ChecksumOffset(SatelliteRecordSize)] != SkipMark) {
            const int number = ReadNumber(record, RecordField(SatelliteFields, "Code"));
            if (satelliteNumbers.test(std::size_t(number))) {
                refusal.Offset = at;
                refusal.Expected = Tr(QT_TRANSLATE_NOOP("ImageLoader", "a new satellite number"));
                refusal.Found = FormatText(Tr(QT_TRANSLATE_NOOP("ImageLoader", "%1 again")), {std::to_string(number)});
                refusal.DuplicateSatellite = true;
                end = at + recordSize;
                return false;
            }
            satelliteNumbers.set(std::size_t(number));
        }
        at += recordSize;
        end = at;
        visitor(record);
    }
    return true;
}

struct TNoVisit {
    void operator()(const std::uint8_t*) {}
};

// Assigns the plain fields of one record to the row being inserted.
template <class TFields, std::size_t Count>
void AssignFields(const TFields& fields, const TRecordField<TFields> (&layout)[Count], const std::uint8_t* record) {
    for (const TRecordField<TFields>& entry : layout) {
        if (entry.Role != TRole::Plain)
            continue;
        TField* field = fields.*entry.Field;
        switch (entry.Coding) {
        case TCoding::Name:
            field->SetAsString(DecodeReceiverText(record + entry.Offset, entry.Width));
            break;
        case TCoding::Flag:
            field->SetAsBoolean(ReadNumber(record, entry) != 0);
            break;
        default:
            field->SetAsInteger(ReadNumber(record, entry));
            break;
        }
    }
}

// One load: the rows it appends, and what it learns on the way for the used marks.
class TImageLoad {
public:
    explicit TImageLoad(TDM_QD_20& dm)
        : FDm(dm), FSat(dm.SatFields()), FTp(dm.TpFields()), FCh(dm.ChFields()),
          FSatNumber(RecordField(SatelliteFields, "Code")), FTpSatellite(RecordField(TransponderFields, "SatIndex")),
          FChTransponder(RecordField(ChannelFields, "tpIdx")), FChVideoPid(RecordField(ChannelFields, "V_Pid")) {}

    void operator()(const std::uint8_t* record) {
        switch (record[TagOffset]) {
        case SatelliteTag:
            AddSatelliteRecord(record); // a skipped record still counts
            break;
        case TransponderTag:
            AddTransponderRecord(record);
            break;
        default:
            AddChannelRecord(record);
            break;
        }
    }

    bool AddSatelliteRecord(const std::uint8_t* r) {
        if (r[ChecksumOffset(SatelliteRecordSize)] == SkipMark)
            return false;
        FDm.SatelliteTable.Append();
        // A satellite's number is its place as Save wrote it, whatever place it is read in.
        const int number = ReadNumber(r, FSatNumber);
        FSat.Code->SetAsInteger(number);
        FSat.N->SetAsInteger(NOfPosition(number));
        AssignFields(FSat, SatelliteFields, r);
        FDm.SatelliteTable.Post();
        return true;
    }

    bool AddTransponderRecord(const std::uint8_t* r) {
        FDm.TransponderTable.Append();
        const int code = FTp.Code->AsInteger();
        const int satNo = ReadNumber(r, FTpSatellite);
        FTp.N->SetAsInteger(NOfPosition(code)); // codes count the rows from 0
        FTp.SatIndex->SetAsInteger(satNo);
        AssignFields(FTp, TransponderFields, r);
        FDm.SetTpSatNo(code, static_cast<std::uint16_t>(satNo));
        FLinks.AddTransponder(satNo);
        FDm.TransponderTable.Post();
        return true;
    }

    bool AddChannelRecord(const std::uint8_t* r) {
        FDm.ChannelTable.Append();
        const int code = FCh.Code->AsInteger();
        const int tpIdx = ReadNumber(r, FChTransponder);
        // Only a transponder record read earlier in this image gives the channel its satellite;
        // whatever an earlier image left in the cache at that number does not.
        const TLoadedLinks::TChannel worked = FLinks.AddChannel(tpIdx, ReadNumber(r, FChVideoPid));
        FCh.N->SetAsInteger(NOfPosition(code));
        FCh.tpIdx->SetAsInteger(tpIdx);
        AssignFields(FCh, ChannelFields, r);
        FCh.SatIndex->SetAsInteger(worked.Satellite);
        FCh.ChTyp->SetAsInteger(worked.Kind);
        FDm.ChannelTable.Post();
        return true;
    }

    // What a search of the channels for each row's Code would find: the tables were reset
    // before the load, so the channel table holds exactly the channels read above.
    void MarkUsed() {
        MarkUsed(FDm.SatelliteTable, FSat.Code, FSat.Used, [this](int code) { return FLinks.SatelliteUsed(code); });
        MarkUsed(FDm.TransponderTable, FTp.Code, FTp.Used, [this](int code) { return FLinks.TransponderUsed(code); });
    }

private:
    template <class TUsed> static void MarkUsed(TMemTable& table, TField* code, TField* used, const TUsed& isUsed) {
        table.First();
        while (!table.Eof()) {
            const int value = code->AsInteger();
            table.Edit();
            used->SetAsBoolean(isUsed(value));
            table.Post();
            table.Next();
        }
    }

    TDM_QD_20& FDm;
    const TSatelliteFields& FSat;
    const TTransponderFields& FTp;
    const TChannelFields& FCh;
    const TSatelliteRecordField& FSatNumber;
    const TTransponderRecordField& FTpSatellite;
    const TChannelRecordField& FChTransponder;
    const TChannelRecordField& FChVideoPid;
    // The channels' satellites and kinds and the used marks, as every reader of a saved list has them.
    TLoadedLinks FLinks;
};

} // namespace

bool CheckImage(const TMemoryStream& stream, TImageRefusal& refusal) {
    TNoVisit visitor;
    std::size_t end = 0;
    return WalkImage(stream.Data(), stream.Size(), visitor, refusal, end);
}

bool TDM_QD_20::LoadImage(TMemoryStream& stream) {
    // a new document: no step, and the history starts afresh (ResetTables clears it)
    const TUndoJournal::TSuspended unrecorded(FHistory);
    ResetTables();
    DetachViews();

    // A refused image returns at once and leaves the detach above for the caller to undo.
    // The loader assigns every field that the insert defaults of transponders and channels set,
    // at the same Code, so working them out would leave no trace. A satellite's defaults stay: its
    // new row is named New_Sat_ under the next free code before the loader gives it the image's
    // number, and that name stays in the name cache for references to that code.
    const TInsertDefaultsSkipped defaults({&TransponderTable, &ChannelTable});
    TImageLoad load(*this);
    std::size_t end = 0;
    const bool walked = WalkImage(stream.Data(), stream.Size(), load, FLoadRefusal, end);
    stream.SetPosition(end);
    if (!walked) {
        // The table's unique index refuses the second satellite of one number: the rows before
        // it stay, the refused one never became a row.
        if (FLoadRefusal.DuplicateSatellite)
            throw EDatabaseError(DuplicateIndexText);
        return false;
    }

    load.MarkUsed();
    AttachViews();
    return true;
}

bool OpenImage(TDM_QD_20& dm, TMemoryStream& stream, TImageRefusal& refusal,
               const std::function<void()>& beforeReplace) {
    if (!CheckImage(stream, refusal))
        return false;
    if (beforeReplace)
        beforeReplace();
    TDetachedViews views(dm);
    dm.ResetTables();
    views.DetachedByLoader();
    // The check above passed, so the loader takes the image: the same walk refuses the same bytes.
    if (dm.LoadImage(stream))
        views.AttachedByLoader();
    return true;
}
