#pragma once
// The channel list on paper: TV channels, then radio channels, each kind numbered from 1 in the
// order Save writes the list (the numbers the receiver's lists show), with the satellite, the
// frequency and polarisation of the transponder, the SID and the CA mark; optionally grouped by
// satellite. A4 pages, the list's name and the date at the top, page numbers at the bottom.
// Needs a QGuiApplication (fonts); texts in the language of the translations installed.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

class TDM_QD_20;

// One printed line.
struct TPrintedChannel {
    bool Tv = true;
    int Number = 0; // within its kind, from 1
    QString Name;
    int SatellitePlace = -1; // the satellite's place in its table, -1 when the list has no satellite
    QString Satellite;
    bool HasTransponder = false;
    int Frequency = 0;
    QString Polarisation; // "H", "V", or the stored number for any other value
    int Sid = 0;
    bool Cas = false;
};

// Every channel whatever the filters: the TV channels, then the radio ones, each in the table's
// order. Kind, satellite and transponder are those of the list as Save writes it (SavedList.h):
// a channel is TV by its video PID, and a reference to a row the list lacks lands where Save
// points it.
std::vector<TPrintedChannel> PrintedChannels(const TDM_QD_20& dm);

struct TChannelListPdfOptions {
    QString ListName;  // the file's name in the header; empty for a list without one
    QDateTime Printed; // the date in the header
    QLocale Locale;    // how the date is written
    bool BySatellite = false;
};

// Writes the PDF; the file is replaced only once the whole document is written. EFileError
// (the file layer's texts) when it cannot be.
void WriteChannelListPdf(const TDM_QD_20& dm, const QString& fileName, const TChannelListPdfOptions& options);
