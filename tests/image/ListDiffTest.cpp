// Comparing two lists: rows matched by what they are, the lines a difference gives, rows that
// went or came with their satellite or transponder counted instead of listed, and the open list
// compared as Save would write it.

#include "ListDiff.h"
#include "AcceptedImages.h"
#include "Dmform.h"
#include "ImageBuilder.h"
#include "ImageOpen.h"
#include "ListDiffTexts.h"
#include "TableRows.h"

#include <QtTest>

#include <functional>
#include <map>

// QFETCH and addColumn carry a value through Qt's metatype system, so the two enumerations must be
// declared to it before entries_data() can use them as columns.
Q_DECLARE_METATYPE(TDiffTable)
Q_DECLARE_METATYPE(TDiffKind)

namespace {

using Build = std::function<void(ImageBuilder&)>;

// Two satellites; Astra has two transponders, Hotbird one; four channels.
void Satellites(ImageBuilder& b) {
    b.Satellite(0, "Astra").Satellite(1, "Hotbird");
}
void Transponders(ImageBuilder& b) {
    // The first argument is the number of the satellite and the last the polarisation, which the
    // lines show as H for 0 and V for 1. The third transponder therefore reads "10992,V,27500,
    // Hotbird".
    b.Transponder(0, 11766, 27500, 0).Transponder(0, 12000, 27500, 1).Transponder(1, 10992, 27500, 1);
}
void Channels(ImageBuilder& b) {
    // The first argument is the transponder's place counted from 0, then come the service id and
    // the video PID. The same PID number also serves as Pcr_Pid, and A_Pid is one above it: "Four"
    // has 401, 401 and 402, which the PID rows below rely on.
    b.Channel(0, 100, 101, "One")
        .Channel(0, 200, 201, "Two")
        .Channel(1, 300, 301, "Three")
        .Channel(2, 400, 401, "Four");
}

// Takes the three tables as separate steps so that a test row can replace one and keep the base
// version of the others. Rows refer to one another by number, so replacing one table may mean
// replacing those that refer to it.
QByteArray Image(const Build& satellites, const Build& transponders, const Build& channels) {
    ImageBuilder b;
    satellites(b);
    transponders(b);
    channels(b);
    return b.Bytes();
}

QByteArray BaseImage() {
    return Image(Satellites, Transponders, Channels);
}

// Returns false when the loader refuses the image; the refusal itself is dropped, so a failing
// test shows only that the load failed.
bool Load(TDM_QD_20& dm, const QByteArray& bytes) {
    TMemoryStream stream = ImageBuilder::StreamOf(bytes);
    TImageRefusal refusal;
    return OpenImage(dm, stream, refusal);
}

// A refused image gives an empty list, not a failure. Two refused images would thus compare equal,
// which is why callers also check a row count or load the image once under QVERIFY.
TListImage Loaded(const QByteArray& bytes) {
    TDM_QD_20 dm;
    if (!Load(dm, bytes))
        return {};
    return ListAsWritten(dm);
}

// Keeps the order of the entries, so comparing the result with an expected list checks the order
// of the lines as well as their words. No translation is passed, hence the Russian text.
QStringList Lines(const std::vector<TDiffEntry>& entries) {
    QStringList lines;
    for (const TDiffEntry& entry : entries)
        lines << QString::fromStdString(DiffLine(entry));
    return lines;
}

// Clears the filters of dm before writing, so it changes the list it is given. A test that wants
// the list with its filter on must read it before calling this.
QByteArray Write(TDM_QD_20& dm) {
    dm.ClearFilters();
    TMemoryStream stream;
    dm.WriteImage(stream);
    return ImageBuilder::BytesOf(stream);
}

} // namespace

// Qt Test runs each private slot as a test, and first calls the slot of the same name ending in
// _data, whose rows the test then fetches by column name. Most of the tests build or load image
// bytes, turn them into a TListImage through Loaded() or ListAsWritten(), and compare the lines
// CompareLists() leads to. An expected empty list means that the two sides are the same list.
class ListDiffTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void entries_data();
    void entries();
    void aMaximalImageAgainstItself();
    void openListAsWritten_data();
    void openListAsWritten();
    void openListReadInPlace();
    void oneServiceIdPairedByName_data();
    void oneServiceIdPairedByName();
    void fileAgainstItsResave_data();
    void fileAgainstItsResave();
    void linesTranslated();
};

// A is the base image; B as given. The lines in their order.
void ListDiffTest::lines_data() {
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("equal") << BaseImage() << QStringList();

    QTest::newRow("channel renamed") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        // The service id and transponder still match, so this is one channel with a changed field.
        // The line is headed by the name from B and gives the old one only in the change.
        b.Channel(0, 100, 101, "Uno")
            .Channel(0, 200, 201, "Two")
            .Channel(1, 300, 301, "Three")
            .Channel(2, 400, 401, "Four");
    }) << QStringList{"Канал «Uno» (SID 100, 11766,H,27500, Astra): prog_name: «One» → «Uno»"};

    QTest::newRow("Cyrillic name") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        Channels(b);
        // "Пятый" in the receiver's encoding
        b.Channel(2, 500, 501, QByteArray::fromHex("bfefe2ebd9"));
    }) << QStringList{"Канал «Пятый» (SID 500, 10992,V,27500, Hotbird): добавлен"};

    // The last channel dragged to the top: one row moved, not four rows renumbered.
    QTest::newRow("channel moved to the top") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        b.Channel(2, 400, 401, "Four")
            .Channel(0, 100, 101, "One")
            .Channel(0, 200, 201, "Two")
            .Channel(1, 300, 301, "Three");
    }) << QStringList{"Канал «Four» (SID 400, 10992,V,27500, Hotbird): перемещён, N 4 → 1"};

    QTest::newRow("two channels swapped") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        // Either channel could be said to have moved past the other. One line is expected, not
        // two, and the row pins which: "One", from 1 to 2.
        b.Channel(0, 200, 201, "Two")
            .Channel(0, 100, 101, "One")
            .Channel(1, 300, 301, "Three")
            .Channel(2, 400, 401, "Four");
    }) << QStringList{"Канал «One» (SID 100, 11766,H,27500, Astra): перемещён, N 1 → 2"};

    // Three channels reversed: the middle one keeps its N and is not said to move.
    QTest::newRow("three channels reversed") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        // The lines follow B's order, so "Three", now at 1, comes before "One", now at 3. "Four"
        // stays at 4 and gives no line.
        b.Channel(1, 300, 301, "Three")
            .Channel(0, 200, 201, "Two")
            .Channel(0, 100, 101, "One")
            .Channel(2, 400, 401, "Four");
    }) << QStringList{"Канал «Three» (SID 300, 12000,V,27500, Astra): перемещён, N 3 → 1",
                      "Канал «One» (SID 100, 11766,H,27500, Astra): перемещён, N 1 → 3"};

    // A channel put first shifts every N after it; none of them is reported as moved.
    QTest::newRow("channel added first") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        b.Channel(1, 350, 351, "New");
        Channels(b);
    }) << QStringList{"Канал «New» (SID 350, 12000,V,27500, Astra): добавлен"};

    QTest::newRow("channel removed") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        b.Channel(0, 100, 101, "One").Channel(1, 300, 301, "Three").Channel(2, 400, 401, "Four");
    }) << QStringList{"Канал «Two» (SID 200, 11766,H,27500, Astra): удалён"};

    QTest::newRow("audio PID changed") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        Channels(b);
        // Set changes the row added last, so it has to follow Channels(b): here it turns A_Pid of
        // "Four" from 402 into 4402.
        b.Set(ImageFormat::ChannelFields, "A_Pid", 4402);
    }) << QStringList{"Канал «Four» (SID 400, 10992,V,27500, Hotbird): A_Pid: 402 → 4402"};

    QTest::newRow("video PIDs changed") << Image(Satellites, Transponders,
                                                 [](ImageBuilder& b) {
                                                     // One changed argument, 101 to 111, gives three
                                                     // lines, because the builder derives Pcr_Pid and
                                                     // A_Pid from it: 101 to 111 again, and 102 to 112.
                                                     b.Channel(0, 100, 111, "One")
                                                         .Channel(0, 200, 201, "Two")
                                                         .Channel(1, 300, 301, "Three")
                                                         .Channel(2, 400, 401, "Four");
                                                 })
                                        << QStringList{
                                               "Канал «One» (SID 100, 11766,H,27500, Astra): V_Pid: 101 → 111",
                                               "Канал «One» (SID 100, 11766,H,27500, Astra): Pcr_Pid: 101 → 111",
                                               "Канал «One» (SID 100, 11766,H,27500, Astra): A_Pid: 102 → 112"};

    QTest::newRow("scrambled") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        // The fifth argument sets isCas. The other channels leave it out and keep the value they
        // have in the base image, so only "One" differs.
        b.Channel(0, 100, 101, "One", 1);
        b.Channel(0, 200, 201, "Two").Channel(1, 300, 301, "Three").Channel(2, 400, 401, "Four");
    }) << QStringList{"Канал «One» (SID 100, 11766,H,27500, Astra): isCas: нет → да"};

    // A new service id is another channel.
    QTest::newRow("service id changed") << Image(Satellites, Transponders,
                                                 [](ImageBuilder& b) {
                                                     // Name and PIDs are as before, yet 100 and 101 do
                                                     // not pair, so one edit gives two lines. The removed
                                                     // row was first in A and its line comes before the
                                                     // added one.
                                                     b.Channel(0, 101, 101, "One")
                                                         .Channel(0, 200, 201, "Two")
                                                         .Channel(1, 300, 301, "Three")
                                                         .Channel(2, 400, 401, "Four");
                                                 })
                                        << QStringList{"Канал «One» (SID 100, 11766,H,27500, Astra): удалён",
                                                       "Канал «One» (SID 101, 11766,H,27500, Astra): добавлен"};

    // Hotbird's transponder now on Astra: another transponder, whose channel goes and comes with it.
    QTest::newRow("satellite of a transponder changed")
        << Image(
               Satellites,
               [](ImageBuilder& b) {
                   // The transponder keeps place 2, so Channels still puts "Four" on it. "Four"
                   // gets no line of its own and shows only in the channel count of both lines.
                   b.Transponder(0, 11766, 27500, 0).Transponder(0, 12000, 27500, 1).Transponder(0, 10992, 27500, 1);
               },
               Channels)
        << QStringList{"Транспондер 10992,V,27500 (Hotbird): удалён (каналов: 1)",
                       "Транспондер 10992,V,27500 (Astra): добавлен (каналов: 1)"};

    QTest::newRow("symbol rate changed")
        << Image(
               Satellites,
               [](ImageBuilder& b) {
                   // The symbol rate is not part of what identifies a transponder, so this is a
                   // change and not a removal with an addition. "One" and "Two" stay matched
                   // although the transponder's text now reads 22000.
                   b.Transponder(0, 11766, 22000, 0).Transponder(0, 12000, 27500, 1).Transponder(1, 10992, 27500, 1);
               },
               Channels)
        << QStringList{"Транспондер 11766,H,22000 (Astra): Symbol: 27500 → 22000"};

    QTest::newRow("transponder added with its channels")
        << Image(
               Satellites,
               [](ImageBuilder& b) {
                   Transponders(b);
                   // Added after the base three, this transponder has place 3, the number by which
                   // the channels "Six" and "Seven" below refer to it.
                   b.Transponder(1, 11000, 27500, 0);
               },
               [](ImageBuilder& b) {
                   Channels(b);
                   b.Channel(3, 600, 601, "Six").Channel(3, 700, 701, "Seven");
               })
        << QStringList{"Транспондер 11000,H,27500 (Hotbird): добавлен (каналов: 2)"};

    QTest::newRow("satellite removed with its rows")
        << Image([](ImageBuilder& b) { b.Satellite(0, "Astra"); },
                 [](ImageBuilder& b) { b.Transponder(0, 11766, 27500, 0).Transponder(0, 12000, 27500, 1); },
                 [](ImageBuilder& b) {
                     // "Four" is left out along with its transponder. Were it kept, its reference
                     // would name no row, and Save would put it on the first transponder instead
                     // of letting it go with Hotbird.
                     b.Channel(0, 100, 101, "One").Channel(0, 200, 201, "Two").Channel(1, 300, 301, "Three");
                 })
        << QStringList{"Спутник 1 «Hotbird»: удалён (транспондеров: 1, каналов: 1)"};

    QTest::newRow("satellite renamed and its power off")
        << Image([](ImageBuilder& b) { b.Satellite(0, "Astra 19.2E", 0).Satellite(1, "Hotbird"); }, Transponders,
                 Channels)
        << QStringList{"Спутник 0 «Astra 19.2E»: LnbPower: да → нет",
                       "Спутник 0 «Astra 19.2E»: sat_name: «Astra» → «Astra 19.2E»"};

    // Matched by name: the two records swapped are the same satellites in another order, numbered
    // by their new places as Save numbers them.
    QTest::newRow("satellites in another order")
        << Image([](ImageBuilder& b) { b.Satellite(1, "Hotbird").Satellite(0, "Astra"); }, Transponders, Channels)
        << QStringList{"Спутник 1 «Astra»: перемещён, N 1 → 2"};
    // Numbers as a file holds them are no identity: Save renumbers them by place.
    QTest::newRow("satellites numbered otherwise")
        << Image([](ImageBuilder& b) { b.Satellite(200, "Astra").Satellite(9, "Hotbird"); },
                 [](ImageBuilder& b) {
                     // The transponders must use the numbers the file gives its satellites, 200
                     // and 9, to stay on Astra and Hotbird. Once renumbered by place these become
                     // 0 and 1, as in the base image, so no line is left.
                     b.Transponder(200, 11766, 27500, 0)
                         .Transponder(200, 12000, 27500, 1)
                         .Transponder(9, 10992, 27500, 1);
                 },
                 Channels)
        << QStringList();
    // The first of three deleted: one line, the others neither changed nor moved.
    QTest::newRow("the first satellite deleted")
        << Image([](ImageBuilder& b) { b.Satellite(0, "Hotbird"); },
                 [](ImageBuilder& b) { b.Transponder(0, 10992, 27500, 1); },
                 [](ImageBuilder& b) { b.Channel(0, 400, 401, "Four"); })
        << QStringList{"Спутник 0 «Astra»: удалён (транспондеров: 2, каналов: 3)"};
    // Renamed, its settings the same: found by its settings among the rest.
    QTest::newRow("satellite renamed")
        << Image([](ImageBuilder& b) { b.Satellite(0, "Astra 19.2E").Satellite(1, "Hotbird"); }, Transponders, Channels)
        << QStringList{"Спутник 0 «Astra 19.2E»: sat_name: «Astra» → «Astra 19.2E»"};

    // One number, two names: the number is what the transponders refer to.
    QTest::newRow("satellite number given to another")
        << Image([](ImageBuilder& b) { b.Satellite(0, "Astra").Satellite(1, "Eutelsat"); }, Transponders, Channels)
        << QStringList{"Спутник 1 «Eutelsat»: sat_name: «Hotbird» → «Eutelsat»"};

    // Two channels of one service id on one transponder: the second of A is the second of B.
    QTest::newRow("repeated service id") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        Channels(b);
        b.Channel(0, 100, 101, "One again");
    }) << QStringList{"Канал «One again» (SID 100, 11766,H,27500, Astra): добавлен"};

    // Save puts a channel whose transponder is not there on the first one.
    QTest::newRow("channel without a transponder") << Image(Satellites, Transponders, [](ImageBuilder& b) {
        Channels(b);
        // The image has transponders 0 to 2, so 9 names none of them.
        b.Channel(9, 900, 901, "Orphan");
    }) << QStringList{"Канал «Orphan» (SID 900, 11766,H,27500, Astra): добавлен"};

    // The lines of each table in B's order, a removed row after the row it followed.
    QTest::newRow("several in table order")
        << Image([](ImageBuilder& b) { b.Satellite(0, "Astra").Satellite(1, "Hotbird").Satellite(2, "Sirius"); },
                 Transponders,
                 [](ImageBuilder& b) {
                     // In A "Two" came right after "One", which is "Uno" here, so the line for its
                     // removal follows the line for "Uno". The satellite's line comes first
                     // although its row is the last of its table, since the lines go table by
                     // table.
                     b.Channel(0, 150, 101, "Zero")
                         .Channel(0, 100, 101, "Uno")
                         .Channel(1, 300, 301, "Three")
                         .Channel(2, 400, 401, "Four");
                 })
        << QStringList{"Спутник 2 «Sirius»: добавлен", "Канал «Zero» (SID 150, 11766,H,27500, Astra): добавлен",
                       "Канал «Uno» (SID 100, 11766,H,27500, Astra): prog_name: «One» → «Uno»",
                       "Канал «Two» (SID 200, 11766,H,27500, Astra): удалён"};
}

void ListDiffTest::lines() {
    QFETCH(QByteArray, b);
    QFETCH(QStringList, expected);
    const TListImage listA = Loaded(BaseImage());
    const TListImage listB = Loaded(b);
    // An image the loader refused would arrive as an empty list and give misleading lines; this
    // stops the row before that.
    QVERIFY(listB.Satellites.RowCount() > 0);
    const std::vector<TDiffEntry> entries = CompareLists(listA, listB);
    QCOMPARE(Lines(entries), expected);
    // DiffText ends every line with a newline, the last one too, and gives an empty text when
    // there are no entries.
    QCOMPARE(QString::fromStdString(DiffText(entries)),
             expected.isEmpty() ? QString() : expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The other way round the same rows differ, added and removed trading places.
    const std::vector<TDiffEntry> back = CompareLists(listB, listA);
    // Only the number of entries is compared, since old and new values, kinds and places differ
    // when the sides are exchanged.
    QCOMPARE(int(back.size()), int(entries.size()));
}

// What the editor needs of an entry: the table, the kind, the row's name and where it is on each
// side (its Code in the table, its index in the list).
void ListDiffTest::entries_data() {
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<TDiffTable>("table");
    QTest::addColumn<TDiffKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<int>("codeA");
    QTest::addColumn<int>("codeB");

    QTest::newRow("changed") << Image(Satellites, Transponders,
                                      [](ImageBuilder& b) {
                                          Channels(b);
                                          // Changes "Four", the row added last. The new value 0
                                          // must come out as the text "0", not as an empty one.
                                          b.Set(ImageFormat::ChannelFields, "V_Pid", 0);
                                      })
                             << TDiffTable::Channels << TDiffKind::Changed << "Four"
                             << "V_Pid"
                             << "401"
                             << "0" << 3 << 3;
    QTest::newRow("moved") << Image(Satellites, Transponders,
                                    [](ImageBuilder& b) {
                                        // Two ways of counting meet here: the values of N start at
                                        // 1, giving "4" and "1", while the codes start at 0,
                                        // giving 3 and 0 for the same places.
                                        b.Channel(2, 400, 401, "Four")
                                            .Channel(0, 100, 101, "One")
                                            .Channel(0, 200, 201, "Two")
                                            .Channel(1, 300, 301, "Three");
                                    })
                           << TDiffTable::Channels << TDiffKind::Moved << "Four"
                           << "N"
                           << "4"
                           << "1" << 3 << 0;
    // Put first, the transponder takes number 0: the channels' references follow.
    QTest::newRow("added") << Image(
                                  Satellites,
                                  [](ImageBuilder& b) {
                                      b.Transponder(0, 10700, 22000, 1);
                                      Transponders(b);
                                  },
                                  [](ImageBuilder& b) {
                                      // Each transponder number is one higher than in Channels,
                                      // because the new row pushed the old ones from 0, 1, 2 to 1,
                                      // 2, 3. The channels are thus on the same transponders as
                                      // before, and the addition stays the only entry. Its code is
                                      // -1 on side A, where the row does not exist.
                                      b.Channel(1, 100, 101, "One")
                                          .Channel(1, 200, 201, "Two")
                                          .Channel(2, 300, 301, "Three")
                                          .Channel(3, 400, 401, "Four");
                                  })
                           << TDiffTable::Transponders << TDiffKind::Added << "10700,V,22000"
                           << ""
                           << ""
                           << "" << -1 << 0;
    // Two transponders and three channels go with Astra, but they are only counted, so there is
    // still a single entry. Its code is -1 on side B.
    QTest::newRow("removed") << Image([](ImageBuilder& b) { b.Satellite(1, "Hotbird"); },
                                      [](ImageBuilder& b) { b.Transponder(1, 10992, 27500, 1); },
                                      [](ImageBuilder& b) { b.Channel(0, 400, 401, "Four"); })
                             << TDiffTable::Satellites << TDiffKind::Removed << "Astra"
                             << ""
                             << ""
                             << "" << 0 << -1;
}

void ListDiffTest::entries() {
    QFETCH(QByteArray, b);
    QFETCH(TDiffTable, table);
    QFETCH(TDiffKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    QFETCH(int, codeA);
    QFETCH(int, codeB);
    // Both lists are temporaries and are gone after this statement, so the entries have to be
    // usable without them.
    const std::vector<TDiffEntry> entries = CompareLists(Loaded(BaseImage()), Loaded(b));
    // A failed QCOMPARE returns from the test, so front() below is not reached when there are no
    // entries.
    QCOMPARE(int(entries.size()), 1);
    const TDiffEntry& entry = entries.front();
    QCOMPARE(entry.Table, table);
    QCOMPARE(entry.Kind, kind);
    QCOMPARE(QString::fromStdString(entry.Name), name);
    QCOMPARE(QString::fromStdString(entry.Field), field);
    QCOMPARE(QString::fromStdString(entry.Old), oldValue);
    QCOMPARE(QString::fromStdString(entry.New), newValue);
    QCOMPARE(entry.CodeA, codeA);
    QCOMPARE(entry.CodeB, codeB);
    // A loaded list's rows have their positions as Codes.
    QCOMPARE(entry.IndexA, codeA);
    QCOMPARE(entry.IndexB, codeB);
}

// The largest image there is against itself: nothing differs, repeated identities included.
void ListDiffTest::aMaximalImageAgainstItself() {
    // The three loops add 256 + 10000 + 55279 = 65535 records, the most that a count of two bytes
    // can hold.
    ImageBuilder b;
    for (int s = 0; s < 256; ++s)
        b.Satellite(s, "Sat" + QByteArray::number(s));
    // Frequencies repeat every 50 rows and satellites every 256, so identities repeat after 6400:
    // transponders 0 and 6400 are both on satellite 0 at 10700 with polarisation 0.
    for (int t = 0; t < 10000; ++t)
        b.Transponder(t % 256, 10700 + t % 50, 27500, t % 2);
    // Transponder and service id repeat together after 30000 rows: channels 0 and 30000 both have
    // transponder 0 and service id 0, and differ in name.
    for (int c = 0; c < 65535 - 10256; ++c)
        b.Channel(c % 10000, c % 30, 101, "Ch" + QByteArray::number(c));
    const QByteArray bytes = b.Bytes();
    const TListImage list = Loaded(bytes);
    // Shows that the image was loaded in full; two empty lists would pass the comparison below as
    // well.
    QCOMPARE(list.Channels.RowCount(), 65535 - 10256);
    QCOMPARE(Lines(CompareLists(list, Loaded(bytes))), QStringList());
}

// The open list compared as Save would write it equals what loads back from the file it
// writes, however it was edited, sorted or filtered.
void ListDiffTest::openListAsWritten_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("edit");

    QFile small(QStringLiteral(QDS_FIXTURES_DIR "/small.qds"));
    QVERIFY(small.open(QIODevice::ReadOnly));
    const QByteArray smallImage = small.readAll();
    // Each edit runs on both images. The names must match the strings tested in
    // openListAsWritten(), because a name that matches none of them runs without an edit, just as
    // "none" does.
    for (const char* edit : {"none", "first satellite deleted", "channel dragged", "channels sorted by name",
                             "channels filtered", "satellite added", "values past their bytes"}) {
        QTest::addRow("base, %s", edit) << BaseImage() << QString::fromLatin1(edit);
        QTest::addRow("small.qds, %s", edit) << smallImage << QString::fromLatin1(edit);
    }
}

// Makes one edit in the open list, reads it with ListAsWritten(), then writes the same list, loads
// it again and compares the two. This way the reading in memory is held to the same result as the
// writer and loader together.
void ListDiffTest::openListAsWritten() {
    QFETCH(QByteArray, image);
    QFETCH(QString, edit);
    TDM_QD_20 dm;
    QVERIFY(Load(dm, image));
    if (edit == "first satellite deleted") {
        dm.SatelliteTable.First();
        dm.SatelliteTable.Delete();
    } else if (edit == "channel dragged") {
        // Positions count from 1, so the record count is the position of the last channel, which
        // goes to the top.
        QVERIFY(dm.ChannelTable.MoveRecord(dm.ChannelTable.RecordCount(), 1));
    } else if (edit == "channels sorted by name") {
        dm.ChannelTable.SortFields = "prog_name";
        dm.ChannelTable.SortDefault();
    } else if (edit == "channels filtered") {
        dm.ChannelTable.SetFilter("ChTyp=0");
    } else if (edit == "satellite added") {
        AddRow(dm.SatelliteTable, {{"sat_name", QByteArray("New")}});
    } else if (edit == "values past their bytes") {
        dm.ChannelTable.First();
        dm.ChannelTable.Edit();
        // 65536 + 17 is 65553, beyond the 65535 that sixteen bits hold; the low sixteen bits are
        // 17. The list read in memory must come to the value the file gives back, or a V_Pid line
        // would appear.
        SetField(dm.ChannelTable, "V_Pid", 65536 + 17);
        SetField(dm.ChannelTable, "prog_name", QByteArray("A name \"too\" long"));
        dm.ChannelTable.Post();
    }
    // Read before Write(), which clears the filters: in the filtered case this is what shows that
    // hidden channels are still part of the list.
    const TListImage open = ListAsWritten(dm);
    const std::vector<TDiffEntry> entries = CompareLists(open, Loaded(Write(dm)));
    QCOMPARE(Lines(entries), QStringList());
}

// Reading the open list moves no cursor and changes no filter, sort or row.
void ListDiffTest::openListReadInPlace() {
    TDM_QD_20 dm;
    QVERIFY(Load(dm, BaseImage()));
    // Leaves "One" and "Two" in view, and the cursor is then put on the last of them, so that a
    // reading which dropped the filter or went back to the first row would show.
    dm.ChannelTable.SetFilter("tpIdx=0");
    dm.ChannelTable.Last();
    dm.TransponderTable.SortFields = "Freq";
    dm.TransponderTable.SortDefault();
    dm.TransponderTable.First();
    dm.History().ClearHistory(); // the sort is a step; reading must add none
    // Noted only after the filter, sort and cursor moves above, since each of these may change the
    // position.
    const int channelRecNo = dm.ChannelTable.RecNo();
    const int transponderRecNo = dm.TransponderTable.RecNo();
    const TListImage list = ListAsWritten(dm);
    // All four channels are read although the filter shows two, the count checked again below.
    QCOMPARE(list.Channels.RowCount(), 4);
    QCOMPARE(dm.ChannelTable.RecNo(), channelRecNo);
    QCOMPARE(dm.TransponderTable.RecNo(), transponderRecNo);
    QCOMPARE(QString::fromStdString(dm.ChannelTable.Filter()), QStringLiteral("tpIdx=0"));
    QCOMPARE(dm.ChannelTable.RecordCount(), 2);
    // Sorted by frequency, the transponders are written in that order.
    QCOMPARE(list.Transponders.Codes, (std::vector<int>{2, 0, 1}));
    QCOMPARE(dm.History().CanUndo(), false);
}

// Two channels of one service id on one transponder are told apart by name, then by order.
void ListDiffTest::oneServiceIdPairedByName_data() {
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("expected");
    // The channels it makes agree in transponder, service id and PIDs, so only names and order are
    // left to tell them apart.
    auto twins = [](std::initializer_list<const char*> names) {
        ImageBuilder b;
        b.Satellite(0, "Astra").Transponder(0, 11766, 27500, 0);
        for (const char* name : names)
            b.Channel(0, 100, 101, name);
        return b.Bytes();
    };
    // Pairing by order would report two renames here; pairing by name gives one move.
    QTest::newRow("swapped") << twins({"Two", "One"})
                             << QStringList{"Канал «One» (SID 100, 11766,H,27500, Astra): перемещён, N 1 → 2"};
    // By order, "One" would pair with "Two" and read as renamed, with the second channel removed.
    // By name, "Two" finds itself and "One" is what went.
    QTest::newRow("the first removed") << twins({"Two"})
                                       << QStringList{"Канал «One» (SID 100, 11766,H,27500, Astra): удалён"};
    // "One" pairs by name first. What is left, "Two" and "2", share no name and pair by order,
    // hence a rename.
    QTest::newRow("one renamed") << twins({"One", "2"})
                                 << QStringList{"Канал «2» (SID 100, 11766,H,27500, Astra): prog_name: «Two» → «2»"};
}

void ListDiffTest::oneServiceIdPairedByName() {
    QFETCH(QByteArray, b);
    QFETCH(QStringList, expected);
    ImageBuilder a;
    a.Satellite(0, "Astra").Transponder(0, 11766, 27500, 0).Channel(0, 100, 101, "One").Channel(0, 100, 101, "Two");
    QCOMPARE(Lines(CompareLists(Loaded(a.Bytes()), Loaded(b))), expected);
}

void ListDiffTest::fileAgainstItsResave_data() {
    QTest::addColumn<QByteArray>("image");
    for (const auto& [name, bytes] : AcceptedImages::All())
        QTest::newRow(qPrintable(name)) << bytes;
}

// Every image the loader takes is the same list as its resave, whatever its numbers and its
// references to rows it does not have.
void ListDiffTest::fileAgainstItsResave() {
    QFETCH(QByteArray, image);
    TDM_QD_20 dm;
    // Checked here because Loaded() below would turn a refusal into an empty list.
    QVERIFY(Load(dm, image));
    const QByteArray resaved = Write(dm);
    // Compared in both directions, so that neither the image nor its resave has a row or value the
    // other lacks.
    QCOMPARE(Lines(CompareLists(Loaded(image), Loaded(resaved))), QStringList());
    QCOMPARE(Lines(CompareLists(Loaded(resaved), Loaded(image))), QStringList());
}

// The lines take their words from the translation given; without one they are Russian.
void ListDiffTest::linesTranslated() {
    // B is chosen to give three kinds of line at once: Astra's power is off, Hotbird goes with its
    // transponder and "Four", and "Two" goes by itself.
    const std::vector<TDiffEntry> entries = CompareLists(
        Loaded(BaseImage()),
        Loaded(Image([](ImageBuilder& b) { b.Satellite(0, "Astra", 0); },
                     [](ImageBuilder& b) { b.Transponder(0, 11766, 27500, 0).Transponder(0, 12000, 27500, 1); },
                     [](ImageBuilder& b) { b.Channel(0, 100, 101, "One").Channel(1, 300, 301, "Three"); })));
    // Holds just the texts these three entries need. The numbered places stay in the translations,
    // as DiffLine fills them in.
    const std::map<std::string, std::string> english{
        {ListDiffTexts::SatelliteRow, "Satellite %1 \"%2\""},
        {ListDiffTexts::ChannelRow, "Channel \"%1\" (SID %2, %3, %4)"},
        {ListDiffTexts::RemovedWithTransponders, "%1: deleted (transponders: %2, channels: %3)"},
        {ListDiffTexts::Removed, "%1: deleted"},
        {ListDiffTexts::Changed, "%1: %2: %3 -> %4"},
        {ListDiffTexts::Yes, "yes"},
        {ListDiffTexts::No, "no"},
    };
    // Looks the text up by its content and gives it back unchanged when there is no translation.
    // The map is captured by reference, so it must outlive this function object.
    const TDiffTranslate translate = [&](const char* text) {
        const auto it = english.find(text);
        return it == english.end() ? std::string(text) : it->second;
    };
    QStringList lines;
    for (const TDiffEntry& entry : entries)
        lines << QString::fromStdString(DiffLine(entry, translate));
    QCOMPARE(lines, (QStringList{"Satellite 0 \"Astra\": LnbPower: yes -> no",
                                 "Satellite 1 \"Hotbird\": deleted (transponders: 1, channels: 1)",
                                 "Channel \"Two\" (SID 200, 11766,H,27500, Astra): deleted"}));
    // The same entries give Russian again, so words such as "yes" and "да" are chosen when a line
    // is made and not stored in the entry.
    QCOMPARE(Lines(entries), (QStringList{"Спутник 0 «Astra»: LnbPower: да → нет",
                                          "Спутник 1 «Hotbird»: удалён (транспондеров: 1, каналов: 1)",
                                          "Канал «Two» (SID 200, 11766,H,27500, Astra): удалён"}));
}

// Runs the tests under a QCoreApplication, without a GUI. The moc file has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ListDiffTest)
#include "ListDiffTest.moc"
