// The window state in the settings file: what one run writes the next run reads, and nothing
// damaged or implausible is handed to the window.
#include "FormStorage.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Writes settings files into a temporary folder and checks what TFormStorage makes of them. Some
// tests save through one storage object and read back through a second one or plain QSettings, so
// the file itself is checked. Others put raw bytes on disk first and expect the caller's defaults
// back. IsReachable and MergeColumnLayout are static and are tested from data tables without a
// file. The list types are declared as metatypes because those tables carry them from a _data
// function to the QFETCH of the same name.
Q_DECLARE_METATYPE(QList<QRect>)
Q_DECLARE_METATYPE(QList<TColumnLayout>)

namespace {

// Two screens side by side, the right one taller, as availableGeometry gives them.
const QList<QRect> Screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};

// Returned whenever a stored placement is refused. It lies well inside the first screen and
// differs from the placements written by the tests, so a fallback can be told from a successful
// read.
TWindowPlacement DefaultPlacement() {
    return {QRect(220, 108, 934, 575), TWindowShowState::Normal};
}

// The brace lists fill the panel members by position. Reordering the members in the header would
// move these numbers to other fields without a compile error.
TStoredProperties DefaultProperties() {
    TStoredProperties p;
    p.TBXDockablePanel4 = {"TBXMultiDock3", true, 0, 236, 128, 437, 248, 248, 0};
    p.TBXDockablePanel2 = {"TBXMultiDock3", true, 248, 236, 128, 437, 300, 249, 0};
    p.TBXComboBoxItem1Text = "COM1";
    return p;
}

// Listed by rising visual index, 0 to 6, the order in which ReadGridLayout returns columns.
QList<TColumnLayout> SatColumns() {
    return {{"N", 0, 25},
            {"sat_name", 1, 96},
            {"LnbPower", 2, 64},
            {"diseqc10_Name", 3, 65},
            {"diseqc11_Name", 4, 80},
            {"lnb_low", 5, 56},
            {"lnb_high", 6, 49}};
}

// Puts the bytes on disk without QSettings, so malformed content is possible. The file is opened
// without text mode, so no line end is converted, and it is closed on return, before a storage
// opens it. A failed QVERIFY here leaves only this helper; the calling test goes on with the
// failure recorded.
void WriteRaw(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

// QtTest runs the private slots as tests, except those ending in _data, which supply the rows for
// the test of the same name.
class FormStorageTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartGivesDefaults();
    void roundTrip();
    void writesPropertiesAndValuesUnderTheirNames();
    void gridSectionIsEmptiedBeforeWriting();
    void damagedFileGivesDefaultsAndIsReplaced_data();
    void damagedFileGivesDefaultsAndIsReplaced();
    void implausibleEntriesReadAsDefaults_data();
    void implausibleEntriesReadAsDefaults();
    void minimizedWindowComesBackNormal();
    void unwritableFileFailsQuietly();
    void reachability_data();
    void reachability();
    void mergeColumnLayout_data();
    void mergeColumnLayout();
    void screensOfThisSession();

private:
    // Lives as long as the test object, so files stay until all tests have run. Each test, and
    // each row that writes a file, therefore needs a file name of its own.
    QTemporaryDir Temp;
};

void FormStorageTest::firstStartGivesDefaults() {
    // The folder "first" does not exist yet, which lets the test see whether reading or saving
    // creates it.
    const QString path = Temp.filePath("first/VA_Rera.ini");
    {
        TFormStorage storage(path);
        QVERIFY(!storage.WasDamaged());
        QCOMPARE(storage.ReadPlacement(DefaultPlacement(), Screens), DefaultPlacement());
        QCOMPARE(storage.ReadProperties(DefaultProperties()), DefaultProperties());
        QCOMPARE(storage.ReadStoredValues(Screens), TStoredValues());
        for (const QString& section : TFormStorage::GridSections())
            QVERIFY(storage.ReadGridLayout(section).isEmpty());
        QVERIFY(!QFile::exists(path)); // reading creates nothing

        for (const QString& section : TFormStorage::GridSections())
            storage.WriteGridLayout(section, SatColumns());
        QVERIFY(storage.Save()); // creates the missing folder too
    }
    QSettings written(path, QSettings::IniFormat);
    // childGroups sorts by character code, so "SVC_Ch" comes before "Sat". Placement, properties
    // and values were never written, so their sections must be absent.
    QCOMPARE(written.childGroups(), QStringList({"SVC_Ch", "SVC_R", "Sat", "Tp"}));
}

void FormStorageTest::roundTrip() {
    const QString path = Temp.filePath("roundtrip.ini");
    // Spans x 2000 to 3099 on the second screen, which ends at 3199. It has to be reachable, or
    // ReadPlacement would return the default instead.
    const TWindowPlacement placement{QRect(2000, 40, 1100, 700), TWindowShowState::Maximized};
    TStoredProperties properties = DefaultProperties();
    properties.TBXDockablePanel4 = {"", true, 0, 300, 410, 437, 248, 248, 0}; // floating
    properties.TBXDockablePanel2 = {"TBXMultiDock6", false, 12, 236, 128, 380, 290, 0, 0};
    properties.TBXComboBoxItem1Text = "COM7, \"usb\" = 1"; // ini-special characters
    // The point 2500, 300 is on the second screen; a position off every screen would be read as
    // the default.
    const TStoredValues values{true, false, 2500, 300, 0, 0, {}, false};
    QList<QList<TColumnLayout>> layouts;
    for (int g = 0; g < TFormStorage::GridSections().size(); ++g) {
        QList<TColumnLayout> columns = SatColumns();
        // Gives each section its own order while the indexes stay a permutation of 0 to 6. For g =
        // 0, sat_name moves to 2 and LnbPower to 1. With four sections g + 2 reaches 5, inside the
        // seven columns.
        std::swap(columns[1].VisualIndex, columns[g + 2].VisualIndex);
        // Makes one width differ per section, so a mix-up between sections shows: g = 1 turns
        // sat_name from 96 into 106, g = 2 turns LnbPower from 64 into 84.
        columns[g].Width += 10 * g;
        // QCOMPARE compares element by element and the read returns columns by position, so the
        // expected list must be in that order too.
        std::sort(columns.begin(), columns.end(),
                  [](const TColumnLayout& a, const TColumnLayout& b) { return a.VisualIndex < b.VisualIndex; });
        layouts.append(columns);
    }

    {
        TFormStorage storage(path);
        storage.WritePlacement(placement);
        storage.WriteProperties(properties);
        storage.WriteStoredValues(values);
        for (int g = 0; g < layouts.size(); ++g)
            storage.WriteGridLayout(TFormStorage::GridSections()[g], layouts[g]);
        QVERIFY(storage.Save());
    }
    // A new object is needed here: the writing one answers reads from its own values even when
    // nothing reached the disk.
    TFormStorage storage(path);
    QVERIFY(!storage.WasDamaged());
    QCOMPARE(storage.ReadPlacement(DefaultPlacement(), Screens), placement);
    QCOMPARE(storage.ReadProperties(DefaultProperties()), properties);
    QCOMPARE(storage.ReadStoredValues(Screens), values);
    for (int g = 0; g < layouts.size(); ++g)
        QCOMPARE(storage.ReadGridLayout(TFormStorage::GridSections()[g]), layouts[g]);
}

void FormStorageTest::writesPropertiesAndValuesUnderTheirNames() {
    const QString path = Temp.filePath("names.ini");
    {
        TFormStorage storage(path);
        storage.WriteProperties(DefaultProperties());
        storage.WriteStoredValues(TStoredValues());
        QVERIFY(storage.Save());
    }
    // In the sorted order childKeys returns. The dot is no group separator for QSettings, so these
    // are direct keys of the Properties section and not nested groups.
    const QStringList expectedPaths = {
        "TBXComboBoxItem1.Text",           "TBXDockablePanel2.CurrentDock", "TBXDockablePanel2.DockPos",
        "TBXDockablePanel2.DockedHeight",  "TBXDockablePanel2.DockedWidth", "TBXDockablePanel2.FloatingHeight",
        "TBXDockablePanel2.FloatingWidth", "TBXDockablePanel2.SplitHeight", "TBXDockablePanel2.SplitWidth",
        "TBXDockablePanel2.Visible",       "TBXDockablePanel4.CurrentDock", "TBXDockablePanel4.DockPos",
        "TBXDockablePanel4.DockedHeight",  "TBXDockablePanel4.DockedWidth", "TBXDockablePanel4.FloatingHeight",
        "TBXDockablePanel4.FloatingWidth", "TBXDockablePanel4.SplitHeight", "TBXDockablePanel4.SplitWidth",
        "TBXDockablePanel4.Visible"};
    QSettings written(path, QSettings::IniFormat);
    written.beginGroup("Properties");
    QCOMPARE(written.childKeys(), expectedPaths);
    // Without this the next beginGroup would open Properties/Values.
    written.endGroup();
    // Sorted before comparing, so the test does not depend on the order in which the storage lists
    // its paths.
    QStringList sortedPaths = TFormStorage::StoredPropertyPaths();
    sortedPaths.sort();
    QCOMPARE(sortedPaths, expectedPaths);

    written.beginGroup("Values");
    QCOMPARE(written.childKeys(), QStringList({"Doc1", "Doc1_X", "Doc1_Y", "Doc3", "Doc3_X", "Doc3_Y"}));
    QCOMPARE(written.value("Doc1").toString(), QString("false"));
    QCOMPARE(written.value("Doc3_Y").toString(), QString("0"));
}

void FormStorageTest::gridSectionIsEmptiedBeforeWriting() {
    const QString path = Temp.filePath("grid.ini");
    // Two columns replace seven, and Freq is not among the seven, so old entries would stand out.
    const QList<TColumnLayout> fewer = {{"N", 0, 31}, {"Freq", 1, 75}};
    {
        TFormStorage storage(path);
        storage.WriteGridLayout("Tp", SatColumns());
        QVERIFY(storage.Save());
    }
    {
        TFormStorage storage(path);
        storage.WriteGridLayout("Tp", fewer);
        QVERIFY(storage.Save());
    }
    QCOMPARE(TFormStorage(path).ReadGridLayout("Tp"), fewer);
    QSettings written(path, QSettings::IniFormat);
    written.beginGroup("Tp");
    // One size entry plus name, position and width per column: 1 + 3 * 2 = 7 keys. The seven
    // columns written first took 22. Counting keys finds leftovers that a smaller size entry could
    // hide from the read above.
    QCOMPARE(written.allKeys().size(), 1 + 3 * fewer.size()); // no stale column left behind
}

void FormStorageTest::damagedFileGivesDefaultsAndIsReplaced_data() {
    QTest::addColumn<QByteArray>("content");

    // The length is given because the first byte is zero; without it QByteArray would stop there
    // and be empty.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe[[[=\n\x80\x81", 12);
    // The numbers would make a good placement on the first screen, so only the missing bracket can
    // lead to the default.
    QTest::newRow("unterminated section") << QByteArray("[Placement\nLeft=5\nTop=5\nWidth=900\nHeight=600\n");
    QTest::newRow("only garbage bytes") << QByteArray(4000, '\xff');
    QTest::newRow("empty") << QByteArray();
    // The doubled backslashes put QSettings' own escapes into the file, so Doc1 and Doc1_X have
    // types other than plain text. Doc1_Y is a sound number but must fall back together with
    // Doc1_X, since a position counts only as a pair.
    QTest::newRow("values as blobs") << QByteArray(
        "[Values]\nDoc1=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x2)\nDoc1_X=@ByteArray(12)\nDoc1_Y=1\n");
}

void FormStorageTest::damagedFileGivesDefaultsAndIsReplaced() {
    QFETCH(QByteArray, content);
    const QString path = Temp.filePath(QString("damaged-%1.ini").arg(QTest::currentDataTag()));
    WriteRaw(path, content);

    // Both positions, 10, 20 and 30, 40, are on the first screen, so the reread below has no
    // reason to refuse them.
    const TStoredValues values{true, true, 10, 20, 30, 40, {}, false};
    {
        TFormStorage storage(path);
        QCOMPARE(storage.ReadPlacement(DefaultPlacement(), Screens), DefaultPlacement());
        QCOMPARE(storage.ReadProperties(DefaultProperties()), DefaultProperties());
        QCOMPARE(storage.ReadStoredValues(Screens), TStoredValues());
        QVERIFY(storage.ReadGridLayout("Sat").isEmpty());
        storage.WriteStoredValues(values);
        QVERIFY(storage.Save());
        // Saving replaces the bad content, so the flag must be clear afterwards. Its value before
        // the save is not checked here.
        QVERIFY(!storage.WasDamaged());
    }
    TFormStorage reread(path);
    QVERIFY(!reread.WasDamaged());
    QCOMPARE(reread.ReadStoredValues(Screens), values);
}

// Each row holds a readable file with bad entries. The second column is the expected Sat layout;
// placement, properties and values must equal the defaults in every row.
void FormStorageTest::implausibleEntriesReadAsDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<TColumnLayout>>("satColumns");

    const QList<TColumnLayout> none;
    QTest::newRow("window off every screen")
        << QByteArray("[Placement]\nLeft=5000\nTop=100\nWidth=900\nHeight=600\n") << none;
    // The window covers x 100 to 999, so it can only meet the first screen, and just 10 of its
    // rows (1030 to 1039) are on it.
    QTest::newRow("window in the gap below the short screen")
        << QByteArray("[Placement]\nLeft=100\nTop=1030\nWidth=900\nHeight=600\n") << none;
    // The lower 100 rows are visible, yet the window is refused because its top edge, where it is
    // dragged, is out of reach.
    QTest::newRow("window title above the screen")
        << QByteArray("[Placement]\nLeft=100\nTop=-500\nWidth=900\nHeight=600\n") << none;
    QTest::newRow("negative window width")
        << QByteArray("[Placement]\nLeft=10\nTop=10\nWidth=-900\nHeight=600\n") << none;
    QTest::newRow("absurd window height")
        << QByteArray("[Placement]\nLeft=10\nTop=10\nWidth=900\nHeight=2000000\nState=Sideways\n") << none;
    // One missing number discards the whole placement; the three present ones are not combined
    // with a default height.
    QTest::newRow("window size missing") << QByteArray("[Placement]\nLeft=10\nTop=10\nWidth=900\n") << none;
    QTest::newRow("not numbers") << QByteArray("[Placement]\nLeft=ten\nTop=10\nWidth=9e2\nHeight=600\n") << none;
    // The quotes keep the comma inside a single string; QSettings would otherwise read a list.
    // Containing the valid name TBXMultiDock3 is not enough, the whole text has to match.
    QTest::newRow("unknown dock") << QByteArray("[Properties]\nTBXDockablePanel2.CurrentDock=TBXMultiDock2\n"
                                                "TBXDockablePanel4.CurrentDock=\"TBXMultiDock1, TBXMultiDock3\"\n")
                                  << none;
    // Each entry fails in its own way: negative, too large, empty, exponent form or trailing text.
    // "12 px" must not be read as 12.
    QTest::newRow("panel sizes out of range")
        << QByteArray("[Properties]\nTBXDockablePanel2.DockedWidth=-5\nTBXDockablePanel4.DockedWidth=99999\n"
                      "TBXDockablePanel2.DockPos=-1\nTBXDockablePanel4.FloatingHeight=\n"
                      "TBXDockablePanel2.SplitHeight=1e3\nTBXDockablePanel4.SplitWidth=12 px\n")
        << none;
    // QVariant's own toBool takes any text except an empty one, "0" and "false" as true, so "yes
    // please" would switch Doc1 on, although its default is false.
    QTest::newRow("not a boolean") << QByteArray("[Properties]\nTBXDockablePanel2.Visible=maybe\n"
                                                 "[Values]\nDoc1=yes please\nDoc3=2\n")
                                   << none;
    QTest::newRow("port text too long") << QByteArray("[Properties]\nTBXComboBoxItem1.Text=" + QByteArray(300, 'C') +
                                                      "\n")
                                        << none;
    // 3190 is still on the second screen, but only 10 columns remain to its right edge, so being
    // inside a screen is not enough for a panel position.
    QTest::newRow("floating panels off screen")
        << QByteArray("[Values]\nDoc1_X=-4000\nDoc1_Y=10\nDoc3_X=3190\nDoc3_Y=500\n") << none;
    QTest::newRow("floating position half missing") << QByteArray("[Values]\nDoc1_X=100\nDoc3_Y=100\n") << none;
    // The size is refused as a whole: even the one good column is not returned. Backslashes in the
    // file stand for the slashes of QSettings' array keys, which count from 1.
    QTest::newRow("absurd column count") << QByteArray("[Sat]\nColumn\\size=100000000\nColumn\\1\\FieldName=N\n"
                                                       "Column\\1\\Position=0\nColumn\\1\\Width=25\n")
                                         << none;
    // Columns 2 and 6 fall out for their widths -96 and 0, 3 for its empty name, 4 for position
    // -1, and 5 because N was already taken by column 1. The rest is sorted by position, LnbPower
    // before N, and N keeps its 2 although position 1 is now free.
    QTest::newRow("bad columns left out")
        << QByteArray("[Sat]\nColumn\\size=7\n"
                      "Column\\1\\FieldName=N\nColumn\\1\\Position=2\nColumn\\1\\Width=25\n"
                      "Column\\2\\FieldName=sat_name\nColumn\\2\\Position=0\nColumn\\2\\Width=-96\n"
                      "Column\\3\\FieldName=\nColumn\\3\\Position=1\nColumn\\3\\Width=50\n"
                      "Column\\4\\FieldName=lnb_low\nColumn\\4\\Position=-1\nColumn\\4\\Width=56\n"
                      "Column\\5\\FieldName=N\nColumn\\5\\Position=3\nColumn\\5\\Width=40\n"
                      "Column\\6\\FieldName=lnb_high\nColumn\\6\\Position=1\nColumn\\6\\Width=0\n"
                      "Column\\7\\FieldName=LnbPower\nColumn\\7\\Position=0\nColumn\\7\\Width=64\n")
        << QList<TColumnLayout>{{"LnbPower", 0, 64}, {"N", 2, 25}};
}

void FormStorageTest::implausibleEntriesReadAsDefaults() {
    QFETCH(QByteArray, content);
    QFETCH(QList<TColumnLayout>, satColumns);
    const QString path = Temp.filePath(QString("implausible-%1.ini").arg(QTest::currentDataTag()));
    WriteRaw(path, content);

    TFormStorage storage(path);
    // Bad values in a well-formed file are not damage; the flag is about the file as a whole.
    QVERIFY(!storage.WasDamaged());
    QCOMPARE(storage.ReadPlacement(DefaultPlacement(), Screens), DefaultPlacement());
    QCOMPARE(storage.ReadProperties(DefaultProperties()), DefaultProperties());
    QCOMPARE(storage.ReadStoredValues(Screens), TStoredValues());
    QCOMPARE(storage.ReadGridLayout("Sat"), satColumns);
}

void FormStorageTest::minimizedWindowComesBackNormal() {
    const QString path = Temp.filePath("minimized.ini");
    const QRect geometry(100, 100, 800, 600);
    {
        TFormStorage storage(path);
        storage.WritePlacement({geometry, TWindowShowState::Minimized});
        QVERIFY(storage.Save());
    }
    // The default is maximized on purpose: a normal state in the result can then come only from
    // the stored minimized one, not from the fallback.
    const TWindowPlacement maximizedDefault{DefaultPlacement().NormalGeometry, TWindowShowState::Maximized};
    const TWindowPlacement expected{geometry, TWindowShowState::Normal};
    QCOMPARE(TFormStorage(path).ReadPlacement(maximizedDefault, Screens), expected);
}

void FormStorageTest::unwritableFileFailsQuietly() {
    // A regular file stands where the folder should be, so creating the folder fails for every
    // user, root included.
    WriteRaw(Temp.filePath("plain-file"), "x");
    TFormStorage storage(Temp.filePath("plain-file/VA_Rera.ini"));
    storage.WriteStoredValues({true, true, 1, 2, 3, 4, {}, false});
    QVERIFY(!storage.Save());
    QCOMPARE(storage.ReadStoredValues(Screens).Doc1, true); // the session's values stay readable
}

void FormStorageTest::reachability_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("reachable");

    QTest::newRow("inside the first screen") << QRect(220, 108, 934, 575) << Screens << true;
    QTest::newRow("on the second screen") << QRect(2000, 40, 800, 600) << Screens << true;
    QTest::newRow("across both screens") << QRect(1500, 100, 900, 600) << Screens << true;
    // 300 of the 900 columns are on screen, which is enough; the next row leaves 20, which is not.
    QTest::newRow("partly off the left edge") << QRect(-600, 100, 900, 600) << Screens << true;
    QTest::newRow("only a sliver on screen") << QRect(-880, 100, 900, 600) << Screens << false;
    QTest::newRow("right of every screen") << QRect(3200, 100, 900, 600) << Screens << false;
    QTest::newRow("below the short screen") << QRect(100, 1030, 900, 600) << Screens << false;
    // Most of the window is visible, but a top edge even 20 rows above the screen makes it
    // unreachable.
    QTest::newRow("top edge above the screen") << QRect(100, -20, 900, 600) << Screens << false;
    // Only 10 by 10 pixels show, no more than in rows that fail, but that is the entire window.
    // The visible part required cannot exceed the window's own size.
    QTest::newRow("small and fully visible") << QRect(1910, 1020, 10, 10) << Screens << true;
    QTest::newRow("empty") << QRect(100, 100, 0, 0) << Screens << false;
    QTest::newRow("no screens known") << QRect(100, 100, 900, 600) << QList<QRect>() << false;
}

void FormStorageTest::reachability() {
    QFETCH(QRect, rect);
    QFETCH(QList<QRect>, screens);
    QFETCH(bool, reachable);
    QCOMPARE(TFormStorage::IsReachable(rect, screens), reachable);
}

void FormStorageTest::mergeColumnLayout_data() {
    QTest::addColumn<QList<TColumnLayout>>("stored");
    QTest::addColumn<QList<TColumnLayout>>("expected");

    const QList<TColumnLayout> current = {{"N", 0, 31}, {"Freq", 1, 75}, {"Symbol", 2, 68}, {"SatName", 3, 171}};
    QTest::newRow("nothing stored") << QList<TColumnLayout>() << current;
    QTest::newRow("reordered and resized")
        << QList<TColumnLayout>{{"Symbol", 0, 90}, {"N", 1, 20}, {"SatName", 2, 100}, {"Freq", 3, 60}}
        << QList<TColumnLayout>{{"Symbol", 0, 90}, {"N", 1, 20}, {"SatName", 2, 100}, {"Freq", 3, 60}};
    // The index decides, not the place in the list: 3, 1, 2, 0 gives Symbol, SatName, N, Freq.
    QTest::newRow("stored out of order")
        << QList<TColumnLayout>{{"Freq", 3, 60}, {"SatName", 1, 100}, {"N", 2, 20}, {"Symbol", 0, 90}}
        << QList<TColumnLayout>{{"Symbol", 0, 90}, {"SatName", 1, 100}, {"N", 2, 20}, {"Freq", 3, 60}};
    // Polar is no current field and is dropped, so Freq moves up from 2 to 1. Its width -3 is
    // refused and the current 75 stays. N and Symbol were not stored and follow at the end in
    // their current order, with their current widths.
    QTest::newRow("unknown field, missing field, bad width")
        << QList<TColumnLayout>{{"SatName", 0, 100}, {"Polar", 1, 56}, {"Freq", 2, -3}}
        << QList<TColumnLayout>{{"SatName", 0, 100}, {"Freq", 1, 75}, {"N", 2, 31}, {"Symbol", 3, 68}};
}

void FormStorageTest::mergeColumnLayout() {
    QFETCH(QList<TColumnLayout>, stored);
    QFETCH(QList<TColumnLayout>, expected);
    // Must stay equal to the list of the same name in mergeColumnLayout_data, from which the
    // expected rows are derived.
    const QList<TColumnLayout> current = {{"N", 0, 31}, {"Freq", 1, 75}, {"Symbol", 2, 68}, {"SatName", 3, 171}};
    QCOMPARE(TFormStorage::MergeColumnLayout(current, stored), expected);
}

void FormStorageTest::screensOfThisSession() {
    // The real screens differ from machine to machine, so only what holds for any of them is
    // checked: there is one, and its own corner can be reached.
    const QList<QRect> screens = TFormStorage::AvailableScreenGeometries();
    QVERIFY(!screens.isEmpty());
    QVERIFY(TFormStorage::IsReachable(screens.first().topLeft(), screens));
}

// Sets up an application with GUI support, without which Qt has no screens to report to the last
// test.
QTEST_MAIN(FormStorageTest)
#include "FormStorageTest.moc"
