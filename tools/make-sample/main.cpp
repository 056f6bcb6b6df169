// make-sample OUT: writes the example image that `make run` opens, built through the data module
// and the image writer like any list the editor saves. A small receiver list from public facts:
// five satellites at their orbital positions with their usual LNB and switch settings, a few
// transponders each, TV and radio channels in Latin and Cyrillic, some scrambled.

#include "Cp1251.h"
#include "Dmform.h"
#include "ImageOpen.h"
#include "ListFile.h"
#include "MemoryStream.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

namespace {

// One row of the satellite table below. Transponders refer to it by its place in that array, not
// by a code.
struct TSatellite {
    const char* Name;
    int Diseqc10Pos; // DiSEqC 1.0 port: 1/4 .. 4/4
    int Diseqc11Pos; // DiSEqC 1.1 port, 0 off
    int Switch22k;   // 0 auto
    int LnbType;     // 0 Universal, 2 Ku 10750 (circular polarisation)
    int LnbLow, LnbHigh;
};

struct TTransponder {
    int Satellite;    // index into the satellites above
    int Freq;         // MHz
    int Symbol;       // kS/s
    int Polarisation; // 0 H, 1 V
    const char* Network;
};

struct TChannel {
    int Transponder; // index into the transponders above
    int ServiceId;
    int VideoPid; // 0 for radio
    int AudioPid;
    int PcrPid;
    bool Scrambled;
    const char* Name; // UTF-8 here, Windows-1251 in the table
};

// The order counts: a transponder names its satellite by position from 0, so a row put in the
// middle shifts those after it. New satellites go at the end, or the indexes in Transponders must
// follow.
const TSatellite Satellites[] = {
    {"Astra 19.2E", 1, 0, 0, 0, 9750, 10600},
    {"Hotbird 13E", 2, 0, 0, 0, 9750, 10600},
    {"Amos 4W", 3, 0, 0, 0, 9750, 10600},
    {"Express AM6 53E", 4, 0, 0, 0, 9750, 10600},
    // circular polarisation: left and right stand where H and V would
    {"Eutelsat 36E", 0, 1, 0, 2, 10750, 10750},
};

// Channels refer to these rows by position from 0. For example, {3, 12245, 4340, 0, "RTRN"} is
// number 9: it belongs to Express AM6 53E, and "Маяк" points to it with its leading 9.
const TTransponder Transponders[] = {
    {0, 11836, 27500, 0, "ARD"},       {0, 11954, 27500, 0, "ZDFvision"}, {0, 12188, 27500, 0, "CBC"},
    {1, 11766, 27500, 1, "RAI"},       {1, 11034, 27500, 1, "Eutelsat"},  {1, 12597, 27500, 1, "BBC"},
    {2, 10759, 30000, 1, "Viasat UA"}, {2, 11139, 27500, 0, "Amos"},      {3, 11665, 27500, 1, "RTRN"},
    {3, 12245, 4340, 0, "RTRN"},       {4, 12226, 27500, 0, "Tricolor"},  {4, 11804, 27500, 0, "NTV Plus"},
};

// Radio rows have 0 for both the video and the PCR PID; in the TV rows the PCR PID equals the
// video PID. Names have to be expressible in Windows-1251, since SetText converts them.
const TChannel Channels[] = {
    {0, 28106, 101, 102, 101, false, "Das Erste"},
    {0, 28107, 201, 202, 201, false, "BR Fernsehen"},
    {0, 28017, 0, 810, 0, false, "Bayern 3"},
    {1, 28006, 110, 120, 110, false, "ZDF"},
    {1, 28007, 210, 220, 210, false, "3sat"},
    {2, 12003, 163, 104, 163, false, "RTL Television"},
    {2, 12020, 166, 128, 166, false, "VOX"},
    {3, 3401, 512, 650, 512, false, "Rai 1"},
    {3, 3402, 513, 651, 513, false, "Rai 2"},
    {3, 3403, 514, 652, 514, false, "Rai 3"},
    {3, 3411, 0, 660, 0, false, "Rai Radio 1"},
    {4, 1701, 2301, 2302, 2301, false, "Euronews"},
    {4, 1702, 2311, 2312, 2311, false, "TVP Polonia"},
    {5, 8204, 2111, 2112, 2111, true, "BBC World News"},
    {6, 1, 1010, 1011, 1010, true, "1+1"},
    {6, 2, 1020, 1021, 1020, true, "ICTV"},
    {6, 3, 1030, 1031, 1030, true, "СТБ"},
    {7, 101, 1310, 1320, 1310, false, "Інтер"},
    {7, 102, 1410, 1420, 1410, false, "Перший"},
    {7, 110, 0, 1520, 0, false, "Радіо Промінь"},
    {8, 1001, 1001, 1002, 1001, false, "Первый канал"},
    {8, 1002, 1011, 1012, 1011, false, "Россия 1"},
    {8, 1003, 1021, 1022, 1021, false, "НТВ"},
    {9, 5, 0, 5002, 0, false, "Радио России"},
    {9, 6, 0, 5012, 0, false, "Маяк"},
    {10, 601, 601, 602, 601, true, "Звезда"},
    {10, 602, 611, 612, 611, true, "ТНТ"},
    {11, 701, 701, 702, 701, true, "Наше кино"},
    {11, 710, 0, 712, 0, true, "Шансон"},
};

// Writes to the table's current row, so it belongs between Append and Post.
void Set(TMemTable& table, const char* field, int value) {
    table.FieldByName(field)->SetAsInteger(value);
}
// The conversion changes the length too: "СТБ" is six bytes in UTF-8 and three in Windows-1251.
void SetText(TMemTable& table, const char* field, const char* utf8) {
    table.FieldByName(field)->SetAsString(Utf8ToCp1251(utf8));
}

// Goes from parents to children, because a row needs the codes of the rows it refers to. The three
// vectors run parallel to the arrays above and turn a position there into the code the table
// holds.
void Fill(TDM_QD_20& dm) {
    std::vector<int> satCodes, tpCodes, tpSatCodes;
    for (const TSatellite& s : Satellites) {
        TMemTable& t = dm.SatelliteTable;
        t.Append(); // LNB power on, satellite modulation
        SetText(t, "sat_name", s.Name);
        Set(t, "diseqc10_pos", s.Diseqc10Pos);
        Set(t, "DiSEqC11_Pos", s.Diseqc11Pos);
        Set(t, "switch_22k", s.Switch22k);
        Set(t, "LnbType", s.LnbType);
        Set(t, "lnb_low", s.LnbLow);
        Set(t, "lnb_high", s.LnbHigh);
        t.Post();
        // Code is not set here but read back once the row is posted. One push for each row keeps
        // satCodes[i] the code of Satellites[i].
        satCodes.push_back(t.FieldByName("Code")->AsInteger());
    }
    for (const TTransponder& tp : Transponders) {
        TMemTable& t = dm.TransponderTable;
        t.Append();
        Set(t, "SatIndex", satCodes[std::size_t(tp.Satellite)]);
        Set(t, "Freq", tp.Freq);
        Set(t, "Symbol", tp.Symbol);
        Set(t, "H_V", tp.Polarisation);
        SetText(t, "network_name", tp.Network);
        t.Post();
        tpCodes.push_back(t.FieldByName("Code")->AsInteger());
        // Remembered per transponder, since a channel row stores its satellite as well. "СТБ" has
        // transponder 6, which lies on satellite 2, so tpSatCodes[6] gives it the code of Amos 4W.
        tpSatCodes.push_back(satCodes[std::size_t(tp.Satellite)]);
    }
    for (const TChannel& c : Channels) {
        TMemTable& t = dm.ChannelTable;
        t.Append();
        Set(t, "tpIdx", tpCodes[std::size_t(c.Transponder)]);
        Set(t, "SatIndex", tpSatCodes[std::size_t(c.Transponder)]);
        Set(t, "s_Id", c.ServiceId);
        t.FieldByName("isCas")->SetAsBoolean(c.Scrambled);
        Set(t, "audio_name", 0);
        Set(t, "V_Pid", c.VideoPid);
        Set(t, "Pcr_Pid", c.PcrPid);
        Set(t, "A_Pid", c.AudioPid);
        SetText(t, "prog_name", c.Name);
        // Derived from the video PID: "ZDF" with 110 becomes 1, "Bayern 3" with 0 becomes 0.
        Set(t, "ChTyp", c.VideoPid > 0 ? 1 : 0);
        t.Post();
    }
}

} // namespace

// Exit codes: 0 when the image is written, 1 when building or saving it fails, 2 for wrong
// arguments.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // A leading dash is taken for an option, and there are none, so --help also ends in the usage
    // text. A file name that begins with a dash can be given as ./-name.
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        err << "Usage: make-sample OUT\n\nWrites the example receiver image (five satellites, their transponders and\n"
               "channels) to OUT.\n";
        return 2;
    }
    // Declared outside the try block because it must outlive the data module, which is gone by the
    // time the list is saved.
    TMemoryStream stream;
    try {
        TDM_QD_20 dm;
        Fill(dm);
        // The whole image is built in memory before OUT is touched, so an error in the tables
        // leaves an existing file alone.
        stream = SaveImage(dm);
    } catch (const std::exception& e) {
        err << "make-sample: " << e.what() << Qt::endl;
        return 1;
    }
    // A separate block, because a file error carries its message in Text() and concerns saving
    // alone.
    try {
        SaveList(stream, args[0]);
    } catch (const EFileError& error) {
        err << "make-sample: " << error.Text() << Qt::endl;
        return 1;
    }
    return 0;
}
