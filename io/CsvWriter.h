#pragma once
// Spreadsheet files written as spreadsheets on Windows read them best: UTF-8 with a byte-order
// mark, cells separated by a comma, quoted as RFC 4180 says where they hold the separator, a
// quote or a line break, rows ended by CR LF. Standard library only.

#include <string>

class TCsvWriter {
public:
    explicit TCsvWriter(char separator = ',');

    void Cell(const std::string& utf8);
    void EndRow();

    // The file's bytes so far.
    const std::string& Text() const { return FText; }

private:
    char FSeparator;
    std::string FText;
    bool FRowStarted = false;
};
