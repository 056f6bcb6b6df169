/*
 * Builds CSV text in memory: a separator goes before each cell except a row's first, and EndRow
 * closes the row and resets that state for the next one.
 */
#include "CsvWriter.h"

TCsvWriter::TCsvWriter(char separator) : FSeparator(separator), FText("\xEF\xBB\xBF") {}

void TCsvWriter::Cell(const std::string& utf8) {
    if (FRowStarted)
        FText.push_back(FSeparator);
    FRowStarted = true;
    // The zero only ends the set for find_first_of; it is not searched for.
    const char special[] = {FSeparator, '"', '\r', '\n', '\0'};
    if (utf8.find_first_of(special) == std::string::npos) {
        FText += utf8;
        return;
    }
    FText.push_back('"');
    for (char c : utf8) {
        // A quote inside a quoted cell is doubled: a"b becomes "a""b".
        if (c == '"')
            FText.push_back('"');
        FText.push_back(c);
    }
    FText.push_back('"');
}

void TCsvWriter::EndRow() {
    FText += "\r\n";
    FRowStarted = false;
}

namespace {

bool NeedsMark(const std::string& utf8) {
    return !utf8.empty() && (utf8[0] == '=' || utf8[0] == '+' || utf8[0] == '-' || utf8[0] == '@' || utf8[0] == '\'');
}

} // namespace

void TCsvWriter::TextCell(const std::string& utf8) {
    Cell(NeedsMark(utf8) ? "'" + utf8 : utf8);
}

std::string CsvTextOf(const std::string& cell) {
    return !cell.empty() && cell[0] == '\'' ? cell.substr(1) : cell;
}
