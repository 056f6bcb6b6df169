// The list's order as the user means it, without a window: sorts as steps of the history (with a
// collation, undone and redone to the byte of the image Save writes), moves by position, N as
// Save numbers, the order of a reference list, and duplicates found and removed.
#include "ListOrder.h"
#include "SavedList.h"
#include "Cp1251.h"
#include "Dmform.h"
#include "MemoryStream.h"
#include "TextCollation.h"

#include "AcceptedImages.h"
#include "SmallLists.h"

#include <QtTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace {

// N is read as it stands in the rows. A row that moves carries its old number along until
// NumberRows or SortRows rewrites it, so this can show stale numbers.
QStringList Numbers(const TMemTable& table) {
    return Column(table, "N");
}

// The texts "1" to "count", to compare with Numbers(); a count of 0 gives an empty list.
QStringList Positions(int count) {
    QStringList n;
    for (int i = 1; i <= count; ++i)
        n << QString::number(i);
    return n;
}

// Letters a < b < c < d, "á" an accented a, "A" a capital one; digits in their order before them;
// the blank before everything, "-" weighing nothing.
std::shared_ptr<const TTextCollation> SmallCollation() {
    // Characters not put below keep the default weights of TWeights. The "-" case of collationKeys
    // expects that default to count for nothing.
    TWeightedCollation::TWeights w;
    auto put = [&w](char c, int primary, int secondary) {
        w.Primary[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(primary);
        w.Secondary[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(secondary);
    };
    // The blank weighs 1, not 0, so that a text of one blank still sorts after the empty text.
    put(' ', 1, 1);
    // '0' gets 2 and '9' gets 11, so every digit lies above the blank (1) and below the letters,
    // which start at 20.
    for (char d = '0'; d <= '9'; ++d)
        put(d, 2 + (d - '0'), 1);
    // 'a' and 'A' share both weights, so case makes no difference at all. The accented letter
    // below shares their primary weight and differs in the secondary one, so it counts only when
    // the primary weights of the two texts are equal.
    put('a', 20, 1);
    put('A', 20, 1);
    put('\xE1', 20, 2); // á
    put('b', 21, 1);
    put('c', 22, 1);
    put('d', 23, 1);
    return std::make_shared<TWeightedCollation>(w);
}

// Every character by its byte, Latin capitals as small letters, digits as numbers.
std::shared_ptr<const TTextCollation> ByteCollation() {
    TWeightedCollation::TWeights w;
    // Starts at 1: byte 0 keeps the default weights.
    for (int c = 1; c < 256; ++c) {
        // 'A' (65) + 32 = 97, the weight of 'a'. Other bytes weigh their own value, accented
        // letters included, which therefore do not sort beside their plain ones.
        w.Primary[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        w.Secondary[static_cast<std::size_t>(c)] = 1;
    }
    return std::make_shared<TWeightedCollation>(w);
}

// A file that cannot be opened gives an empty vector and no error; the callers check the result of
// LoadImage instead.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// -1, 0 or 1 as the keys of the two texts compare; 2 when a key is longer than promised.
int KeyOrder(const TTextCollation& collation, const std::string& a, const std::string& b) {
    // One width for both keys, the larger of the two promised lengths, so that memcmp can run over
    // both buffers to the same end.
    const std::size_t width = std::max(collation.MaxKeyLength(a.size()), collation.MaxKeyLength(b.size()));
    // The zeros matter: a key shorter than the width is compared as if followed by zeros, which
    // puts "ab" before "abc".
    std::vector<std::uint8_t> ka(width, 0), kb(width, 0);
    if (collation.WriteKey(a.data(), a.size(), ka.data()) > collation.MaxKeyLength(a.size()) ||
        collation.WriteKey(b.data(), b.size(), kb.data()) > collation.MaxKeyLength(b.size()))
        return 2;
    const int c = std::memcmp(ka.data(), kb.data(), width);
    // memcmp promises the sign of its result and not its size, so it is brought to -1, 0 or 1 for
    // QCOMPARE.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The sample list of the reference cases: two satellites, three transponders, five channels.
TSpec BaseList() {
    // Transponders read satellite:frequency:polarisation:symbol rate, channels
    // transponder:service:name, with ":r" for the other kind of channel. The leading numbers are
    // places in the list before, counted from 0: "2:4:H1" is service 4 on 12000, which is on
    // Hotbird.
    return {{"Astra", "Hotbird"},
            {"0:11000:1:27500", "0:11100:0:27500", "1:12000:1:27500"},
            {"0:1:A1", "0:2:A2", "1:3:A3", "2:4:H1", "2:5:H2:r"}};
}

QString ReportOf(const TReferenceOrder& r) {
    // Chained arg() calls fill the lowest marker left, so the calls must stay in the order of the
    // markers: matched before total, satellites before transponders before channels.
    return QStringLiteral("спутников %1 из %2, транспондеров %3 из %4, каналов %5 из %6")
        .arg(r.SatellitesMatched)
        .arg(r.Satellites)
        .arg(r.TranspondersMatched)
        .arg(r.Transponders)
        .arg(r.ChannelsMatched)
        .arg(r.Channels);
}

} // namespace

// Lets a TSpec travel in a QVariant, which addColumn and QFETCH need. The macro has to stand at
// global scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(TSpec)

class ListOrderTest : public QObject {
    Q_OBJECT

private slots:
    // --- keys of the collation ---
    void collationKeys_data() {
        // Qt Test runs collationKeys() once for each row added here; QFETCH reads the columns by
        // these names, so the names and types must match on both sides.
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("order");
        // The first letters decide, 20 against 21; the length of the texts does not come into it.
        QTest::newRow("letters") << QByteArray("ab") << QByteArray("b") << -1;
        QTest::newRow("case ignored") << QByteArray("Abc") << QByteArray("abc") << 0;
        QTest::newRow("a text before its longer self") << QByteArray("ab") << QByteArray("abc") << -1;
        // A run of digits counts as one number, 2 < 10. Digit by digit '1' would come before '2'
        // and the order would be the reverse.
        QTest::newRow("numbers by value") << QByteArray("a 2") << QByteArray("a 10") << -1;
        QTest::newRow("longer number, larger") << QByteArray("a9") << QByteArray("a10") << -1;
        QTest::newRow("leading zeros") << QByteArray("a007") << QByteArray("a7") << 0;
        QTest::newRow("numbers before letters") << QByteArray("1d") << QByteArray("a") << -1;
        // Primary weights are equal (20 21 on both sides), so the secondary ones decide, 2 against
        // 1. The literal is split because a hex escape takes every hex digit after it, and "b" is
        // one.
        QTest::newRow("an accent after the letters") << QByteArray("\xE1"
                                                                   "b")
                                                     << QByteArray("ab") << 1;
        // The second letters differ in primary weight, 20 against 21, and that is settled before
        // the accent on the first letter is looked at.
        QTest::newRow("letters before the accent") << QByteArray("\xE1"
                                                                 "a")
                                                   << QByteArray("ab") << -1;
        QTest::newRow("a character that weighs nothing") << QByteArray("a-b") << QByteArray("ab") << 0;
        QTest::newRow("empty first") << QByteArray("") << QByteArray(" ") << -1;
    }
    void collationKeys() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, order);
        const auto collation = SmallCollation();
        QCOMPARE(KeyOrder(*collation, a.toStdString(), b.toStdString()), order);
        // The same pair the other way round must give the opposite sign. A result of 2, a key too
        // long, fails in either call, since the rows hold only -1, 0 and 1.
        QCOMPARE(KeyOrder(*collation, b.toStdString(), a.toStdString()), -order);
    }

    // A text field sorts by its collation; equal keys keep the natural order, in either direction.
    void tableSortsByTheCollation() {
        TDM_QD_20 dm;
        // By the collation "A 2" and "a 2" have equal keys, and rows 3 and 5 hold them: the tie
        // that the checks below look at.
        Fill(dm, {{"s"}, {"0:1:1:1"}, {"0:1:c", "0:2:a 10", "0:3:A 2", "0:4:b", "0:5:a 2"}});
        dm.ChannelTable.SetTextCollation(SmallCollation());
        dm.ChannelTable.SortFields = "prog_name";
        // SortDefault returns true when the sort moved rows; a sort that finds them in place
        // already returns false.
        QVERIFY(dm.ChannelTable.SortDefault());
        QCOMPARE(Joined(dm.ChannelTable, "s_Id"), QStringLiteral("3 5 2 4 1"));
        dm.ChannelTable.SortDescending = true;
        QVERIFY(dm.ChannelTable.SortDefault());
        // Not the ascending order read backwards: 3 still stands before 5, because descending
        // turns the comparison of keys round and not the order of equal rows.
        QCOMPARE(Joined(dm.ChannelTable, "s_Id"), QStringLiteral("1 4 2 3 5"));
        // a row renamed while sorted takes its place by the collation
        dm.ChannelTable.Locate("s_Id", 1);
        dm.ChannelTable.Edit();
        dm.ChannelTable.FieldByName("prog_name")->SetAsString("a 3");
        // Post puts the row in its place without another SortDefault. Descending, "a 3" falls
        // between "a 10" (row 2) and "A 2" (row 3).
        dm.ChannelTable.Post();
        QCOMPARE(Joined(dm.ChannelTable, "s_Id"), QStringLiteral("4 2 1 3 5"));
    }

    // --- a sort is a step ---

    // What a sort records, as title clicks give them: a sort that moves rows is a step that Save's
    // image follows; one that moves none is no step, and goes with the next step.
    void sortSteps_data() {
        QTest::addColumn<QStringList>("sorts"); // "field" or "field desc"; "" the natural order
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("shown"); // s_Id in the order shown at the end
        QTest::newRow("by name") << QStringList{"prog_name"} << 1 << true << "3 5 2 4 1";
        QTest::newRow("by name, then descending")
            << QStringList{"prog_name", "prog_name desc"} << 2 << true << "1 4 2 3 5";
        // The sort " desc" has an empty field name, which stands for no sort; the direction is
        // then of no effect.
        QTest::newRow("third click: the natural order again")
            << QStringList{"prog_name", "prog_name desc", " desc"} << 3 << true << "1 2 3 4 5";
        // s_Id runs 1 to 5 in the order the rows were added, so this sort finds them in place: no
        // step, and the list stays unmodified.
        QTest::newRow("a sort that moves nothing") << QStringList{"s_Id"} << 0 << false << "1 2 3 4 5";
        // The second field could reorder the tied rows 3 and 5 alone, and they stand by s_Id
        // already. So the second sort adds no step to the first.
        QTest::newRow("a second field that moves nothing")
            << QStringList{"prog_name", "prog_name;s_Id"} << 1 << true << "3 5 2 4 1";
    }
    void sortSteps() {
        QFETCH(QStringList, sorts);
        QFETCH(int, steps);
        QFETCH(bool, modified);
        QFETCH(QString, shown);
        TDM_QD_20 dm;
        Fill(dm, {{"s"}, {"0:1:1:1"}, {"0:1:c", "0:2:a 10", "0:3:A 2", "0:4:b", "0:5:a 2"}});
        dm.ChannelTable.SetTextCollation(SmallCollation());
        TMemTable& ch = dm.ChannelTable;
        // The image before any sort, which undoing everything must bring back.
        std::vector<std::vector<std::uint8_t>> images{Saved(dm)};
        for (const QString& sort : sorts) {
            // What is recorded while this object lives makes one step. It is made anew in each
            // round, so that two sorts do not run together into one.
            const TUndoJournal::TStep step(dm.History(), "сортировка: Name");
            // The part before the first blank: "prog_name desc" gives "prog_name", " desc" gives
            // an empty text, and "prog_name;s_Id", having no blank, passes whole.
            ch.SortFields = sort.section(' ', 0, 0).toStdString();
            ch.SortDescending = sort.endsWith(QLatin1String(" desc"));
            // SortRows is given the N field as well, so that the numbers follow the new order; the
            // check of N below relies on it.
            SortRows(ch, *dm.ChFields().N);
        }
        QCOMPARE(Joined(ch, "s_Id"), shown);
        QCOMPARE(int(dm.History().StepCount()), steps);
        QCOMPARE(dm.History().IsModified(), modified);
        if (steps > 0)
            QCOMPARE(QString::fromStdString(dm.History().UndoText()), QStringLiteral("сортировка: Name"));
        const std::vector<std::uint8_t> sorted = Saved(dm);
        // N shows what Save numbers, before any save
        QCOMPARE(Numbers(ch), Positions(5));
        // undone step by step, each image comes back; redone, the sorted one
        while (dm.History().CanUndo()) {
            QVERIFY(dm.History().Undo());
        }
        QVERIFY(!dm.History().IsModified());
        // Natural order and s_Id agree in this list, so "1 2 3 4 5" means that no sort is left in
        // effect on the rows.
        QCOMPARE(Joined(ch, "s_Id"), QStringLiteral("1 2 3 4 5"));
        QVERIFY(Saved(dm) == images.front());
        while (dm.History().CanRedo()) {
            QVERIFY(dm.History().Redo());
        }
        QCOMPARE(Joined(ch, "s_Id"), shown);
        QVERIFY(Saved(dm) == sorted);
    }

    // A sort that moved no row goes with the next step: undoing that step brings it back too.
    void aSortThatMovesNothingGoesWithTheNextStep() {
        TDM_QD_20 dm;
        Fill(dm, {{"s"}, {"0:1:1:1"}, {"0:1:c", "0:2:a", "0:3:b"}});
        TMemTable& ch = dm.ChannelTable;
        ch.SortFields = "s_Id";
        // Services 1, 2, 3 are in order as added. The table is now sorted by s_Id, yet there is no
        // step to show for it.
        QVERIFY(!ch.SortDefault());
        QCOMPARE(int(dm.History().StepCount()), 0);
        ch.First();
        ch.Edit();
        ch.FieldByName("s_Id")->SetAsInteger(9); // "c" goes last by the sort
        // Posting does two things here: it records the edit, which takes the pending sort into its
        // step, and it moves the row with service 9 behind 2 and 3.
        ch.Post();
        QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("a b c"));
        QCOMPARE(QString::fromStdString(dm.History().UndoText()), QStringLiteral("изменение канала c"));
        QVERIFY(dm.History().Undo());
        // The order alone could not show this: with service 1 back in "c", sorted and natural
        // order are both "c a b". Sorted() tells whether the sort was undone too.
        QVERIFY(!ch.Sorted());
        QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("c a b"));
        QVERIFY(dm.History().Redo());
        QCOMPARE(QString::fromStdString(ch.SortedBy()), QStringLiteral("s_Id"));
        QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("a b c"));
    }

    // The shown order made the table's own: the sort goes, nothing moves on screen, and one undo
    // brings back the sort and the order under it.
    void sortTakenAsTheOrder() {
        TDM_QD_20 dm;
        Fill(dm, {{"s"}, {"0:1:1:1"}, {"0:1:c", "0:2:a", "0:3:b", "0:4:d"}});
        TMemTable& ch = dm.ChannelTable;
        ch.SortFields = "prog_name";
        // Sorted by name the rows show a b c d, over a natural order of c a b d. The two must
        // differ for the test to tell which one undo restores.
        ch.SortDefault();
        // Drops the step of the sort itself, so that the count of 1 below is the move's alone.
        dm.History().ClearHistory();
        const std::vector<std::uint8_t> sorted = Saved(dm);
        {
            // Taking the sort as the order and moving the row are two changes to the table. Within
            // one TStep they undo together, and the braces close it before the steps are counted.
            const TUndoJournal::TStep step(dm.History(), "перемещение");
            QVERIFY(ch.TakeSortAsOrder());
            QVERIFY(!ch.Sorted());
            QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("a b c d"));
            // MoveRowsTo takes Codes, given from 0 in the order the rows were added, and a
            // position counted from 1. Code 2 is therefore "b".
            QVERIFY(ch.MoveRowsTo({2}, 1)); // "b" to the top
        }
        QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("b a c d"));
        QCOMPARE(int(dm.History().StepCount()), 1);
        QVERIFY(dm.History().Undo());
        QVERIFY(ch.Sorted());
        QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("a b c d"));
        QVERIFY(Saved(dm) == sorted);
        // Without the sort the order underneath comes to light. It is "c a b d" and not "a b c d",
        // so undo gave back the natural order as well as the sort.
        ch.SortFields.clear();
        ch.SortDefault();
        QCOMPARE(Joined(ch, "prog_name"), QStringLiteral("c a b d"));
        // With no sort in effect there is nothing to take, and the call says so by returning
        // false.
        QVERIFY(!ch.TakeSortAsOrder());
    }

    // Title clicks, moves after taking the sort as the order, edits and a reference's order at
    // random on the sample: after every step the image Save writes is kept; undone one step at a
    // time each comes back to the byte, and so does each on the way forward again. A sort that
    // made no step changed nothing Save writes.
    void randomOrderStepsUndoneToTheByte_data() {
        QTest::addColumn<quint32>("seed");
        // The standard fixes what mt19937 gives for a seed, so a failing row can be run again by
        // its seed.
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomOrderStepsUndoneToTheByte() {
        QFETCH(quint32, seed);
        TDM_QD_20 dm;
        TMemoryStream stream(ReadFile(QDS_SOURCE_DIR "/examples/sample.qds"));
        QVERIFY(dm.LoadImage(stream));
        // A second copy of the same sample. It is sorted at random but not edited, and serves as
        // the reference list in case 4.
        TDM_QD_20 shuffled;
        TMemoryStream again(ReadFile(QDS_SOURCE_DIR "/examples/sample.qds"));
        QVERIFY(shuffled.LoadImage(again));
        std::mt19937 random(seed);
        // Gives 0 to n - 1. For n of 0 or 1 it returns 0 without drawing, which keeps an empty
        // table from a division by zero.
        auto pick = [&random](int n) { return n <= 1 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); };
        // The order matters: "which" indexes this vector and the rows of "sortable" alike, and
        // case 3 takes 0 for satellites, 1 for transponders and 2 for channels.
        const std::vector<TMemTable*> tables{&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable};
        for (TMemTable* table : tables)
            table->SetTextCollation(ByteCollation());
        // Calculated names are left out: they sort by what the row held when last posted, which
        // the writer's renumbering brings up to date (Save then shows them sorted again).
        const char* const sortable[3][4] = {{"sat_name", "lnb_low", "diseqc10_pos", "N"},
                                            {"Freq", "H_V", "network_name", "Symbol"},
                                            {"prog_name", "s_Id", "tpIdx", "ChTyp"}};
        TUndoJournal& history = dm.History();
        // images[k] is what Save writes with k steps done, and "done" is the k in effect now. Undo
        // and redo move "done" alone; images past it stay, to check redo against.
        std::vector<std::vector<std::uint8_t>> images{Saved(dm)}; // by the number of steps done
        std::size_t done = 0;
        for (int command = 0; command < 150; ++command) {
            const int which = pick(3);
            TMemTable& table = *tables[static_cast<std::size_t>(which)];
            TField& n = *table.FieldByName("N");
            const bool redoBefore = history.CanRedo();
            const std::size_t countBefore = history.StepCount();
            switch (pick(6)) {
            case 0:
            case 1: { // a title click
                // The step lives in the braces of its case, so it has ended by the time the code
                // after the switch asks whether a step was made.
                const TUndoJournal::TStep step(history, "сортировка");
                std::string fields = sortable[which][pick(4)];
                // One time in three a second field is added, possibly the same as the first.
                if (pick(3) == 0)
                    fields += std::string(";") + sortable[which][pick(4)];
                table.SortFields = pick(4) == 0 ? std::string() : fields;
                table.SortDescending = pick(2);
                SortRows(table, n);
                break;
            }
            case 2: { // a move in a sorted grid, answered Да
                const TUndoJournal::TStep step(history, "перемещение");
                // The result is ignored on purpose: an unsorted table has nothing to take and the
                // move goes on just the same.
                table.TakeSortAsOrder();
                const QStringList codes = Column(table, "Code");
                // pick(3) gives 0 to 2 and the loop runs down to 0, so one to three Codes are
                // drawn, and the same Code may come twice. An empty table gives none.
                std::vector<std::int32_t> moving;
                for (int i = pick(3); i >= 0 && !codes.isEmpty(); --i)
                    moving.push_back(codes[pick(int(codes.size()))].toInt());
                // A move leaves the old N in the rows, so they are numbered after it, inside the
                // same step: one undo then takes back both.
                if (table.MoveRowsTo(moving, 1 + pick(int(codes.size()))))
                    table.NumberRows(n);
                break;
            }
            case 3: { // a cell edit: the row takes its place in the sort
                // RecordCount and MoveToViewIndex go by the rows in view, so no filter may hide
                // some of them from the pick.
                table.SetFilter("");
                if (table.RecordCount() == 0)
                    break;
                table.MoveToViewIndex(pick(table.RecordCount()));
                table.Edit();
                // Names such as "c 12", from few letters and numbers, make ties and numbers of
                // different length likely. The value may also be the one already there, in which
                // case the edit changes nothing.
                if (which == 2)
                    table.FieldByName("prog_name")
                        ->SetAsString(std::string(1, char('a' + pick(5))) + " " + std::to_string(pick(20)));
                else if (which == 1)
                    table.FieldByName("Freq")->SetAsInteger(10700 + pick(50));
                else
                    table.FieldByName("sat_name")->SetAsString(std::string(1, char('A' + pick(5))));
                table.Post();
                break;
            }
            case 4: // the sample in another order as the reference
                // Three draws choose one of four orders for the reference, from two fields and two
                // directions, with the rest of its contents unchanged. ApplyReferenceOrder opens
                // its own step, so there is none here.
                shuffled.ChannelTable.SortFields = pick(2) ? "prog_name" : "s_Id";
                shuffled.ChannelTable.SortDescending = pick(2);
                shuffled.ChannelTable.SortDefault();
                ApplyReferenceOrder(dm, shuffled);
                break;
            case 5:
                // Redo is tried when the draw is 0, and also when there was nothing to undo. If
                // neither works, "done" stays and the image must be the current one.
                if (pick(2) && history.Undo())
                    --done;
                else if (history.Redo())
                    ++done;
                QVERIFY2(Saved(dm) == images[done], qPrintable(QStringLiteral("command %1").arg(command)));
                // Goes to the next command past the bookkeeping below, which is for new steps:
                // undo and redo change "done" but must not cut "images".
                continue;
            }
            // The count alone cannot tell. With 5 steps of which 2 are undone, a new step drops
            // those 2 and the count goes from 5 to 4. So where a redo was possible its
            // disappearance is the sign, and elsewhere the growing count.
            const bool stepped = redoBefore ? !history.CanRedo() : history.StepCount() > countBefore;
            const std::vector<std::uint8_t> image = Saved(dm);
            if (!stepped) {
                // a sort that moved nothing, an edit that changed nothing: Save writes what it wrote
                QVERIFY2(image == images[done], qPrintable(QStringLiteral("command %1").arg(command)));
                continue;
            }
            ++done;
            // Cuts off the images of the steps that can no longer be redone. With images 0 to 5
            // and 3 steps done, "done" becomes 4, images 0 to 3 are kept and the new one goes in
            // at 4.
            images.resize(done);
            images.push_back(image);
        }
        // Holds even when the run ends with steps undone, as StepCount includes those and "images"
        // still has theirs.
        QCOMPARE(history.StepCount() + 1, images.size());
        while (history.Undo()) {
            --done;
            QVERIFY2(Saved(dm) == images[done], qPrintable(QStringLiteral("undone to %1").arg(done)));
        }
        QCOMPARE(done, std::size_t(0));
        while (history.Redo()) {
            ++done;
            QVERIFY2(Saved(dm) == images[done], qPrintable(QStringLiteral("redone to %1").arg(done)));
        }
    }

    // --- moves by position, N ---
    void moveRowsTo_data() {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("order");
        // Codes 0 to 4 stand for a to e, so 1 and 3 are "b" and "d".
        QTest::newRow("to the top") << QList<int>{1, 3} << 1 << "b d a c e";
        // The position is where the first moved row stands in the finished list: "b" comes fourth
        // and "d" follows it fifth.
        QTest::newRow("to the bottom") << QList<int>{1, 3} << 4 << "a c e b d";
        // A position beyond the end is taken as the end and is no error.
        QTest::newRow("past the bottom") << QList<int>{0, 3} << 99 << "b c e a d";
        QTest::newRow("to a position") << QList<int>{4} << 2 << "a e b c d";
        // The order of the Codes passed in does not count: 4 and 0 are "e" and "a", yet "a" goes
        // first, as it does in the table. Of the others, "b" keeps place 1.
        QTest::newRow("in their natural order") << QList<int>{4, 0} << 2 << "b a e c d";
        QTest::newRow("where they stand") << QList<int>{0, 1} << 1 << "a b c d e";
    }
    void moveRowsTo() {
        QFETCH(QList<int>, codes);
        QFETCH(int, position);
        QFETCH(QString, order);
        TDM_QD_20 dm;
        Fill(dm, {{"s"}, {"0:1:1:1"}, {"0:1:a", "0:2:b", "0:3:c", "0:4:d", "0:5:e"}});
        TMemTable& ch = dm.ChannelTable;
        const std::vector<std::uint8_t> before = Saved(dm);
        const bool moved = ch.MoveRowsTo(std::vector<std::int32_t>(codes.begin(), codes.end()), position);
        QCOMPARE(moved, order != QLatin1String("a b c d e"));
        QCOMPARE(Joined(ch, "prog_name"), order);
        // Called outside any TStep, a move makes a step of its own, and one that moves nothing
        // makes none.
        QCOMPARE(int(dm.History().StepCount()), moved ? 1 : 0);
        if (moved) {
            QVERIFY(dm.History().Undo());
            QVERIFY(Saved(dm) == before);
        }
    }

    void numberRowsCountsAsSaveDoes() {
        TDM_QD_20 dm;
        Fill(dm, {{"s"}, {"0:1:1:1"}, {"0:1:c", "0:2:a", "0:3:b"}});
        TMemTable& ch = dm.ChannelTable;
        ch.SetFilter("ChTyp=0"); // hidden rows count
        QVERIFY(ch.MoveRowsTo({2}, 1));
        QCOMPARE(Numbers(ch), QStringList({"3", "1", "2"})); // as added, stale
        // The result is the number of rows whose N changed: 3, 1, 2 become 1, 2, 3, so all three
        // did.
        QCOMPARE(ch.NumberRows(*dm.ChFields().N), 3);
        QCOMPARE(Column(ch, "prog_name"), QStringList({"b", "c", "a"}));
        QCOMPARE(Numbers(ch), QStringList({"1", "2", "3"}));
        // Code stays with its row through move and numbering. That is why rows are named by Code,
        // while N just tells the place.
        QCOMPARE(Column(ch, "Code"), QStringList({"2", "0", "1"}));
        QCOMPARE(ch.NumberRows(*dm.ChFields().N), 0); // already so: nothing recorded
        // With no TStep around them the move and the numbering are two steps. The undo below takes
        // back the numbering alone, and the rows stay in the order b c a with their old N.
        QCOMPARE(int(dm.History().StepCount()), 2);
        QVERIFY(dm.History().Undo());
        ch.SetFilter("");
        QCOMPARE(Column(ch, "N"), QStringList({"3", "1", "2"}));
    }

    // --- a reference's order ---
    void referenceOrder_data() {
        QTest::addColumn<TSpec>("list");
        QTest::addColumn<TSpec>("reference");
        QTest::addColumn<QString>("satellites");   // names in the new order
        QTest::addColumn<QString>("transponders"); // Freq in the new order
        QTest::addColumn<QString>("channels");     // names in the new order
        QTest::addColumn<QString>("report");
        const TSpec base = BaseList();
        const QString all = QStringLiteral("спутников 2 из 2, транспондеров 3 из 3, каналов 5 из 5");

        QTest::newRow("applied to itself") << base << base << "Astra Hotbird"
                                           << "11000 11100 12000"
                                           << "A1 A2 A3 H1 H2" << all;
        // The reference numbers its satellites the other way round, so its "0:12000" is on
        // Hotbird. Parents must be paired first, since comparing the bare indexes would look for
        // 12000 on Astra.
        QTest::newRow("shuffled") << base
                                  << TSpec{{"Hotbird", "Astra"},
                                           {"0:12000:1:27500", "1:11100:0:27500", "1:11000:1:27500"},
                                           {"0:5:H2:r", "1:3:A3", "0:4:H1", "2:1:A1", "2:2:A2"}}
                                  << "Hotbird Astra"
                                  << "12000 11100 11000"
                                  << "H2 A3 H1 A1 A2" << all;
        // No satellite name matches, so the first pairs with the first and the second with the
        // second. The channels then pair by service on the paired transponder: "0:5" is service 5
        // on 12000, which is H2.
        QTest::newRow("renamed: satellites by place, channels by service")
            << base
            << TSpec{{"ASTRA 19.2E", "Hotbird 13E"},
                     {"1:12000:1:27500", "0:11100:0:27500", "0:11000:1:27500"},
                     {"0:5:Другое:r", "1:3:Третий", "2:2:Второй", "2:1:Первый", "0:4:Четвёртый"}}
            << "Astra Hotbird"
            << "12000 11100 11000"
            << "H2 A3 A2 A1 H1" << all;
        // With no transponders in the reference none has a pair, and they keep their own order
        // even though their satellites change places.
        QTest::newRow("satellites whatever the case and the blanks")
            << base << TSpec{{" hotbird ", "ASTRA"}, {}, {}} << "Hotbird Astra"
            << "11000 11100 12000"
            << "A1 A2 A3 H1 H2"
            << "спутников 2 из 2, транспондеров 0 из 3, каналов 0 из 5";
        // "New" stands first in the list and still goes behind every paired channel. Unpaired rows
        // count in the totals, hence 3 of 4 and 5 of 7.
        QTest::newRow("added: the list's new rows last, in their order")
            << TSpec{base.Satellites, base.Transponders + QStringList{"1:12100:0:27500"},
                     QStringList{"3:9:New"} + base.Channels + QStringList{"0:7:Newer"}}
            << TSpec{base.Satellites, base.Transponders, {"2:4:H1", "0:1:A1", "0:2:A2", "1:3:A3", "2:5:H2:r"}}
            << "Astra Hotbird"
            << "11000 11100 12000 12100"
            << "H1 A1 A2 A3 H2 New Newer"
            << "спутников 2 из 2, транспондеров 3 из 4, каналов 5 из 7";
        // The report counts the rows of the list and not those of the reference: 2 of 2, though
        // the reference has five channels.
        QTest::newRow("removed: what the list lacks is passed over")
            << TSpec{base.Satellites, base.Transponders, {"0:1:A1", "2:4:H1"}}
            << TSpec{base.Satellites, base.Transponders, {"2:5:H2:r", "2:4:H1", "1:3:A3", "0:2:A2", "0:1:A1"}}
            << "Astra Hotbird"
            << "11000 11100 12000"
            << "H1 A1"
            << "спутников 2 из 2, транспондеров 3 из 3, каналов 2 из 2";
        // The reference has "a3" on 12000 and the list has "A3" on 11100. Transponder and service
        // do not lead to it, but the name does, whatever its case.
        QTest::newRow("moved to another transponder: found by name and kind")
            << base << TSpec{base.Satellites, base.Transponders, {"2:3:a3", "2:5:H2:r", "2:4:H1", "0:1:A1", "0:2:A2"}}
            << "Astra Hotbird"
            << "11000 11100 12000"
            << "A3 H2 H1 A1 A2" << all;
        // Name A3 agrees but the kind does not, and no channel has service 9, so the row pairs
        // with nothing. A3 stays among the unpaired, in the list's order.
        QTest::newRow("a name of the other kind is no pair")
            << base << TSpec{base.Satellites, base.Transponders, {"2:9:A3:r", "2:4:H1"}} << "Astra Hotbird"
            << "11000 11100 12000"
            << "H1 A1 A2 A3 H2"
            << "спутников 2 из 2, транспондеров 3 из 3, каналов 1 из 5";
        QTest::newRow("frequency moved by 1 MHz") << base
                                                  << TSpec{base.Satellites,
                                                           {"1:12001:1:27500", "0:11099:0:27500", "0:10999:1:27500"},
                                                           {"0:5:H2:r", "0:4:H1", "1:3:A3", "2:2:A2", "2:1:A1"}}
                                                  << "Astra Hotbird"
                                                  << "12000 11100 11000"
                                                  << "H2 H1 A3 A2 A1" << all;
        // 12003 is too far from 12000, and 11100 has the other polarisation, which leaves 11000 as
        // the one pair.
        QTest::newRow("3 MHz off, or the other polarisation: no pair")
            << base << TSpec{base.Satellites, {"1:12003:1:27500", "0:11100:1:27500", "0:11000:1:27500"}, {}}
            << "Astra Hotbird"
            << "11000 11100 12000"
            << "A1 A2 A3 H1 H2"
            << "спутников 2 из 2, транспондеров 1 из 3, каналов 0 из 5";
        // 11001 is as near to 11000 as to 11002. Since 11002 goes first to its exact equal, 11001
        // is left for 11000 and both rows find a pair. The symbol rates differ throughout and do
        // not hinder it.
        QTest::newRow("the same frequency before a near one")
            << TSpec{{"Astra"}, {"0:11000:1:1", "0:11002:1:2"}, {}}
            << TSpec{{"Astra"}, {"0:11002:1:3", "0:11001:1:4"}, {}} << "Astra"
            << "11002 11000"
            << ""
            << "спутников 1 из 1, транспондеров 2 из 2, каналов 0 из 0";
        // Of two as near, the first in the list takes the reference's row, and a row takes the first
        // of two as near in the reference, whichever lies above.
        QTest::newRow("two list rows as near: the first")
            << TSpec{{"Astra"}, {"0:10999:1:1", "0:11001:1:2"}, {}} << TSpec{{"Astra"}, {"0:11000:1:3"}, {}}
            << "Astra"
            << "10999 11001"
            << ""
            << "спутников 1 из 1, транспондеров 1 из 2, каналов 0 из 0";
        // 11000 is 1 MHz from both 11001 and 10999 and takes 11001, the first. That leaves 10999
        // for 10998. Had it taken 10999, 10998 would be 3 MHz from the other and the report would
        // say 2 of 3, in the same order of rows.
        QTest::newRow("two reference rows as near: the first")
            << TSpec{{"Astra"}, {"0:11000:1:1", "0:12000:1:2", "0:10998:1:3"}, {}}
            << TSpec{{"Astra"}, {"0:12000:1:4", "0:11001:1:5", "0:10999:1:6"}, {}} << "Astra"
            << "12000 11000 10998"
            << ""
            << "спутников 1 из 1, транспондеров 3 из 3, каналов 0 из 0";
        // Satellites of one name pair in turn, first with first. The reference puts the
        // transponder of its second satellite on top, so "y", on the second satellite in both
        // lists, leads.
        QTest::newRow("one identity twice: first to first")
            << TSpec{{"Astra", "Astra"}, {"0:11000:1:1", "1:11000:1:2"}, {"0:1:x", "1:1:y"}}
            << TSpec{{"Astra", "Astra"}, {"1:11000:1:3", "0:11000:1:4"}, {"0:1:y", "1:1:x"}} << "Astra Astra"
            << "11000 11000"
            << "y x"
            << "спутников 2 из 2, транспондеров 2 из 2, каналов 2 из 2";
    }
    void referenceOrder() {
        QFETCH(TSpec, list);
        QFETCH(TSpec, reference);
        QFETCH(QString, satellites);
        QFETCH(QString, transponders);
        QFETCH(QString, channels);
        QFETCH(QString, report);
        TDM_QD_20 dm;
        TDM_QD_20 ref;
        Fill(dm, list);
        Fill(ref, reference);
        const QString symbolsBefore = Joined(dm.TransponderTable, "Symbol");
        const std::vector<std::uint8_t> before = Saved(dm);
        const QStringList satNamesBefore = Column(dm.SatelliteTable, "sat_name");

        const TReferenceOrder result = ApplyReferenceOrder(dm, ref);
        QCOMPARE(ReportOf(result), report);
        QCOMPARE(Joined(dm.SatelliteTable, "sat_name"), satellites);
        QCOMPARE(Joined(dm.TransponderTable, "Freq"), transponders);
        QCOMPARE(Joined(dm.ChannelTable, "prog_name"), channels);
        // The channels without a pair are handed back as well, and their number must agree with
        // the counts in the report.
        QCOMPARE(int(result.UnmatchedChannels.size()), result.Channels - result.ChannelsMatched);
        // only the order changed, and N with it
        QStringList sortedNames = Column(dm.SatelliteTable, "sat_name"), namesBefore = satNamesBefore;
        // Sorted copies are compared, so that order plays no part: no satellite name may be lost,
        // doubled or rewritten, for instance by a name from the reference.
        sortedNames.sort();
        namesBefore.sort();
        QCOMPARE(sortedNames, namesBefore);
        QCOMPARE(Numbers(dm.ChannelTable), Positions(dm.ChannelTable.RowCount()));
        // Whether anything changed is taken from the bytes Save writes. The Changed flag, the step
        // count and the modified state must then all say the same.
        const bool changed = Saved(dm) != before;
        QCOMPARE(result.Changed, changed);
        QCOMPARE(int(dm.History().StepCount()), changed ? 1 : 0);
        QCOMPARE(dm.History().IsModified(), changed);
        if (changed) {
            QVERIFY(dm.History().Undo());
            QVERIFY(Saved(dm) == before);
            // Frequencies may repeat in a list, so the symbol rates are compared too, to see the
            // transponders back in their places.
            QCOMPARE(Joined(dm.TransponderTable, "Symbol"), symbolsBefore);
        }
    }

    void aListOrderedByItself_data() {
        QTest::addColumn<QByteArray>("image");
        // The row is named after the image, so a failure tells which one it was.
        for (const auto& [name, bytes] : AcceptedImages::All())
            QTest::newRow(qPrintable(name)) << bytes;
        // Save writes the first transponder on the first satellite, and the first channel on the
        // first transponder, both before the rows that pair as they are.
        QTest::newRow("a transponder on a satellite not there, before another")
            << ImageBuilder()
                   .Satellite(4, "Four")
                   .Satellite(2, "Two")
                   .Transponder(9, 11766, 27500, 1)
                   .Transponder(4, 12000, 27500, 1)
                   .Channel(0, 1, 101, "A")
                   .Channel(1, 2, 101, "B")
                   .Bytes();
        QTest::newRow("a channel on a transponder not there, before another")
            << ImageBuilder()
                   .Satellite(0, "Zero")
                   .Transponder(0, 11766)
                   .Transponder(0, 12000)
                   .Channel(7, 9, 101, "A")
                   .Channel(1, 10, 101, "B")
                   .Channel(0, 11, 0, "C")
                   .Bytes();
    }
    // A list takes its own order as Save writes it: the bytes a resave writes, with no step, for
    // every image the loader takes (a transponder on a satellite not there stays where Save puts it).
    void aListOrderedByItself() {
        QFETCH(QByteArray, image);
        TDM_QD_20 dm;
        TDM_QD_20 ref;
        // Each list reads its own stream over its own copy of the bytes, so the first load cannot
        // affect the second.
        auto load = [&image](TDM_QD_20& list) {
            TMemoryStream stream(std::vector<std::uint8_t>(image.begin(), image.end()));
            return list.LoadImage(stream);
        };
        QVERIFY(load(dm));
        QVERIFY(load(ref));
        // The measure is a resave of the loaded list and not the image itself, which may differ
        // from what Save would write for it.
        const std::vector<std::uint8_t> resaved = Saved(dm);
        const TReferenceOrder result = ApplyReferenceOrder(dm, ref);
        QVERIFY(Saved(dm) == resaved);
        QVERIFY(!result.Changed);
        QCOMPARE(int(dm.History().StepCount()), 0);
    }

    // A sorted list: the reference's order replaces the sort, in one step that undoes both.
    void referenceOrderOfASortedList() {
        TDM_QD_20 dm;
        TDM_QD_20 ref;
        const TSpec base = BaseList();
        Fill(dm, base);
        // The reference leaves out A3 and H2, so that the test can also see where rows without a
        // pair end up.
        Fill(ref, {base.Satellites, base.Transponders, {"2:4:H1", "0:2:A2", "0:1:A1"}});
        dm.ChannelTable.SortFields = "s_Id";
        // Shown by descending service the channels read H2 H1 A3 A2 A1. H2 thus stands before A3,
        // the reverse of the natural order, and the expected result below ends "H2 A3".
        dm.ChannelTable.SortDescending = true;
        dm.ChannelTable.SortDefault();
        // The sort made a step of its own. Without it in the history the count below is that of
        // the reference's order alone.
        dm.History().ClearHistory();
        const std::vector<std::uint8_t> before = Saved(dm);
        const TReferenceOrder result = ApplyReferenceOrder(dm, ref);
        QVERIFY(result.Changed);
        QVERIFY(!dm.ChannelTable.Sorted());
        // the rows without a pair follow in the order they were shown
        QCOMPARE(Joined(dm.ChannelTable, "prog_name"), QStringLiteral("H1 A2 A1 H2 A3"));
        QCOMPARE(int(dm.History().StepCount()), 1);
        QVERIFY(dm.History().Undo());
        QVERIFY(dm.ChannelTable.Sorted());
        QVERIFY(Saved(dm) == before);
        QVERIFY(dm.History().Redo());
        QCOMPARE(Joined(dm.ChannelTable, "prog_name"), QStringLiteral("H1 A2 A1 H2 A3"));
    }

    // --- duplicates ---
    void duplicates_data() {
        QTest::addColumn<TSpec>("list");
        QTest::addColumn<QString>("channelCodes");
        QTest::addColumn<QString>("transponderCodes");
        QTest::addColumn<QString>("channelsAfter");     // prog_name:tpIdx in the order after
        QTest::addColumn<QString>("transpondersAfter"); // Code in the order after
        QTest::newRow("none") << TSpec{{"s"}, {"0:11000:1:27500"}, {"0:1:a", "0:2:b"}} << ""
                              << ""
                              << "a:0 b:0"
                              << "0";
        // Rows 2 and 3 have the transponder and service of row 0. Their names differ, and that
        // does not save them.
        QTest::newRow("a channel twice: the first stays")
            << TSpec{{"s"}, {"0:11000:1:27500"}, {"0:1:a", "0:2:b", "0:1:a again", "0:1:a thrice"}} << "2 3"
            << ""
            << "a:0 b:0"
            << "0";
        // Service 1 four times, on transponders that differ in one property each. Here the
        // frequency must be equal: 11001 is not 11000, unlike in the pairing with a reference,
        // where 1 MHz is let pass.
        QTest::newRow("the same service on another satellite, frequency or polarisation is no copy")
            << TSpec{{"s", "t"},
                     {"0:11000:1:27500", "1:11000:1:27500", "0:11001:1:27500", "0:11000:0:27500"},
                     {"0:1:a", "1:1:b", "2:1:c", "3:1:d"}}
            << ""
            << ""
            << "a:0 b:1 c:2 d:3"
            << "0 1 2 3";
        // The symbol rate counts for transponders but not for channels. Neither transponder is a
        // copy, yet "b" is one of "a", and "c" stays on transponder 1.
        QTest::newRow("two rows of one transponder told apart by the symbol rate only")
            << TSpec{{"s"}, {"0:11000:1:27500", "0:11000:1:30000"}, {"0:1:a", "1:1:b", "1:2:c"}} << "1"
            << ""
            << "a:0 c:1"
            << "0 1";
        // Transponder 2 is a copy of 0, so its channels move to 0. There "a copy" and "a" are the
        // same service, and the first in the channel list stays, even though "a" was on the
        // transponder that is kept.
        QTest::newRow("a transponder twice: its channels join the first")
            << TSpec{{"s"},
                     {"0:11000:1:27500", "0:12000:1:27500", "0:11000:1:27500"},
                     {"2:1:a copy", "0:1:a", "2:3:c", "1:1:other"}}
            << "1"
            << "2"
            << "a copy:0 c:0 other:1"
            << "0 1";
    }
    void duplicates() {
        QFETCH(TSpec, list);
        QFETCH(QString, channelCodes);
        QFETCH(QString, transponderCodes);
        QFETCH(QString, channelsAfter);
        QFETCH(QString, transpondersAfter);
        TDM_QD_20 dm;
        Fill(dm, list);
        // The result holds Codes and not places in the table, so it can be handed on to
        // RemoveDuplicates as it is.
        const TDuplicates found = FindDuplicates(dm);
        auto joined = [](const std::vector<std::int32_t>& codes) {
            QStringList list;
            for (std::int32_t code : codes)
                list << QString::number(code);
            return list.join(' ');
        };
        QCOMPARE(joined(found.Channels), channelCodes);
        QCOMPARE(joined(found.Transponders), transponderCodes);
        const std::vector<std::uint8_t> before = Saved(dm);
        RemoveDuplicates(dm, found);
        QStringList channels;
        const QStringList names = Column(dm.ChannelTable, "prog_name");
        const QStringList tps = Column(dm.ChannelTable, "tpIdx");
        for (int i = 0; i < names.size(); ++i)
            channels << names[i] + ':' + tps[i];
        QCOMPARE(channels.join(' '), channelsAfter);
        QCOMPARE(Joined(dm.TransponderTable, "Code"), transpondersAfter);
        // Moving channels to another transponder must not leave new copies behind, so a second
        // search has to come back empty.
        QVERIFY(FindDuplicates(dm).Empty());
        // Deleting rows, moving channels and numbering go into one step; with nothing found,
        // RemoveDuplicates makes none.
        QCOMPARE(int(dm.History().StepCount()), found.Empty() ? 0 : 1);
        if (!found.Empty()) {
            QCOMPARE(Numbers(dm.ChannelTable), Positions(dm.ChannelTable.RowCount()));
            // the channels moved to the first transponder show its name
            dm.ChannelTable.First();
            // In each row with duplicates the first channel ends on transponder 0, which is 11000,
            // polarisation 1 (shown as V), 27500. For "a copy" this name must have followed its
            // move from transponder 2.
            QCOMPARE(dm.ChannelTable.FieldByName("TpName")->AsString(), std::string("11000,V,27500"));
            QVERIFY(dm.History().Undo());
            QVERIFY(Saved(dm) == before);
        }
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ListOrderTest)
#include "ListOrderTest.moc"
