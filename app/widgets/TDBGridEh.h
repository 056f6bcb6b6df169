// The data grid: a table view over one data source whose current row is the table's current row.
// Titles act as buttons (TitleClick) and carry sort markers; typing outside an edit searches.
#pragma once

#include "TDeferredError.h"
#include "TGridSelection.h"
#include "TTableModel.h"

#include <QPointer>
#include <QTableView>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGridDelegate;
class TGridHeader;

enum class TSortMarker { None, Up, Down };

class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const;
    TMemTable* Table() const; // the hooked, open table, else nullptr
    TTableModel* TableModel() const { return FModel; }

    void SetColumns(const std::vector<TColumnEh>& columns);
    // The title row in other words (another language): widths, order and markers stay.
    void SetColumnTitle(int column, const QString& title, const QString& hint = {});
    int ColumnCount() const;
    const TColumnEh& Column(int index) const;
    TField* ColumnField(int index) const; // nullptr while unhooked

    // The computed values of a view row (the row being painted in OnGetCellParams); nullptr outside.
    const TRecordValues* RowValues(int viewRow) const;

    // Sort markers drawn in the titles; several columns may carry one.
    TSortMarker Marker(int column) const;
    void SetMarker(int column, TSortMarker marker);
    std::vector<int> MarkedColumnsInOrder() const; // in the order they received their markers

    bool AllowAppend = false; // moving down past the last row appends a row

    // Several rows at once (off: the current row is the one selected). Ctrl+click toggles a row,
    // Shift+click and Shift with the arrow, page, Home and End keys select from the anchor (the
    // row last clicked), Ctrl+Space toggles the current row, Ctrl+A selects every row shown. The
    // rows are kept by TGridSelection (TGridSelection.h); the current row stays the table's.
    void SetMultiSelect(bool on);
    bool MultiSelect() const { return FSelection->Enabled(); }
    bool IsRowSelected(int viewRow) const { return FSelection->IsRowSelected(viewRow); }
    bool IsCodeSelected(std::int32_t code) const { return FSelection->IsCodeSelected(code); }
    std::vector<int> SelectedRows() const { return FSelection->SelectedRows(); }
    std::vector<std::int32_t> SelectedCodes() const { return FSelection->SelectedCodes(); }
    int SelectedCount() const { return FSelection->SelectedCount(); }
    void SelectAll() { FSelection->SelectAll(); }
    void SelectCodes(const std::vector<std::int32_t>& codes) { FSelection->SelectCodes(codes); }
    // The selected rows (else the current one) for a spreadsheet or a message: a title row, then
    // a line per row top to bottom, the cells as the grid shows them in its column order,
    // separated by tabs; a check box as 1 or 0.
    QString SelectedRowsText() const;
    // Font of a cell while painting; viewRow is the view position.
    std::function<void(TDBGridEh& grid, int viewRow, int column, QFont& font)> OnGetCellParams;

    // Column layout for the settings file: visual order and width of each column by field name.
    struct ColumnLayout {
        std::string FieldName;
        int VisualIndex = 0;
        int Width = 0;
    };
    std::vector<ColumnLayout> SaveLayout() const;
    void RestoreLayout(const std::vector<ColumnLayout>& layout); // positions and widths only

    // A cell editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // The text typed so far by the incremental search (empty when none is running).
    QString SearchText() const { return FSearchText; }
    // Milliseconds on a steady clock: the search tells a pause in the typing by it. Tests give it
    // a clock of their own, so that neither a pause nor quick typing depends on the machine's speed.
    std::function<qint64()> SearchClock = [] {
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
    };

signals:
    void TitleClick(int column);                // left click on a column title
    void GridMouseDown(Qt::MouseButton button); // after the pressed row became current; not for title clicks
    void GridMouseUp(Qt::MouseButton button);   // any release in the grid, also after a title click
    void GridKeyUp(int key);                    // a key released in the grid (not the repeats of a held key)

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void updateGeometries() override;
    void keyboardSearch(const QString& search) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    friend class TGridHeader;
    friend class TGridDelegate;
    void SyncCurrentFromTable();
    void CloseEditorWithoutCommit();
    void FitColumns();
    void ColumnResized(int logicalIndex, int oldSize, int newSize);
    void ApplicationFocusChanged(QWidget* old, QWidget* now);
    void DropUntouchedInsert();
    void AppendRow();
    int DefaultWeight(int column) const;
    void TitlePressed(Qt::MouseButton button);
    void TitleReleased(Qt::MouseButton button);
    void EditorOpened(QWidget* editor) { FEditor = editor; }
    void KeyPressed(QKeyEvent* e);

    TTableModel* FModel = nullptr;
    TGridHeader* FTitle = nullptr;
    TGridHeader* FIndicator = nullptr;
    TGridDelegate* FDelegate = nullptr;
    TDeferredError FError;
    bool FFollowingTable = false; // the view is being moved to the table's current row
    bool FMovingTable = false;    // the table is being moved to the view's current row
    bool FFitting = false;
    int FFitWidth = -1;
    std::vector<double> FWeights; // column width proportions, by logical column
    std::vector<TSortMarker> FMarkers;
    std::vector<int> FMarkOrder;
    QString FSearchText;
    qint64 FSearchKeyAt = -1; // SearchClock at the search's last key, -1 before the first
    QPointer<QWidget> FEditor;

    std::unique_ptr<TGridSelection> FSelection;
};
