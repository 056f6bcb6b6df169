// The lookup combo box and the check box bound to a field of the current row of the data module.
#include "Dmform.h"
#include "TDBCheckBoxEh.h"
#include "TDBGridEh.h"
#include "TDBLookupComboBoxEh.h"
#include "WidgetFixtures.h"

#include <QtTest>

namespace {
// Only the type code is set; the row's own Code is left to the table. After Post the new row is
// the current one, which the tests below rely on.
void AddSatellite(TDM_QD_20& dm, int lnbType) {
    dm.SatelliteTable.Append();
    dm.SatelliteTable.FieldByName("LnbType")->SetAsInteger(lnbType);
    dm.SatelliteTable.Post();
}

void AddChannel(TDM_QD_20& dm, bool scrambled) {
    dm.ChannelTable.Append();
    dm.ChannelTable.FieldByName("isCas")->SetAsBoolean(scrambled);
    dm.ChannelTable.Post();
}

// Reads the value from the table's row and not from a control, so a test can compare what is
// stored with what is shown. There must be a current row.
int CurrentInt(TMemTable& table, const char* field) {
    return table.FetchRow(table.CurrentViewIndex()).Integer(table.FieldByName(field)->Index());
}

bool CurrentBool(TMemTable& table, const char* field) {
    return table.FetchRow(table.CurrentViewIndex()).Boolean(table.FieldByName(field)->Index());
}
} // namespace

class TDBFieldControlsTest : public QObject {
    Q_OBJECT

private slots:
    // The recorded errors belong to the application object, which all tests share, so they are
    // emptied before each one.
    void init() { RecordingApp()->Errors.clear(); }

    void lookupBoxFollowsTheCurrentRow() {
        TDM_QD_20 dm;
        AddSatellite(dm, 0);
        AddSatellite(dm, 3);
        AddSatellite(dm, 42); // a code the vocabulary lacks
        TDBLookupComboBoxEh box;
        box.SetDataSource(&dm.SatelliteTableSource);
        box.SetDataField("LnbType_Name");
        QStringList names;
        for (int i = 0; i < box.count(); ++i)
            names << box.itemText(i);
        // The names come from the vocabulary, not from the rows: six are listed though three rows
        // exist. Their order follows the codes, so code 0 is "Universal", 3 is "Ku 11300" and 5 is
        // "C 5150".
        QCOMPARE(names, (QStringList{"Universal", "Ku 9750", "Ku 10750", "Ku 11300", "Ku 10600", "C 5150"}));
        QCOMPARE(box.currentText(), QString()); // the last row appended is current
        dm.SatelliteTable.MoveToViewIndex(1);
        QCOMPARE(box.currentText(), QString("Ku 11300"));
        dm.SatelliteTable.MoveToViewIndex(0);
        QCOMPARE(box.currentText(), QString("Universal"));
        // a change of the row made elsewhere
        dm.SatelliteTable.Edit();
        // The box has to show the new value while the row is still being edited, before any Post.
        // Cancel then brings the stored code 0 back.
        dm.SatelliteTable.FieldByName("LnbType")->SetAsInteger(5);
        QCOMPARE(box.currentText(), QString("C 5150"));
        dm.SatelliteTable.Cancel();
        QCOMPARE(box.currentText(), QString("Universal"));
        // unhooked: nothing shown
        dm.DetachViews();
        QCOMPARE(box.currentIndex(), -1);
        dm.AttachViews();
        QCOMPARE(box.currentText(), QString("Universal"));
        // an empty view
        dm.SatelliteTable.SetFilter("Code=99");
        QCOMPARE(box.currentIndex(), -1);
    }

    void choosingStoresTheCodeAndPosts() {
        TDM_QD_20 dm;
        AddSatellite(dm, 0);
        AddSatellite(dm, 3);
        dm.SatelliteTable.MoveToViewIndex(0);
        TDBGridEh grid;
        // The grid shares the data source with the box, so its second column shows whether a
        // choice made in the box reaches other views too.
        grid.SetColumns({{"sat_name", "", 0}, {"LnbType_Name", "", 0}});
        grid.SetDataSource(&dm.SatelliteTableSource);
        TDBLookupComboBoxEh box;
        box.SetDataSource(&dm.SatelliteTableSource);
        box.SetDataField("LnbType_Name");
        // On a closed combo box the key selects the next entry as a user would, from code 0 to
        // code 1.
        QTest::keyClick(&box, Qt::Key_Down); // the user picks the next name
        QCOMPARE(box.currentText(), QString("Ku 9750"));
        // The table is already browsing again: the box started the edit, stored the code and
        // posted it within the key press.
        QCOMPARE(dm.SatelliteTable.State(), dsBrowse);
        QCOMPARE(CurrentInt(dm.SatelliteTable, "LnbType"), 1);
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("Ku 9750"));
        QCOMPARE(dm.SatelliteTable.CurrentViewIndex(), 0);
        QVERIFY(RecordingApp()->Errors.isEmpty());
    }

    void choosingWithoutARowChangesNothing() {
        TDM_QD_20 dm;
        TDBLookupComboBoxEh box;
        box.SetDataSource(&dm.ChannelTableSource);
        box.SetDataField("ChTyp_Name");
        QCOMPARE(box.count(), 2);
        QTest::keyClick(&box, Qt::Key_Down);
        // The list has names to offer, but with no row to store one in, the selection must return
        // to none.
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(dm.ChannelTable.ViewCount(), 0);
        QCOMPARE(dm.ChannelTable.State(), dsBrowse);
        // a box bound to nothing, or to a field the table lacks, shows and edits nothing
        TDBLookupComboBoxEh unbound;
        unbound.SetDataField("TypCh");
        QCOMPARE(unbound.count(), 0);
        TDBLookupComboBoxEh missing;
        // With a row present, the empty list of the next box can only come from the field name,
        // not from an empty table.
        AddChannel(dm, false);
        missing.SetDataSource(&dm.ChannelTableSource);
        missing.SetDataField("TypCh");
        QCOMPARE(missing.count(), 0);
        QTest::keyClick(&missing, Qt::Key_Down);
        QCOMPARE(dm.ChannelTable.State(), dsBrowse);
        QVERIFY(RecordingApp()->Errors.isEmpty());
    }

    void refusedPostReachesTheApplication() {
        TDM_QD_20 dm;
        AddSatellite(dm, 0);
        AddSatellite(dm, 0);
        TDBLookupComboBoxEh box;
        box.SetDataSource(&dm.SatelliteTableSource);
        box.SetDataField("LnbType_Name");
        // the current row holds another row's code: storing the choice cannot be posted
        dm.SatelliteTable.Edit();
        // The first row holds code 0, and the second is current. Giving it the same code sets up a
        // duplicate that shows when the box tries to post.
        dm.SatelliteTable.FieldByName("Code")->SetAsInteger(0);
        QTest::keyClick(&box, Qt::Key_Down);
        // Polled, so the error may also arrive through the event loop. The refused post leaves the
        // row in edit state with code 1 in it, which is why the box goes on showing "Ku 9750".
        QTRY_COMPARE(RecordingApp()->Errors, QStringList{DuplicateIndexText});
        QCOMPARE(dm.SatelliteTable.State(), dsEdit);
        QCOMPARE(box.currentText(), QString("Ku 9750")); // what the row being edited holds
        dm.SatelliteTable.Cancel();
        QCOMPARE(box.currentText(), QString("Universal"));
    }

    void checkBoxFollowsAndEditsTheCurrentRow() {
        TDM_QD_20 dm;
        AddChannel(dm, false);
        AddChannel(dm, true);
        TDBCheckBoxEh box;
        box.setText("Cas");
        box.SetDataSource(&dm.ChannelTableSource);
        box.SetDataField("isCas");
        box.show();
        // The mouse clicks below go to a real window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.isChecked());
        dm.ChannelTable.MoveToViewIndex(0);
        QVERIFY(!box.isChecked());
        // One click edits and posts: the table is back in browse state and the stored value has
        // changed. The space key further down takes the opposite step, from checked to unchecked.
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(box.isChecked());
        QCOMPARE(dm.ChannelTable.State(), dsBrowse);
        QVERIFY(CurrentBool(dm.ChannelTable, "isCas"));
        QTest::keyClick(&box, Qt::Key_Space);
        QVERIFY(!box.isChecked());
        QVERIFY(!CurrentBool(dm.ChannelTable, "isCas"));
        // unhooked or without rows: unchecked, and a click changes nothing
        dm.DetachViews();
        QVERIFY(!box.isChecked());
        dm.AttachViews();
        dm.ChannelTable.SetFilter("ChTyp=0");
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(!box.isChecked());
        QCOMPARE(dm.ChannelTable.State(), dsBrowse);
        QVERIFY(RecordingApp()->Errors.isEmpty());
    }
};

QDS_WIDGET_TEST_MAIN(TDBFieldControlsTest)
#include "TDBFieldControlsTest.moc"
