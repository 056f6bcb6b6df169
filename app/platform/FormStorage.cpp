/*
 * Turns window state into ini keys and back through one QSettings object that the whole class
 * shares. Reads start from a default or an empty list and take over just the entries that pass a
 * type check and, where there is one, a range or screen check, so one bad entry costs little.
 * Writes change the QSettings object without checking values, and Save pushes them to disk and
 * reports the result. Reader and writer build their key names separately, so the two must be
 * changed together. The static helpers judge geometry and merge column layouts without touching
 * the file.
 */
#include "FormStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <optional>

namespace {

// These names are part of the file format. After a change to one of them, entries in existing
// files are no longer found and read as defaults.
const QString PlacementSection = QStringLiteral("Placement");
const QString PropertiesSection = QStringLiteral("Properties");
const QString ValuesSection = QStringLiteral("Values");
const QString ColumnArray = QStringLiteral("Column");
const QString RecentFilesSection = QStringLiteral("RecentFiles");

// Longer than any path Windows or Linux opens; a longer entry is damage.
constexpr int MaxPathLength = 32767;

const QString TransponderPanel = QStringLiteral("TBXDockablePanel2");
const QString SatellitePanel = QStringLiteral("TBXDockablePanel4");
const QString PortTextPath = QStringLiteral("TBXComboBoxItem1.Text");

// Longer than any port name; a longer text is damage.
constexpr int MaxTextLength = 255;

// Values come back as text from the file, or typed when written in this session; anything else
// (lists, @Variant blobs) is damage.
std::optional<int> IntValue(const QVariant& value) {
    // A number set with setValue and not yet reloaded is still an int, while the same entry loaded
    // from the file is text, so both forms must be accepted.
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    // A missing key gives an invalid QVariant, which is neither type, so absent and damaged
    // entries both end here as nullopt.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    // toInt clears ok for empty text, for "12.5" and for a number too large for int, so none of
    // these turns into a 0 that looks real.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// "true"/"false" as this storage writes them, "1"/"0" as older ini writers did.
std::optional<bool> BoolValue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Trimming and lower-casing let a hand-edited " TRUE " count as true. Other words, such as
    // "yes", give nullopt and the caller keeps its default.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Empty text is a valid result and differs from nullopt: an empty CurrentDock means a floating
// panel, while a missing one keeps the default. The text is returned untrimmed.
std::optional<QString> TextValue(const QVariant& value) {
    if (value.typeId() != QMetaType::QString || value.toString().size() > MaxTextLength)
        return std::nullopt;
    return value.toString();
}

// A value outside the three enumerators also leaves the switch and is stored as Normal.
QString StateName(TWindowShowState state) {
    switch (state) {
    case TWindowShowState::Maximized:
        return QStringLiteral("Maximized");
    case TWindowShowState::Minimized:
        return QStringLiteral("Minimized");
    case TWindowShowState::Normal:
        break;
    }
    return QStringLiteral("Normal");
}

// The target arrives holding its default and is left alone unless the entry is a whole number from
// 0 to MaxExtent. A stored -1 or 20000 therefore keeps the default, while 0 is taken.
void ReadExtent(const QSettings& settings, const QString& key, int& target) {
    const std::optional<int> value = IntValue(settings.value(key));
    if (value && TFormStorage::IsValidExtent(*value))
        target = *value;
}

// The slash separates the ini section from the key, whereas the dot inside a path is an ordinary
// character of the key. A panel's properties are thus flat keys in one section, not nested groups.
QString PropertyKey(const QString& path) {
    return PropertiesSection + QLatin1Char('/') + path;
}

// Every property is judged by itself, so a broken width does not discard a good dock name. A new
// property has to be added here, in WritePanel, in StoredPropertyPaths and in the comparison
// operator, because nothing ties these lists together.
void ReadPanel(const QSettings& settings, const QString& panel, TPanelProperties& target) {
    const QString prefix = PropertyKey(panel) + QLatin1Char('.');
    const std::optional<QString> dock = TextValue(settings.value(prefix + QLatin1String("CurrentDock")));
    // The empty name passes this test as well, since it stands for floating. A dock name the
    // program does not list leaves the default dock in place.
    if (dock && TFormStorage::IsKnownDock(*dock))
        target.CurrentDock = *dock;
    if (const std::optional<bool> visible = BoolValue(settings.value(prefix + QLatin1String("Visible"))))
        target.Visible = *visible;
    ReadExtent(settings, prefix + QLatin1String("DockPos"), target.DockPos);
    ReadExtent(settings, prefix + QLatin1String("FloatingWidth"), target.FloatingWidth);
    ReadExtent(settings, prefix + QLatin1String("FloatingHeight"), target.FloatingHeight);
    ReadExtent(settings, prefix + QLatin1String("DockedWidth"), target.DockedWidth);
    ReadExtent(settings, prefix + QLatin1String("DockedHeight"), target.DockedHeight);
    ReadExtent(settings, prefix + QLatin1String("SplitHeight"), target.SplitHeight);
    ReadExtent(settings, prefix + QLatin1String("SplitWidth"), target.SplitWidth);
}

// Values are stored as given. One that is out of range is refused only when ReadPanel meets it
// later.
void WritePanel(QSettings& settings, const QString& panel, const TPanelProperties& source) {
    const QString prefix = PropertyKey(panel) + QLatin1Char('.');
    settings.setValue(prefix + QLatin1String("CurrentDock"), source.CurrentDock);
    settings.setValue(prefix + QLatin1String("Visible"), source.Visible);
    settings.setValue(prefix + QLatin1String("DockPos"), source.DockPos);
    settings.setValue(prefix + QLatin1String("FloatingWidth"), source.FloatingWidth);
    settings.setValue(prefix + QLatin1String("FloatingHeight"), source.FloatingHeight);
    settings.setValue(prefix + QLatin1String("DockedWidth"), source.DockedWidth);
    settings.setValue(prefix + QLatin1String("DockedHeight"), source.DockedHeight);
    settings.setValue(prefix + QLatin1String("SplitHeight"), source.SplitHeight);
    settings.setValue(prefix + QLatin1String("SplitWidth"), source.SplitWidth);
}

// A floating position pair is taken only as a whole and only when it is on a screen.
void ReadPosition(const QSettings& settings, const QString& xName, const QString& yName, const QList<QRect>& screens,
                  int& x, int& y) {
    const std::optional<int> storedX = IntValue(settings.value(ValuesSection + QLatin1Char('/') + xName));
    const std::optional<int> storedY = IntValue(settings.value(ValuesSection + QLatin1Char('/') + yName));
    // Both halves must be present, as mixing a stored x with a default y would give a point nobody
    // chose. Negative coordinates are allowed, because a screen may lie left of or above the
    // primary one. With a single 1920x1080 screen at (0, 0), the point (1900, 100) is refused:
    // only 20 of the 32 needed pixels are on it.
    if (storedX && storedY && TFormStorage::IsReachable(QPoint(*storedX, *storedY), screens)) {
        x = *storedX;
        y = *storedY;
    }
}

} // namespace

// A field left out of this comparison would make two differing panels compare equal.
bool TPanelProperties::operator==(const TPanelProperties& other) const {
    return CurrentDock == other.CurrentDock && Visible == other.Visible && DockPos == other.DockPos &&
           FloatingWidth == other.FloatingWidth && FloatingHeight == other.FloatingHeight &&
           DockedWidth == other.DockedWidth && DockedHeight == other.DockedHeight && SplitHeight == other.SplitHeight &&
           SplitWidth == other.SplitWidth;
}

TFormStorage::TFormStorage(const QString& fileName)
    : Settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {
    // A file that does not parse is not trusted at all: it reads as defaults and is replaced
    // whole at the next Save. QSettings parses sections lazily; listing the keys parses them all.
    Settings->allKeys();
    // A file that does not exist yet is no error to QSettings, so a first start leaves Damaged
    // false. Any other status than NoError counts as damage, not just a syntax error.
    if (Settings->status() != QSettings::NoError) {
        Damaged = true;
        // Entries that did parse before the error are dropped too, so reads cannot mix half of a
        // broken file with defaults.
        Settings->clear();
    }
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it. Destroying the QSettings object also writes changes still pending.
TFormStorage::~TFormStorage() = default;

QString TFormStorage::FileName() const {
    return Settings->fileName();
}

// Not fixed for the object's lifetime: a Save that replaces the damaged file successfully sets it
// back to false.
bool TFormStorage::WasDamaged() const {
    return Damaged;
}

TWindowPlacement TFormStorage::ReadPlacement(const TWindowPlacement& defaults, const QList<QRect>& screens) const {
    TWindowPlacement placement = defaults;
    const QString prefix = PlacementSection + QLatin1Char('/');
    const std::optional<int> left = IntValue(Settings->value(prefix + QLatin1String("Left")));
    const std::optional<int> top = IntValue(Settings->value(prefix + QLatin1String("Top")));
    const std::optional<int> width = IntValue(Settings->value(prefix + QLatin1String("Width")));
    const std::optional<int> height = IntValue(Settings->value(prefix + QLatin1String("Height")));
    // The four numbers are accepted together or not at all. The separate tests above zero are
    // needed because IsValidExtent accepts 0, which suits a dock position but not a window size.
    if (left && top && width && height && *width > 0 && *height > 0 && IsValidExtent(*width) &&
        IsValidExtent(*height)) {
        const QRect geometry(*left, *top, *width, *height);
        if (IsReachable(geometry, screens))
            placement.NormalGeometry = geometry;
    }

    // The state is read independently of the geometry, so a window whose old screen is gone can
    // still open maximized, at the default geometry.
    const std::optional<QString> state = TextValue(Settings->value(prefix + QLatin1String("State")));
    // An empty optional equals none of these strings, so a missing state keeps the default. The
    // comparison is case-sensitive: "maximized" is not recognised.
    if (state == QLatin1String("Normal"))
        placement.State = TWindowShowState::Normal;
    else if (state == QLatin1String("Maximized"))
        placement.State = TWindowShowState::Maximized;
    else if (state == QLatin1String("Minimized"))
        placement.State = TWindowShowState::Normal; // never start hidden in the tray
    return placement;
}

// Minimized is recorded as it is, but ReadPlacement turns it into Normal, so that state does not
// survive a round trip.
void TFormStorage::WritePlacement(const TWindowPlacement& placement) {
    const QString prefix = PlacementSection + QLatin1Char('/');
    Settings->setValue(prefix + QLatin1String("Left"), placement.NormalGeometry.left());
    Settings->setValue(prefix + QLatin1String("Top"), placement.NormalGeometry.top());
    Settings->setValue(prefix + QLatin1String("Width"), placement.NormalGeometry.width());
    Settings->setValue(prefix + QLatin1String("Height"), placement.NormalGeometry.height());
    Settings->setValue(prefix + QLatin1String("State"), StateName(placement.State));
}

TStoredProperties TFormStorage::ReadProperties(const TStoredProperties& defaults) const {
    TStoredProperties properties = defaults;
    ReadPanel(*Settings, TransponderPanel, properties.TBXDockablePanel2);
    ReadPanel(*Settings, SatellitePanel, properties.TBXDockablePanel4);
    // Any text within the length limit is taken, even an empty one. Whether such a port exists on
    // this machine is not checked here.
    if (const std::optional<QString> port = TextValue(Settings->value(PropertyKey(PortTextPath))))
        properties.TBXComboBoxItem1Text = *port;
    return properties;
}

void TFormStorage::WriteProperties(const TStoredProperties& properties) {
    WritePanel(*Settings, TransponderPanel, properties.TBXDockablePanel2);
    WritePanel(*Settings, SatellitePanel, properties.TBXDockablePanel4);
    Settings->setValue(PropertyKey(PortTextPath), properties.TBXComboBoxItem1Text);
}

TStoredValues TFormStorage::ReadStoredValues(const QList<QRect>& screens) const {
    // The defaults are the member initializers of TStoredValues, unlike the other two structure
    // reads, which get theirs from the caller.
    TStoredValues values;
    const QString prefix = ValuesSection + QLatin1Char('/');
    if (const std::optional<bool> doc1 = BoolValue(Settings->value(prefix + QLatin1String("Doc1"))))
        values.Doc1 = *doc1;
    if (const std::optional<bool> doc3 = BoolValue(Settings->value(prefix + QLatin1String("Doc3"))))
        values.Doc3 = *doc3;
    // Positions are read whatever Doc1 and Doc3 say, so a docked panel keeps its last floating
    // place. With an empty screen list both positions stay at (0, 0).
    ReadPosition(*Settings, QStringLiteral("Doc1_X"), QStringLiteral("Doc1_Y"), screens, values.Doc1_X, values.Doc1_Y);
    ReadPosition(*Settings, QStringLiteral("Doc3_X"), QStringLiteral("Doc3_Y"), screens, values.Doc3_X, values.Doc3_Y);
    const std::optional<QString> language = TextValue(Settings->value(prefix + QLatin1String("Language")));
    // Any other language code reads as empty, which means the system's language.
    if (language && (*language == QLatin1String("ru") || *language == QLatin1String("en")))
        values.Language = *language;
    if (const std::optional<bool> verify = BoolValue(Settings->value(prefix + QLatin1String("VerifySend"))))
        values.VerifySend = *verify;
    return values;
}

// Removing a key loses nothing here: ReadStoredValues gives an empty Language and a false
// VerifySend for absent keys, the same values that led to the removal.
void TFormStorage::WriteStoredValues(const TStoredValues& values) {
    const QString prefix = ValuesSection + QLatin1Char('/');
    Settings->setValue(prefix + QLatin1String("Doc1"), values.Doc1);
    Settings->setValue(prefix + QLatin1String("Doc3"), values.Doc3);
    Settings->setValue(prefix + QLatin1String("Doc1_X"), values.Doc1_X);
    Settings->setValue(prefix + QLatin1String("Doc1_Y"), values.Doc1_Y);
    Settings->setValue(prefix + QLatin1String("Doc3_X"), values.Doc3_X);
    Settings->setValue(prefix + QLatin1String("Doc3_Y"), values.Doc3_Y);
    // Until the user picks one, the language follows the system's.
    if (values.Language.isEmpty())
        Settings->remove(prefix + QLatin1String("Language"));
    else
        Settings->setValue(prefix + QLatin1String("Language"), values.Language);
    // Written once ticked: a file that never had it stays as it was.
    if (values.VerifySend)
        Settings->setValue(prefix + QLatin1String("VerifySend"), true);
    else
        Settings->remove(prefix + QLatin1String("VerifySend"));
}

// The array keys are spelled out in full instead of opening a group and array, so reading leaves
// the current group of the shared QSettings object untouched.
QList<TColumnLayout> TFormStorage::ReadGridLayout(const QString& section) const {
    QList<TColumnLayout> columns;
    if (section.isEmpty())
        return columns;
    const std::optional<int> count =
        IntValue(Settings->value(section + QLatin1Char('/') + ColumnArray + QLatin1String("/size")));
    // The count comes from the file and bounds the loop below, so an absurd number must be stopped
    // here. Exactly MaxColumns entries are still accepted.
    if (!count || *count <= 0 || *count > MaxColumns)
        return columns;

    QStringList seen;
    for (int i = 1; i <= *count; ++i) { // QSettings numbers array entries from 1 in the file
        const QString prefix =
            section + QLatin1Char('/') + ColumnArray + QLatin1Char('/') + QString::number(i) + QLatin1Char('/');
        const std::optional<QString> field = TextValue(Settings->value(prefix + QLatin1String("FieldName")));
        const std::optional<int> position = IntValue(Settings->value(prefix + QLatin1String("Position")));
        const std::optional<int> width = IntValue(Settings->value(prefix + QLatin1String("Width")));
        // A bad entry is skipped without ending the loop. Of several valid entries for one field
        // the first wins; an invalid one is not remembered in seen, so a later valid entry for
        // that field still counts.
        if (!field || field->isEmpty() || seen.contains(*field) || !position || *position < 0 ||
            *position >= MaxColumns || !width || *width <= 0 || !IsValidExtent(*width))
            continue;
        seen.append(*field);
        columns.append({*field, *position, *width});
    }
    // Positions may repeat or have gaps, and both are kept: 5, 2, 2 becomes 2, 2, 5, with the two
    // equal ones in file order. MergeColumnLayout does the renumbering.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TColumnLayout& a, const TColumnLayout& b) { return a.VisualIndex < b.VisualIndex; });
    return columns;
}

void TFormStorage::WriteGridLayout(const QString& section, const QList<TColumnLayout>& columns) {
    if (section.isEmpty())
        return; // an empty group would empty the whole file
    // Writing an array does not delete higher-numbered entries. Without this, going from five
    // columns to three would leave the keys of columns 4 and 5 behind.
    Settings->remove(section);
    Settings->beginGroup(section);
    // Passing the size stores it even for an empty list, where the loop below writes nothing.
    Settings->beginWriteArray(ColumnArray, int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        // The index counts from 0 here but is written to the file plus one, which matches the loop
        // from 1 in ReadGridLayout.
        Settings->setArrayIndex(i);
        Settings->setValue(QStringLiteral("FieldName"), columns[i].FieldName);
        Settings->setValue(QStringLiteral("Position"), columns[i].VisualIndex);
        Settings->setValue(QStringLiteral("Width"), columns[i].Width);
    }
    // The array is closed before the group that contains it. Both must be closed, because the
    // other methods use paths from the root, and an open group would be put in front of them.
    Settings->endArray();
    Settings->endGroup();
}

QStringList TFormStorage::ReadRecentFiles() const {
    QStringList files;
    // Gaps are tolerated: with File2 missing, File1 and File3 are returned as a list of two. For a
    // repeated path the lower number stays, which is the newer one.
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        const QVariant value = Settings->value(RecentFilesSection + QLatin1String("/File") + QString::number(i));
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString file = value.toString();
        if (file.isEmpty() || file.size() > MaxPathLength || files.contains(file))
            continue;
        files.append(file);
    }
    return files;
}

void TFormStorage::WriteRecentFiles(const QStringList& files) {
    // Clears the old numbering first, so a list that shrinks from five files to two leaves no
    // File3 to File5. Entries beyond MaxRecentFiles are dropped from the end, where the oldest
    // are.
    Settings->remove(RecentFilesSection);
    for (int i = 0; i < files.size() && i < MaxRecentFiles; ++i)
        Settings->setValue(RecentFilesSection + QLatin1String("/File") + QString::number(i + 1), files[i]);
}

bool TFormStorage::Save() {
    const QString fileName = Settings->fileName();
    // mkpath also succeeds when the folder already exists. On failure nothing has been discarded,
    // so the pending values remain for another Save.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    Settings->sync();
    if (!Damaged)
        return Settings->status() == QSettings::NoError;

    // The read error of the damaged file sticks to its QSettings object: a fresh one tells
    // whether the replacement was written (pending changes of a failed write fail it again).
    Settings.reset();
    // The old object is destroyed first, so its last attempt to write is over before the new one
    // loads the file.
    Settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    Damaged = Settings->status() != QSettings::NoError;
    // After a failed replacement the new object is emptied like in the constructor. The values
    // written before this call are gone from it, so another attempt needs the Write methods to be
    // called again first.
    if (Damaged)
        Settings->clear();
    return !Damaged;
}

const QStringList& TFormStorage::StoredPropertyPaths() {
    // Built once, on the first call: nine properties for each of two panels plus the port text
    // make 19 paths.
    static const QStringList paths = [] {
        QStringList list;
        for (const QString& panel : {TransponderPanel, SatellitePanel})
            for (const char* property : {"CurrentDock", "Visible", "DockPos", "FloatingWidth", "FloatingHeight",
                                         "DockedWidth", "DockedHeight", "SplitHeight", "SplitWidth"})
                list.append(panel + QLatin1Char('.') + QLatin1String(property));
        list.append(PortTextPath);
        return list;
    }();
    return paths;
}

const QStringList& TFormStorage::GridSections() {
    static const QStringList sections = {QStringLiteral("Sat"), QStringLiteral("Tp"), QStringLiteral("SVC_Ch"),
                                         QStringLiteral("SVC_R")};
    return sections;
}

// IsKnownDock tests stored names against this list, so a dock missing from it is refused on
// reading. The numbers are not consecutive: a stored "TBXMultiDock2" falls back to the default.
const QStringList& TFormStorage::MultiDockNames() {
    static const QStringList names = {QStringLiteral("TBXMultiDock1"), QStringLiteral("TBXMultiDock3"),
                                      QStringLiteral("TBXMultiDock4"), QStringLiteral("TBXMultiDock5"),
                                      QStringLiteral("TBXMultiDock6")};
    return names;
}

bool TFormStorage::IsReachable(const QRect& rect, const QList<QRect>& screens) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    // A rectangle smaller than MinVisible only has to show its own full size: one 20 pixels wide
    // needs 20, not 32.
    const int needWidth = std::min(rect.width(), MinVisible);
    const int needHeight = std::min(rect.height(), MinVisible);
    // Only the top strip counts. A large window whose top is 10 pixels above the screen fails,
    // since 22 of the 32 rows remain, although most of it is visible.
    const QRect topStrip(rect.left(), rect.top(), rect.width(), needHeight);
    for (const QRect& screen : screens) {
        const QRect onScreen = topStrip.intersected(screen);
        // Each screen is tested alone, so parts on two screens are not added up. For an 800 pixel
        // wide window on a screen starting at x = 0, a left edge of -768 leaves 32 pixels and
        // passes, while -770 leaves 30 and fails. An empty screen list never passes.
        if (onScreen.width() >= needWidth && onScreen.height() >= needHeight)
            return true;
    }
    return false;
}

bool TFormStorage::IsReachable(const QPoint& topLeft, const QList<QRect>& screens) {
    return IsReachable(QRect(topLeft, QSize(MinVisible, MinVisible)), screens);
}

// With current columns A, B, C and stored columns C, X, A, the result is C, A, B numbered 0, 1, 2:
// X is unknown to the grid, and B was not stored. An empty stored list gives the present order
// back.
QList<TColumnLayout> TFormStorage::MergeColumnLayout(const QList<TColumnLayout>& current,
                                                     const QList<TColumnLayout>& stored) {
    auto findIn = [](const QList<TColumnLayout>& list, const QString& field) {
        return std::find_if(list.cbegin(), list.cend(), [&](const TColumnLayout& c) { return c.FieldName == field; });
    };

    // Works on sorted copies, so the callers' lists may come in any order and are not changed.
    QList<TColumnLayout> orderedStored = stored;
    std::stable_sort(orderedStored.begin(), orderedStored.end(),
                     [](const TColumnLayout& a, const TColumnLayout& b) { return a.VisualIndex < b.VisualIndex; });
    QList<TColumnLayout> orderedCurrent = current;
    std::stable_sort(orderedCurrent.begin(), orderedCurrent.end(),
                     [](const TColumnLayout& a, const TColumnLayout& b) { return a.VisualIndex < b.VisualIndex; });

    QList<TColumnLayout> merged;
    for (const TColumnLayout& column : orderedStored) {
        // Skips fields the grid lacks and repeated ones. This also guarantees that the width
        // lookup below finds a column before its iterator is dereferenced.
        if (findIn(orderedCurrent, column.FieldName) == orderedCurrent.cend() ||
            findIn(merged, column.FieldName) != merged.cend())
            continue;
        // Checked again because the stored list need not come from ReadGridLayout. An unusable
        // width falls back to the column's present one without losing its stored place.
        const bool widthOk = column.Width > 0 && IsValidExtent(column.Width);
        const int width = widthOk ? column.Width : findIn(orderedCurrent, column.FieldName)->Width;
        merged.append({column.FieldName, 0, width});
    }
    for (const TColumnLayout& column : orderedCurrent)
        if (findIn(merged, column.FieldName) == merged.cend())
            merged.append({column.FieldName, 0, column.Width});
    for (int i = 0; i < merged.size(); ++i)
        merged[i].VisualIndex = i;
    return merged;
}

QList<QRect> TFormStorage::AvailableScreenGeometries() {
    QList<QRect> geometries;
    // Screens exist only for a GUI application. Without one the list is empty, IsReachable then
    // refuses every rectangle, and the reads keep their default positions.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return geometries;
    for (const QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->availableGeometry());
    return geometries;
}
