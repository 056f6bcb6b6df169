// Undo and redo of the user's changes: random mixes of edits, adds, deletes with their dependent
// rows and moves on the sample and on a large list, undone and redone to the byte; the bounds of
// steps, the unchanged state, the dropped redo branch, and what the views are told.
#include "Dmform.h"
#include "MemoryStream.h"
#include "ViewLinks.h"

#include <QtTest>

#include <fstream>
#include <iterator>
#include <random>

namespace {

using TChange = TUndoJournal::TChange;

// A file that can't be opened gives an empty vector, not an error: the stream buffer is at its end
// from the start. The random test checks the size for that reason.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    // Binary mode keeps the platform from translating line ends, which would change the image's
    // bytes.
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The natural order of a table, as a user's command: a sort that moves rows is a step.
void Natural(TMemTable& table) {
    // The filter goes first and in every case; the sort is touched only when there is one. With
    // the sort fields empty, SortDefault brings the natural order back.
    table.SetFilter("");
    if (table.Sorted()) {
        table.SortFields.clear();
        table.SortDefault();
    }
}

// Every row of the three tables in the natural order for a look, the filters cleared; the sorts
// come back afterwards, and the history hears of neither.
class TNaturalLook {
public:
    // The history is suspended in the initializer list, before the first Natural call, so neither
    // the clearing of the sorts here nor their return in the destructor is recorded as a step.
    explicit TNaturalLook(TDM_QD_20& dm) : FQuiet(dm.History()) {
        for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
            // The sort has to be noted before Natural clears SortFields. The filter is not noted,
            // so a caller that had one set finds the table unfiltered after the look.
            FSorts.push_back({table, table->SortedBy(), table->SortDescending});
            Natural(*table);
        }
    }
    ~TNaturalLook() {
        for (const TSort& sort : FSorts) {
            // No fields noted means the table stood in the natural order, which is how the look
            // leaves it.
            if (sort.Fields.empty())
                continue;
            sort.Table->SortFields = sort.Fields;
            sort.Table->SortDescending = sort.Descending;
            sort.Table->SortDefault();
        }
    }
    // A copy would put the sorts back a second time from its own destructor.
    TNaturalLook(const TNaturalLook&) = delete;
    TNaturalLook& operator=(const TNaturalLook&) = delete;

private:
    struct TSort {
        TMemTable* Table;
        std::string Fields;
        bool Descending;
    };
    // Members are destroyed after the destructor's body has run, so this still holds the history
    // quiet while the sorts are put back there.
    TUndoJournal::TSuspended FQuiet;
    std::vector<TSort> FSorts;
};

// The image as a save writes it, from every row in the natural order.
std::vector<std::uint8_t> Written(TDM_QD_20& dm) {
    // The look must outlive the writing: the returned bytes are made before it is destroyed and
    // the sorts return.
    const TNaturalLook look(dm);
    TMemoryStream stream;
    dm.WriteImage(stream);
    return stream.Bytes();
}

// QVERIFY returns only from the function it stands in. A refused image marks the test as failed,
// but the calling test goes on to its next line.
void Load(TDM_QD_20& dm, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    QVERIFY(dm.LoadImage(stream));
}

// Every stored field of every row in the natural order, the computed names, the high-water
// marks and the name caches: what an undo must put back.
QStringList Dump(TDM_QD_20& dm, bool withN) {
    const TNaturalLook look(dm);
    QStringList lines;
    // The highest mark of all three tables, so that one loop below covers the codes of satellites
    // and transponders alike.
    int highest = 0;
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable}) {
        lines << QString::fromStdString(table->Name()) + " mark " + QString::number(table->HighWaterMark());
        highest = std::max(highest, table->HighWaterMark());
        // The look has cleared the filters, so the view's count takes in every row of the table.
        for (int i = 0; i < table->ViewCount(); ++i) {
            const TRecordValues row = table->FetchRow(i);
            QString line;
            for (int f = 0; f < table->FieldCount(); ++f) {
                // N is left out when an image was written between the two dumps compared, since
                // writing renumbers it without a step.
                if (!withN && table->Fields(f)->FieldName() == "N")
                    continue;
                // The tilde tells a null from an empty string: a null with empty text gives "~|",
                // an empty string just "|". Without it an undo that turned one into the other
                // would pass.
                line += QString::fromStdString(row.Text(f)) + (row.IsNull(f) ? "~|" : "|");
            }
            lines << line;
        }
    }
    // Codes are looked up whether or not a row has them, and two past the highest mark, so an
    // entry left behind by an undone row shows up as a difference. With a highest mark of 1, codes
    // 0 to 3 are read.
    for (int code = 0; code <= highest + 2; ++code)
        lines << QString::fromStdString(dm.SatName(code) + "/" + dm.TpEntry(code).Name);
    return lines;
}

// A large list made through the data module and written as an image.
std::vector<std::uint8_t> LargeImage() {
    TDM_QD_20 dm;
    TMemTable& s = dm.SatelliteTable;
    TMemTable& t = dm.TransponderTable;
    TMemTable& c = dm.ChannelTable;
    // The views are detached while the 22040 rows are posted and attached again before the image
    // is written.
    dm.DetachViews();
    // Codes in a new data module count from 0, so these satellites have Codes 0 to 39 and the
    // loops below can refer to them by number.
    for (int i = 0; i < 40; ++i) {
        s.Append();
        s.FieldByName("sat_name")->SetAsString("Sat " + std::to_string(i));
        s.Post();
    }
    for (int i = 0; i < 2000; ++i) {
        t.Append();
        // Satellites take turns: transponder 41 belongs to satellite 1, and each satellite gets 50
        // transponders.
        t.FieldByName("SatIndex")->SetAsInteger(i % 40);
        t.FieldByName("Freq")->SetAsInteger(10700 + i);
        t.FieldByName("Symbol")->SetAsInteger(27500);
        t.FieldByName("H_V")->SetAsInteger(i % 2);
        t.Post();
    }
    for (int i = 0; i < 20000; ++i) {
        c.Append();
        c.FieldByName("tpIdx")->SetAsInteger(i % 2000);
        // A channel must name the same satellite as its transponder does, hence the same remainder
        // of 40. Channel 2041 is on transponder 41, and both give satellite 1. Each transponder
        // ends up with 10 channels.
        c.FieldByName("SatIndex")->SetAsInteger((i % 2000) % 40);
        c.FieldByName("s_Id")->SetAsInteger(i);
        // Every third channel gets no video PID and ChTyp 0, the others a PID and ChTyp 1: channel
        // 3 has 0 and 0, channel 4 has 104 and 1. Both channel filters of the random user thus
        // find rows.
        c.FieldByName("V_Pid")->SetAsInteger(i % 3 ? 100 + i : 0);
        c.FieldByName("ChTyp")->SetAsInteger(i % 3 ? 1 : 0);
        c.FieldByName("prog_name")->SetAsString("Ch " + std::to_string(i));
        c.Post();
    }
    dm.AttachViews();
    return Written(dm);
}

// Random user commands, each a step as the window makes them.
class TRandomUser {
public:
    // rowSets: also commands on many rows at once (the channel grids' selections)
    TRandomUser(TDM_QD_20& dm, std::uint32_t seed, bool saves, bool rowSets = false)
        : FDm(dm), FRandom(seed), FSaves(saves), FRowSets(rowSets) {}

    // The count is of attempts: a command may find no row, be refused by the table or change
    // nothing, so the history can hold fewer steps than this.
    void Run(int commands) {
        for (int i = 0; i < commands; ++i)
            Command();
    }

private:
    // Gives 0 to n - 1. For n of 1 or less it gives 0 without drawing a number, which also keeps
    // an empty table from causing a division by zero. The generator's sequence is fixed by its
    // seed, so a failing run can be repeated.
    int Pick(int n) { return n <= 1 ? 0 : int(FRandom() % std::uint32_t(n)); }
    TMemTable& AnyTable() {
        // The channel table stands here twice and so gets half of the picks.
        TMemTable* tables[] = {&FDm.SatelliteTable, &FDm.TransponderTable, &FDm.ChannelTable, &FDm.ChannelTable};
        return *tables[Pick(4)];
    }
    bool PickRow(TMemTable& table) {
        if (table.IsEmpty())
            return false;
        table.MoveToViewIndex(Pick(table.ViewCount()));
        return true;
    }
    void ChangeAField(TMemTable& table) {
        TField* field = nullptr;
        // Computed fields can't be set by a user, so the draw repeats until it hits a stored one.
        // A table without any stored field would keep this loop running forever.
        while (!field || field->FieldKind() != fkData)
            field = table.Fields(Pick(table.FieldCount()));
        // One string in five is empty. Three numbers in four are 0 to 49, small enough to hit
        // existing codes; the fourth is between -1000 and 68999, so negative values and values
        // above 16 bits are stored and restored too.
        if (field->DataType() == ftAutoInc)
            field->SetAsInteger(table.HighWaterMark() + 1 + Pick(3)); // a Code may be taken: refused
        else if (field->DataType() == ftString)
            field->SetAsString(Pick(5) ? "Name " + std::to_string(Pick(1000)) : std::string());
        else if (field->DataType() == ftBoolean)
            field->SetAsBoolean(Pick(2));
        else
            field->SetAsInteger(Pick(4) ? Pick(50) : Pick(70000) - 1000);
    }
    // The same field may be drawn more than once, and a value may equal the one already there, so
    // an edit can also end up changing less than asked or nothing.
    void Edit(TMemTable& table, int fields) {
        if (!PickRow(table))
            return;
        table.Edit();
        for (int i = 0; i < fields; ++i)
            ChangeAField(table);
        // After a refused Post the edit is still open. Cancel closes it, so the next command
        // doesn't start on a half-edited row.
        try {
            table.Post();
        } catch (const EDatabaseError&) {
            table.Cancel(); // a duplicate Code
        }
    }
    // Any table other than the satellites is taken for the transponders, so the channel table must
    // not be passed here; single channels are deleted in Command.
    void DeleteWithDependants(TMemTable& table) {
        if (!PickRow(table))
            return;
        if (&table == &FDm.SatelliteTable)
            FDm.DeleteCurrentSatellite();
        else
            FDm.DeleteCurrentTransponder();
    }
    // Some rows of a table's view, by code: scattered, or a run.
    std::vector<std::int32_t> PickRows(TMemTable& table) {
        // Rows are named by Code, since their places in the view shift as soon as the command
        // starts to move or delete them.
        std::vector<std::int32_t> codes;
        const int n = table.ViewCount();
        if (n == 0)
            return codes;
        const int count = 1 + Pick(std::min(n, 30));
        // Leaves room for the whole run: with 100 rows and a count of 30, the first is 0 to 70 and
        // the last at most 99.
        const int first = Pick(n - count + 1);
        const bool run = Pick(2);
        // A scattered pick may name the same row twice, so the commands on many rows also get
        // repeated codes.
        for (int i = 0; i < count; ++i)
            codes.push_back(table.ViewRowCode(run ? first + i : Pick(n)));
        return codes;
    }
    void RowSetCommand() {
        // Two picks in three go straight to the channels and half of the rest land there too, five
        // in six altogether.
        TMemTable& table = Pick(3) ? FDm.ChannelTable : AnyTable();
        const std::vector<std::int32_t> codes = PickRows(table);
        if (codes.empty())
            return;
        // Opened only once there are rows to work on. Whatever the command changes until the end
        // of this function is undone in one go; if it changes nothing, the step is dropped.
        const TUndoJournal::TStep step(FDm.History(), "");
        switch (Pick(3)) {
        case 0:
            if (&table == &FDm.ChannelTable) { // satellites and transponders go with their dependants
                // Ends with this block, so the views are attached again before the step itself
                // closes.
                const TDetachedViews detached(FDm);
                FDm.ChannelTable.DeleteRows(codes);
            }
            break;
        case 1:
            // The target is any row of the view and may be one of the rows being moved.
            table.MoveRowsBeside(codes, table.ViewRowCode(Pick(table.ViewCount())), Pick(2));
            break;
        case 2:
            table.StepRows(codes, Pick(2) ? 1 : -1);
            break;
        }
    }
    void Command() {
        // Pick is not called when row sets are off, so the sequence a seed gives in the plain runs
        // doesn't depend on this branch.
        if (FRowSets && Pick(4) == 0) {
            RowSetCommand();
            return;
        }
        TUndoJournal& history = FDm.History();
        TMemTable& table = AnyTable();
        switch (Pick(16)) {
        case 0:
        case 1:
        case 2:
            Edit(table, 1); // a grid posting one cell: a step of its own
            break;
        // Two edits, often in different tables, must come back together as one step.
        case 3: {
            const TUndoJournal::TStep step(history, "правка");
            Edit(table, 3);
            Edit(AnyTable(), 2);
            break;
        }
        case 4:
        case 5:
            // The current satellite and transponder are changed first, so rows are added with the
            // cursors in varying places.
            PickRow(FDm.SatelliteTable);
            PickRow(FDm.TransponderTable);
            table.Append();
            if (Pick(2))
                ChangeAField(table);
            // One new row in eight is given up before it is posted.
            if (Pick(8)) {
                try {
                    table.Post();
                } catch (const EDatabaseError&) {
                    table.Cancel();
                }
            } else {
                table.Cancel();
            }
            break;
        case 6:
            if (PickRow(FDm.ChannelTable))
                FDm.ChannelTable.Delete();
            break;
        case 7:
            DeleteWithDependants(FDm.SatelliteTable);
            break;
        case 8:
            DeleteWithDependants(FDm.TransponderTable);
            break;
        case 9:
        case 10: {
            // MoveRecord counts from 1, so the places drawn are 1 to n. They may be equal, which
            // asks for a move to the same place.
            const int n = table.RecordCount();
            if (n > 1)
                table.MoveRecord(1 + Pick(n), 1 + Pick(n));
            break;
        }
        case 11:
            // One to three steps back. Undo returns false when nothing is left, which is fine
            // here. A later command that makes a step then cuts off the redo branch.
            for (int i = Pick(3); i >= 0; --i)
                history.Undo();
            break;
        case 12:
            history.Redo();
            break;
        case 13: // a sort that moves rows is a step, filtering is none, and steps are undone under them
            if (Pick(2)) {
                // Any field may be the sort key, computed ones included.
                table.SortFields = table.Fields(Pick(table.FieldCount()))->FieldName();
                table.SortDescending = Pick(2);
                table.SortDefault();
            } else {
                Natural(table);
            }
            break;
        case 14:
            // A filter stays on for the commands that follow, so they pick their rows from a
            // partial view until Natural, another filter or a look removes it.
            if (&table == &FDm.ChannelTable)
                table.SetFilter(Pick(2) ? "ChTyp=1" : "ChTyp=0");
            else if (PickRow(FDm.SatelliteTable))
                FDm.TransponderTable.SetFilter("SatIndex=" + FDm.SatelliteTable.FieldByName("Code")->AsString());
            break;
        case 15:
            // The bytes are thrown away; what matters is what writing does to the rows in the
            // middle of a history. The look inside also clears the filters.
            if (FSaves) {
                Written(FDm);
            } else if (PickRow(table)) { // an edit left unposted: the next undo drops it
                table.Edit();
                ChangeAField(table);
                history.Undo();
            }
            break;
        }
    }

    TDM_QD_20& FDm;
    std::mt19937 FRandom;
    bool FSaves;
    bool FRowSets;
};

// Undo returns false once the start of the history is reached, which ends the loop.
void UndoAll(TDM_QD_20& dm) {
    while (dm.History().Undo()) {
    }
}
void RedoAll(TDM_QD_20& dm) {
    while (dm.History().Redo()) {
    }
}

} // namespace

// Qt Test runs the private slots in turn. A slot whose name ends in _data is no test itself but
// supplies the rows for the slot with the same name, which is then run once for each row.
class UndoJournalTest : public QObject {
    Q_OBJECT

private slots:
    void randomCommandsUndoneAndRedone_data();
    void randomCommandsUndoneAndRedone();
    void stepBounds_data();
    void stepBounds();
    void cascadeDeleteIsOneStep_data();
    void cascadeDeleteIsOneStep();
    void viewsShowRestoredRows();
    void renamedSatelliteNamesComeBack();
};

void UndoJournalTest::randomCommandsUndoneAndRedone_data() {
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("commands");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("rowSets");
    // The seed is part of the row's name, so the output of a failed run tells which sequence to
    // repeat.
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::addRow("sample, seed %u", seed) << "sample" << 300 << seed << false;
    QTest::addRow("large list") << "large" << 150 << 7u << false;
    for (quint32 seed : {5u, 6u})
        QTest::addRow("sample, many rows at once, seed %u", seed) << "sample" << 300 << seed << true;
    QTest::addRow("large list, many rows at once") << "large" << 150 << 8u << true;
}

void UndoJournalTest::randomCommandsUndoneAndRedone() {
    QFETCH(QString, image);
    QFETCH(int, commands);
    QFETCH(quint32, seed);
    QFETCH(bool, rowSets);
    const std::vector<std::uint8_t> bytes =
        image == "sample" ? ReadFile(QDS_SOURCE_DIR "/examples/sample.qds") : LargeImage();
    // Stops here if the sample could not be read, since ReadFile then returns nothing.
    QVERIFY(bytes.size() > 5);
    TDM_QD_20 dm;
    Load(dm, bytes);
    TUndoJournal& history = dm.History();
    QVERIFY(!history.CanUndo());

    // No save in between: every field comes back, N included.
    const QStringList before = Dump(dm, true);
    TRandomUser(dm, seed, false, rowSets).Run(commands);
    // The run may end with steps undone. Going to the end of the history first makes the state
    // noted as "after" the same one that the later RedoAll arrives at.
    RedoAll(dm);
    QVERIFY(history.CanUndo());
    const QStringList after = Dump(dm, true);
    UndoAll(dm);
    QCOMPARE(Dump(dm, true), before);
    // The state just loaded counts as the saved one, so undoing everything must also clear the
    // modified mark.
    QVERIFY(!history.IsModified());
    RedoAll(dm);
    QCOMPARE(Dump(dm, true), after);

    // Saves in between renumber N unrecorded; the image written comes back to the byte.
    history.ClearHistory();
    // The second half starts from the rows the first one left, not from the image loaded, and
    // takes another seed to get a different sequence.
    const std::vector<std::uint8_t> original = Written(dm);
    const QStringList originalRows = Dump(dm, false);
    TRandomUser(dm, seed + 100, true, rowSets).Run(commands);
    RedoAll(dm);
    const std::vector<std::uint8_t> edited = Written(dm);
    const QStringList editedRows = Dump(dm, false);
    // Without this, a run that changed nothing would pass all the comparisons below.
    QVERIFY(edited != original);
    UndoAll(dm);
    QVERIFY(Written(dm) == original);
    QCOMPARE(Dump(dm, false), originalRows);
    RedoAll(dm);
    QVERIFY(Written(dm) == edited);
    QCOMPARE(Dump(dm, false), editedRows);
}

// Scripts of commands on an empty list, then what the history offers.
void UndoJournalTest::stepBounds_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("redo");
    QTest::addColumn<bool>("modified");
    // Steps counts the undone ones that can still be redone as well: two adds and one undo still
    // make 2. An empty undo or redo text stands for nothing to undo or redo.
    QTest::addColumn<int>("steps");

    QTest::newRow("a posted row is a step of its own") << "add-sat"
                                                       << "добавление спутника New_Sat_0"
                                                       << "" << true << 1;
    QTest::newRow("a posted cell edit is a step") << "add-sat;rename-sat"
                                                  << "изменение спутника Astra 19.2E"
                                                  << "" << true << 2;
    QTest::newRow("an edit posted unchanged is none") << "add-sat;touch-sat"
                                                      << "добавление спутника New_Sat_0"
                                                      << "" << true << 1;
    QTest::newRow("nested steps are the outer one") << "begin:команда;add-sat;begin:внутри;add-tp;end;add-ch;end"
                                                    << "команда"
                                                    << "" << true << 1;
    QTest::newRow("a step changing nothing is dropped") << "add-sat;begin:ничего;end"
                                                        << "добавление спутника New_Sat_0"
                                                        << "" << true << 1;
    // Four added rows make four steps, and the delete of both channels adds only the fifth.
    QTest::newRow("a bulk delete is one step") << "add-sat;add-tp;add-ch;add-ch;delete-channels"
                                               << "удаление каналов"
                                               << "" << true << 5;
    QTest::newRow("filtering and the cursor are no steps") << "add-sat;add-sat;filter;first"
                                                           << "добавление спутника New_Sat_1"
                                                           << "" << true << 2;
    QTest::newRow("a sort that moves rows is a step") << "add-sat;add-sat;sort;filter"
                                                      << "сортировка"
                                                      << "" << true << 3;
    // The satellites are added as New_Sat_0 and New_Sat_1, already in ascending order. The
    // descending sort above swaps them and so counts.
    QTest::newRow("a sort that moves no row is none") << "add-sat;add-sat;sort-ascending"
                                                      << "добавление спутника New_Sat_1"
                                                      << "" << true << 2;
    QTest::newRow("undo offers the redo") << "add-sat;rename-sat;undo"
                                          << "добавление спутника New_Sat_0"
                                          << "изменение спутника Astra 19.2E" << true << 2;
    // Three steps were made, but the undone second satellite is dropped when the transponder is
    // added, which leaves 2.
    QTest::newRow("a new step drops the redo branch") << "add-sat;add-sat;undo;add-tp"
                                                      << "добавление транспондера 0,H,0"
                                                      << "" << true << 2;
    QTest::newRow("undo back to the saved state is unchanged") << "add-sat;clean;add-sat;undo"
                                                               << "добавление спутника New_Sat_0"
                                                               << "добавление спутника New_Sat_1" << false << 2;
    QTest::newRow("undo before the saved state is changed") << "add-sat;clean;undo"
                                                            << ""
                                                            << "добавление спутника New_Sat_0" << true << 1;
    QTest::newRow("redo to the saved state is unchanged") << "add-sat;clean;undo;redo"
                                                          << "добавление спутника New_Sat_0"
                                                          << "" << false << 1;
    // The saved state was the one with two satellites. Adding the transponder drops the only step
    // leading to it, so no undo or redo can reach it and the list stays modified.
    QTest::newRow("the saved state lost with the redo branch") << "add-sat;add-sat;clean;undo;add-tp;undo"
                                                               << "добавление спутника New_Sat_0"
                                                               << "добавление транспондера 0,H,0" << true << 2;
    QTest::newRow("writing the image is no step") << "add-sat;write"
                                                  << "добавление спутника New_Sat_0"
                                                  << "" << true << 1;
    QTest::newRow("loading clears the history") << "add-sat;add-sat;undo;load"
                                                << ""
                                                << "" << false << 0;
    QTest::newRow("resetting clears the history") << "add-sat;reset"
                                                  << ""
                                                  << "" << false << 0;
    // A single Undo does both: it drops the open edit, then takes back the second satellite.
    QTest::newRow("undo drops an unposted edit first") << "add-sat;add-sat;edit-unposted;undo"
                                                       << "добавление спутника New_Sat_0"
                                                       << "добавление спутника New_Sat_1" << true << 2;
    QTest::newRow("a move is a step") << "add-sat;add-sat;move"
                                      << "перемещение спутника New_Sat_1"
                                      << "" << true << 3;
}

void UndoJournalTest::stepBounds() {
    QFETCH(QString, script);
    QFETCH(QString, undo);
    QFETCH(QString, redo);
    QFETCH(bool, modified);
    QFETCH(int, steps);

    TDM_QD_20 dm;
    TUndoJournal& history = dm.History();
    TMemTable& sat = dm.SatelliteTable;
    // The commands work on the current row, so their order in a script matters: rename-sat changes
    // the satellite that add-sat has just left under the cursor. An unknown word fails the test
    // and is not skipped.
    for (const QString& command : script.split(';')) {
        if (command == "add-sat")
            sat.Append(), sat.Post();
        else if (command == "add-tp")
            dm.TransponderTable.Append(), dm.TransponderTable.Post();
        else if (command == "add-ch")
            dm.ChannelTable.Append(), dm.ChannelTable.Post();
        else if (command == "rename-sat")
            sat.Edit(), sat.FieldByName("sat_name")->SetAsString("Astra 19.2E"), sat.Post();
        else if (command == "touch-sat")
            sat.Edit(), sat.FieldByName("lnb_low")->SetAsInteger(sat.FieldByName("lnb_low")->AsInteger()), sat.Post();
        else if (command == "edit-unposted")
            sat.Edit(), sat.FieldByName("sat_name")->SetAsString("unposted");
        else if (command.startsWith("begin:"))
            history.BeginStep(command.mid(6).toStdString());
        else if (command == "end")
            history.EndStep();
        else if (command == "delete-channels")
            dm.DeleteChannelsByFilter("SatIndex=0");
        else if (command == "sort")
            sat.SortFields = "sat_name", sat.SortDescending = true, sat.SortDefault();
        else if (command == "sort-ascending")
            sat.SortFields = "sat_name", sat.SortDescending = false, sat.SortDefault();
        else if (command == "filter")
            dm.TransponderTable.SetFilter("SatIndex=1");
        else if (command == "first")
            sat.First();
        else if (command == "move")
            QVERIFY(sat.MoveRecord(2, 1));
        else if (command == "undo")
            QVERIFY(history.Undo());
        else if (command == "redo")
            QVERIFY(history.Redo());
        else if (command == "clean")
            history.MarkClean();
        else if (command == "write")
            Written(dm);
        else if (command == "load")
            Load(dm, Written(dm));
        else if (command == "reset")
            dm.ResetTables();
        else
            QFAIL(qPrintable("unknown command " + command));
    }
    QCOMPARE(QString::fromStdString(history.UndoText()), undo);
    QCOMPARE(QString::fromStdString(history.RedoText()), redo);
    // Every step in the scripts has a text, so an empty expected text and nothing to undo must go
    // together.
    QCOMPARE(history.CanUndo(), !undo.isEmpty());
    QCOMPARE(history.CanRedo(), !redo.isEmpty());
    QCOMPARE(history.IsModified(), modified);
    QCOMPARE(int(history.StepCount()), steps);
}

// The delete commands' cascades: a satellite with its transponders and channels, a transponder
// with its channels, each one step that brings all of them back in their places, to the byte,
// with the Code counter where it stood; redone, the image is the one after the delete.
void UndoJournalTest::cascadeDeleteIsOneStep_data() {
    QTest::addColumn<bool>("satellite");
    QTest::addColumn<int>("row");
    QTest::newRow("satellite") << true << 1;
    QTest::newRow("first satellite") << true << 0;
    QTest::newRow("transponder") << false << 3;
}

void UndoJournalTest::cascadeDeleteIsOneStep() {
    QFETCH(bool, satellite);
    QFETCH(int, row);
    TDM_QD_20 dm;
    Load(dm, ReadFile(QDS_SOURCE_DIR "/examples/sample.qds"));
    TMemTable& table = satellite ? dm.SatelliteTable : dm.TransponderTable;
    QVERIFY(table.RecordCount() > row);
    const std::vector<std::uint8_t> image = Written(dm);
    const QStringList before = Dump(dm, true);
    // The delete commands take the row under the cursor. Its name and Code are read now because
    // the row is gone when they are compared.
    table.MoveToViewIndex(row);
    const std::string name = table.FieldByName(satellite ? "sat_name" : "Name")->AsString();
    const int code = table.FieldByName("Code")->AsInteger();
    const int channels = dm.ChannelTable.RecordCount();

    QVERIFY(satellite ? dm.DeleteCurrentSatellite() : dm.DeleteCurrentTransponder());

    // Loading has cleared the history, so this 1 is the delete with all its dependent rows.
    QCOMPARE(dm.History().StepCount(), std::size_t(1));
    QCOMPARE(QString::fromStdString(dm.History().UndoText()),
             QString::fromUtf8(satellite ? "удаление спутника " : "удаление транспондера ") +
                 QString::fromStdString(name));
    const QStringList deleted = Dump(dm, true);
    QVERIFY(!table.Locate("Code", code));
    QVERIFY(dm.ChannelTable.RecordCount() < channels); // the sample's rows all have channels

    QVERIFY(dm.History().Undo());
    // The step touched several tables, yet the row reported is the satellite or transponder the
    // user deleted, not one of its channels.
    QCOMPARE(dm.History().LastTouched().Table, &table);
    QCOMPARE(dm.History().LastTouched().Code, code);
    QCOMPARE(table.FieldByName("Code")->AsInteger(), code); // the cursor on the row brought back
    QCOMPARE(Dump(dm, true), before);
    QVERIFY(Written(dm) == image);
    QVERIFY(dm.History().Redo());
    QCOMPARE(Dump(dm, true), deleted);
    QVERIFY(dm.History().Undo());
    // The dumps above have shown the mark back at its old value; this shows that the next row
    // added agrees with it.
    table.Append();
    table.Post();
    QCOMPARE(table.FieldByName("Code")->AsInteger(), table.HighWaterMark());
}

// A grid following the channel table only through notifications shows the restored rows.
void UndoJournalTest::viewsShowRestoredRows() {
    TDM_QD_20 dm;
    Load(dm, ReadFile(QDS_SOURCE_DIR "/examples/sample.qds"));
    TMemTable& channels = dm.ChannelTable;
    const int name = channels.FieldByName("prog_name")->Index();
    TMirrorLink grid(name);
    grid.LinkTo(&dm.ChannelTableSource);
    grid.ActiveChanged(true);
    // A copy, since the grid's own rows change with each notification.
    const std::vector<std::string> shown = grid.Rows;
    QVERIFY(shown.size() > 3);

    channels.MoveToViewIndex(2);
    const int code = channels.FieldByName("Code")->AsInteger();
    const std::string tp = channels.FieldByName("tpIdx")->AsString();
    {
        // The block closes the step through its destructor; it has to be closed before Undo is
        // called.
        const TUndoJournal::TStep step(dm.History(), "удаление транспондера");
        dm.DeleteChannelsByFilter("tpIdx=" + tp);
        // Clearing the filter lets the grid show all remaining channels, so the difference checked
        // next comes from the deleted rows.
        channels.SetFilter("");
    }
    QVERIFY(grid.Rows != shown);
    // The cursor is put on the first row beforehand, so that its place after the undo is the work
    // of the undo.
    channels.MoveToViewIndex(0);
    QVERIFY(dm.History().Undo());
    QVERIFY2(grid.Fault.empty(), grid.Fault.c_str());
    QCOMPARE(grid.Rows, shown);
    // Compared with the table too, not only with the earlier copy: the grid must agree with what
    // the table holds now.
    QCOMPARE(grid.Rows, TMirrorLink::ViewOf(channels, name));
    QCOMPARE(grid.Current, channels.CurrentViewIndex());
    QVERIFY(dm.History().LastTouched().Table == &channels);
    QVERIFY(channels.FieldByName("tpIdx")->AsString() == tp); // on a row the step took away
    QVERIFY(dm.History().Redo());
    QCOMPARE(grid.Rows, TMirrorLink::ViewOf(channels, name));
    QVERIFY(!channels.Locate("Code", code));
}

// The names beside the tables follow: a renamed satellite's old name is back in the cache and in
// the computed names of its transponders, and a new satellite's code shows its old entry again.
void UndoJournalTest::renamedSatelliteNamesComeBack() {
    TDM_QD_20 dm;
    TMemTable& sat = dm.SatelliteTable;
    TMemTable& tp = dm.TransponderTable;
    // A name is put in the cache for a code that has no satellite yet, and the history is cleared
    // so that it can't be undone itself.
    dm.SetSatName(1, "left by an earlier list");
    dm.History().ClearHistory();
    sat.Append();
    sat.FieldByName("sat_name")->SetAsString("Hot Bird");
    sat.Post();
    tp.Append();
    tp.Post();
    sat.Edit();
    sat.FieldByName("sat_name")->SetAsString("Astra");
    sat.Post();
    sat.Append();
    sat.Post(); // Code 1
    // The new satellite has taken over the entry for its Code; the first undo must bring back the
    // older name, not leave the entry empty.
    QCOMPARE(QString::fromStdString(dm.SatName(1)), "New_Sat_1");

    QVERIFY(dm.History().Undo());
    QCOMPARE(QString::fromStdString(dm.SatName(1)), "left by an earlier list");
    // The second undo takes back the renaming, since the satellite with Code 1 was added after it.
    QVERIFY(dm.History().Undo());
    QCOMPARE(QString::fromStdString(dm.SatName(0)), "Hot Bird");
    QCOMPARE(QString::fromStdString(tp.FieldByName("SatName")->AsString()), "Hot Bird");
    // One redo repeats only the renaming; the second satellite stays undone.
    QVERIFY(dm.History().Redo());
    QCOMPARE(QString::fromStdString(tp.FieldByName("SatName")->AsString()), "Astra");
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(UndoJournalTest)
#include "UndoJournalTest.moc"
