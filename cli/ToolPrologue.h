#pragma once
// qdstool's prologue, written once: the arguments of every command parsed by one parser, the
// usage texts printed by one rule (--help on standard output with status 0, wrong use on standard
// error with status 2), the tool's usage and version, and the one way a refused or unwritable
// list is reported. Every usage text fits 80 columns.

#include <QString>
#include <QHash>
#include <QStringList>

class QTextStream;
class TDM_QD_20;
struct TListRefusal;
class EFileError;

// What a command takes besides its operands.
struct TToolSyntax {
    int Operands = 0;         // the file operands, exactly so many
    bool Port = false;        // --port NAME or --port=NAME, once, required
    bool AllowEmpty = false;  // --allow-empty
    bool BySatellite = false; // --by-satellite
    bool Backup = false;      // --backup: an existing output kept as OUT.bak before it is replaced
    bool Satellite = false;   // --satellite NAME or --satellite=NAME, any number of times
    QStringList Flags{};      // a command's own switches ("--dvbs2"), each at most once
    QStringList Values{};     // a command's own options with a value ("--satellite"): --NAME VALUE or --NAME=VALUE, once
    bool Verify = false;      // --verify: a send received back and compared
};

struct TToolArguments {
    QStringList Operands;
    QString Port;
    bool AllowEmpty = false;
    bool BySatellite = false;
    bool Backup = false;
    QStringList Satellites;
    QStringList Flags;                // those of the syntax's Flags given
    QHash<QString, QString> Values;   // by option, those of the syntax's Values given
    bool Verify = false;
};

// The common start of every command: -1 to go on with parsed filled in; otherwise the command's
// exit status, its usage printed: 0 for --help or -h (on out), 2 for arguments it does not take
// (on err). An argument starting with '-' is an option ("-" alone would name a file no command
// reads), taken only where the syntax has it.
int ToolPrologue(const QStringList& args, const TToolSyntax& syntax, const QString& usage, QTextStream& out,
                 QTextStream& err, TToolArguments& parsed);

// The tool's usage (qdstool --help) and version (qdstool --version).
QString ToolUsage();
QString ToolVersion();

// The one report of a list that could not be read or written: a file's failure after "qdstool: ",
// the loader's and the CSV reader's refusals as the editor shows them.
void PrintRefusal(QTextStream& err, const TListRefusal& refusal);
void PrintFileError(QTextStream& err, const EFileError& error);

// Open's steps on a file (an image; with csv, a CSV folder or one of its files too); false, with
// the refusal printed, when it could not be read or was refused.
bool LoadToolList(TDM_QD_20& dm, const QString& path, QTextStream& err, bool csv = false);
// Save's steps into a file, replaced only when the whole image was written, the old one kept as
// path.bak first when backup is set (and the file left as it was when that copy fails); false
// with the message.
bool SaveToolList(TDM_QD_20& dm, const QString& path, bool backup, QTextStream& err);
