// The table engine on a small table of its own: numbering, the unique index, field values,
// computed fields, moving, filtering, deleting, sorting and what views are told.
#include "MemTable.h"
#include "DataSource.h"
#include "ViewLinks.h"

#include <QtTest>

#include <algorithm>
#include <map>
#include <random>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Items with a kind vocabulary: Code (auto-numbered, unique), Name (5), ChTyp, SatIndex, tpIdx,
// Flag, KindName (lookup of ChTyp) and Label (calculated from Name, KindName and Extra).
struct TFixture {
    // Members are destroyed in reverse order, so Source goes before Table and Table before Kinds.
    // Table's lookup field is given a pointer to Kinds, so Kinds has to be declared ahead of Table
    // to outlive it.
    TMemTable Kinds{"Kinds"};
    TMemTable Table{"Items"};
    TDataSource Source{"ItemsSource"};
    // Pointers handed out by Table.AddField and its relatives in the constructor. The fixture does
    // not delete them, and they stand for a column, not for a row: a read gives the value of
    // whichever row is current at that moment.
    TField *Code, *Name, *ChTyp, *SatIndex, *TpIdx, *Flag, *KindName, *Label;
    std::map<int, std::string> Extra; // by Code: lets a test change what Label computes to
    int CalcCount = 0;

    // The vocabulary is opened and filled first, then the columns of Table are defined, then the
    // unique index and the calculation handler are set, and Table is opened last. A lookup added
    // before its vocabulary would have nothing to point at.
    TFixture() {
        Kinds.AddField("Code", ftInteger);
        Kinds.AddField("Name", ftString, 10);
        Kinds.Open();
        // These two codes are the digits used in the kinds strings of the tests: '0' makes a radio
        // row and '1' a TV row. A row with another code gets an empty KindName.
        for (auto [code, name] : {std::pair<int, const char*>{0, "Radio"}, {1, "TV"}}) {
            Kinds.Append();
            Kinds.FieldByName("Code")->SetAsInteger(code);
            Kinds.FieldByName("Name")->SetAsString(name);
            Kinds.Post();
        }
        Code = Table.AddField("Code", ftAutoInc);
        Name = Table.AddField("Name", ftString, 5);
        ChTyp = Table.AddField("ChTyp", ftInteger);
        SatIndex = Table.AddField("SatIndex", ftInteger);
        TpIdx = Table.AddField("tpIdx", ftInteger);
        Flag = Table.AddField("Flag", ftBoolean);
        KindName = Table.AddLookupField("KindName", 10, "ChTyp", &Kinds);
        Label = Table.AddCalculatedField("Label", ftString, 20);
        Table.SetPrimaryIndex("Code");
        // The handler captures this and reads the fixture's field pointers, so a TFixture must
        // stay where it was built: a copy or a moved object would still calculate through the
        // first one.
        Table.OnCalcFields = [this](TMemTable&) {
            ++CalcCount;
            // Uses find and not the index operator, so calculating a row leaves no empty entry in
            // Extra. With Extra[0] = "!" a radio row N with code 0 gives "N/Radio!", without an
            // entry "N/Radio".
            auto it = Extra.find(Code->AsInteger());
            Label->SetAsString(Name->AsString() + "/" + KindName->AsString() +
                               (it == Extra.end() ? std::string() : it->second));
        };
        Table.Open();
        Source.SetDataSet(&Table);
    }
    // Code is left unassigned so that the table numbers the row when it is posted. Name is cut to
    // five characters by its field size. Where the cursor ends depends on the sort and filter in
    // force at the Post, so callers must not assume it stands on the new row.
    void Add(const std::string& name, int chTyp = 1, int sat = 0, int tp = 0) {
        Table.Append();
        Name->SetAsString(name);
        ChTyp->SetAsInteger(chTyp);
        SatIndex->SetAsInteger(sat);
        TpIdx->SetAsInteger(tp);
        Table.Post();
    }
    // one letter per row; kinds from the matching digit of kinds (default TV)
    void AddRows(const std::string& names, const std::string& kinds = "") {
        // A kinds string shorter than names is allowed: the rows past its end become TV.
        // AddRows("ABC", "10") gives A TV, B radio, C TV. SatIndex and tpIdx stay 0 for these
        // rows, which the filters in deleteCurrentRow count on.
        for (std::size_t i = 0; i < names.size(); ++i)
            Add(std::string(1, names[i]), i < kinds.size() ? kinds[i] - '0' : 1);
    }
    // Joins one column of the rows in view, top to bottom, without a separator. The result can be
    // compared letter by letter as long as the values have one character, which is why tests
    // reading Code this way keep to codes below 10.
    QString View(TField* field = nullptr) {
        QString out;
        for (const std::string& s : TMirrorLink::ViewOf(Table, (field ? field : Name)->Index()))
            out += Q(s);
        return out;
    }
    // Reads the names in natural order, with the hidden rows, by lifting sort and filter for a
    // moment and putting them back. Linked views are told about each of these changes, so a test
    // that checks recorded events has to do that before calling this.
    QString Natural() {
        const std::string sort = Table.SortFields, filter = Table.Filter();
        // -1 marks an empty view. The numbers the table gives start at 0, so the value cannot be
        // mistaken for a row numbered by it.
        const int code = Table.IsEmpty() ? -1 : Code->AsInteger();
        Table.SortFields.clear();
        Table.SortDefault();
        Table.SetFilter("");
        const QString out = View();
        // SortFields is just text until SortDefault applies it, so each assignment is followed by
        // that call. SortDescending is not touched: with no sort fields it has no effect on the
        // order.
        Table.SortFields = sort;
        Table.SortDefault();
        Table.SetFilter(filter);
        // Setting the filter puts the cursor on the first row of the view, so the row that was
        // current before has to be found again by its code, after the filter is back.
        if (code >= 0)
            Table.Locate("Code", code);
        return out;
    }
    // Walks the current view from the top, so hidden rows are not found and the first of several
    // equal names wins. On success the cursor stays on the row; on failure it is left at the end
    // of the view.
    bool LocateName(const std::string& name) {
        for (Table.First(); !Table.Eof(); Table.Next())
            if (Name->AsString() == name)
                return true;
        return false;
    }
};

// Turns an expected database error into text to compare. An empty result means the call threw
// nothing; an exception of another type passes through and is not taken for a table error.
QString ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EDatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// QtTest runs the private slots as tests. A slot named like another with _data appended is not a
// test itself: it fills the rows for which the other is run, once for each row. The tests build
// their own TFixture, so none depends on what an earlier one left behind.
class MemTableTest : public QObject {
    Q_OBJECT

private slots:
    void numbering_data();
    void numbering();
    void duplicateCodeIsRefusedAndRowStaysPending();
    void fieldValues();
    void computedFieldsFollowEveryAssignment();
    void moveRecord_data();
    void moveRecord();
    void moveRecordCountsHiddenRowsAndKeepsPosition();
    void filter_data();
    void filter();
    void refusedFilter_data();
    void refusedFilter();
    void deleteCurrentRow_data();
    void deleteCurrentRow();
    void deleteOnEmptyViewAndWhileInserting();
    void sort_data();
    void sort();
    void sortPlacesAppendedAndChangedRows();
    void calculatedFieldSortsByValueAtLastPost();
    void locatePostsPendingRow();
    void notificationsOfSingleOperations_data();
    void notificationsOfSingleOperations();
    void controlsDisabledAreCountedAndSilent();
    void viewsFollowRandomWork();
    void bulkDeleteWhileDetachedIsCompleteAndConsistent();
    void moveRowsTogether_data();
    void moveRowsTogether();
    void deleteRows_data();
    void deleteRows();
    void rowSetsOnLargeTable();
};

// The rows pin down the high water mark, the highest code posted since the table was opened. The
// next number is the mark plus one: "=5 =3 a" posts 5 and leaves the mark there at 3, so the added
// row gets 6.
void MemTableTest::numbering_data() {
    QTest::addColumn<QString>("script"); // a: append+post, c: append+cancel, d: delete first, r: close+open, =N: code N
    QTest::addColumn<QString>("codes");  // natural order afterwards
    QTest::newRow("first row after open") << "a"
                                          << "0";
    // The table is empty when the last row is added, yet the number is 3 and not 0: the mark does
    // not follow the rows still present.
    QTest::newRow("three added, all deleted, one more") << "a a a d d d a"
                                                        << "3";
    // A number is used up by the post, not by the append. The first row takes 0, the cancelled one
    // leaves the mark at 0, and the next posted row gets 1.
    QTest::newRow("cancelled row gives its number again") << "a c a"
                                                          << "0,1";
    QTest::newRow("cancelled first row") << "c c a"
                                         << "0";
    QTest::newRow("assigned codes 5 and 3") << "=5 =3 a"
                                            << "5,3,6";
    QTest::newRow("assigned code below the mark") << "=10 =2 a"
                                                  << "10,2,11";
    QTest::newRow("deleting the highest keeps the mark") << "a a a d a"
                                                         << "1,2,3";
    QTest::newRow("close and open start at 0") << "a a a r a"
                                               << "0";
}

void MemTableTest::numbering() {
    QFETCH(QString, script);
    QFETCH(QString, codes);
    TFixture f;
    // Runs the script one step at a time. A step that is none of the four letters is read as =N:
    // mid(1) drops the equals sign and the rest becomes the code assigned before the post.
    for (const QString& step : script.split(' ')) {
        if (step == "a") {
            f.Add("x");
        } else if (step == "c") {
            f.Table.Append();
            f.Table.Cancel();
        } else if (step == "d") {
            f.Table.First();
            f.Table.Delete();
        } else if (step == "r") {
            f.Table.Close();
            f.Table.Open();
            // -1 is the mark of a table in which nothing has been posted yet; one more than that
            // gives 0 to the first row.
            QCOMPARE(f.Table.HighWaterMark(), -1);
        } else {
            f.Table.Append();
            f.Code->SetAsInteger(step.mid(1).toInt());
            f.Table.Post();
        }
    }
    QStringList got;
    for (f.Table.First(); !f.Table.Eof(); f.Table.Next())
        got << QString::number(f.Code->AsInteger());
    QCOMPARE(got.join(','), codes);
}

// A refused post must lose nothing: the row stays pending with its values and its state, so the
// user can correct the code and post again, or cancel.
void MemTableTest::duplicateCodeIsRefusedAndRowStaysPending() {
    TFixture f;
    f.Table.Append();
    f.Code->SetAsInteger(5);
    f.Table.Post();
    f.Add("b"); // 6
    f.Table.Append();
    f.Code->SetAsInteger(5);
    f.Name->SetAsString("dup");
    QCOMPARE(ErrorOf([&] { f.Table.Post(); }), QString("Duplicate index value. Operation aborted."));
    QCOMPARE(f.Table.State(), dsInsert);
    QCOMPARE(f.Name->AsString(), std::string("dup"));
    // The mark moves with a successful post. The refused row leaves it at 6, from row b, and once
    // the same row is posted with code 9 the mark is 9.
    QCOMPARE(f.Table.HighWaterMark(), 6);
    f.Code->SetAsInteger(9);
    f.Table.Post();
    QCOMPARE(f.Table.HighWaterMark(), 9);
    QCOMPARE(f.Table.RecordCount(), 3);

    // the same in edit state; Cancel brings the old values back
    f.Table.First();
    // The first row has code 5 and takes 6, the code of row b. In edit state the check has to find
    // the other row's code while not stumbling over the row's own.
    f.Table.Edit();
    f.Code->SetAsInteger(6);
    QCOMPARE(ErrorOf([&] { f.Table.Post(); }), QString("Duplicate index value. Operation aborted."));
    QCOMPARE(f.Table.State(), dsEdit);
    f.Table.Cancel();
    QCOMPARE(f.Code->AsInteger(), 5);
    // a code changed in edit frees the old one
    f.Table.Edit();
    // Posting 7 over 5 must also take 5 out of the unique index, otherwise the append of a new 5
    // below would be refused as a duplicate. The codes are then 7, 6, 9 and 5, four rows.
    f.Code->SetAsInteger(7);
    f.Table.Post();
    f.Table.Append();
    f.Code->SetAsInteger(5);
    f.Table.Post();
    QCOMPARE(f.Table.RecordCount(), 4);
}

// Covers what a field gives back before it is assigned, how values are converted and which
// assignments are refused, then reads the same row through a fetched copy of its values.
void MemTableTest::fieldValues() {
    TFixture f;
    f.Table.Append();
    QCOMPARE(f.Code->AsInteger(), 0);
    QVERIFY(f.Name->IsNull());
    QCOMPARE(f.Name->AsString(), std::string());
    QCOMPARE(f.ChTyp->AsInteger(), 0);
    // An unassigned integer reads as 0 but its text is empty, so the text or IsNull tells it from
    // a stored 0. Reading these defaults does not mark the row as modified, as the check of
    // Modified shows.
    QCOMPARE(f.ChTyp->AsString(), std::string());
    QCOMPARE(f.Flag->AsBoolean(), false);
    QVERIFY(!f.Table.Modified());

    f.Name->SetAsString("ABCDEFG"); // cut to the size
    QCOMPARE(f.Name->AsString(), std::string("ABCDE"));
    QVERIFY(f.Table.Modified());
    // Blanks around a number are accepted and are not kept: the value is stored as a number and
    // reads back as "12".
    f.ChTyp->SetAsString(" 12 ");
    QCOMPARE(f.ChTyp->AsInteger(), 12);
    QCOMPARE(f.ChTyp->AsString(), std::string("12"));
    // The text is converted before anything is stored, so a refused "1x" leaves the earlier 12 in
    // the field.
    QVERIFY(!ErrorOf([&] { f.ChTyp->SetAsString("1x"); }).isEmpty());
    QCOMPARE(f.ChTyp->AsInteger(), 12);
    f.Flag->SetAsString("True");
    QCOMPARE(f.Flag->AsString(), std::string("True"));
    f.Table.Post();

    // After the post the table is back in browse state, where an assignment is an error and does
    // not start an edit by itself. The message begins with the table's name.
    QCOMPARE(ErrorOf([&] { f.Name->SetAsString("z"); }), QString("Items: Dataset not in edit or insert mode"));
    QVERIFY(!ErrorOf([&] { f.Label->SetAsString("z"); }).isEmpty());
    QVERIFY(!ErrorOf([&] { f.Table.FieldByName("Nope"); }).isEmpty());
    // Field names are compared without regard to case. FindField gives a pointer to compare, while
    // FieldByName raises an error for a name that does not exist.
    QVERIFY(f.Table.FindField("chtyp") == f.ChTyp);

    // FetchRow counts from 0, unlike RecNo, which counts from 1. Row 5 does not exist in this
    // table of one row; its values read as unassigned and no error is raised.
    const TRecordValues row = f.Table.FetchRow(0);
    QCOMPARE(row.Text(f.Name->Index()), std::string("ABCDE"));
    QCOMPARE(row.DisplayText(f.Flag->Index()), std::string("True"));
    QCOMPARE(row.Integer(f.ChTyp->Index()), 12);
    QCOMPARE(row.Text(99), std::string()); // past the fields: unassigned
    QCOMPARE(f.Table.FetchRow(5).Text(f.Name->Index()), std::string());
}

// KindName depends on ChTyp, and Label depends on Name and KindName, so one assignment to ChTyp
// has to bring both up to date, the lookup first. The test checks this while the row is still
// pending.
void MemTableTest::computedFieldsFollowEveryAssignment() {
    TFixture f;
    f.Table.Append();
    f.Name->SetAsString("N");
    QCOMPARE(f.Label->AsString(), std::string("N/Radio")); // ChTyp unassigned reads 0
    f.ChTyp->SetAsInteger(1);
    QCOMPARE(f.KindName->AsString(), std::string("TV"));
    QCOMPARE(f.Label->AsString(), std::string("N/TV"));
    // A code missing from the vocabulary is not refused. It makes the lookup null, so that Label
    // would have nothing after its slash.
    f.ChTyp->SetAsInteger(7); // no such code: the lookup is empty
    QCOMPARE(f.KindName->AsString(), std::string());
    QVERIFY(f.KindName->IsNull());
    f.KindName->SetAsString("Radio"); // choosing a name stores its code
    QCOMPARE(f.ChTyp->AsInteger(), 0);
    // Assigning to a lookup field is a search by name in the vocabulary. A name that is not there
    // has no code to store and raises an error, so ChTyp keeps the 0 from the line before.
    QVERIFY(!ErrorOf([&] { f.KindName->SetAsString("Satellite"); }).isEmpty());
    f.Table.Post();
    QCOMPARE(f.Label->AsString(), std::string("N/Radio"));
    // in browse state the current row is computed when read
    f.Extra[0] = "!";
    QCOMPARE(f.Label->AsString(), std::string("N/Radio!"));
}

// Positions count from 1 in natural order, and the row lands just before the one that stood at to.
// "2 to 4" puts B before D, at position 3; "4 to 2" puts D before B, at position 2. Moving down
// therefore ends at to minus 1, because taking the row out shifts the later ones up.
void MemTableTest::moveRecord_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("order");
    QTest::newRow("2 to 4") << 2 << 4 << false << true << "ACBDE";
    QTest::newRow("4 to 2") << 4 << 2 << false << true << "ADBCE";
    QTest::newRow("1 to 5") << 1 << 5 << false << true << "BCDAE";
    QTest::newRow("5 to 1") << 5 << 1 << false << true << "EABCD";
    QTest::newRow("2 to 6 out of range") << 2 << 6 << false << false << "ABCDE";
    QTest::newRow("0 to 2 out of range") << 0 << 2 << false << false << "ABCDE";
    QTest::newRow("same position") << 3 << 3 << false << false << "ABCDE";
    QTest::newRow("while sorted") << 2 << 4 << true << false << "ABCDE";
}

void MemTableTest::moveRecord() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, sorted);
    QFETCH(bool, moved);
    QFETCH(QString, order);
    TFixture f;
    f.AddRows("ABCDE");
    // Sorting ABCDE by Name gives the same order as the natural one, so what this case shows is
    // that the move is refused because a sort is set, not because the rows look different.
    if (sorted) {
        f.Table.SortFields = "Name";
        f.Table.SortDefault();
    }
    QCOMPARE(f.Table.MoveRecord(from, to), moved);
    // The sort is lifted before reading so that View shows the natural order, the one MoveRecord
    // works on.
    f.Table.SortFields.clear();
    f.Table.SortDefault();
    QCOMPARE(f.View(), order);
}

void MemTableTest::moveRecordCountsHiddenRowsAndKeepsPosition() {
    // A drag in a filtered grid: A(TV) B C(TV) D E(TV), showing A C E. A dragged down onto C.
    TFixture f;
    // C is the second row in view but its RecNo is 3, since B is hidden and still counted. A drop
    // onto C from above is asked for as position 4, one past C, because a row moving down lands
    // before its target.
    f.AddRows("ABCDE", "10101");
    f.Table.SetFilter("ChTyp=1");
    QVERIFY(f.LocateName("C"));
    QCOMPARE(f.Table.RecNo(), 3);
    QVERIFY(f.Table.MoveRecord(1, 4));
    f.Table.Refresh();
    QCOMPARE(f.View(), QString("CAE"));
    // The move keeps the cursor's position, not its row. The cursor stood on C at position 3, and
    // the order is now B C A D E, so position 3 holds A.
    QCOMPARE(f.Name->AsString(), std::string("A")); // the moved row stands where the cursor was
    QCOMPARE(f.Table.RecNo(), 3);
    QCOMPARE(f.Natural(), QString("BCADE"));
}

// lastRecNo shows that RecNo counts hidden rows: the TV filter shows A and C, two rows, and the
// last one still has RecNo 3.
void MemTableTest::filter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("lastRecNo"); // RecNo of the last row of the view, -1 when empty
    // A: TV sat 1 tp 10, B: radio sat 1 tp 11, C: TV sat 2 tp 12, D: radio sat 2 tp 12
    QTest::newRow("empty") << ""
                           << "ABCD" << 4;
    QTest::newRow("blanks only") << "   "
                                 << "ABCD" << 4;
    QTest::newRow("TV") << "ChTyp=1"
                        << "AC" << 3;
    QTest::newRow("radio, blanks around =") << "ChTyp = 0"
                                            << "BD" << 4;
    QTest::newRow("satellite and TV") << "SatIndex=2 and ChTyp = 1"
                                      << "C" << 3;
    QTest::newRow("transponder and radio") << "tpIdx=12 and ChTyp = 0"
                                           << "D" << 4;
    QTest::newRow("satellite") << "SatIndex=1"
                               << "AB" << 2;
    QTest::newRow("no match") << "SatIndex=9"
                              << "" << -1;
    QTest::newRow("names and AND in any case") << "satindex=1 AND chtyp=0"
                                               << "B" << 2;
}

void MemTableTest::filter() {
    QFETCH(QString, filter);
    QFETCH(QString, view);
    QFETCH(int, lastRecNo);
    TFixture f;
    f.Add("A", 1, 1, 10);
    f.Add("B", 0, 1, 11);
    f.Add("C", 1, 2, 12);
    f.Add("D", 0, 2, 12);
    // Starts from the last row, so that finding the first row of the new view current is the work
    // of SetFilter and not where the cursor happened to be.
    f.Table.Last();
    f.Table.SetFilter(filter.toStdString());
    // The filter text is kept as it was given, with its blanks and its case, even when it holds
    // nothing but blanks and hides no row.
    QCOMPARE(f.Table.Filter(), filter.toStdString());
    QCOMPARE(f.Table.RecordCount(), view.size());
    QCOMPARE(f.Table.IsEmpty(), view.isEmpty());
    // the first row of the new view is current
    QCOMPARE(Q(f.Name->AsString()), view.left(1));
    QCOMPARE(f.Table.Eof(), view.isEmpty());
    QString walked;
    // Starts at -1 so that a view without rows, whose loop body does not run, compares equal to
    // the -1 in the test data.
    int recNo = -1;
    for (f.Table.First(); !f.Table.Eof(); f.Table.Next()) {
        walked += Q(f.Name->AsString());
        recNo = f.Table.RecNo();
    }
    QCOMPARE(walked, view);
    QCOMPARE(recNo, lastRecNo);
    if (view.isEmpty())
        QCOMPARE(f.Table.RecNo(), -1);
}

// A filter is a chain of comparisons joined by and, each a field name, an equals sign and a whole
// number without a sign. The rows break this rule at one place each, or name a field that is
// unknown or holds text.
void MemTableTest::refusedFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");
    QTest::newRow("key part without number") << "tpIdx="
                                             << "Expression expected but nothing found";
    QTest::newRow("satellite key part, blanks") << "SatIndex=  "
                                                << "Expression expected but nothing found";
    QTest::newRow("number missing before and") << "SatIndex= and ChTyp = 1"
                                               << "Expression expected but 'and' found";
    QTest::newRow("negative number") << "ChTyp=-1"
                                     << "Expression expected but '-' found";
    QTest::newRow("unknown field") << "Foo=1"
                                   << "Items: Field 'Foo' not found";
    QTest::newRow("text field") << "Name=1"
                                << "Field 'Name' cannot be used in a filter";
    QTest::newRow("or") << "ChTyp=1 or SatIndex=1"
                        << "'and' expected but 'or' found";
    QTest::newRow("no =") << "ChTyp 1"
                          << "'=' expected but '1' found";
    QTest::newRow("and at the end") << "ChTyp=1 and"
                                    << "Field name expected but nothing found";
    // The number does not fit into 32 bits, whose signed maximum is 2147483647. It is refused with
    // a message of its own and not cut down to a smaller value that could match rows.
    QTest::newRow("number too large") << "ChTyp=99999999999"
                                      << "Number out of range in filter expression";
}

void MemTableTest::refusedFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, message);
    TFixture f;
    f.AddRows("ABC", "101");
    f.Table.SetFilter("ChTyp=1");
    // The cursor is moved to C on purpose. A filter that is accepted goes to the first row, here
    // A, so finding C afterwards shows that the view was not rebuilt.
    f.Table.Last();
    QCOMPARE(ErrorOf([&] { f.Table.SetFilter(filter.toStdString()); }), message);
    // refused at once: the old filter, view and current row stay
    QCOMPARE(f.Table.Filter(), std::string("ChTyp=1"));
    QCOMPARE(f.View(), QString("AC"));
    QCOMPARE(f.Name->AsString(), std::string("C"));
}

// After a delete the row that moves up into the same view index becomes current. If the last row
// of the view went, the one before it does, and an emptied view leaves no current row: the name
// then reads as empty.
void MemTableTest::deleteCurrentRow_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("current");
    // rows A(TV) B(radio) C(TV) D(radio)
    QTest::newRow("middle: next row") << ""
                                      << "B"
                                      << "ACD"
                                      << "C";
    QTest::newRow("last: new last row") << ""
                                        << "D"
                                        << "ABC"
                                        << "C";
    QTest::newRow("filtered first: next row of the view") << "ChTyp=1"
                                                          << "A"
                                                          << "C"
                                                          << "C";
    QTest::newRow("filtered last: new last of the view") << "ChTyp=1"
                                                         << "C"
                                                         << "A"
                                                         << "A";
    QTest::newRow("only row: empty view") << "ChTyp=1 and SatIndex=0"
                                          << ""
                                          << ""
                                          << "";
}

void MemTableTest::deleteCurrentRow() {
    QFETCH(QString, filter);
    QFETCH(QString, target);
    QFETCH(QString, view);
    QFETCH(QString, current);
    TFixture f;
    f.AddRows("ABCD", "1010");
    f.Table.Edit(); // a pending edit of the last row is dropped by Delete, not posted
    f.Name->SetAsString("Z");
    f.Table.Cancel();
    f.Table.SetFilter(filter.toStdString());
    // An empty target marks the case that empties the view. It replaces the filter by one that
    // shows B and D, and the two deletes below remove first B, which makes D current, and then D.
    if (!target.isEmpty())
        QVERIFY(f.LocateName(target.toStdString()));
    else
        f.Table.SetFilter("SatIndex=0 and tpIdx=0 and ChTyp=0"); // B and D
    if (target.isEmpty()) {
        f.Table.Delete();
        f.Table.Delete();
    } else {
        f.Table.Delete();
    }
    QCOMPARE(f.View(), view);
    QCOMPARE(Q(f.Name->AsString()), current);
    QCOMPARE(f.Table.Eof(), view.isEmpty());
    // RecNo is -1 exactly when no row is in view; the comparison checks both directions.
    QCOMPARE(f.Table.RecNo() == -1, view.isEmpty());
}

void MemTableTest::deleteOnEmptyViewAndWhileInserting() {
    TFixture f;
    // The error is the same for a table without rows and for a filter that matches none, as with
    // ChTyp=0 over two TV rows below: what counts is the view, not the stored rows.
    QCOMPARE(ErrorOf([&] { f.Table.Delete(); }), QString("Items: Cannot perform this operation on an empty dataset"));
    f.AddRows("AB");
    f.Table.SetFilter("ChTyp=0");
    QCOMPARE(ErrorOf([&] { f.Table.Delete(); }), QString("Items: Cannot perform this operation on an empty dataset"));
    f.Table.SetFilter("");
    f.Table.Append(); // Delete while inserting drops the new row only
    f.Table.Delete();
    QCOMPARE(f.View(), QString("AB"));
    QCOMPARE(f.Table.State(), dsBrowse);
    // A and B took 0 and 1. The appended row was dropped before it was posted, so the mark is
    // still 1.
    QCOMPARE(f.Table.HighWaterMark(), 1);
}

// Equal rows keep their natural order in both directions: descending by Name gives C0, then B2 B4,
// then A1 A3, so the B rows are not reversed. With two fields the direction applies to both, and
// the second decides among rows equal in the first.
void MemTableTest::sort_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("codes");
    // codes 0..4 named C A B A B, kinds 1 0 1 1 0
    QTest::newRow("text") << "Name" << false << "13240";
    QTest::newRow("text descending, ties in natural order") << "Name" << true << "02413";
    QTest::newRow("two fields") << "ChTyp;Name" << false << "14320";
    QTest::newRow("two fields descending") << "ChTyp;Name" << true << "02341";
    QTest::newRow("blanks and empty parts") << " Name ; " << false << "13240";
    // Sorts by the text looked up and not by its code: Radio comes before TV, which puts rows 1
    // and 4 first.
    QTest::newRow("lookup text") << "KindName" << false << "14023";
    QTest::newRow("empty: natural order") << "" << false << "01234";
}

void MemTableTest::sort() {
    QFETCH(QString, fields);
    QFETCH(bool, descending);
    QFETCH(QString, codes);
    TFixture f;
    f.AddRows("CABAB", "10110");
    QVERIFY(f.Table.Locate("Code", 2));
    // A different sort is applied first to show that a sort starts from the natural order and not
    // from the order on screen. By ChTyp the rows stand as 14023; sorting that by Name would put 4
    // before 2 among the B rows and give 13420, where 13240 is expected.
    f.Table.SortFields = "ChTyp";
    f.Table.SortDefault();
    f.Table.SortFields = fields.toStdString();
    f.Table.SortDescending = descending;
    f.Table.SortDefault();
    QCOMPARE(f.View(f.Code), codes);
    QCOMPARE(f.Code->AsInteger(), 2); // the current row stays current
    // While sorted, RecNo is the place in the sorted order. For the order 13240, code 2 is at
    // index 2 and its RecNo is 3.
    QCOMPARE(f.Table.RecNo(), codes.indexOf('2') + 1);
    QCOMPARE(f.Natural(), QString("CABAB"));
}

// With a sort in force, a post puts the row in its sorted place at once and the cursor goes with
// it. Code 3 changed from A to D moves from index 1 to the end, and 132450 becomes 124503.
void MemTableTest::sortPlacesAppendedAndChangedRows() {
    TFixture f;
    f.AddRows("CABAB", "10110");
    f.Table.SortFields = "Name";
    f.Table.SortDefault();
    f.Add("B"); // code 5: after the other B rows
    QCOMPARE(f.View(f.Code), QString("132450"));
    QCOMPARE(f.Code->AsInteger(), 5);
    QVERIFY(f.Table.Locate("Code", 3));
    f.Table.Edit();
    f.Name->SetAsString("D");
    f.Table.Post();
    QCOMPARE(f.View(f.Code), QString("124503"));
    QCOMPARE(f.Code->AsInteger(), 3);
    // while filtered too
    f.Table.SetFilter("ChTyp=1");
    QCOMPARE(f.View(f.Code), QString("2503"));
    f.Add("A", 1); // code 6
    QCOMPARE(f.View(f.Code), QString("62503"));
    QCOMPARE(f.Code->AsInteger(), 6);
    f.Add("Z", 0); // leaves the view when posted; the new last row is current
    QCOMPARE(f.View(f.Code), QString("62503"));
    QCOMPARE(f.Code->AsInteger(), 3);
    f.Table.SetFilter("");
    f.Table.SortFields.clear();
    f.Table.SortDefault();
    // The natural order kept growing at its end during all of this: the edited row shows D in its
    // old fourth place, and the rows added under sort and filter follow as B, A and Z.
    QCOMPARE(f.View(), QString("CABDBBAZ"));
}

// A sort compares the Label stored when a row was last posted, while reading Label on the current
// row calculates it afresh. The sort would otherwise depend on data outside the table that may
// have changed since.
void MemTableTest::calculatedFieldSortsByValueAtLastPost() {
    TFixture f;
    f.AddRows("ABC", "111"); // labels A/TV B/TV C/TV
    f.Extra[0] = "z";        // A would now compute to A/TVz, but it was posted as A/TV
    f.Extra[2] = "";
    f.Table.SortFields = "Label";
    f.Table.SortDescending = true;
    f.Table.SortDefault();
    QCOMPARE(f.View(), QString("CBA"));
    f.Table.Close();
    f.Table.Open();
    // Numbering starts again at 0 after the reopening, so the keys of Extra match the three new
    // rows. They are posted with the labels A/TV9, A/TV1 and A/TV.
    f.Extra = {{0, "9"}, {1, "1"}};
    f.AddRows("AAA");
    f.Extra = {{0, "1"}, {1, "9"}, {2, "5"}};
    QVERIFY(f.Table.Locate("Code", 1));
    f.Table.Edit();
    // A post calculates Label even when no field was assigned, so code 1 goes from A/TV1 to A/TV9.
    // The stored labels are then A/TV9, A/TV9 and A/TV, which sorts to 2, 0, 1 with the tie in
    // natural order. Labels calculated afresh for all rows would give 0, 2, 1.
    f.Table.Post(); // only B is posted again: A/TV9
    f.Table.SortFields = "Label";
    f.Table.SortDescending = false;
    f.Table.SortDefault();
    QCOMPARE(f.View(f.Code), QString("201"));
}

void MemTableTest::locatePostsPendingRow() {
    TFixture f;
    f.AddRows("AB");
    f.Table.Append();
    f.Name->SetAsString("C");
    // Locate has to leave the insert state before it can move the cursor, and it posts the pending
    // row to do so. This happens even though the search finds nothing, as the browse state below
    // shows.
    QVERIFY(f.Table.Locate("Name", 0) == false); // a text field compared with the number's text
    QCOMPARE(f.Table.State(), dsBrowse);
    QVERIFY(f.Table.Locate("Code", 2));
    QCOMPARE(f.Name->AsString(), std::string("C"));
    // A search without a match leaves the cursor on its row, here C. A match is looked for from
    // the top: the search for ChTyp 1 goes from C back to A, the first of the rows that have it.
    QVERIFY(!f.Table.Locate("Code", 7));
    QCOMPARE(f.Name->AsString(), std::string("C"));
    QVERIFY(f.Table.Locate("ChTyp", 1));
    QCOMPARE(f.Name->AsString(), std::string("A"));
}

// The numbers in the events are view indexes from 0, followed by a row count for inserted and
// removed, or by the new index for moved. The order matters too: a view hears that a row came or
// went before it hears which row is current.
void MemTableTest::notificationsOfSingleOperations_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");
    // rows A B C D, the current row is C (view index 2)
    QTest::newRow("append and post") << "append" << QStringList{"inserted 4 1", "current 4", "state", "changed 4",
                                                                "changed 4",    "changed 4", "state"};
    QTest::newRow("edit and cancel") << "edit" << QStringList{"state", "changed 2", "changed 2", "state"};
    QTest::newRow("delete") << "delete" << QStringList{"removed 2 1", "current 2"};
    // The new row is taken out again and the cursor goes to index 3, the last row, and not back to
    // C, where it stood before the append.
    QTest::newRow("cancel insert") << "cancel" << QStringList{"inserted 4 1", "current 4", "state",
                                                              "removed 4 1",  "current 3", "state"};
    // The name "0" sorts before A, so the post moves the row from index 4 to 0. The view is told
    // of the move first, so the "changed" that follows already carries the new index.
    QTest::newRow("sorted post moves") << "sortedpost"
                                       << QStringList{"reread",    "inserted 4 1", "current 4", "state", "changed 4",
                                                      "moved 4 0", "current 0",    "changed 0", "state"};
    // The edited row no longer matches the filter, so the post removes it from the view. The
    // cursor keeps its index 1, where C has moved up.
    QTest::newRow("post leaving the filter")
        << "leave" << QStringList{"state", "changed 1", "removed 1 1", "current 1", "state"};
    QTest::newRow("move record") << "move" << QStringList{"moved 0 2", "current 0", "reread"};
    QTest::newRow("walk") << "walk" << QStringList{"current 0", "current 1", "current 3", "current 2"};
    QTest::newRow("filter") << "filter" << QStringList{"reread"};
}

void MemTableTest::notificationsOfSingleOperations() {
    QFETCH(QString, operation);
    QFETCH(QStringList, events);
    TFixture f;
    f.AddRows("ABCD");
    QVERIFY(f.Table.Locate("Code", 2));
    TRecordingLink link;
    // The link is added after the rows are in place and the cursor is on C, so none of that work
    // is recorded. Adding a link records no event itself.
    f.Source.AddLink(&link);
    if (operation == "append") {
        f.Table.Append();
        f.Name->SetAsString("E");
        f.ChTyp->SetAsInteger(1);
        f.Table.Post();
    } else if (operation == "edit") {
        f.Table.Edit();
        f.Name->SetAsString("Z");
        f.Table.Cancel();
    } else if (operation == "delete") {
        f.Table.Delete();
    } else if (operation == "cancel") {
        f.Table.Append();
        f.Table.Cancel();
    } else if (operation == "sortedpost") {
        f.Table.SortFields = "Name";
        f.Table.SortDefault();
        f.Table.Append();
        f.Name->SetAsString("0");
        f.Table.Post();
    } else if (operation == "leave") {
        f.Table.SetFilter("ChTyp=1");
        QVERIFY(f.Table.Locate("Code", 1));
        // Drops what SetFilter and Locate reported, so that the edit and the post are compared
        // alone. The move case below does the same for its Locate.
        link.Events.clear();
        f.Table.Edit();
        f.ChTyp->SetAsInteger(0);
        f.Table.Post();
    } else if (operation == "move") {
        QVERIFY(f.Table.Locate("Code", 0));
        link.Events.clear();
        QVERIFY(f.Table.MoveRecord(1, 4)); // A after C: B C A D, cursor stays at position 1 (B)
        f.Table.Refresh();
        QCOMPARE(f.Name->AsString(), std::string("B"));
    } else if (operation == "walk") {
        f.Table.First();
        f.Table.Next();
        f.Table.Last();
        f.Table.Next(); // at the end: nothing moves
        f.Table.MoveToViewIndex(2);
    } else if (operation == "filter") {
        f.Table.SetFilter("ChTyp=1");
    }
    if (operation == "leave")
        QCOMPARE(f.View(), QString("ACD"));
    QStringList got;
    for (const auto& e : link.Events)
        got << Q(e);
    QCOMPARE(got.join(" | "), events.join(" | "));
}

// The calls are counted, so nested pieces of work can each suspend the views. Two disables need
// two enables; after the first one the views are still silent, and the second sends a single
// "reread" in place of everything that happened in between.
void MemTableTest::controlsDisabledAreCountedAndSilent() {
    TFixture f;
    TRecordingLink link;
    f.Source.AddLink(&link);
    // An enable without a matching disable must not take the count below 0, or the first disable
    // after it would fail to silence the views.
    f.Table.EnableControls(); // at 0: nothing
    QVERIFY(link.Events.empty());
    f.Table.DisableControls();
    f.Table.DisableControls();
    f.AddRows("AB");
    f.Table.First();
    f.Table.Delete();
    f.Table.EnableControls();
    QVERIFY(link.Events.empty());
    QVERIFY(f.Table.ControlsDisabled());
    f.Table.EnableControls();
    QCOMPARE(link.Events, std::vector<std::string>{"reread"});
    // unhooked: nothing either; hooking again makes the view re-read
    link.Events.clear();
    f.Source.SetDataSet(nullptr);
    f.Add("C");
    f.Source.SetDataSet(&f.Table);
    QCOMPARE(link.Events, (std::vector<std::string>{"inactive", "active"}));
}

// Random work on a table followed by a mirror view; the table is checked against a plain model
// of natural order, sort and filter, and the mirror against the table, after every step.
void MemTableTest::viewsFollowRandomWork() {
    TFixture f;
    TMirrorLink mirror(f.Code->Index());
    f.Source.AddLink(&mirror);
    // The seed is fixed, so a failure comes back at the same step in the next run. Values are
    // taken with the remainder operator and not through the library's distributions, whose results
    // may differ between implementations.
    std::mt19937 random(20240611);
    // The model: natural holds the codes of all rows, hidden ones too, in natural order, and
    // values holds what they contain. filterKind is -1 for no filter, and disabled counts the open
    // DisableControls calls.
    std::vector<int> natural;
    std::map<int, std::pair<std::string, int>> values; // Code: Name, ChTyp
    std::vector<std::string> sortKeys;                 // "Name", "ChTyp"
    bool descending = false;
    int filterKind = -1;
    int disabled = 0;
    const char* names[] = {"A", "B", "C", "D"};

    // Builds the view the plain way: copy the natural order, sort it, then skip what the filter
    // hides. The stable sort leaves equal rows in natural order, and since descending turns round
    // just the comparison, ties stay so in that direction too.
    auto expectedView = [&] {
        std::vector<int> order = natural;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (const auto& key : sortKeys) {
                int c = key == "Name" ? values[a].first.compare(values[b].first)
                                      : (values[a].second > values[b].second) - (values[a].second < values[b].second);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
        QString out;
        for (int code : order)
            if (filterKind < 0 || values[code].second == filterKind)
                out += QString::number(code) + ",";
        return out;
    };
    auto actualView = [&] {
        QString out;
        for (const auto& s : TMirrorLink::ViewOf(f.Table, f.Code->Index()))
            out += Q(s) + ",";
        return out;
    };

    for (int step = 0; step < 3000; ++step) {
        // Fourteen numbers for fewer operations: appending has three of them and deleting two, so
        // both come up more often and the table tends to grow.
        const int op = int(random() % 14);
        const int viewCount = f.Table.ViewCount();
        const int before = f.Table.CurrentViewIndex();
        switch (op) {
        case 0:
        case 1:
        case 2: { // append and post
            const std::string name = names[random() % 4];
            const int kind = int(random() % 2);
            f.Add(name, kind);
            natural.push_back(f.Table.HighWaterMark()); // the cursor left it when it left the view
            values[natural.back()] = {name, kind};
            break;
        }
        case 3: // append and cancel
            f.Table.Append();
            f.Name->SetAsString("X");
            f.Table.Cancel();
            break;
        case 4:
        case 5: { // delete the current row
            if (viewCount == 0)
                break;
            // The code is read before the delete, because afterwards the cursor is on another row.
            const int code = f.Code->AsInteger();
            f.Table.Delete();
            natural.erase(std::find(natural.begin(), natural.end(), code));
            values.erase(code);
            // With five rows in view, deleting index 2 leaves the cursor at 2 and deleting index 4
            // puts it at 3. Deleting the only row gives -1, the index of an empty view.
            const int expected = before < viewCount - 1 ? before : viewCount - 2;
            QCOMPARE(f.Table.CurrentViewIndex(), expected);
            break;
        }
        case 6: { // edit the current row
            if (viewCount == 0)
                break;
            const int code = f.Code->AsInteger();
            f.Table.Edit();
            const std::string name = names[random() % 4];
            const int kind = int(random() % 2);
            f.Name->SetAsString(name);
            f.ChTyp->SetAsInteger(kind);
            f.Table.Post();
            values[code] = {name, kind};
            if (filterKind < 0 || filterKind == kind)
                QCOMPARE(f.Code->AsInteger(), code); // the cursor stays on the row, sorted or not
            break;
        }
        case 7: { // move in the natural order
            const int n = int(natural.size());
            // Draws from 0 to n + 1, so both numbers just outside the valid range 1 to n are tried
            // as well; these moves have to be refused and leave the model alone.
            const int from = int(random() % (n + 2)), to = int(random() % (n + 2));
            const bool ok = f.Table.MoveRecord(from, to);
            const bool expected = sortKeys.empty() && from >= 1 && to >= 1 && from <= n && to <= n && from != to;
            QCOMPARE(ok, expected);
            if (ok) {
                const int code = natural[std::size_t(from - 1)];
                natural.erase(natural.begin() + from - 1);
                // Works on the list with the row already taken out. Moving 2 to 4 in ABCDE leaves
                // ACDE and inserts at index 2, giving ACBDE; moving 4 to 2 leaves ABCE and inserts
                // at index 1, giving ADBCE. A move from 3 to 4 succeeds and changes nothing.
                natural.insert(natural.begin() + (from < to ? to - 2 : to - 1), code);
            }
            break;
        }
        case 8: { // sort
            static const std::vector<std::vector<std::string>> sorts = {
                {}, {"Name"}, {"ChTyp"}, {"ChTyp", "Name"}, {"Name", "ChTyp"}};
            sortKeys = sorts[random() % sorts.size()];
            descending = random() % 2;
            std::string text;
            for (const auto& k : sortKeys)
                text += (text.empty() ? "" : ";") + k;
            f.Table.SortFields = text;
            f.Table.SortDescending = descending;
            const int code = viewCount ? f.Code->AsInteger() : -1;
            f.Table.SortDefault();
            // Without rows in view there is no current row to follow. Otherwise a sort must keep
            // the cursor on the same row, wherever that row goes.
            if (code >= 0)
                QCOMPARE(f.Code->AsInteger(), code);
            break;
        }
        case 9: // filter
            filterKind = int(random() % 3) - 1;
            f.Table.SetFilter(filterKind < 0 ? "" : "ChTyp=" + std::to_string(filterKind));
            break;
        case 10: // walk
            if (viewCount)
                f.Table.MoveToViewIndex(int(random() % std::size_t(viewCount)));
            else
                f.Table.First();
            break;
        case 11: // suspend or resume the views
            // Goes at most two levels deep, so the nested count is exercised too. The local
            // counter has to match the table's, since it decides below whether the mirror can be
            // compared.
            if (disabled < 2 && random() % 2) {
                f.Table.DisableControls();
                ++disabled;
            } else if (disabled > 0) {
                f.Table.EnableControls();
                --disabled;
            }
            break;
        case 12: // unhook and hook again
            if (random() % 2) {
                f.Source.SetDataSet(nullptr);
                f.Source.SetDataSet(&f.Table);
            } else {
                f.Table.Refresh();
            }
            break;
        case 13: // a long bulk delete of one kind while suspended
            if (random() % 8 == 0) {
                f.Table.DisableControls();
                const int kind = int(random() % 2);
                f.Table.SetFilter("ChTyp=" + std::to_string(kind));
                // There is no Next in the loop: the delete makes the following row current, and a
                // Next would skip it. The loop ends because the filter shows nothing but the rows
                // being deleted, so the view becomes empty and Eof turns true.
                for (f.Table.First(); !f.Table.Eof();) {
                    const int code = f.Code->AsInteger();
                    f.Table.Delete();
                    natural.erase(std::find(natural.begin(), natural.end(), code));
                    values.erase(code);
                }
                // The filter set for the bulk delete stays in force, so the model has to take it
                // over before the views are compared.
                filterKind = kind;
                f.Table.EnableControls();
            }
            break;
        }
        // Printed before the comparison, because a failing QCOMPARE returns from the test at once
        // and would not say which step and operation led to it.
        if (actualView() != expectedView())
            qDebug() << "step" << step << "operation" << op;
        QCOMPARE(actualView(), expectedView());
        QCOMPARE(f.Table.RecordCount(), int(f.Table.ViewCount()));
        // While the controls are disabled the mirror is told nothing and may lag behind. The
        // enable that brings the count to 0 makes it read again, so it has to agree from then on.
        if (disabled == 0) {
            QVERIFY2(mirror.Fault.empty(), mirror.Fault.c_str());
            QString mirrored;
            for (const auto& s : mirror.Rows)
                mirrored += Q(s) + ",";
            QCOMPARE(mirrored, actualView());
            QCOMPARE(mirror.Current, f.Table.CurrentViewIndex());
        }
    }
}

// Codes equal i here, because numbering starts at 0. Every sixth row gets SatIndex 2, which makes
// 10000 rows that stay and 50000 that are deleted one by one through the filter.
void MemTableTest::bulkDeleteWhileDetachedIsCompleteAndConsistent() {
    TFixture f;
    f.Table.DisableControls();
    for (int i = 0; i < 60000; ++i) {
        f.Table.Append();
        f.SatIndex->SetAsInteger(i % 6 == 0 ? 2 : 1);
        f.Table.Post();
    }
    f.Table.SetFilter("SatIndex=1");
    for (f.Table.First(); !f.Table.Eof();)
        f.Table.Delete();
    QVERIFY(f.Table.IsEmpty());
    f.Table.SetFilter("");
    f.Table.EnableControls();
    QCOMPARE(f.Table.RecordCount(), 10000);
    for (f.Table.First(); !f.Table.Eof(); f.Table.Next())
        QCOMPARE(f.Code->AsInteger() % 6, 0);
    f.Table.Last();
    QCOMPARE(f.Table.RecNo(), 10000);
    f.Add("new");
    // The highest code, 59999, was among the deleted rows, since it leaves 5 when divided by 6.
    // The new row still gets 60000 and not a number following the highest code that remains.
    QCOMPARE(f.Code->AsInteger(), 60000);
}

// Rows A to H, codes 0 to 7. Kinds: 1 TV, 0 radio; the TV filter hides the radio rows.
void MemTableTest::moveRowsTogether_data() {
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("operation"); // "before X", "after X", "up", "down"
    QTest::addColumn<QString>("rows");      // the rows moved; the first is current
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("natural");              // afterwards; unchanged when nothing moves
    const QString tv = "11111111", mixed = "10101011"; // mixed shows A C E G H

    QTest::newRow("run up before a row") << tv << "before B"
                                         << "EF" << false << "AEFBCDGH";
    QTest::newRow("run down after a row") << tv << "after G"
                                          << "EF" << false << "ABCDGEFH";
    QTest::newRow("rows above and below gather before it") << tv << "before D"
                                                           << "BEG" << false << "ACBEGDFH";
    QTest::newRow("after the last row: to the end") << tv << "after H"
                                                    << "BEG" << false << "ACDFHBEG";
    // The order in which rows are named decides which one is current, not how they land: E and B
    // are given as "EB" and arrive as B, E, in their natural order.
    QTest::newRow("before the first row") << tv << "before A"
                                          << "EB" << false << "BEACDFGH";
    QTest::newRow("onto one of them: nothing moves") << tv << "before C"
                                                     << "BC" << false << "ABCDEFGH";
    QTest::newRow("already there: nothing moves") << tv << "after B"
                                                  << "CD" << false << "ABCDEFGH";
    QTest::newRow("hidden rows keep their order") << mixed << "before C"
                                                  << "EG" << false << "ABEGCDFH";
    QTest::newRow("sorted: nothing moves") << tv << "before B"
                                           << "EF" << true << "ABCDEFGH";

    QTest::newRow("run one up") << tv << "up"
                                << "CD" << false << "ACDBEFGH";
    QTest::newRow("run one down") << tv << "down"
                                  << "CD" << false << "ABECDFGH";
    // Rows next to each other form a run and move as one past the neighbour above. B passes A, D
    // and E together pass C, and G passes F, which gives BADECGFH.
    QTest::newRow("runs apart, one up each") << tv << "up"
                                             << "BDEG" << false << "BADECGFH";
    QTest::newRow("runs apart, one down each") << tv << "down"
                                               << "BDEG" << false << "ACBFDEHG";
    // If one run cannot move, none does: A is already at the top, so C stays too.
    QTest::newRow("first row up: nothing moves") << tv << "up"
                                                 << "CA" << false << "ABCDEFGH";
    QTest::newRow("last row down: nothing moves") << tv << "down"
                                                  << "CH" << false << "ABCDEFGH";
    // A step is counted in shown rows. E goes above C, the shown row before it, and passes the
    // hidden D on the way; D stays behind C.
    QTest::newRow("up over the shown row, hidden rows stay") << mixed << "up"
                                                             << "E" << false << "ABECDFGH";
    QTest::newRow("shown run up, a hidden row inside") << mixed << "up"
                                                       << "EG" << false << "ABEGCDFH";
    // C and E are neighbours in view although D lies between them. They go past G as one run and
    // end directly behind it, while the hidden D and F keep their order.
    QTest::newRow("shown run down, hidden rows inside") << mixed << "down"
                                                        << "CE" << false << "ABDFGCEH";
    QTest::newRow("a hidden row: nothing moves") << mixed << "up"
                                                 << "CB" << false << "ABCDEFGH";
    QTest::newRow("sorted: no step") << tv << "down"
                                     << "CD" << true << "ABCDEFGH";
}

void MemTableTest::moveRowsTogether() {
    QFETCH(QString, kinds);
    QFETCH(QString, operation);
    QFETCH(QString, rows);
    QFETCH(bool, sorted);
    QFETCH(QString, natural);
    TFixture f;
    f.AddRows("ABCDEFGH", kinds.toStdString());
    // A digit 0 in kinds means there are radio rows to hide, so the filter is set just for the
    // mixed table. With all rows TV the test runs unfiltered.
    if (kinds.contains('0'))
        f.Table.SetFilter("ChTyp=1");
    if (sorted) {
        f.Table.SortFields = "Name";
        f.Table.SortDefault();
    }
    std::vector<std::int32_t> codes;
    for (QChar c : rows)
        codes.push_back(c.unicode() - 'A');
    f.Table.Locate("Code", codes.front());
    const std::string current = f.Name->AsString();
    TRecordingLink events;
    TMirrorLink mirror(f.Name->Index());
    events.LinkTo(&f.Source);
    mirror.LinkTo(&f.Source);
    // Gives the mirror its rows before the operation. When nothing moves no re-read is sent, and
    // the comparison of its rows below would otherwise have nothing to rest on.
    mirror.DataSetChanged();

    bool moved;
    if (operation == "up" || operation == "down") {
        moved = f.Table.StepRows(codes, operation == "up" ? -1 : 1);
    } else {
        // Names A to H were added in order to an empty table, so a letter's distance from A is its
        // code. The last character of the operation is the row to move beside.
        const std::int32_t anchor = operation.back().unicode() - 'A';
        moved = f.Table.MoveRowsBeside(codes, anchor, operation.startsWith("after"));
    }
    QCOMPARE(moved, natural != "ABCDEFGH");
    // one re-read for the views, the cursor on its row
    QCOMPARE(events.Events, moved ? std::vector<std::string>{"reread"} : std::vector<std::string>{});
    QCOMPARE(f.Name->AsString(), current);
    QCOMPARE(mirror.Fault, std::string());
    QCOMPARE(mirror.Rows, TMirrorLink::ViewOf(f.Table, f.Name->Index()));
    // Comes after the checks of events and mirror, because Natural changes the sort and the filter
    // and the links hear of it.
    QCOMPARE(f.Natural(), natural);
}

// If the cursor's row is deleted, the next shown row that survives becomes current, or the last
// one left when none follows. In the mixed table, deleting C and E leads from E to G, past the
// hidden F.
void MemTableTest::deleteRows_data() {
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("natural");
    QTest::addColumn<QString>("after"); // the current row afterwards, empty for none
    const QString tv = "11111111", mixed = "10101011";
    QTest::newRow("the cursor's row goes: the next one") << tv << "D" << QList<int>{1, 3} << 2 << "ACEFGH"
                                                         << "E";
    QTest::newRow("the last rows: the one before") << tv << "H" << QList<int>{6, 7} << 2 << "ABCDEF"
                                                   << "F";
    QTest::newRow("every row") << tv << "C" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 8 << ""
                               << "";
    QTest::newRow("the cursor's row stays") << tv << "E" << QList<int>{1, 2} << 2 << "ADEFGH"
                                            << "E";
    QTest::newRow("shown rows: the next shown row") << mixed << "E" << QList<int>{2, 4} << 2 << "ABDFGH"
                                                    << "G";
    QTest::newRow("a hidden row goes too") << mixed << "A" << QList<int>{1} << 1 << "ACDEFGH"
                                           << "A";
    // Codes that match no row are passed over, and a code given twice counts once, so four codes
    // delete a single row here.
    QTest::newRow("unknown and repeated codes") << tv << "A" << QList<int>{99, 1, 1, -5} << 1 << "ACDEFGH"
                                                << "A";
}

void MemTableTest::deleteRows() {
    QFETCH(QString, kinds);
    QFETCH(QString, current);
    QFETCH(QList<int>, codes);
    QFETCH(int, deleted);
    QFETCH(QString, natural);
    QFETCH(QString, after);
    TFixture f;
    f.AddRows("ABCDEFGH", kinds.toStdString());
    if (kinds.contains('0'))
        f.Table.SetFilter("ChTyp=1");
    QVERIFY(f.LocateName(current.toStdString()));
    TRecordingLink events;
    TMirrorLink mirror(f.Name->Index());
    events.LinkTo(&f.Source);
    mirror.LinkTo(&f.Source);
    mirror.DataSetChanged();

    QCOMPARE(f.Table.DeleteRows(std::vector<std::int32_t>(codes.begin(), codes.end())), deleted);
    // However many rows go, the views get one re-read and no event for each row. That includes the
    // case where the one row deleted was hidden and the view looks the same.
    QCOMPARE(events.Events, std::vector<std::string>{"reread"});
    QCOMPARE(mirror.Fault, std::string());
    QCOMPARE(mirror.Rows, TMirrorLink::ViewOf(f.Table, f.Name->Index()));
    QCOMPARE(f.Table.IsEmpty() ? QString() : Q(f.Name->AsString()), after);
    QCOMPARE(f.Natural(), natural);
    // The filter is lifted so that RecordCount takes in the hidden rows and the searches below
    // cannot miss a deleted code just because the filter hides it.
    f.Table.SetFilter("");
    QCOMPARE(f.Table.RecordCount(), 8 - deleted);
    for (int code : codes)
        QVERIFY(!f.Table.Locate("Code", code));
    // the numbers are not given again
    f.Add("new");
    // Codes 0 to 7 were given out, so the next is 8, even in the case where all eight rows are
    // gone.
    QCOMPARE(f.Code->AsInteger(), 8);
}

// Whole selections of a large table: every other row, then all of it.
void MemTableTest::rowSetsOnLargeTable() {
    TFixture f;
    // An odd number, so the last code, 65534, is even: there are 32768 even codes and 32767 odd
    // ones, and the last row has no odd row below it.
    const int rows = 65535;
    f.Table.DisableControls();
    for (int i = 0; i < rows; ++i) {
        f.Table.Append();
        f.SatIndex->SetAsInteger(i);
        f.Table.Post();
    }
    f.Table.EnableControls();
    std::vector<std::int32_t> odd, all;
    for (int code = 0; code < rows; ++code) {
        all.push_back(code);
        if (code % 2)
            odd.push_back(code);
    }
    // Fails as a whole, because the selection holds the first row, which has nothing above it.
    QVERIFY(!f.Table.StepRows(all, -1));
    // The worst case for runs: each odd row is a run of its own and changes places with the even
    // row above it.
    QVERIFY(f.Table.StepRows(odd, -1)); // 1 0 3 2 5 4 ...
    f.Table.First();
    QCOMPARE(f.Code->AsInteger(), 1);
    f.Table.Next();
    QCOMPARE(f.Code->AsInteger(), 0);
    // The anchor 65534 stands last and is not in the selection, so the odd rows gather behind it
    // at the end, in their order.
    QVERIFY(f.Table.MoveRowsBeside(odd, rows - 1, true)); // the even rows, then the odd ones
    f.Table.First();
    for (int i = 0; i < rows; ++i, f.Table.Next())
        QCOMPARE(f.Code->AsInteger(), i < (rows + 1) / 2 ? 2 * i : 2 * (i - (rows + 1) / 2) + 1);
    QCOMPARE(f.Table.DeleteRows(odd), rows / 2);
    // The odd codes are still in the list but no longer in the table, so the result counts just
    // the 32768 even rows.
    QCOMPARE(f.Table.DeleteRows(all), (rows + 1) / 2);
    QVERIFY(f.Table.IsEmpty());
}

// Starts the tests with a core application object and no GUI, so no display is needed. The class
// is declared in a source file and uses Q_OBJECT, so its generated moc code has to be included at
// the end.
QTEST_GUILESS_MAIN(MemTableTest)
#include "MemTableTest.moc"
