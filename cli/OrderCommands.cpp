#include "OrderCommands.h"

#include "CsvCommands.h"
#include "CsvFolder.h"
#include "Dmform.h"
#include "ImageCommands.h"
#include "ImageFile.h"
#include "ImageOpen.h"
#include "ListOrder.h"
#include "SavedList.h"
#include "MemoryStream.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

// The message a rejected image gives, as the editor shows it.
const char* const DataErrorText = "Data Error !";

// An image, a folder of CSV files, or one of its CSV files (the folder is read); false with a
// message naming the file when it could not be read or was refused.
bool LoadList(TDM_QD_20& dm, const QString& path, bool csvAllowed, QTextStream& err) {
    const QFileInfo info(path);
    if (csvAllowed && (info.isDir() || info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)) {
        TCsvImport import;
        if (!import.Read(info.isDir() ? path : info.absolutePath())) {
            err << "qdstool: " << path << ": " << import.ErrorString() << Qt::endl;
            return false;
        }
        PrintCsvWarning(import.Fill(dm), err);
        return true;
    }
    TMemoryStream stream;
    try {
        ReadImageFile(path, stream);
    } catch (const EFileError& error) {
        err << "qdstool: cannot read " << path << ": " << error.Reason() << Qt::endl;
        return false;
    }
    TImageRefusal refusal;
    if (OpenImage(dm, stream, refusal))
        return true;
    err << "qdstool: " << path << ": "
        << (refusal.DuplicateSatellite ? QString::fromUtf8(DuplicateIndexText) : QString::fromUtf8(DataErrorText))
        << Qt::endl;
    err << QString::fromStdString(refusal.Text()) << Qt::endl;
    return false;
}

} // namespace

QString QdsToolApplyOrderUsage() {
    return QStringLiteral(
        "Usage: qdstool apply-order REF IN OUT\n"
        "\n"
        "Loads the receiver image IN as the editor's Open does, puts its rows in the order of the\n"
        "reference list REF (a receiver image, or a folder of CSV files as export-csv writes them,\n"
        "or one of its files) and writes the list to OUT as Save does, as the editor's \"Упорядочить\n"
        "по образцу...\" does. Pairs are found first to first: satellites by name (whatever the case\n"
        "and the blanks around it), the rest by position; transponders by their satellite's pair,\n"
        "polarisation and a frequency within 2 MHz, the nearest first; channels by their\n"
        "transponder's pair and service id, the rest by name (whatever the case) among channels of\n"
        "the same kind. Rows with a pair take the reference's order; the others follow in their own.\n"
        "Nothing but the order changes. The report's first line goes to standard error, as in\n"
        "  Упорядочено по образцу: каналов 812 из 830; без пары: 18\n"
        "OUT is replaced only when the whole image was written.\n"
        "\n"
        "Exit status: 0 written; 1 OUT could not be written or the list does not fit an image;\n"
        "2 wrong arguments, or REF or IN could not be read or was refused (the message names it).\n");
}

QString QdsToolDedupeUsage() {
    return QStringLiteral("Usage: qdstool dedupe IN OUT\n"
                          "\n"
                          "Loads the receiver image IN as the editor's Open does, removes what repeats an earlier row\n"
                          "and writes the list to OUT as Save does, as the editor's \"Удалить дубликаты\" does. A\n"
                          "channel repeats one of the same transponder (satellite, frequency and polarisation) and\n"
                          "service id; a transponder repeats one of the same satellite, frequency, polarisation and\n"
                          "symbol rate, and its channels go to the first one before it is removed. The first of each\n"
                          "stays. What was removed goes to standard error, as in\n"
                          "  удалено каналов: 3, транспондеров: 1\n"
                          "OUT is replaced only when the whole image was written.\n"
                          "\n"
                          "Exit status: 0 written; 1 IN could not be read or was rejected, or OUT could not be\n"
                          "written; 2 wrong arguments.\n");
}

int QdsToolApplyOrder(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolApplyOrderUsage();
        return 0;
    }
    if (args.size() != 3 || HasOption(args)) {
        err << QdsToolApplyOrderUsage();
        return 2;
    }
    try {
        TDM_QD_20 reference;
        TDM_QD_20 dm;
        if (!LoadList(reference, args[0], true, err) || !LoadList(dm, args[1], false, err))
            return 2;
        const TReferenceOrder result = ApplyReferenceOrder(dm, reference);
        err << "Упорядочено по образцу: каналов " << result.ChannelsMatched << " из " << result.Channels
            << "; без пары: " << result.Channels - result.ChannelsMatched << Qt::endl;
        return WriteImageFile(dm, args[2], err) ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}

int QdsToolDedupe(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (WantsHelp(args)) {
        out << QdsToolDedupeUsage();
        return 0;
    }
    if (args.size() != 2 || HasOption(args)) {
        err << QdsToolDedupeUsage();
        return 2;
    }
    try {
        TDM_QD_20 dm;
        if (!LoadImageFile(dm, args[0], err))
            return 1;
        const TDuplicates duplicates = FindDuplicates(dm);
        RemoveDuplicates(dm, duplicates);
        err << "удалено каналов: " << duplicates.Channels.size()
            << ", транспондеров: " << duplicates.Transponders.size() << Qt::endl;
        return WriteImageFile(dm, args[1], err) ? 0 : 1;
    } catch (const std::exception& e) {
        err << "qdstool: " << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}
