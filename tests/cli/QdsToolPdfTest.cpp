// qdstool export-pdf as scripts see it: the printable channel list read back as text with
// pdftotext (poppler-utils), its fonts embedded, and the failures that leave no file behind.

#include "PdfText.h"
#include "QdsToolRun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs qdstool export-pdf on the sample and reads the result back with the poppler-utils programs,
// checking headings, numbering, order and fonts. initTestCase first takes the expected channels
// from qdstool dump, and the content tests walk that shared list. Where pdftotext or pdffonts is
// absent, the checks that need it are skipped, while exit codes, failures and help are still
// tested with qdstool alone.
const QString Sample = QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");

// Tv is true when ChTyp is 1. A channel with any other value is expected among the radio channels.
struct TChannel {
    bool Tv;
    QString Name;
};

// The channels in the order Save writes them, as qdstool dump prints the table.
QList<TChannel> ChannelsOf(const QString& image) {
    // The exit code is not looked at here. Output that is not JSON parses to an empty document and
    // so to an empty list, which initTestCase then catches by its size check.
    const TRun dump = RunTool({QStringLiteral("dump"), image});
    QList<TChannel> channels;
    const QJsonArray rows = QJsonDocument::fromJson(dump.Out).object().value(QStringLiteral("channels")).toArray();
    for (const QJsonValue& row : rows) {
        const QJsonObject channel = row.toObject();
        channels.append({channel.value(QStringLiteral("ChTyp")).toInt() == 1,
                         channel.value(QStringLiteral("prog_name")).toString()});
    }
    return channels;
}

} // namespace

// The temporary folder and the channel list are shared by the tests. Each test writes a PDF under
// a name of its own, so they do not meet each other's files.
class QdsToolPdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY2(QFile::exists(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX)), "qdstool is not built");
        FChannels = ChannelsOf(Sample);
        // The tests loop over this list, and over an empty one they would pass without checking a
        // channel.
        QVERIFY(FChannels.size() > 10);
    }

    // TV channels, then radio channels, each numbered from 1 in the receiver's order, under their
    // headings; the list's name, the date and the page count in the frame.
    void everyChannelInTheReceiversOrder() {
        const QString pdf = FDir.filePath(QStringLiteral("sample.pdf"));
        // The date is taken on both sides of the run, and either may appear in the PDF, so a run
        // that crosses midnight does not fail.
        const QDate before = QDate::currentDate();
        const TRun run = RunTool({QStringLiteral("export-pdf"), Sample, pdf});
        const QDate after = QDate::currentDate();
        QCOMPARE(run.ExitCode, 0);
        // Other output on standard error is let through; only the tool's own messages, which start
        // with its name, count as a failure.
        QVERIFY2(!run.Err.contains("qdstool:"), run.Err.constData());
        QVERIFY(ReadFile(pdf).startsWith("%PDF-"));
        const QStringList lines = PdfTextLines(pdf);
        // No lines at all is taken as a missing pdftotext. The exit code and the file's signature
        // have been checked by then, so those results stand even when the rest is skipped.
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");

        QVERIFY(FindPdfLine(lines, 0, {QStringLiteral("Список каналов: sample.qds")}) >= 0);
        QVERIFY(FindPdfLine(lines, 0, {before.toString(QStringLiteral("dd.MM.yyyy"))}) >= 0 ||
                FindPdfLine(lines, 0, {after.toString(QStringLiteral("dd.MM.yyyy"))}) >= 0);
        QVERIFY(FindPdfLine(lines, 0, {QStringLiteral("Страница 1 из ")}) >= 0);
        // From here on, at is the last line matched. Each later search starts from it, which is
        // what turns a search for names into a check of their order.
        int at = FindPdfLine(lines, 0, {QStringLiteral("ТВ Каналы")});
        QVERIFY(at >= 0);
        bool radio = false;
        for (const bool tv : {true, false}) {
            if (!tv) {
                // The search goes on from the last TV channel's line, so a radio heading printed
                // before that line is not accepted.
                at = FindPdfLine(lines, at, {QStringLiteral("Радио Каналы")});
                QVERIFY2(at >= 0, "no radio heading after the TV channels");
                radio = true;
            }
            // The count starts again for each kind, so the first radio channel is number 1 too.
            int number = 0;
            for (const TChannel& channel : std::as_const(FChannels)) {
                if (channel.Tv != tv)
                    continue;
                ++number;
                const int line = FindPdfLine(lines, at, {channel.Name});
                QVERIFY2(line > at, qPrintable(QStringLiteral("%1 is missing or out of order").arg(channel.Name)));
                // The blank after the number matters: without it, channel 1 would also be
                // satisfied by a line that starts with 12.
                QVERIFY2(lines[line].trimmed().startsWith(QString::number(number) + QLatin1Char(' ')),
                         qPrintable(lines[line]));
                at = line;
            }
        }
        QVERIFY(radio);
    }

    // Grouped by satellite: a heading per satellite, every channel still there with its number.
    void groupedBySatellite() {
        const QString pdf = FDir.filePath(QStringLiteral("grouped.pdf"));
        const TRun run = RunTool({QStringLiteral("export-pdf"), QStringLiteral("--by-satellite"), Sample, pdf});
        QCOMPARE(run.ExitCode, 0);
        const QStringList lines = PdfTextLines(pdf);
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");
        // Grouping changes the order of the channels, so here a name is looked for anywhere in the
        // text.
        const QString text = lines.join(QLatin1Char('\n'));
        for (const TChannel& channel : std::as_const(FChannels))
            QVERIFY2(text.contains(channel.Name), qPrintable(channel.Name));
        const TRun dump = RunTool({QStringLiteral("dump"), Sample});
        const QJsonArray satellites =
            QJsonDocument::fromJson(dump.Out).object().value(QStringLiteral("satellites")).toArray();
        int headings = 0;
        // Only a line equal to the satellite's name once trimmed is counted, so a name within a
        // longer line is no heading. Lines are counted, not satellites: a heading printed twice
        // adds two.
        for (const QJsonValue& satellite : satellites) {
            const QString name = satellite.toObject().value(QStringLiteral("sat_name")).toString();
            // a satellite heading is a line of its own
            for (const QString& line : lines)
                headings += line.trimmed() == name ? 1 : 0;
        }
        QVERIFY2(headings >= 2, qPrintable(text));
    }

    // The text is drawn with embedded fonts: the PDF reads the same on a machine without them.
    void fontsAreEmbedded() {
        const QString pdf = FDir.filePath(QStringLiteral("fonts.pdf"));
        QCOMPARE(RunTool({QStringLiteral("export-pdf"), Sample, pdf}).ExitCode, 0);
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (tool.isEmpty())
            QSKIP("pdffonts (poppler-utils) is missing");
        QProcess process;
        process.start(tool, {pdf});
        // The limit is 30 seconds, so a hanging pdffonts fails the test instead of blocking it.
        QVERIFY(process.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        int fonts = 0;
        // If there are two lines or fewer, mid(2) is empty and no font is counted, which the check
        // after the loop turns into a failure.
        for (const QString& line : lines.mid(2)) { // after the two title lines
            // The output ends with a line break, so the split leaves an empty last entry that is
            // not a font.
            if (line.trimmed().isEmpty())
                continue;
            ++fonts;
            // name, type, encoding, then the "emb" column
            QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
        }
        QVERIFY(fonts > 0);
    }

    // A wrong command line exits with 2 and shows the usage; a file that cannot be read, loaded or
    // created exits with 1.
    void failures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no arguments") << QStringList{"export-pdf"} << 2 << QByteArray("Usage: qdstool export-pdf");
        QTest::newRow("one file") << QStringList{"export-pdf", Sample} << 2 << QByteArray("Usage: qdstool export-pdf");
        QTest::newRow("unknown option") << QStringList{"export-pdf", "--landscape", Sample, "@out.pdf"} << 2
                                        << QByteArray("Usage: qdstool export-pdf");
        QTest::newRow("missing image") << QStringList{"export-pdf", "@missing.qds", "@out.pdf"} << 1
                                       << QByteArray("qdstool: Не удалось открыть файл «");
        QTest::newRow("rejected image") << QStringList{"export-pdf", "@junk.qds", "@out.pdf"} << 1
                                        << QByteArray("Data Error !");
        QTest::newRow("folder that does not exist")
            << QStringList{"export-pdf", Sample, "@no-such-folder/out.pdf"} << 1
            << QByteArray("qdstool: Не удалось создать файл «");
    }
    // Nothing is written when the image cannot be read or the PDF cannot be: no file, no piece of one.
    void failures() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QFile junk(FDir.filePath(QStringLiteral("junk.qds")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not an image");
        // Closing flushes the bytes to disk before the tool is started.
        junk.close();
        for (QString& arg : args) {
            // Only a leading "@" stands for the test's folder; the rest of the argument is joined
            // to its path.
            if (arg.startsWith(QLatin1Char('@')))
                arg = FDir.filePath(arg.mid(1));
        }
        const TRun run = RunTool(args);
        QCOMPARE(run.ExitCode, exitCode);
        QVERIFY2(run.Err.contains(message), run.Err.constData());
        QVERIFY(!QFile::exists(FDir.filePath(QStringLiteral("out.pdf"))));
        // The pattern also finds names that merely begin with out.pdf, such as a partly written
        // file with a suffix added.
        QVERIFY(QDir(FDir.path()).entryList({QStringLiteral("out.pdf*")}).isEmpty());
    }

    void help() {
        const TRun run = RunTool({QStringLiteral("export-pdf"), QStringLiteral("--help")});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.startsWith("Usage: qdstool export-pdf [--by-satellite] [--backup] FILE OUT.pdf"));
        // The general help must list the command too, in its short form without the options.
        QVERIFY(RunTool({QStringLiteral("--help")}).Out.contains("export-pdf FILE OUT.pdf"));
    }

private:
    QTemporaryDir FDir;
    // Filled once by initTestCase and only read afterwards, so the tests do not depend on each
    // other's order.
    QList<TChannel> FChannels;
};

// The PDF is drawn in the qdstool process, so this test program does without a GUI application of
// its own.
QTEST_GUILESS_MAIN(QdsToolPdfTest)
#include "QdsToolPdfTest.moc"
