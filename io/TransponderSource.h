#pragma once
// Readers of the transponder files users have, told apart by what they hold, not by their names:
// - satellites.xml: <satellites><sat name position><transponder frequency symbol_rate
//   polarization fec_inner system .../></sat></satellites>, kHz and symbols per second;
// - a .ini transponder file: [SATTYPE] 1=position 2=name, [DVB] 0=count n=MHz,pol,kSym/s,fec[,system
//   [,modulation]], in Windows-1251 or UTF-8;
// - a DVB scan table, one satellite per file, named after it: [CHANNEL] blocks of KEY = VALUE
//   lines, or the legacy form of one line each (S|S2 kHz pol symbols/s fec ...).
// A file is read whole, refused above a size before a byte of it is read; a refusal names the
// file, the line (and the column where there is one) and what was expected there.

#include "TransponderImport.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// The largest file taken: far above any list of the world's satellites.
constexpr qint64 TransponderSourceLimit = qint64(16) * 1024 * 1024;

struct TTransponderSource {
    std::vector<TSourceSatellite> Satellites; // in the file's order, each with a transponder at least
    QString Refusal;                          // empty when read, else why not, in the interface's language
};

// The file at path, named in a refusal with the system's separators.
TTransponderSource ReadTransponderSource(const QString& path);
// The bytes of a file; name: the file's name in the refusal and, for a scan table, the satellite's
// name (its position is read from it as from a satellite's name).
TTransponderSource ParseTransponderSource(const QByteArray& bytes, const QString& name);

// The name a file's satellite takes in the list: Windows-1251, a character the receiver cannot
// keep written as '?', cut to the bytes the receiver stores (a nameless one is named after its
// position).
std::string StoredSatelliteName(const TSourceSatellite& satellite, std::size_t size);
