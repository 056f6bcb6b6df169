/*
 * Builds the JSON text by appending to a single string, with one call of the table writer per
 * table. The order of satellites, transponders, channels is needed: computing the rows of one
 * table fills caches that the later ones read. A field goes out as a boolean, an escaped string
 * or, for the remaining types, an integer.
 */
#include "DatabaseJson.h"

#include "Cp1251.h"
#include "Dmform.h"

namespace {

// Bytes from 0x80 up pass through unchanged, so UTF-8 input stays UTF-8.
void AppendJsonString(std::string& out, const std::string& utf8) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (char ch : utf8) {
        // Where char is signed, a byte from 0x80 up would be negative without the cast, pass the c
        // < 0x20 test and index hex out of range.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                // The high digit, then the low one: byte 0x1B gives 1 and b.
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void AppendTable(std::string& out, const char* key, TMemTable& table, bool last) {
    out += "  \"";
    out += key;
    out += "\": [";
    const int rows = table.ViewCount();
    const int fields = table.FieldCount();
    for (int row = 0; row < rows; ++row) {
        // Fetching computes the row, which fills the name caches the later tables read.
        const TRecordValues values = table.FetchRow(row);
        out += row == 0 ? "\n    {" : ",\n    {";
        for (int i = 0; i < fields; ++i) {
            const TField* field = table.Fields(i);
            if (i > 0)
                out += ", ";
            AppendJsonString(out, field->FieldName());
            out += ": ";
            switch (field->DataType()) {
            case ftBoolean:
                out += values.Boolean(i) ? "true" : "false";
                break;
            case ftString:
                AppendJsonString(out, Cp1251ToUtf8(values.Text(i)));
                break;
            default:
                out += std::to_string(values.Integer(i));
                break;
            }
        }
        out += "}";
    }
    // An empty table closes on its own line, as [].
    out += rows > 0 ? "\n  ]" : "]";
    out += last ? "\n" : ",\n";
}

} // namespace

std::string DatabaseJson(TDM_QD_20& dm) {
    std::string out = "{\n";
    AppendTable(out, "satellites", dm.SatelliteTable, false);
    AppendTable(out, "transponders", dm.TransponderTable, false);
    AppendTable(out, "channels", dm.ChannelTable, true);
    out += "}\n";
    return out;
}
