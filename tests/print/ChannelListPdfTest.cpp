// The printed channel list: the lines made of a list (each kind numbered in the order Save writes
// it; kind, satellite, frequency and polarisation as Save writes them; SID and CA mark), and the
// PDF of an empty list and of one longer than a page, read back with pdftotext where installed.

#include "ChannelListPdf.h"
#include "Cp1251.h"
#include "Dmform.h"
#include "ImageBuilder.h"
#include "ImageOpen.h"
#include "PdfText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two satellites; transponders H, V and one of an unknown polarisation; TV and radio channels
// mixed as a receiver's list mixes them.
QByteArray MixedList() {
    return ImageBuilder()
        .Satellite(0, "Astra")
        .Satellite(1, "Hotbird")
        .Transponder(0, 11836, 27500, 0)
        .Transponder(1, 11766, 27500, 1)
        .Transponder(0, 12000, 27500, 5)
        .Channel(0, 10, 101, "A")
        .Channel(1, 20, 0, "R1")
        .Channel(1, 30, 301, "B", 1)
        .Channel(2, 40, 401, "C")
        .Channel(0, 50, 0, "R2")
        .Bytes();
}

void Load(TDM_QD_20& dm, const QByteArray& image) {
    TMemoryStream stream = ImageBuilder::StreamOf(image);
    TImageRefusal refusal;
    QVERIFY(OpenImage(dm, stream, refusal));
}

// "1 A Astra 11836 H 10 -" for each printed line.
QStringList Lines(const std::vector<TPrintedChannel>& channels) {
    QStringList lines;
    for (const TPrintedChannel& c : channels)
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(c.Tv ? QStringLiteral("tv") : QStringLiteral("radio"))
                     .arg(c.Number)
                     .arg(c.Name, c.Satellite.isEmpty() ? QStringLiteral("-") : c.Satellite)
                     .arg(c.HasTransponder ? QString::number(c.Frequency) : QStringLiteral("-"))
                     .arg(c.HasTransponder ? c.Polarisation : QStringLiteral("-"))
                     .arg(c.Sid)
                     .arg(c.Cas ? QStringLiteral("$") : QStringLiteral("-"));
    return lines;
}

// Edits one field of the channel of that name.
void EditChannel(TDM_QD_20& dm, const std::string& name, const char* field, int value) {
    TMemTable& channels = dm.ChannelTable;
    channels.SetFilter("");
    channels.First();
    while (!channels.Eof() && channels.FieldByName("prog_name")->AsString() != name)
        channels.Next();
    QVERIFY(!channels.Eof());
    channels.Edit();
    channels.FieldByName(field)->SetAsInteger(value);
    channels.Post();
}

} // namespace

class ChannelListPdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // TV first, then radio; each kind numbered from 1 in the table's order, as Save writes it.
    void linesOfAList() {
        TDM_QD_20 dm;
        Load(dm, MixedList());
        QCOMPARE(Lines(PrintedChannels(dm)),
                 (QStringList{"tv 1 A Astra 11836 H 10 -", "tv 2 B Hotbird 11766 V 30 $", "tv 3 C Astra 12000 5 40 -",
                              "radio 1 R1 Hotbird 11766 V 20 -", "radio 2 R2 Astra 11836 H 50 -"}));
    }

    // The list as the editor holds it and Save writes it: a sort changes the order and so the
    // numbers; the kind follows the video PID whatever ChTyp holds (a channel made TV with V_Pid 0
    // is saved as radio); a reference to a transponder or satellite the list lacks prints where
    // Save points it, the first transponder and its satellite.
    void linesFollowTheEditedList() {
        TDM_QD_20 dm;
        Load(dm, MixedList());
        dm.ChannelTable.SortFields = "prog_name";
        dm.ChannelTable.SortDescending = true;
        dm.ChannelTable.SortDefault();
        EditChannel(dm, "A", "ChTyp", 0);  // V_Pid 101: still TV
        EditChannel(dm, "R1", "ChTyp", 1); // V_Pid 0: still radio
        EditChannel(dm, "B", "V_Pid", 0);  // radio now
        EditChannel(dm, "C", "tpIdx", 999);
        EditChannel(dm, "C", "SatIndex", 999);
        dm.ChannelTable.SetFilter("ChTyp=1"); // what the grids show does not matter
        QCOMPARE(Lines(PrintedChannels(dm)),
                 (QStringList{"tv 1 C Astra 11836 H 40 -", "tv 2 A Astra 11836 H 10 -", "radio 1 R2 Astra 11836 H 50 -",
                              "radio 2 R1 Hotbird 11766 V 20 -", "radio 3 B Hotbird 11766 V 30 $"}));
    }

    // Only a list without transponders or satellites leaves a channel without them on paper.
    void channelsOfAListWithoutTransponders() {
        TDM_QD_20 dm;
        Load(dm, ImageBuilder().Channel(0, 10, 101, "Alone").Bytes());
        QCOMPARE(Lines(PrintedChannels(dm)), (QStringList{"tv 1 Alone - - - 10 -"}));
        Load(dm, ImageBuilder().Transponder(3, 11766, 27500, 1).Channel(0, 10, 101, "Alone").Bytes());
        QCOMPARE(Lines(PrintedChannels(dm)), (QStringList{"tv 1 Alone - 11766 V 10 -"}));
    }

    // An empty list prints one page saying so for both kinds.
    void emptyList() {
        TDM_QD_20 dm;
        Load(dm, ImageBuilder().Satellite(0, "Astra").Bytes());
        const QString pdf = FDir.filePath(QStringLiteral("empty.pdf"));
        WriteChannelListPdf(dm, pdf, {QString(), QDateTime::currentDateTime(), QLocale(QLocale::Russian), false});
        const QStringList lines = PdfTextLines(pdf);
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");
        const QString text = lines.join(QLatin1Char('\n'));
        QCOMPARE(text.count(QStringLiteral("Каналов нет")), 2);
        QVERIFY(text.contains(QStringLiteral("Страница 1 из 1")));
        QVERIFY(FindPdfLine(lines, 0, {QStringLiteral("Список каналов")}) >= 0);
    }

    // A list longer than a page: every page numbered "Страница k из n", each one that goes on with
    // a kind's rows headed with the column titles again, every channel once with its number.
    void longList() {
        ImageBuilder image;
        image.Satellite(0, "Astra").Transponder(0, 11836, 27500, 0);
        for (int i = 1; i <= 150; ++i)
            image.Channel(0, i, i % 3 == 0 ? 0 : 100 + i, "Chan" + QByteArray::number(i));
        TDM_QD_20 dm;
        Load(dm, image.Bytes());
        const QString pdf = FDir.filePath(QStringLiteral("long.pdf"));
        WriteChannelListPdf(dm, pdf, {QStringLiteral("long.qds"), QDateTime::currentDateTime(), QLocale(), false});
        QVERIFY(QFile(pdf).size() > 0);
        const QStringList lines = PdfTextLines(pdf);
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");
        int pages = 0;
        for (const QString& line : lines)
            pages += line.contains(QStringLiteral("Страница ")) ? 1 : 0;
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        int titles = 0;
        for (int page = 1; page <= pages; ++page) {
            QVERIFY(FindPdfLine(lines, 0, {QStringLiteral("Страница %1 из %2").arg(page).arg(pages)}) >= 0);
        }
        for (const QString& line : lines)
            titles += line.contains(QStringLiteral("Название")) ? 1 : 0;
        QVERIFY2(titles >= pages + 1, qPrintable(QString::number(titles))); // the radio list's titles too
        QCOMPARE(FindPdfLine(lines, 0, {QStringLiteral("Список каналов: long.qds")}) >= 0, true);
        int at = 0;
        int tv = 0;
        int radio = 0;
        for (const bool isTv : {true, false}) {
            for (int i = 1; i <= 150; ++i) {
                if ((i % 3 != 0) != isTv)
                    continue;
                const int number = isTv ? ++tv : ++radio;
                const QString name = QStringLiteral("Chan%1").arg(i);
                const int line = FindPdfLine(lines, at, {QStringLiteral(" %1 ").arg(name)});
                QVERIFY2(line >= 0, qPrintable(name));
                QVERIFY2(lines[line].trimmed().startsWith(QString::number(number) + QLatin1Char(' ')),
                         qPrintable(lines[line]));
                at = line;
            }
        }
    }

private:
    QTemporaryDir FDir;
};

QTEST_MAIN(ChannelListPdfTest)
#include "ChannelListPdfTest.moc"
