#include "ImageCommands.h"

#include "DatabaseJson.h"
#include "Dmform.h"
#include "ImageFile.h"
#include "ImageOpen.h"
#include "MemoryStream.h"

#include <QTextStream>

#include <exception>

bool WantsHelp(const QStringList& args) {
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

bool HasOption(const QStringList& args) {
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1Char('-')))
            return true;
    }
    return false;
}

bool LoadImageFile(TDM_QD_20& dm, const QString& path, QTextStream& err) {
    TMemoryStream stream;
    try {
        ReadImageFile(path, stream);
    } catch (const EFileError& error) {
        err << "qdstool: cannot read " << path << ": " << error.Reason() << Qt::endl;
        return false;
    }
    return OpenImage(dm, stream, path, err);
}

bool WriteImageFile(TDM_QD_20& dm, const QString& path, QTextStream& err) {
    TMemoryStream stream;
    try {
        stream = SaveImage(dm);
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return false;
    }
    try {
        SaveImageFile(path, stream);
    } catch (const EFileError& error) {
        err << "qdstool: cannot write " << path << ": " << error.Reason() << Qt::endl;
        return false;
    }
    return true;
}

bool OpenImage(TDM_QD_20& dm, TMemoryStream& stream, const QString& path, QTextStream& err) {
    TImageRefusal refusal;
    if (::OpenImage(dm, stream, refusal))
        return true;
    err << QString::fromStdString(ImageRefusalMessage(refusal, path.toStdString())) << Qt::endl;
    return false;
}

QString QdsToolDumpUsage() {
    return QStringLiteral("Usage: qdstool dump FILE\n"
                          "\n"
                          "Loads the receiver image FILE as the editor's Open does and prints the channel\n"
                          "database as one JSON object on standard output:\n"
                          "  {\"satellites\": [...], \"transponders\": [...], \"channels\": [...]}\n"
                          "Each row is an object with every field of its table in declared order (data, lookup\n"
                          "and calculated fields), texts in UTF-8.\n"
                          "\n"
                          "Exit status: 0 printed; 1 the file could not be read or the image was rejected\n"
                          "(\"Data Error !\", or two satellites with one number), with the file and the reason\n"
                          "on the lines after it; 2 wrong arguments.\n");
}

QString QdsToolResaveUsage() {
    return QStringLiteral("Usage: qdstool resave IN OUT\n"
                          "\n"
                          "Loads the receiver image IN as the editor's Open does and writes it to OUT as Save\n"
                          "does: satellites, transponders and channels renumbered in table order, fresh record\n"
                          "checksums. OUT is replaced only when the whole image was written.\n"
                          "\n"
                          "Exit status: 0 written; 1 IN could not be read or was rejected, a table refused a row,\n"
                          "the database does not fit an image, or OUT could not be written; 2 wrong arguments.\n");
}

int QdsToolDump(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolDumpUsage();
        return 0;
    }
    if (args.size() != 1 || HasOption(args)) {
        err << QdsToolDumpUsage();
        return 2;
    }
    TDM_QD_20 dm;
    if (!LoadImageFile(dm, args[0], err))
        return 1;
    try {
        const std::string json = DatabaseJson(dm);
        out << QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size()));
        out.flush();
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

int QdsToolResave(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolResaveUsage();
        return 0;
    }
    if (args.size() != 2 || HasOption(args)) {
        err << QdsToolResaveUsage();
        return 2;
    }
    TDM_QD_20 dm;
    if (!LoadImageFile(dm, args[0], err))
        return 1;
    if (!WriteImageFile(dm, args[1], err))
        return 1;
    return 0;
}
