// Small tables for the widget tests: a list of items with a code index, a name, a kind looked up in
// a vocabulary, a flag and a name computed from the others.
#pragma once

#include "Cp1251.h"
#include "DataSource.h"
#include "MemTable.h"

#include <QApplication>
#include <QString>

#include <string>
#include <vector>

// One item as a test writes it. Name is UTF-8 here and is converted to Windows-1251 by Add, so it
// must not be converted beforehand.
struct TItemRow {
    int Code;
    std::string Name; // UTF-8
    int Kind;
    bool Flag;
};

// Kinds is declared before Items, which looks names up in it, so it is destroyed after Items. The
// calculation handler captures this, so an object must stay where it was built; a copy's handler
// would still write to the first object's fields.
class TItemTables {
public:
    TMemTable Kinds{"Kinds"};
    TMemTable Items{"Items"};
    TDataSource Source{"ItemsSource"};
    TField *Code, *Name, *Kind, *KindName, *Flag, *Label;

    explicit TItemTables(const std::vector<TItemRow>& rows = {}) {
        Kinds.AddField("Code", ftInteger);
        Kinds.AddField("Name", ftString, 10);
        Kinds.Open();
        AddKind(0, "Radio");
        AddKind(1, "TV");
        AddKind(2, "Data");

        Code = Items.AddField("Code", ftInteger);
        Name = Items.AddField("Name", ftString, 14);
        Kind = Items.AddField("Kind", ftInteger);
        KindName = Items.AddLookupField("KindName", 10, "Kind", &Kinds);
        Flag = Items.AddField("Flag", ftBoolean);
        Label = Items.AddCalculatedField("Label", ftString, 20);
        Name->SetDisplayWidth(14);
        // Makes Code unique: posting a second row with a code already present raises the duplicate
        // error that the sink test relies on.
        Items.SetPrimaryIndex("Code");
        // Row 10, Alpha gives the label Alpha#10. The text is joined in the table's own code page.
        Items.OnCalcFields = [this](TMemTable&) { Label->SetAsString(Name->AsString() + "#" + Code->AsString()); };
        Items.Open();
        for (const TItemRow& row : rows)
            Add(row);
        // Appending leaves the position away from the top, so the tests get row 0 as current;
        // without rows there is nothing to move to.
        if (!rows.empty())
            Items.First();
        // Hooked last, after the rows are loaded.
        Source.SetDataSet(&Items);
    }

    void Add(const TItemRow& row) {
        Items.Append();
        Code->SetAsInteger(row.Code);
        Name->SetAsString(Utf8ToCp1251(row.Name));
        Kind->SetAsInteger(row.Kind);
        Flag->SetAsBoolean(row.Flag);
        Items.Post();
    }

    // The names of the view, top to bottom, as UTF-8 texts.
    QStringList Names() {
        QStringList names;
        // Runs over the view and not the stored records, so an active filter and sort order shape
        // the result.
        for (int row = 0; row < Items.ViewCount(); ++row)
            names << QString::fromStdString(Cp1251ToUtf8(Items.FetchRow(row).Text(Name->Index())));
        return names;
    }

private:
    // The name is stored without conversion, so it should be plain ASCII.
    void AddKind(int code, const char* name) {
        Kinds.Append();
        Kinds.FieldByName("Code")->SetAsInteger(code);
        Kinds.FieldByName("Name")->SetAsString(name);
        Kinds.Post();
    }
};

// Codes and names rise together, kind 1 belongs to Alpha, Charlie and Echo, and the flag is set
// for Bravo and Delta. Expected lists in the tests depend on these values.
inline std::vector<TItemRow> FiveItems() {
    return {{10, "Alpha", 1, false},
            {11, "Bravo", 0, true},
            {12, "Charlie", 1, false},
            {13, "Delta", 2, true},
            {14, "Echo", 1, false}};
}

// Shows the text of errors that reach the application, as the editor's application object does.
class TRecordingApplication : public QApplication {
public:
    using QApplication::QApplication;
    QStringList Errors;
    // Catches at event delivery, since Qt does not support exceptions passing through its event
    // loop. The event then counts as unhandled; exceptions not derived from std::exception still
    // pass.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Errors << QString::fromStdString(e.what());
            return false;
        }
    }
};

// The cast is unchecked, so it is valid only in programs whose main creates a
// TRecordingApplication, as the macro below does.
inline TRecordingApplication* RecordingApp() {
    return static_cast<TRecordingApplication*>(qApp);
}

// QTEST_MAIN with the recording application object.
#define QDS_WIDGET_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char** argv) {                                                                                  \
        TRecordingApplication app(argc, argv);                                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
