#pragma once
// Spreadsheet files written as spreadsheets on Windows read them best: UTF-8 with a byte-order
// mark, cells separated by a comma, quoted as RFC 4180 says where they hold the separator, a
// quote or a line break, rows ended by CR LF. Standard library only.

#include <string>

// A name cell as read: without the one apostrophe TextCell put before it.
std::string CsvTextOf(const std::string& cell);

class TCsvWriter {
public:
    explicit TCsvWriter(char separator = ',');

    void Cell(const std::string& utf8);
    // A name: one that starts with = + - or @ would run as a formula where a spreadsheet opens
    // the file, so it is written behind an apostrophe, the way spreadsheets mark text; so is one
    // that starts with an apostrophe already, which CsvTextOf then gives back whole.
    void TextCell(const std::string& utf8);
    void EndRow();

    // The file's bytes so far.
    const std::string& Text() const { return FText; }

private:
    char FSeparator;
    std::string FText;
    bool FRowStarted = false;
};
