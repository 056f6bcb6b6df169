// qdstool apply-order, dedupe and merge run as a program: the order and the rows written, the
// report's line, the messages naming a refused file, and exit codes.

#include "QdsToolRun.h"

#include "Cp1251.h"
#include "Dmform.h"
#include "MemoryStream.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Runs the built qdstool as a program for its apply-order, dedupe and merge commands and compares
// exit code, standard error and the written image with what the sample implies. Inputs are made by
// loading the sample into a data module, changing its tables in memory and writing it out again,
// so expected orders and counts are worked out from the sample and not kept as constants. Results
// are loaded back through the same module or compared byte for byte with another run's file.
// initTestCase must come first: it puts reversed.qds, t-alone.qds and the reversed-csv folder into
// the temporary folder that the tests share.
const QString Sample = QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");

// The bytes are copied into the stream's vector, so the caller's image is left as it was. The
// result is the loader's verdict, and callers check it before they read the tables.
bool Load(TDM_QD_20& dm, const QByteArray& image) {
    TMemoryStream stream(std::vector<std::uint8_t>(image.begin(), image.end()));
    return dm.LoadImage(stream);
}

// Clears the filters of the module it is given, so a caller that had set one does not find it
// afterwards.
QByteArray Written(TDM_QD_20& dm) {
    TMemoryStream stream;
    dm.ClearFilters();
    dm.WriteImage(stream);
    // This constructor copies the bytes, so the result stays valid after the local stream is gone.
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

// The sample changed by a function of its data module, as an image.
QByteArray Changed(const std::function<void(TDM_QD_20&)>& change) {
    TDM_QD_20 dm;
    // If the sample does not load, the result is empty and the change is not run.
    if (!Load(dm, ReadFile(Sample)))
        return {};
    change(dm);
    return Written(dm);
}

// Names come in stored row order, converted from Windows-1251 to UTF-8. An image that does not
// load gives the single entry "refused", so a comparison with the expected names shows the cause,
// which an empty list would hide.
QStringList ChannelNames(const QByteArray& image) {
    TDM_QD_20 dm;
    if (!Load(dm, image))
        return {QStringLiteral("refused")};
    QStringList names;
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        names << QString::fromStdString(Cp1251ToUtf8(row.Text(*dm.ChFields().prog_name)));
    });
    return names;
}

// QVERIFY and QCOMPARE return from this function only: after a failure the test is marked failed,
// but its caller goes on. The file is closed when the function ends, so the tool started next
// finds all the bytes in it.
void WriteTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The sample's channels in the reverse order.
void Reverse(TDM_QD_20& dm) {
    // ArrangeRows takes the wanted order as a list of Code values, so the codes are collected in
    // full first and the rows are rearranged only after the walk over them has ended. Codes 1, 2,
    // 3 are passed as 3, 2, 1.
    std::vector<std::int32_t> codes;
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) { codes.push_back(row.Integer(*dm.ChFields().Code)); });
    std::reverse(codes.begin(), codes.end());
    dm.ChannelTable.ArrangeRows(codes);
}

} // namespace

// One temporary folder serves the whole class, so a file written by one test is still there for
// the next. Tests that check for an absent or fresh output must remove the old one or use a name
// of their own.
class QdsToolOrderTest : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString Path(const QString& name) const { return FDir.filePath(name); }

private:
    // The command with the row's args (@ for the test's folder) exits 2, says the row's message
    // first on standard error and writes no out.qds.
    void RefusedWithoutOut(const QString& command) {
        // QFETCH reads the data row of the test function now running, so this helper works for any
        // test whose _data function has the columns args and message with these types.
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // "@out.qds" becomes a path in the test's folder, and "@" alone becomes the folder itself
        // with a slash at its end.
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), FDir.path() + QLatin1Char('/'));
        // The messages are expected with the platform's own separators, while the arguments keep
        // forward slashes. On Windows the two spellings of one path differ.
        message.replace(QLatin1Char('@'), QDir::toNativeSeparators(FDir.path() + QLatin1Char('/')));
        // applyOrderCountsTheUnmatched writes a real out.qds in this folder. Left in place, it
        // would make the last check fail though the refused command wrote nothing.
        QFile::remove(Path("out.qds"));
        const TRun run = RunTool(QStringList{command} + args);
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(QString::fromUtf8(run.Err).startsWith(message), run.Err.constData());
        QVERIFY(!QFile::exists(Path("out.qds")));
    }

private slots:
    // Qt Test runs this once before the other tests and runs none of them if it fails, so they can
    // rely on these files.
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY2(QFile::exists(QStringLiteral(QDS_BIN_DIR "/qdstool" QDS_EXE_SUFFIX)), "qdstool is not built");
        // This image has to be written before the export below, which reads it to make the CSV
        // folder in the same reversed order.
        WriteTo(Path("reversed.qds"), Changed(Reverse));
        // An image of a single byte, which the loader refuses. The refusal tests pass it in each
        // input position.
        WriteTo(Path("t-alone.qds"), "T");
        const TRun exported = RunTool({QStringLiteral("export-csv"), Path("reversed.qds"), Path("reversed-csv")});
        QCOMPARE(exported.ExitCode, 0);
    }

    void applyOrder_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("reversed"); // the sample's channels come out reversed
        QTest::newRow("an image") << "reversed.qds" << true;
        QTest::newRow("a folder of CSV files") << "reversed-csv" << true;
        QTest::newRow("one of its CSV files") << "reversed-csv/channels.csv" << true;
        QTest::newRow("the list itself") << "" << false;
    }
    void applyOrder() {
        QFETCH(QString, reference);
        QFETCH(bool, reversed);
        // A row with an empty reference uses the sample as its own reference; the other rows name
        // something in the test's folder.
        const QString ref = reference.isEmpty() ? Sample : Path(reference);
        const QString out = Path("ordered.qds");
        // Rows share this output name, so without the removal a run that wrote nothing could pass
        // on the file of the row before.
        QFile::remove(out);
        const TRun run = RunTool({QStringLiteral("apply-order"), ref, Sample, out});
        QCOMPARE(run.ExitCode, 0);
        const int channels = ChannelNames(ReadFile(Sample)).size();
        // The reference has the same channels as the list, so each finds its pair. One arg() fills
        // both %1 marks: with 12 channels the line says 12 из 12.
        QCOMPARE(QString::fromUtf8(run.Err),
                 QStringLiteral("Упорядочено по образцу: каналов %1 из %1; без пары: 0\n").arg(channels));
        QCOMPARE(run.Out, QByteArray());
        QStringList expected = ChannelNames(ReadFile(Sample));
        if (reversed)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(ChannelNames(ReadFile(out)), expected);
        // With its own order as the reference the list must not change at all, so the file has to
        // equal what resave makes of the sample, byte for byte.
        if (!reversed) {
            const TRun resaved = RunTool({QStringLiteral("resave"), Sample, Path("resaved.qds")});
            QCOMPARE(resaved.ExitCode, 0);
            QCOMPARE(ReadFile(out), ReadFile(Path("resaved.qds")));
        }
    }

    // A channel the reference lacks follows the others and is counted without a pair.
    void applyOrderCountsTheUnmatched() {
        // reversed.qds was made from the unchanged sample, so it has no counterpart for the
        // channel appended here. Post stores the new row before the image is written.
        WriteTo(Path("with-new.qds"), Changed([](TDM_QD_20& dm) {
                    dm.TransponderTable.First();
                    dm.ChannelTable.Append();
                    dm.ChannelTable.FieldByName("s_Id")->SetAsInteger(9999);
                    dm.ChannelTable.FieldByName("prog_name")->SetAsString("Brand new");
                    dm.ChannelTable.Post();
                }));
        const TRun run =
            RunTool({QStringLiteral("apply-order"), Path("reversed.qds"), Path("with-new.qds"), Path("out.qds")});
        QCOMPARE(run.ExitCode, 0);
        const int channels = ChannelNames(ReadFile(Sample)).size();
        // The two numbers differ here, so each has its own mark: a sample of 12 channels gives 12
        // из 13 and one without a pair.
        QCOMPARE(
            QString::fromUtf8(run.Err),
            QStringLiteral("Упорядочено по образцу: каналов %1 из %2; без пары: 1\n").arg(channels).arg(channels + 1));
        QCOMPARE(ChannelNames(ReadFile(Path("out.qds"))).last(), QStringLiteral("Brand new"));
    }

    void applyOrderRefuses_data() {
        QTest::addColumn<QStringList>("args"); // "@name": in the test's folder
        QTest::addColumn<QString>("message");  // the start of standard error; "@" as above
        // Two files are read, so the message has to name the refused one on its second line. The
        // next rows swap which of the two is bad.
        QTest::newRow("a reference the loader refuses")
            << QStringList{"@t-alone.qds", Sample, "@out.qds"} << "Data Error !\n@t-alone.qds\nbyte 1: ";
        QTest::newRow("a missing reference")
            << QStringList{"@missing.qds", Sample, "@out.qds"}
            << "qdstool: Не удалось открыть файл «@missing.qds»: нет такого файла или папки\n";
        QTest::newRow("a list the loader refuses")
            << QStringList{Sample, "@t-alone.qds", "@out.qds"} << "Data Error !\n@t-alone.qds\n";
        // "@" alone is the test's folder itself. The exported CSV files lie one level down in
        // reversed-csv, so satellites.csv is not found here.
        QTest::newRow("a CSV folder without its files") << QStringList{"@", Sample, "@out.qds"} << "satellites.csv: ";
        QTest::newRow("two arguments") << QStringList{Sample, "@out.qds"}
                                       << "Usage: qdstool apply-order [--backup] REF IN OUT\n";
    }
    void applyOrderRefuses() { RefusedWithoutOut(QStringLiteral("apply-order")); }

    // Each row gives an image, the exact report and the number of channels that must remain. The
    // number of transponders must come back to the sample's in both rows.
    void dedupe_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("channelsLeft"); // of the sample's
        const int channels = ChannelNames(ReadFile(Sample)).size();
        QTest::newRow("none") << ReadFile(Sample) << "Удалено дубликатов: каналов 0, транспондеров 0\n" << channels;
        // the first channel twice, and the first transponder again with a channel of its own
        QTest::newRow("a channel and a transponder") << Changed([](TDM_QD_20& dm) {
            TMemTable& ch = dm.ChannelTable;
            TMemTable& tp = dm.TransponderTable;
            ch.First();
            // The key values are read before any Append, because Append makes the new row the
            // current one and the fields then belong to it.
            const int sid = ch.FieldByName("s_Id")->AsInteger();
            const int tpIdx = ch.FieldByName("tpIdx")->AsInteger();
            // Moves the transponder table to the row whose Code the first channel refers to, so
            // the four values below describe that channel's own transponder.
            tp.Locate("Code", tpIdx);
            const int sat = tp.FieldByName("SatIndex")->AsInteger(), freq = tp.FieldByName("Freq")->AsInteger(),
                      hv = tp.FieldByName("H_V")->AsInteger(), symbol = tp.FieldByName("Symbol")->AsInteger();
            // The copy shares s_Id and tpIdx with the first channel but has another name, so the
            // row also shows that a different name does not save a duplicate.
            ch.Append();
            ch.FieldByName("s_Id")->SetAsInteger(sid);
            ch.FieldByName("tpIdx")->SetAsInteger(tpIdx);
            ch.FieldByName("prog_name")->SetAsString("Copy");
            ch.Post();
            tp.Append();
            tp.FieldByName("SatIndex")->SetAsInteger(sat);
            tp.FieldByName("Freq")->SetAsInteger(freq);
            tp.FieldByName("H_V")->SetAsInteger(hv);
            tp.FieldByName("Symbol")->SetAsInteger(symbol);
            tp.Post();
            ch.Append();
            ch.FieldByName("s_Id")->SetAsInteger(65000);
            // The transponder table still stands on the row just posted, so this is the
            // duplicate's Code. The channel has an s_Id of its own and must outlive the
            // transponder it refers to. With 10 channels in the sample the image has 12, and 11
            // remain once the copy is gone.
            ch.FieldByName("tpIdx")->SetAsInteger(tp.FieldByName("Code")->AsInteger());
            ch.FieldByName("prog_name")->SetAsString("Moved");
            ch.Post();
        }) << "Удалено дубликатов: каналов 1, транспондеров 1\n"
                                                     << channels + 1;
    }
    void dedupe() {
        QFETCH(QByteArray, image);
        QFETCH(QString, report);
        QFETCH(int, channelsLeft);
        WriteTo(Path("in.qds"), image);
        const TRun run = RunTool({QStringLiteral("dedupe"), Path("in.qds"), Path("deduped.qds")});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(QString::fromUtf8(run.Err), report);
        TDM_QD_20 dm;
        QVERIFY(Load(dm, ReadFile(Path("deduped.qds"))));
        QCOMPARE(dm.ChannelTable.RowCount(), channelsLeft);
        TDM_QD_20 sample;
        QVERIFY(Load(sample, ReadFile(Sample)));
        QCOMPARE(dm.TransponderTable.RowCount(), sample.TransponderTable.RowCount());
        // a second pass finds nothing
        const TRun again = RunTool({QStringLiteral("dedupe"), Path("deduped.qds"), Path("again.qds")});
        QCOMPARE(QString::fromUtf8(again.Err), QStringLiteral("Удалено дубликатов: каналов 0, транспондеров 0\n"));
        // The bytes are compared as well as the report, so a pass that finds nothing must also
        // leave the order and the contents alone.
        QCOMPARE(ReadFile(Path("again.qds")), ReadFile(Path("deduped.qds")));
    }

    void dedupeRefuses() {
        const TRun refused = RunTool({QStringLiteral("dedupe"), Path("t-alone.qds"), Path("x.qds")});
        // With its single input refused, dedupe exits with 1, while apply-order and merge exit
        // with 2 in the same case. Scripts can see the difference, so keep both values.
        QCOMPARE(refused.ExitCode, 1);
        QVERIFY(refused.Err.startsWith("Data Error !\n"));
        QVERIFY(!QFile::exists(Path("x.qds")));
        // OUT is left out, which is an error of the command line: usage text and exit code 2.
        const TRun wrong = RunTool({QStringLiteral("dedupe"), Sample});
        QCOMPARE(wrong.ExitCode, 2);
        QVERIFY(wrong.Err.startsWith("Usage: qdstool dedupe [--backup] IN OUT\n"));
    }

    // A list merged with a list it has all of (itself, as an image or as CSV files in another
    // order) is written as resave writes it, and nothing is added.
    void mergeWithWhatItHas_data() {
        QTest::addColumn<QString>("other");
        QTest::newRow("itself") << Sample;
        QTest::newRow("itself reversed, as CSV files") << "@reversed-csv";
    }
    void mergeWithWhatItHas() {
        QFETCH(QString, other);
        other.replace(QLatin1Char('@'), FDir.path() + QLatin1Char('/'));
        const TRun run = RunTool({QStringLiteral("merge"), Sample, other, Path("merged.qds")});
        QCOMPARE(run.ExitCode, 0);
        TDM_QD_20 sample;
        QVERIFY(Load(sample, ReadFile(Sample)));
        // Each row of the other list is already present, so the report's last number is the sum
        // over the three tables: 2 satellites, 5 transponders and 10 channels would give 17.
        const int rows =
            sample.SatelliteTable.RowCount() + sample.TransponderTable.RowCount() + sample.ChannelTable.RowCount();
        QCOMPARE(
            QString::fromUtf8(run.Err),
            QStringLiteral("Добавлено: спутников 0, транспондеров 0, каналов 0; уже были в списке: %1\n").arg(rows));
        QCOMPARE(RunTool({QStringLiteral("resave"), Sample, Path("resaved.qds")}).ExitCode, 0);
        QCOMPARE(ReadFile(Path("merged.qds")), ReadFile(Path("resaved.qds")));
    }

    // One satellite named (whatever the case and the blanks) comes with its transponders and
    // channels after the list's own; merging again adds nothing.
    void mergeOneSatellite() {
        TDM_QD_20 sample;
        QVERIFY(Load(sample, ReadFile(Sample)));
        const TSatelliteFields& s = sample.SatFields();
        // Takes the second satellite, so the sample must have at least two. The changed copy below
        // walks to the same row with the same two calls.
        sample.SatelliteTable.First();
        sample.SatelliteTable.Next();
        const int hotbird = s.Code->AsInteger();
        int transponders = 0, channels = 0;
        std::vector<int> hotbirdTps;
        // A channel refers to a transponder and only through it to a satellite, so the transponder
        // codes are collected first. With codes 3 and 7 collected, a channel whose tpIdx is 7 adds
        // one and a channel whose tpIdx is 5 adds nothing.
        sample.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
            if (row.Integer(*sample.TpFields().SatIndex) == hotbird) {
                ++transponders;
                hotbirdTps.push_back(row.Integer(*sample.TpFields().Code));
            }
        });
        sample.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
            channels += std::count(hotbirdTps.begin(), hotbirdTps.end(), row.Integer(*sample.ChFields().tpIdx));
        });
        // With zero counts the checks below would hold even if merge brought nothing over.
        QVERIFY(transponders > 0 && channels > 0);
        // The other list is the sample with that satellite renamed. The merge must therefore add
        // it as new with all its transponders and channels, though the sample has the same ones
        // under the old name.
        WriteTo(Path("thor.qds"), Changed([](TDM_QD_20& dm) {
                    dm.SatelliteTable.First();
                    dm.SatelliteTable.Next();
                    dm.SatelliteTable.Edit();
                    dm.SatFields().sat_name->SetAsString("Thor 1W");
                    dm.SatelliteTable.Post();
                }));
        const TRun run = RunTool({QStringLiteral("merge"), QStringLiteral("--satellite"), QStringLiteral(" THOR 1w "),
                                  Sample, Path("thor.qds"), Path("merged.qds")});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(QString::fromUtf8(run.Err),
                 QStringLiteral("Добавлено: спутников 1, транспондеров %1, каналов %2; уже были в списке: 0\n")
                     .arg(transponders)
                     .arg(channels));
        QStringList names = ChannelNames(ReadFile(Sample));
        const QStringList merged = ChannelNames(ReadFile(Path("merged.qds")));
        // The list's own channels must keep their places at the front, and what was added follows
        // them.
        QCOMPARE(merged.mid(0, names.size()), names);
        QCOMPARE(merged.size(), names.size() + channels);

        // The list is now the merged one, which already has the satellite. This run also uses the
        // --satellite=NAME form, where the first used two separate arguments.
        const TRun again = RunTool({QStringLiteral("merge"), QStringLiteral("--satellite=Thor 1W"), Path("merged.qds"),
                                    Path("thor.qds"), Path("again.qds")});
        QCOMPARE(again.ExitCode, 0);
        QVERIFY2(again.Err.startsWith("Добавлено: спутников 0, транспондеров 0, каналов 0; "), again.Err.constData());
        QCOMPARE(ReadFile(Path("again.qds")), ReadFile(Path("merged.qds")));
    }

    void mergeRefuses_data() {
        QTest::addColumn<QStringList>("args"); // "@name": in the test's folder
        QTest::addColumn<QString>("message");  // the start of standard error; "@" as above
        QTest::newRow("another list the loader refuses")
            << QStringList{Sample, "@t-alone.qds", "@out.qds"} << "Data Error !\n@t-alone.qds\nbyte 1: ";
        QTest::newRow("a list the loader refuses")
            << QStringList{"@t-alone.qds", Sample, "@out.qds"} << "Data Error !\n@t-alone.qds\nbyte 1: ";
        // The sample is given as both lists, so neither is refused and the unknown name is the
        // only reason to stop.
        QTest::newRow("a satellite the other list lacks")
            << QStringList{"--satellite", "Nowhere", Sample, Sample, "@out.qds"}
            << "qdstool: " + QDir::toNativeSeparators(Sample) + " has no satellite \"Nowhere\"\n";
        // The option comes last, so no argument is left to be its name, although the three files
        // are all there.
        QTest::newRow("--satellite without its name")
            << QStringList{Sample, Sample, "@out.qds", "--satellite"}
            << "Usage: qdstool merge [--backup] [--satellite NAME]... LIST OTHER OUT\n";
    }
    void mergeRefuses() { RefusedWithoutOut(QStringLiteral("merge")); }

    void help_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("tool") << QStringList{"--help"} << QByteArray("  apply-order REF IN OUT ");
        QTest::newRow("apply-order") << QStringList{"apply-order", "--help"}
                                     << QByteArray("Usage: qdstool apply-order [--backup] REF IN OUT\n");
        QTest::newRow("dedupe") << QStringList{"dedupe", "-h"}
                                << QByteArray("Usage: qdstool dedupe [--backup] IN OUT\n");
        QTest::newRow("merge in the tool's") << QStringList{"--help"} << QByteArray("  merge LIST OTHER OUT ");
    }
    // Help that was asked for goes to standard output with exit code 0 and nothing on standard
    // error. The same usage text after a wrong command line goes to standard error with exit code
    // 2.
    void help() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, text);
        const TRun run = RunTool(args);
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Out.contains(text), run.Out.constData());
        QCOMPARE(run.Err, QByteArray());
    }
};

// This main makes a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(QdsToolOrderTest)
#include "QdsToolOrderTest.moc"
