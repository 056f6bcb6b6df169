#pragma once
// Spreadsheet files cut into cells, for any import. The encoding is told from the bytes: UTF-8
// with or without a byte-order mark, UTF-16 with one, else Windows-1251 (what Excel on a
// Russian system saves); cells come out as UTF-8 whatever it was. The separator is told from
// the title row: comma, semicolon or tab. Quoting is RFC 4180's; CR LF, LF and CR each end a
// line. The caller's limits, cells per row and bytes per cell, hold while reading: a row is
// refused at its first cell past them, a cell at its first byte too many, so no garbage makes
// memory grow. Standard library only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TCsvCell {
    std::string Text; // UTF-8
    int Line = 0;     // the physical line where the cell starts, the first being 1
    bool Cut = false; // longer than its limit, which a cell that may be cut holds of it
};

class TCsvReader {
public:
    enum class TEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1251 };
    enum class TResult { Record, End, Error };
    enum class TError {
        None,
        NotText,        // in none of the encodings above
        UnclosedQuote,  // a quoted cell runs to the end of the file
        TextAfterQuote, // "a"b
        QuoteInside,    // a"b
        TooManyCells,   // a cell past the row's limit: ErrorCell() is its index
        CellTooLong,    // past its limit in bytes: the cell holds its beginning, 40 characters or more
    };

    // The bytes stay the caller's and must outlive the reader. Opening tells the encoding; a
    // file in none of them reads as one error, NotText.
    TCsvReader(const char* bytes, std::size_t size);

    TEncoding Encoding() const { return FEncoding; }
    bool HasByteOrderMark() const { return FBom; }

    // Chooses the separator that cuts the title row into the most cells known() takes (the names
    // of the columns a reader expects); the comma when none does better. Reads nothing away.
    void ChooseSeparator(const std::function<bool(const std::string& cell)>& known);
    char Separator() const { return FSeparator; }
    void SetSeparator(char separator) { FSeparator = separator; }

    // At most maxCells cells in a row, the i-th of them at most maxBytes(i) bytes of UTF-8. A cell
    // that cut(i) allows to be cut keeps its first maxBytes(i) bytes and is marked Cut; any other
    // is refused past its limit.
    void SetLimits(std::size_t maxCells, std::function<std::size_t(std::size_t cell)> maxBytes,
                   std::function<bool(std::size_t cell)> cut = nullptr);

    // A file that is UTF-8 (by its byte-order mark, or by the many characters it holds in UTF-8)
    // but for bytes that are none: the physical line of the first of them, else 0. Such a file
    // reads as no text.
    int NotUtf8Line() const { return FNotUtf8Line; }

    // The next row. cells keeps its strings from one row to the next; count says how many this
    // one has. Blank lines are skipped; the line of a row is that of its first cell.
    TResult Next(std::vector<TCsvCell>& cells, std::size_t& count);

    TError Error() const { return FError; }
    int ErrorLine() const { return FErrorLine; }
    std::size_t ErrorCell() const { return FErrorCell; }

private:
    // The next byte of UTF-8 (or -1 at the end, -2 where the bytes are no text); UTF-8 read as it is.
    int Peek() {
        if (FFast)
            return FAt < FEnd ? *FAt : -1;
        return PeekDecoded();
    }
    int Get() {
        if (FFast)
            return FAt < FEnd ? *FAt++ : -1;
        return GetDecoded();
    }
    int PeekDecoded();
    int GetDecoded();
    void Decode();
    void SkipLineBreak();
    bool Append(TCsvCell& cell, std::size_t index, char c);
    TResult Fail(TError error, int line, std::size_t cell);

    const std::uint8_t* FAt;
    const std::uint8_t* FEnd;
    TEncoding FEncoding = TEncoding::Utf8;
    bool FBom = false;
    char FSeparator = ',';
    std::size_t FMaxCells = static_cast<std::size_t>(-1);
    std::function<std::size_t(std::size_t)> FMaxBytes;
    std::function<bool(std::size_t)> FCut;
    bool FCutting = false; // the cell being read may be cut
    int FNotUtf8Line = 0;
    // UTF-8 bytes of the character decoded last, not yet taken, or where decoding stopped: the
    // end (-1) or bytes that are no text (-2).
    std::uint8_t FPending[4] = {};
    int FPendingCount = 0;
    int FPendingAt = 0;
    int FStop = 0;
    bool FBroken = false;
    bool FFast = false; // UTF-8 text: bytes taken as they are

    int FLine = 1;
    TError FError = TError::None;
    int FErrorLine = 0;
    std::size_t FErrorCell = 0;
    std::size_t FOver = 0; // characters kept after a cell went past its limit
    std::size_t FCellLimit = 0;
};

// A cell for a message: at most 40 characters of it, then "…" for the rest.
std::string CsvCellForMessage(const std::string& utf8);
