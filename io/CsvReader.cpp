/*
 * Cuts the bytes of a delimited text file into rows of UTF-8 cells, one row per call of Next. The
 * constructor settles the encoding from the whole input. UTF-8 bytes are then taken straight from
 * the input, while other encodings pass through Decode, which puts one character at a time into a
 * small pending buffer. Next and ChooseSeparator see only the UTF-8 stream that Peek and Get give,
 * where a negative value means the end or undecodable bytes. The separator and the limits have to
 * be set before the first row is read. An error is kept, and every later call of Next returns it
 * again.
 */
#include "CsvReader.h"

#include <Cp1251.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// Shared by Append and CsvCellForMessage: Append keeps more than this many characters of a refused
// cell that is long enough, so that the message can tell there was a rest to shorten.
constexpr std::size_t MessageCharacters = 40;
// How much of the title row is looked at to choose the separator: far more than any table's names.
constexpr std::size_t TitleLookahead = 64 * 1024;
// The order settles ties: ChooseSeparator starts from the first and changes only for a strictly
// better count.
constexpr char Separators[] = {',', ';', '\t'};

// The length is compared first, so a file shorter than the prefix is never read past its end.
bool StartsWith(const std::uint8_t* at, const std::uint8_t* end, std::initializer_list<std::uint8_t> prefix) {
    if (static_cast<std::size_t>(end - at) < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), at);
}

// Well-formed UTF-8 throughout: no stray continuation byte, no overlong form, no surrogate, nothing
// past U+10FFFF.
bool IsUtf8(const std::uint8_t* at, const std::uint8_t* end) {
    while (at < end) {
        const std::uint8_t b = *at;
        if (b < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        // The smallest code point that needs this many bytes. A smaller result is an overlong
        // form: C1 81 decodes to 0x41, below 0x80, and is refused.
        std::uint32_t low = 0;
        std::uint32_t c = 0;
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            low = 0x80;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            low = 0x800;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            low = 0x10000;
            c = b & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the range is refused here, before its missing bytes
        // would be read. ScanUtf8 relies on this when it tries ranges of two, three and four
        // bytes.
        if (static_cast<std::size_t>(end - at) < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (at[i] & 0x3F);
        }
        if (c < low || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// UTF-8 as far as it goes: how many characters of more than one byte are well formed, how many
// bytes are no part of one, and where the first of those lies.
struct TUtf8Scan {
    std::size_t Characters = 0;
    std::size_t BadBytes = 0;
    const std::uint8_t* FirstBad = nullptr;
};

TUtf8Scan ScanUtf8(const std::uint8_t* at, const std::uint8_t* end) {
    TUtf8Scan scan;
    while (at < end) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        // The length of the well-formed character starting here, or 0.
        std::size_t length = 0;
        // The shortest range that passes holds exactly one character: a lead byte that needs more
        // bytes fails on the shorter ranges, and one that needs fewer has already passed.
        for (std::size_t n = 2; n <= 4 && length == 0; ++n) {
            if (static_cast<std::size_t>(end - at) >= n && IsUtf8(at, at + n))
                length = n;
        }
        if (length > 0) {
            ++scan.Characters;
            at += length;
            continue;
        }
        if (!scan.FirstBad)
            scan.FirstBad = at;
        // Only one byte is given up, so the scan picks up again at the next well-formed character
        // after a spoilt one.
        ++scan.BadBytes;
        ++at;
    }
    return scan;
}

// The physical line a byte lies on, the first being 1: CR LF, LF and CR each end a line.
int LineOf(const std::uint8_t* begin, const std::uint8_t* at) {
    int line = 1;
    for (const std::uint8_t* p = begin; p < at; ++p) {
        // The CR of a CR LF is left to its LF, so the pair counts once. For the bytes a, CR, LF,
        // b, CR before the position, the result is 3: one to start with, one for the LF and one
        // for the lone CR.
        if (*p == '\n' || (*p == '\r' && (p + 1 == at || p[1] != '\n')))
            ++line;
    }
    return line;
}

// Writes one code point as UTF-8 and returns the number of bytes, 1 to 4; out must have room for
// four. The caller has ruled out surrogates. U+0416 gives D0 96: 0x416 >> 6 is 0x10, added to C0,
// and the low six bits are 0x16, added to 80.
int PutUtf8(std::uint32_t c, std::uint8_t* out) {
    if (c < 0x80) {
        out[0] = static_cast<std::uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
        out[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
        out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
    out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 4;
}

// The upper half of Windows-1251 in UTF-8, as the tables' own conversion has it.
const std::array<std::string, 128>& Windows1251Upper() {
    // Built on the first call and kept, so decoding a byte is a lookup instead of a conversion.
    // The index is the byte less 0x80.
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> t;
        for (int b = 0x80; b < 0x100; ++b)
            t[static_cast<std::size_t>(b - 0x80)] = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        return t;
    }();
    return table;
}

bool IsLineBreak(int c) {
    return c == '\r' || c == '\n';
}

// Counts the bytes that are not continuation bytes, which is the number of characters as long as
// the text is well-formed UTF-8.
std::size_t Characters(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

} // namespace

TCsvReader::TCsvReader(const char* bytes, std::size_t size)
    : FAt(reinterpret_cast<const std::uint8_t*>(bytes)), FEnd(reinterpret_cast<const std::uint8_t*>(bytes) + size) {
    // Has to come before the UTF-16 tests: the little-endian UTF-32 mark begins with FF FE, which
    // is the whole UTF-16 mark.
    if (StartsWith(FAt, FEnd, {0xFF, 0xFE, 0x00, 0x00}) || StartsWith(FAt, FEnd, {0x00, 0x00, 0xFE, 0xFF})) {
        FBroken = true; // UTF-32
    } else if (StartsWith(FAt, FEnd, {0xEF, 0xBB, 0xBF})) {
        FAt += 3;
        FBom = true;
        // The mark settles the encoding, so there is no falling back to Windows-1251 here: one
        // ill-formed byte makes the whole file unreadable. FirstBad is set whenever IsUtf8 has
        // failed, because the scan then meets at least one byte outside a character.
        if (!IsUtf8(FAt, FEnd)) {
            FNotUtf8Line = LineOf(FAt, ScanUtf8(FAt, FEnd).FirstBad);
            FBroken = true;
        }
    } else if (StartsWith(FAt, FEnd, {0xFF, 0xFE})) {
        FAt += 2;
        FBom = true;
        FEncoding = TEncoding::Utf16LittleEndian;
    } else if (StartsWith(FAt, FEnd, {0xFE, 0xFF})) {
        FAt += 2;
        FBom = true;
        FEncoding = TEncoding::Utf16BigEndian;
    } else {
        // A title row never holds NUL: one that does is UTF-16 or UTF-32 without a byte-order
        // mark, or no text at all (a workbook saved under a .csv name).
        const std::uint8_t* title = FAt;
        while (title < FEnd && *title != '\n' && *title != '\r' && *title != 0)
            ++title;
        if (title < FEnd && *title == 0) {
            FBroken = true;
        } else if (!IsUtf8(FAt, FEnd)) {
            // Windows-1251 text makes a character of UTF-8 here and there by chance, among many
            // bytes that are none; UTF-8 text with a byte spoilt has many characters and few.
            const TUtf8Scan scan = ScanUtf8(FAt, FEnd);
            // Five Cyrillic letters in UTF-8 with the second byte of one replaced by a space leave
            // 4 characters against 1 bad byte, so the file counts as damaged UTF-8. The word
            // "Канал" in Windows-1251, CA E0 ED E0 EB, gives 0 against 5 and is read as
            // Windows-1251. A tie also goes to Windows-1251.
            if (scan.Characters > scan.BadBytes) {
                FNotUtf8Line = LineOf(FAt, scan.FirstBad);
                FBroken = true;
            } else {
                FEncoding = TEncoding::Windows1251;
            }
        }
    }
    // Needs the final encoding and FBroken, so it comes last. A broken file must take the slow
    // path, since only Decode reports -2.
    FFast = FEncoding == TEncoding::Utf8 && !FBroken;
}

// Refills FPending with the next character, or sets FStop. A stop leaves FPendingAt at 0 and
// FPendingCount at 1, so the buffer never looks used up, PeekDecoded does not decode again, and
// the same stop is returned from then on.
void TCsvReader::Decode() {
    FPendingAt = 0;
    FPendingCount = 1;
    FStop = 0;
    if (FBroken) {
        FStop = -2;
        return;
    }
    if (FAt == FEnd) {
        FStop = -1;
        return;
    }
    switch (FEncoding) {
    case TEncoding::Windows1251: {
        const std::uint8_t b = *FAt++;
        if (b < 0x80) {
            FPending[0] = b;
            return;
        }
        const std::string& utf8 = Windows1251Upper()[b - 0x80u];
        FPendingCount = static_cast<int>(utf8.size());
        std::memcpy(FPending, utf8.data(), utf8.size());
        return;
    }
    case TEncoding::Utf16LittleEndian:
    case TEncoding::Utf16BigEndian: {
        const bool little = FEncoding == TEncoding::Utf16LittleEndian;
        auto unit = [&](std::uint32_t& value) {
            // An odd byte left at the end is no code unit, so the file ends as undecodable text
            // instead of losing that byte silently.
            if (FEnd - FAt < 2)
                return false;
            value = little ? (FAt[0] | (FAt[1] << 8)) : ((FAt[0] << 8) | FAt[1]);
            FAt += 2;
            return true;
        };
        std::uint32_t c = 0;
        bool ok = unit(c);
        // A high surrogate must be followed by a low one. D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A low surrogate on its own is refused below.
        if (ok && c >= 0xD800 && c <= 0xDBFF) {
            std::uint32_t low = 0;
            ok = unit(low) && low >= 0xDC00 && low <= 0xDFFF;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        } else if (ok && c >= 0xDC00 && c <= 0xDFFF) {
            ok = false;
        }
        if (!ok) {
            FBroken = true;
            FStop = -2;
            return;
        }
        FPendingCount = PutUtf8(c, FPending);
        return;
    }
    default:
        FPending[0] = *FAt++;
        return;
    }
}

int TCsvReader::PeekDecoded() {
    if (FPendingAt == FPendingCount)
        Decode();
    return FStop < 0 ? FStop : FPending[FPendingAt];
}

// A stop is not consumed: the position moves only past real bytes, so the end can be read any
// number of times.
int TCsvReader::GetDecoded() {
    const int c = PeekDecoded();
    if (c >= 0)
        ++FPendingAt;
    return c;
}

// Call only with a line break next. CR LF is taken as one break, so FLine rises by one for the
// pair.
void TCsvReader::SkipLineBreak() {
    if (Get() == '\r' && Peek() == '\n')
        Get();
    ++FLine;
}

void TCsvReader::ChooseSeparator(const std::function<bool(const std::string&)>& known) {
    // The title row as UTF-8, read on a copy of the reader so that nothing is taken away.
    TCsvReader copy = *this;
    std::string title;
    bool quoted = false;
    for (int c = copy.Get(); c >= 0 && title.size() < TitleLookahead; c = copy.Get()) {
        // A doubled quote flips the flag twice and so changes nothing, which lets a line break
        // inside a quoted name stay part of the title row.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && IsLineBreak(c))
            break;
        title.push_back(static_cast<char>(c));
    }
    std::size_t best = 0;
    FSeparator = Separators[0];
    for (char separator : Separators) {
        std::size_t names = 0;
        std::string cell;
        bool inQuotes = false;
        auto endCell = [&] {
            if (known(cell))
                ++names;
            cell.clear();
        };
        for (char c : title) {
            if (c == '"')
                inQuotes = !inQuotes;
            else if (c == separator && !inQuotes)
                endCell();
            else
                cell.push_back(c);
        }
        endCell();
        // Strictly more is needed. With the names A and B known, "A;B" scores 0 with the comma, as
        // the whole row is one unknown cell, and 2 with the semicolon, which wins; the tab then
        // scores 0 and changes nothing.
        if (names > best) {
            best = names;
            FSeparator = separator;
        }
    }
}

void TCsvReader::SetLimits(std::size_t maxCells, std::function<std::size_t(std::size_t)> maxBytes,
                           std::function<bool(std::size_t)> cut) {
    FMaxCells = maxCells;
    FMaxBytes = std::move(maxBytes);
    FCut = std::move(cut);
}

// Adds one byte to the cell; false once a cell past its limit holds enough for a message.
bool TCsvReader::Append(TCsvCell& cell, std::size_t /*index*/, char c) {
    // Once a cell that may be cut is full, its remaining bytes are still consumed but dropped, so
    // that reading goes on at the next separator. With a limit of 4, "abcд" has filled up with abc
    // and D0 when the continuation byte B4 arrives; the D0 is taken off again and "abc" stays.
    if (FCutting && (cell.Cut || cell.Text.size() >= FCellLimit)) {
        // Not in the middle of a character: what is kept stays UTF-8.
        if (!cell.Cut && (static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            while (!cell.Text.empty() && (static_cast<unsigned char>(cell.Text.back()) & 0xC0) == 0x80)
                cell.Text.pop_back();
            if (!cell.Text.empty())
                cell.Text.pop_back();
        }
        cell.Cut = true;
        return true;
    }
    if (FOver == 0 && cell.Text.size() >= FCellLimit)
        FOver = 1;
    if (FOver > 0) {
        // A cell past its limit goes on growing until it holds 41 characters and another one
        // begins, so the last one kept is whole. If the cell ends sooner, Next refuses it after
        // its last byte, with all of its text kept.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && Characters(cell.Text) > MessageCharacters)
            return false;
    }
    cell.Text.push_back(c);
    return true;
}

TCsvReader::TResult TCsvReader::Fail(TError error, int line, std::size_t cell) {
    FError = error;
    FErrorLine = line;
    FErrorCell = cell;
    return TResult::Error;
}

// Reads cell by cell until a line break or the end of the input; a last row without a line break
// is still a row, and End comes with the call after it. Entries of cells from count on are left
// over from earlier rows and must not be read.
TCsvReader::TResult TCsvReader::Next(std::vector<TCsvCell>& cells, std::size_t& count) {
    count = 0;
    if (FError != TError::None)
        return TResult::Error;
    while (IsLineBreak(Peek()))
        SkipLineBreak();
    if (Peek() == -2)
        return Fail(TError::NotText, FLine, 0);
    if (Peek() == -1)
        return TResult::End;
    for (;;) {
        // Checked before a cell is begun, so a separator after the last allowed cell is already
        // too much: with a limit of 2, "a,b," is refused with cell index 2, although nothing
        // follows the comma.
        if (count == FMaxCells)
            return Fail(TError::TooManyCells, FLine, count);
        if (count == cells.size())
            cells.emplace_back();
        const std::size_t index = count++;
        TCsvCell& cell = cells[index];
        cell.Text.clear();
        cell.Line = FLine;
        cell.Cut = false;
        FOver = 0;
        // Both limits are asked for afresh for each cell, as they depend on its column; without a
        // function the cell has no limit.
        FCellLimit = FMaxBytes ? FMaxBytes(index) : static_cast<std::size_t>(-1);
        FCutting = FCut && FCut(index);
        if (Peek() == '"') {
            Get();
            for (;;) {
                int c = Get();
                if (c == -1)
                    return Fail(TError::UnclosedQuote, cell.Line, index);
                if (c == -2)
                    return Fail(TError::NotText, FLine, index);
                if (c == '"') {
                    // A quote followed by another stands for one quote in the text; any other
                    // byte, or the end, after it closes the cell.
                    if (Peek() != '"')
                        break;
                    Get();
                } else if (c == '\r' || c == '\n') {
                    // The CR is stored here and the LF below, so the cell keeps its line break as
                    // written while FLine counts the pair once.
                    if (c == '\r' && Peek() == '\n') {
                        if (!Append(cell, index, '\r'))
                            return Fail(TError::CellTooLong, cell.Line, index);
                        c = Get();
                    }
                    ++FLine;
                }
                if (!Append(cell, index, static_cast<char>(c)))
                    return Fail(TError::CellTooLong, cell.Line, index);
            }
            const int after = Peek();
            if (after >= 0 && after != FSeparator && !IsLineBreak(after))
                return Fail(TError::TextAfterQuote, FLine, index);
        } else {
            if (FFast) {
                // A run of plain bytes at once, as far as the cell's limit allows.
                const std::uint8_t* end = FAt;
                while (end < FEnd && *end != FSeparator && *end != '\r' && *end != '\n' && *end != '"')
                    ++end;
                const auto run = static_cast<std::size_t>(end - FAt);
                // A run past the limit is left untaken, so that the loop below passes it through
                // Append, which cuts or refuses it. A run that stopped at a quote is taken, and
                // the loop then reports the quote.
                if (run <= FCellLimit) {
                    cell.Text.assign(reinterpret_cast<const char*>(FAt), run);
                    FAt = end;
                }
            }
            for (int c = Peek(); c >= 0 && c != FSeparator && !IsLineBreak(c); c = Peek()) {
                if (c == '"')
                    return Fail(TError::QuoteInside, FLine, index);
                Get();
                if (!Append(cell, index, static_cast<char>(c)))
                    return Fail(TError::CellTooLong, cell.Line, index);
            }
        }
        if (FOver > 0)
            return Fail(TError::CellTooLong, cell.Line, index);
        const int next = Peek();
        if (next == -2)
            return Fail(TError::NotText, FLine, index);
        // Going round again after a separator begins a cell even if nothing follows, so "a," is a
        // row of two cells, the second empty.
        if (next == FSeparator) {
            Get();
            continue;
        }
        if (next >= 0)
            SkipLineBreak();
        return TResult::Record;
    }
}

// Cuts only where a character starts, so the result stays UTF-8: text of exactly 40 characters
// comes back whole, and at the start of a 41st everything before it is returned with the mark
// added.
std::string CsvCellForMessage(const std::string& utf8) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;
        if (characters == MessageCharacters)
            return utf8.substr(0, i) + "…";
        ++characters;
    }
    return utf8;
}
