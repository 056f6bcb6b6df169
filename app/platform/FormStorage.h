#pragma once
// The window's state kept in the settings file: placement, the panels' stored properties, the
// stored values and the grids' column layouts. Plain values in and out, so the storage knows
// nothing of the window. A missing, damaged or implausible entry reads as the default the caller
// passes (the value the window has at creation), so nothing out of range is ever applied.
//
// File layout (QSettings ini format):
//   [Placement]   Left, Top, Width, Height, State (Normal, Maximized or Minimized)
//   [Properties]  one key per stored property path, e.g. TBXDockablePanel2.CurrentDock
//   [Values]      Doc1, Doc3, Doc1_X, Doc1_Y, Doc3_X, Doc3_Y, Language, VerifySend
//   [Sat] [Tp] [SVC_Ch] [SVC_R]   Column\<n>\FieldName, Column\<n>\Position, Column\<n>\Width, Column\size
//   [RecentFiles] File1 .. File8, the newest first

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

enum class TWindowShowState { Normal, Maximized, Minimized };

// The window's client geometry in its normal (not maximized) state, as QWidget::normalGeometry()
// gives it and QWidget::setGeometry() applies it, and the state it was in.
struct TWindowPlacement {
    QRect NormalGeometry;
    TWindowShowState State = TWindowShowState::Normal;

    bool operator==(const TWindowPlacement& other) const {
        return NormalGeometry == other.NormalGeometry && State == other.State;
    }
};

// The stored properties of one dockable panel.
struct TPanelProperties {
    QString CurrentDock; // the multi-dock's objectName; empty while the panel floats
    bool Visible = true;
    int DockPos = 0;
    int FloatingWidth = 0;
    int FloatingHeight = 0;
    int DockedWidth = 0;
    int DockedHeight = 0;
    int SplitHeight = 0;
    int SplitWidth = 0;

    bool operator==(const TPanelProperties& other) const;
};

struct TStoredProperties {
    TPanelProperties TBXDockablePanel2; // transponders
    TPanelProperties TBXDockablePanel4; // satellites
    QString TBXComboBoxItem1Text;       // the chosen serial port

    bool operator==(const TStoredProperties& other) const {
        return TBXDockablePanel2 == other.TBXDockablePanel2 && TBXDockablePanel4 == other.TBXDockablePanel4 &&
               TBXComboBoxItem1Text == other.TBXComboBoxItem1Text;
    }
};

// The stored values with their defaults: Doc1/Doc1_X/Doc1_Y belong to the satellite panel
// TBXDockablePanel4, Doc3/Doc3_X/Doc3_Y to the transponder panel TBXDockablePanel2.
struct TStoredValues {
    bool Doc1 = false; // floating
    bool Doc3 = false;
    int Doc1_X = 0; // floating position
    int Doc1_Y = 0;
    int Doc3_X = 0;
    int Doc3_Y = 0;
    // The interface's language picked in "Язык" ("ru" or "en"); empty: the system's.
    QString Language;
    // The Send instruction's "check after sending" box was ticked last.
    bool VerifySend = false;

    bool operator==(const TStoredValues& other) const {
        return Doc1 == other.Doc1 && Doc3 == other.Doc3 && Doc1_X == other.Doc1_X && Doc1_Y == other.Doc1_Y &&
               Doc3_X == other.Doc3_X && Doc3_Y == other.Doc3_Y && Language == other.Language &&
               VerifySend == other.VerifySend;
    }
};

// One grid column: the field it shows, its place among the visible columns (0 = leftmost) and
// its width in pixels.
struct TColumnLayout {
    QString FieldName;
    int VisualIndex = 0;
    int Width = 0;

    bool operator==(const TColumnLayout& other) const {
        return FieldName == other.FieldName && VisualIndex == other.VisualIndex && Width == other.Width;
    }
};

class TFormStorage {
public:
    // Largest width, height or dock position taken from the file; anything beyond is damage.
    static constexpr int MaxExtent = 16384;
    // A window or floating panel counts as reachable when a square of this size at its top-left
    // lies on one screen: enough to grab it with the mouse.
    static constexpr int MinVisible = 32;
    // More columns than any grid has: a larger count in a section is damage.
    static constexpr int MaxColumns = 256;

    explicit TFormStorage(const QString& fileName);
    ~TFormStorage();
    TFormStorage(const TFormStorage&) = delete;
    TFormStorage& operator=(const TFormStorage&) = delete;

    QString FileName() const;
    // The file existed but could not be parsed: every read gives its default and the next Save
    // replaces the file.
    bool WasDamaged() const;

    TWindowPlacement ReadPlacement(const TWindowPlacement& defaults, const QList<QRect>& screens) const;
    void WritePlacement(const TWindowPlacement& placement);

    TStoredProperties ReadProperties(const TStoredProperties& defaults) const;
    void WriteProperties(const TStoredProperties& properties);

    // The floating positions are checked against the screens; one that is off every screen reads
    // as the default (0, 0).
    TStoredValues ReadStoredValues(const QList<QRect>& screens) const;
    void WriteStoredValues(const TStoredValues& values);

    // The section's valid columns, ordered by VisualIndex; empty when the section is missing or
    // damaged. Entries with an empty or repeated field name, a negative position or a width out of
    // range are left out.
    QList<TColumnLayout> ReadGridLayout(const QString& section) const;
    // Empties the section, then records every column.
    void WriteGridLayout(const QString& section, const QList<TColumnLayout>& columns);

    // The lists opened or saved last, the newest first: at most MaxRecentFiles, no empty or
    // repeated entry, none longer than a path can be.
    static constexpr int MaxRecentFiles = 8;
    QStringList ReadRecentFiles() const;
    void WriteRecentFiles(const QStringList& files);

    // Writes the file (atomically, creating its folder). False when it could not be written.
    bool Save();

    // The exact paths of the stored properties, as keys of [Properties].
    static const QStringList& StoredPropertyPaths();
    // "Sat", "Tp", "SVC_Ch", "SVC_R": SatDBGrid, TpDBGrid, SVC_TVGridEh, SVC_Rd_Grid.
    static const QStringList& GridSections();
    // The multi-docks a panel may sit in.
    static const QStringList& MultiDockNames();

    // Validation helpers, also for the window's own use.
    static bool IsValidExtent(int value) { return value >= 0 && value <= MaxExtent; }
    static bool IsKnownDock(const QString& name) { return name.isEmpty() || MultiDockNames().contains(name); }
    // True when the rectangle's top edge can be grabbed: a MinVisible x MinVisible piece of its
    // top strip (the whole width or height when smaller) lies on one screen's available area.
    static bool IsReachable(const QRect& rect, const QList<QRect>& screens);
    // The same for something of unknown size at topLeft: the MinVisible square there is on a screen.
    static bool IsReachable(const QPoint& topLeft, const QList<QRect>& screens);
    // The layout to apply to a grid whose columns are `current` (in their present order): the
    // stored columns that the grid has, in their stored order and with their stored widths, then
    // the grid's other columns in their present order; VisualIndex numbered 0, 1, 2, ...
    static QList<TColumnLayout> MergeColumnLayout(const QList<TColumnLayout>& current,
                                                  const QList<TColumnLayout>& stored);
    // The available geometry of every screen, for the Read functions above.
    static QList<QRect> AvailableScreenGeometries();

private:
    std::unique_ptr<QSettings> Settings;
    bool Damaged = false;
};
