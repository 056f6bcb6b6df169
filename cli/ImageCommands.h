#pragma once
// qdstool's file commands: the data module's load and save, exactly as the editor's Open and
// Save run them, without a window.

#include <QString>
#include <QStringList>

class QTextStream;
class TDM_QD_20;
class TMemoryStream;

// The editor's open sequence on the image read from path: checked first, and a refused one leaves
// dm as it was. False when it was refused, with the editor's message on err: the refusal, the
// file and the reason, each on a line.
bool OpenImage(TDM_QD_20& dm, TMemoryStream& stream, const QString& path, QTextStream& err);

// The commands' common steps. "--help" or "-h" among the arguments; any argument starting with
// '-' (no file command takes options, and "-" alone would be a file name none of them reads).
bool WantsHelp(const QStringList& args);
bool HasOption(const QStringList& args);
// Open's steps on a file; false, with the message printed, when it could not be read or was refused.
bool LoadImageFile(TDM_QD_20& dm, const QString& path, QTextStream& err);
// Save's steps into a file, replaced only when the whole image was written; false with the message.
bool WriteImageFile(TDM_QD_20& dm, const QString& path, QTextStream& err);

// args: the command's own arguments (after the command name). 0 done, 1 failed, 2 wrong use.
int QdsToolDump(const QStringList& args, QTextStream& out, QTextStream& err);
int QdsToolResave(const QStringList& args, QTextStream& out, QTextStream& err);
QString QdsToolDumpUsage();
QString QdsToolResaveUsage();
