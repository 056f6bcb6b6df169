// qdstool import-transponders run as a program: the list written, the report, and refusals that
// leave OUT alone.
#include "QdsToolRun.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs qdstool import-transponders on the sample list with a small XML source and checks the
// report, the exit code and the list written. Results are read back through qdstool's own dump
// command, so the tests need no knowledge of the image format but do rely on dump being right. The
// successful runs share one source file written by initTestCase; the refusals write their own
// source and an old output into a new folder per row, to show that a refused run changes nothing
// there.
const QString Sample = QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");

// sample.qds has "Hotbird 13E" with 11766 V, 11034 V and 12597 V, all at 27500.
const QByteArray Satellites = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
  <sat name="Hot Bird 13B/13C/13E (13.0E)" position="130">
    <transponder frequency="11766000" symbol_rate="27500000" polarization="1" fec_inner="3"/>
    <transponder frequency="11035000" symbol_rate="29900000" polarization="1" fec_inner="3"/>
    <transponder frequency="12300000" symbol_rate="27500000" polarization="0" fec_inner="3"/>
    <transponder frequency="12400000" symbol_rate="27500000" polarization="2" fec_inner="3"/>
    <transponder frequency="11900000" symbol_rate="27500000" polarization="1" system="1"/>
  </sat>
  <sat name="Amos 3/7 (4.0W)" position="-40">
    <transponder frequency="10722000" symbol_rate="27500000" polarization="0"/>
    <transponder frequency="11140000" symbol_rate="27500000" polarization="1"/>
  </sat>
</satellites>
)xml";

// The transponders of the named satellite in the written list, "Freq Polar Symbol".
QStringList TranspondersOf(const QString& image, const QString& satellite, QJsonObject* satelliteRow = nullptr) {
    // Finds the satellite's number by name, then collects the transponders whose SatIndex is that
    // number, in the order of the list. Going by name keeps the result comparable between lists
    // that number their satellites differently. A dump that fails gives no JSON and so an empty
    // result.
    const TRun run = RunTool({QStringLiteral("dump"), image});
    const QJsonDocument json = QJsonDocument::fromJson(run.Out);
    // Stays -1 if no satellite has the name; satelliteRow is then left untouched. The search does
    // not stop at the first match, so of two equal names the later one counts.
    int code = -1;
    for (const QJsonValue& sat : json["satellites"].toArray()) {
        if (sat["sat_name"].toString() == satellite) {
            code = sat["Code"].toInt();
            if (satelliteRow)
                *satelliteRow = sat.toObject();
        }
    }
    QStringList rows;
    for (const QJsonValue& tp : json["transponders"].toArray()) {
        if (tp["SatIndex"].toInt() == code)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(tp["Freq"].toInt())
                        .arg(tp["PolarName"].toString())
                        .arg(tp["Symbol"].toInt());
    }
    return rows;
}

} // namespace

class QdsToolTransponderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void update_data();
    void update();
    void addSatellite();
    void refusals_data();
    void refusals();

private:
    QTemporaryDir FDir;
    // Path of the XML written by initTestCase; update and addSatellite only read it.
    QString FSource;
};

void QdsToolTransponderTest::initTestCase() {
    QVERIFY(FDir.isValid());
    FSource = FDir.filePath(QStringLiteral("satellites.xml"));
    QVERIFY(WriteBytes(FSource, Satellites));
}

void QdsToolTransponderTest::update_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("after");
    // "13E" in the list's name picks the file's 13.0E
    QTest::newRow("the position in the name decides")
        << QStringList{"--satellite", "hotbird 13e"}
        << "Транспондеры из файла: добавлено 1, обновлено 1, без изменений 1, оставлено 1, удалено 0, пропущено 2\n"
           "Пропущено: круговая поляризация 1, DVB-S2 1, повторы 0, вне пределов списка 0\n"
        << QStringList{"11766 V 27500", "11035 V 29900", "12597 V 27500", "12300 H 27500"};
    // With --dvbs2 the entry 11900 V is added too, so 2 are added and 1 is skipped. The new ones
    // follow the old in rising frequency, although the source has 12300 before 11900. The
    // satellite names are matched without regard to case.
    QTest::newRow("--dvbs2, --source by name")
        << QStringList{"--satellite=Hotbird 13E", "--dvbs2", "--source", "HOT BIRD 13B/13C/13E (13.0E)"}
        << "Транспондеры из файла: добавлено 2, обновлено 1, без изменений 1, оставлено 1, удалено 0, пропущено 1\n"
           "Пропущено: круговая поляризация 1, DVB-S2 0, повторы 0, вне пределов списка 0\n"
        << QStringList{"11766 V 27500", "11035 V 29900", "12597 V 27500", "11900 V 27500", "12300 H 27500"};
    // 12597 V is missing from the source but has channels in the sample, so it counts as kept and
    // the removed count stays 0.
    QTest::newRow("--remove-unused never removes one with channels")
        << QStringList{"--satellite", "Hotbird 13E", "--remove-unused", "--source=13E"}
        << "Транспондеры из файла: добавлено 1, обновлено 1, без изменений 1, оставлено 1, удалено 0, пропущено 2\n"
           "Пропущено: круговая поляризация 1, DVB-S2 1, повторы 0, вне пределов списка 0\n"
        << QStringList{"11766 V 27500", "11035 V 29900", "12597 V 27500", "12300 H 27500"};
}

void QdsToolTransponderTest::update() {
    QFETCH(QStringList, options);
    QFETCH(QString, report);
    QFETCH(QStringList, after);
    const QString out = FDir.filePath(QStringLiteral("out.qds"));
    // Without this a row could pass on the file that the row before it wrote.
    QFile::remove(out);
    const TRun run =
        RunTool(QStringList{QStringLiteral("import-transponders")} + options + QStringList{Sample, FSource, out});
    QCOMPARE(run.ExitCode, 0);
    // The report goes to standard error even when the import succeeds, and it is compared whole.
    QCOMPARE(QString::fromUtf8(run.Err), report);
    QCOMPARE(TranspondersOf(out, QStringLiteral("Hotbird 13E")), after);
    // the other satellites as they were
    QCOMPARE(TranspondersOf(out, QStringLiteral("Amos 4W")), TranspondersOf(Sample, QStringLiteral("Amos 4W")));
}

// The file's satellite as a new one: named as the file names it (cut to 18 characters), with the
// LNB and DiSEqC of a satellite added by hand.
void QdsToolTransponderTest::addSatellite() {
    // "4W" has to find the satellite at position -40, which is 4.0 degrees west in tenths of a
    // degree. Its name has 15 characters, so it is kept uncut.
    const QString out = FDir.filePath(QStringLiteral("added.qds"));
    const TRun run = RunTool({QStringLiteral("import-transponders"), QStringLiteral("--add-satellite"),
                              QStringLiteral("--source"), QStringLiteral("4W"), Sample, FSource, out});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(run.Err.startsWith("Добавлен спутник Amos 3/7 (4.0W), транспондеров: 2\n"), run.Err.constData());
    QJsonObject satellite;
    QCOMPARE(TranspondersOf(out, QStringLiteral("Amos 3/7 (4.0W)"), &satellite),
             (QStringList{"10722 H 27500", "11140 V 27500"}));
    // The source has none of these values, so they can only come from the defaults for a new
    // satellite.
    QCOMPARE(satellite["lnb_low"].toInt(), 9750);
    QCOMPARE(satellite["lnb_high"].toInt(), 10600);
    QCOMPARE(satellite["LnbPower"].toBool(), true);
    QCOMPARE(satellite["diseqc10_pos"].toInt(), 0);
    QCOMPARE(satellite["DiSEqC11_Pos"].toInt(), 0);
    QCOMPARE(satellite["ModulateType"].toInt(), 1);
    // The sample's five satellites and the new one. Its "Amos 4W" is not reused, although the
    // source's satellite is an Amos at 4.0W as well.
    QCOMPARE(QJsonDocument::fromJson(RunTool({QStringLiteral("dump"), out}).Out)["satellites"].toArray().size(), 6);
}

void QdsToolTransponderTest::refusals_data() {
    QTest::addColumn<QStringList>("args"); // "@" the source written below, "OUT" the output
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("several satellites in the list")
        << QStringList{Sample, "@", "OUT"} << Satellites
        << "qdstool: the list has 5 satellites: name one with --satellite\n";
    QTest::newRow("no such satellite in the list")
        << QStringList{"--satellite", "Astra 28.2E", Sample, "@", "OUT"} << Satellites
        << "qdstool: the list has no satellite named \"Astra 28.2E\"\n";
    QTest::newRow("no such satellite in the file")
        << QStringList{"--satellite", "Astra 19.2E", "--source", "19.2E", Sample, "@", "OUT"} << Satellites
        << "qdstool: the file has no satellite \"19.2E\"\n";
    // A new satellite has no name in the list to go by, so with two in the source the choice must
    // come from --source.
    QTest::newRow("the file's satellite not decided")
        << QStringList{"--add-satellite", Sample, "@", "OUT"} << Satellites
        << "qdstool: the file has 2 satellites: name one with --source\n";
    // The symbol rate 0 is below the smallest allowed value, 1. The transponder element is 68
    // characters long, so column 68 is where the element ends and not where the attribute stands.
    QTest::newRow("broken source")
        << QStringList{"--satellite", "Astra 19.2E", Sample, "@", "OUT"}
        << QByteArray("<satellites>\n<sat position=\"192\">\n<transponder frequency=\"11000000\" symbol_rate=\"0\" "
                      "polarization=\"0\"/>\n")
        << "qdstool: «@», строка 3, столбец 68: ожидалось symbol_rate: число от 1 до 1000000000\n";
    // Only the start of the message is given: the system's reason follows the colon and is left
    // open. "@.missing" becomes the source path with that ending, a file that nobody writes.
    QTest::newRow("missing source") << QStringList{"--satellite", "Astra 19.2E", Sample, "@.missing", "OUT"}
                                    << Satellites << "qdstool: Не удалось открыть файл «@.missing»: ";
    QTest::newRow("--add-satellite with --satellite")
        << QStringList{"--add-satellite", "--satellite", "Astra 19.2E", Sample, "@", "OUT"} << Satellites
        << "Usage: qdstool import-transponders [OPTIONS] LIST SOURCE OUT\n";
    QTest::newRow("an option twice") << QStringList{"--dvbs2", "--dvbs2", Sample, "@", "OUT"} << Satellites
                                     << "Usage: qdstool import-transponders [OPTIONS] LIST SOURCE OUT\n";
}

// Refused: the message says why, the status is 2, and an OUT that was there is as it was.
void QdsToolTransponderTest::refusals() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, source);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("source"));
    const QString out = dir.filePath(QStringLiteral("refused.qds"));
    QVERIFY(WriteBytes(sourcePath, source));
    QVERIFY(WriteBytes(out, "the old output"));
    // "OUT" goes first: the random part of the temporary folder's name could contain those
    // letters, and a source path already put in would then be changed. The sample's path must
    // contain neither mark.
    args.replaceInStrings(QStringLiteral("OUT"), out);
    args.replaceInStrings(QStringLiteral("@"), sourcePath);
    // Only "@" is replaced in the message, so the word OUT in the usage line stays as the tool
    // prints it.
    message.replace(QStringLiteral("@"), QDir::toNativeSeparators(sourcePath));
    const TRun run = RunTool(QStringList{QStringLiteral("import-transponders")} + args);
    // A source that cannot be opened also gives 2 here, where dump and resave give 1 for a missing
    // file.
    QCOMPARE(run.ExitCode, 2);
    QVERIFY2(QString::fromUtf8(run.Err).startsWith(message), run.Err.constData());
    QCOMPARE(FileBytes(out), QByteArray("the old output"));
    QCOMPARE(Entries(dir.path()), (QStringList{"refused.qds", "source"})); // nothing beside
}

QTEST_GUILESS_MAIN(QdsToolTransponderTest)
#include "QdsToolTransponderTest.moc"
