#include "TDBGridEh.h"

#include "Cp1251.h"
#include "TGridDelegate.h"
#include "TGridHeader.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace {
constexpr int SearchPauseMs = 1000; // typing slower than this starts a new search
constexpr int CharWidth = 7;        // pixels per character of a field's display width
constexpr int FallbackWidth = 64;
constexpr int IndicatorWidth = 14;
constexpr int MaxRestoredWidth = 10000;

int RowHeightFor(const QFontMetrics& metrics) {
    return metrics.height() + 4;
}

bool IsCtrlDelete(const QKeyEvent* e) {
    return e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier);
}
} // namespace

TDBGridEh::TDBGridEh(QWidget* parent) : QTableView(parent), FError(this) {
    FModel = new TTableModel(this);
    FModel->OnCellFont = [this](int viewRow, int column, QFont& cellFont) {
        if (!OnGetCellParams)
            return false;
        cellFont = font();
        OnGetCellParams(*this, viewRow, column, cellFont);
        return true;
    };
    FModel->OnError = [this](std::exception_ptr error) { FError.Catch(std::move(error)); };
    FSelection = std::make_unique<TGridSelection>(*FModel);
    FSelection->OnChanged = [this] { viewport()->update(); };

    FTitle = new TGridHeader(Qt::Horizontal, this);
    FIndicator = new TGridHeader(Qt::Vertical, this);
    setHorizontalHeader(FTitle);
    setVerticalHeader(FIndicator);
    setModel(FModel);
    FDelegate = new TGridDelegate(this);
    setItemDelegate(FDelegate);

    FTitle->setSectionsMovable(true);
    FTitle->setSectionResizeMode(QHeaderView::Interactive);
    FTitle->setStretchLastSection(false);
    FTitle->setMinimumSectionSize(8);
    FTitle->setSortIndicatorShown(false);
    // every row has the same height: scrolling and resetting never measure rows
    FIndicator->setSectionResizeMode(QHeaderView::Fixed);
    FIndicator->setMinimumSectionSize(1);
    FIndicator->setDefaultSectionSize(RowHeightFor(fontMetrics()));
    FIndicator->setFixedWidth(IndicatorWidth);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setDragEnabled(false);
    setAutoScroll(true);

    connect(FModel, &TTableModel::CurrentRowChanged, this, [this] {
        SyncCurrentFromTable();
        FSelection->CurrentMoved();
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        SyncCurrentFromTable();
        FSelection->RowsRead();
        FSelection->CurrentMoved();
    });
    connect(FTitle, &QHeaderView::sectionClicked, this, [this](int column) { emit TitleClick(column); });
    connect(FTitle, &QHeaderView::sectionResized, this, &TDBGridEh::ColumnResized);
    connect(qApp, &QApplication::focusChanged, this, &TDBGridEh::ApplicationFocusChanged);
}

TDBGridEh::~TDBGridEh() {
    // the model's link leaves the data source with the model; no view work after this point
    disconnect(FModel, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
}

void TDBGridEh::SetDataSource(TDataSource* source) {
    FModel->SetDataSource(source);
    for (int column = 0; column < ColumnCount() && column < static_cast<int>(FWeights.size()); ++column)
        if (Column(column).Width <= 0)
            FWeights[static_cast<std::size_t>(column)] = DefaultWeight(column);
    FFitWidth = -1;
    FitColumns();
}

TDataSource* TDBGridEh::DataSource() const {
    return FModel->DataSource();
}

TMemTable* TDBGridEh::Table() const {
    return FModel->Table();
}

void TDBGridEh::SetColumns(const std::vector<TColumnEh>& columns) {
    FWeights.clear();
    FModel->SetColumns(columns);
    FMarkers.assign(columns.size(), TSortMarker::None);
    FMarkOrder.clear();
    FWeights.resize(columns.size());
    for (int column = 0; column < ColumnCount(); ++column)
        FWeights[static_cast<std::size_t>(column)] = DefaultWeight(column);
    FFitWidth = -1;
    FitColumns();
}

int TDBGridEh::ColumnCount() const {
    return FModel->ColumnCount();
}

void TDBGridEh::SetColumnTitle(int column, const QString& title, const QString& hint) {
    FModel->SetColumnTitle(column, title, hint);
}

const TColumnEh& TDBGridEh::Column(int index) const {
    return FModel->Column(index);
}

TField* TDBGridEh::ColumnField(int index) const {
    return FModel->ColumnField(index);
}

const TRecordValues* TDBGridEh::RowValues(int viewRow) const {
    return FModel->RowValues(viewRow);
}

int TDBGridEh::DefaultWeight(int column) const {
    const TColumnEh& c = Column(column);
    if (c.Width > 0)
        return c.Width;
    TField* field = ColumnField(column);
    return field && field->DisplayWidth() > 0 ? field->DisplayWidth() * CharWidth : FallbackWidth;
}

// ---- sort markers

TSortMarker TDBGridEh::Marker(int column) const {
    if (column < 0 || column >= static_cast<int>(FMarkers.size()))
        return TSortMarker::None;
    return FMarkers[static_cast<std::size_t>(column)];
}

void TDBGridEh::SetMarker(int column, TSortMarker marker) {
    if (column < 0 || column >= static_cast<int>(FMarkers.size()))
        return;
    TSortMarker& current = FMarkers[static_cast<std::size_t>(column)];
    if (current == marker)
        return;
    // a column joins the order when it gets a marker and leaves it when the marker goes;
    // switching between up and down keeps its place
    if (current == TSortMarker::None)
        FMarkOrder.push_back(column);
    else if (marker == TSortMarker::None)
        FMarkOrder.erase(std::remove(FMarkOrder.begin(), FMarkOrder.end(), column), FMarkOrder.end());
    current = marker;
    FTitle->viewport()->update();
}

std::vector<int> TDBGridEh::MarkedColumnsInOrder() const {
    return FMarkOrder;
}

// ---- column layout

void TDBGridEh::FitColumns() {
    const int available = viewport()->width();
    if (FFitting || ColumnCount() == 0 || available <= 0 || FTitle->count() != ColumnCount())
        return;
    if (FWeights.size() != static_cast<std::size_t>(ColumnCount()))
        return; // the columns are being replaced
    FFitWidth = available;
    double sum = 0;
    std::vector<int> visible;
    for (int visual = 0; visual < FTitle->count(); ++visual) {
        const int logical = FTitle->logicalIndex(visual);
        if (logical < 0 || FTitle->isSectionHidden(logical))
            continue;
        visible.push_back(logical);
        sum += std::max(1.0, FWeights[static_cast<std::size_t>(logical)]);
    }
    if (visible.empty())
        return;
    const QScopedValueRollback<bool> fitting(FFitting, true);
    int used = 0;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const int logical = visible[i];
        int width = static_cast<int>(std::max(1.0, FWeights[static_cast<std::size_t>(logical)]) * available / sum);
        if (i + 1 == visible.size())
            width = available - used; // the last column takes what rounding left over
        width = std::max(width, FTitle->minimumSectionSize());
        FTitle->resizeSection(logical, width);
        used += width;
    }
}

void TDBGridEh::ColumnResized(int, int, int) {
    if (FFitting)
        return;
    // the user's widths become the proportions kept when the grid is resized
    for (int column = 0; column < ColumnCount() && column < static_cast<int>(FWeights.size()); ++column)
        FWeights[static_cast<std::size_t>(column)] = FTitle->sectionSize(column);
}

void TDBGridEh::updateGeometries() {
    QTableView::updateGeometries();
    if (viewport()->width() != FFitWidth)
        FitColumns();
}

std::vector<TDBGridEh::ColumnLayout> TDBGridEh::SaveLayout() const {
    std::vector<ColumnLayout> layout;
    for (int column = 0; column < ColumnCount(); ++column)
        layout.push_back({Column(column).FieldName, FTitle->visualIndex(column), FTitle->sectionSize(column)});
    return layout;
}

void TDBGridEh::RestoreLayout(const std::vector<ColumnLayout>& layout) {
    const int count = ColumnCount();
    std::vector<std::pair<int, int>> placements; // visual index, column
    std::vector<bool> placed(static_cast<std::size_t>(count), false), taken(static_cast<std::size_t>(count), false);
    for (const ColumnLayout& entry : layout) {
        int column = -1;
        for (int c = 0; c < count && column < 0; ++c)
            if (Column(c).FieldName == entry.FieldName && !placed[static_cast<std::size_t>(c)])
                column = c;
        if (column < 0)
            continue; // a field the grid no longer shows
        placed[static_cast<std::size_t>(column)] = true;
        if (entry.Width > 0 && entry.Width <= MaxRestoredWidth)
            FWeights[static_cast<std::size_t>(column)] = entry.Width;
        if (entry.VisualIndex >= 0 && entry.VisualIndex < count &&
            !taken[static_cast<std::size_t>(entry.VisualIndex)]) {
            taken[static_cast<std::size_t>(entry.VisualIndex)] = true;
            placements.emplace_back(entry.VisualIndex, column);
        }
    }
    // placing in rising visual order never disturbs the columns placed before
    std::sort(placements.begin(), placements.end());
    {
        const QScopedValueRollback<bool> fitting(FFitting, true);
        for (const auto& [visual, column] : placements)
            FTitle->moveSection(FTitle->visualIndex(column), visual);
    }
    FFitWidth = -1;
    FitColumns();
}

// ---- current row: the table's cursor, both ways

void TDBGridEh::SyncCurrentFromTable() {
    if (FMovingTable)
        return; // currentChanged is moving the table and shows the outcome itself
    const int row = FModel->CurrentRow();
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    const QScopedValueRollback<bool> following(FFollowingTable, true);
    CloseEditorWithoutCommit(); // the table left that row; its pending edit is the table's business
    if (row < 0 || row >= FModel->rowCount()) {
        if (current.isValid() && selectionModel())
            selectionModel()->clear();
        return;
    }
    int column = current.isValid() ? current.column() : FTitle->logicalIndex(0);
    if (column < 0)
        column = 0;
    setCurrentIndex(FModel->index(row, column));
}

void TDBGridEh::CloseEditorWithoutCommit() {
    if (state() != QAbstractItemView::EditingState || !FEditor)
        return;
    QWidget* editor = FEditor;
    FEditor = nullptr;
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous); // commits an editor into the row being left
    TMemTable* table = Table();
    if (FFollowingTable || FMovingTable || !table || FModel->Notifying() || !current.isValid())
        return;
    if (current.row() == table->CurrentViewIndex())
        return;
    {
        const QPersistentModelIndex target(current);
        const QScopedValueRollback<bool> moving(FMovingTable, true);
        try {
            // the row being left: an untouched new row goes, an edited one is stored
            if (table->State() == dsInsert && !table->Modified())
                table->Cancel();
            else if (table->State() == dsInsert || table->State() == dsEdit)
                table->Post();
            if (target.isValid() && target.row() != table->CurrentViewIndex())
                table->MoveToViewIndex(target.row());
        } catch (...) {
            FError.Catch(std::current_exception());
        }
    }
    // show where the table is now: a refused post keeps the cursor on its row
    SyncCurrentFromTable();
}

void TDBGridEh::DropUntouchedInsert() {
    TMemTable* table = Table();
    if (!table || FModel->Notifying() || table->State() != dsInsert || table->Modified())
        return;
    try {
        table->Cancel();
    } catch (...) {
        FError.Catch(std::current_exception());
    }
}

void TDBGridEh::ApplicationFocusChanged(QWidget* old, QWidget* now) {
    // only a move to another control of the same window counts as leaving the grid;
    // popups (menus, drop-down lists) and other windows do not
    if (!old || !now || now->window() != window())
        return;
    const bool wasInside = old == this || isAncestorOf(old);
    const bool isInside = now == this || isAncestorOf(now);
    if (wasInside && !isInside)
        DropUntouchedInsert();
}

void TDBGridEh::AppendRow() {
    TMemTable* table = Table();
    if (!table || FModel->Notifying())
        return;
    if (table->State() == dsInsert && !table->Modified())
        return; // already on an untouched new row
    try {
        if (state() == QAbstractItemView::EditingState && FEditor) {
            QWidget* editor = FEditor;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        if (!FError.Pending())
            table->Append();
    } catch (...) {
        FError.Catch(std::current_exception());
    }
}

// ---- events

bool TDBGridEh::event(QEvent* e) {
    if (e->type() == TDeferredError::EventType()) {
        FError.Rethrow();
        return true;
    }
    const bool result = QTableView::event(e);
    FError.Rethrow();
    return result;
}

bool TDBGridEh::viewportEvent(QEvent* e) {
    const bool result = QTableView::viewportEvent(e);
    if (e->type() == QEvent::Resize && viewport()->width() != FFitWidth)
        FitColumns();
    FError.Rethrow();
    return result;
}

void TDBGridEh::paintEvent(QPaintEvent* e) {
    FModel->InvalidateRowCache(); // each row is fetched once per paint
    QTableView::paintEvent(e);
}

void TDBGridEh::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    // the window sets its font after building the grids: rows take the height of the new font
    if (e->type() == QEvent::FontChange)
        FIndicator->setDefaultSectionSize(RowHeightFor(fontMetrics()));
}

void TDBGridEh::keyPressEvent(QKeyEvent* e) {
    if (!FSelection->Table() || IsEditing()) {
        KeyPressed(e);
        return;
    }
    if (FSelection->SelectionKey(*e)) {
        FSearchText.clear();
        e->accept();
        return;
    }
    const TGridSelection::TBefore before = FSelection->Before();
    const bool homeOrEnd = e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
    if (homeOrEnd && (e->modifiers() & Qt::ShiftModifier)) {
        // Home and End stay in their row; with Shift they select to the first or the last row
        FSearchText.clear();
        const int row = e->key() == Qt::Key_Home ? 0 : FModel->rowCount() - 1;
        const QModelIndex current = currentIndex();
        if (row >= 0) {
            const TGridSelection::THold hold(*FSelection);
            setCurrentIndex(FModel->index(row, current.isValid() ? current.column() : 0));
        }
        e->accept();
    } else {
        const TGridSelection::THold hold(*FSelection);
        KeyPressed(e);
    }
    FSelection->KeyMoved(before, e->key(), e->modifiers());
}

void TDBGridEh::KeyPressed(QKeyEvent* e) {
    const bool editing = state() == QAbstractItemView::EditingState;
    const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
    if (IsCtrlDelete(e)) {
        e->ignore(); // the window's delete command; the grid never deletes rows itself
        return;
    }
    if (!editing && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        FSearchText.clear();
        if (currentIndex().isValid())
            edit(currentIndex());
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Down && modifiers == Qt::NoModifier && AllowAppend && Table()) {
        const int rows = FModel->rowCount();
        if (rows == 0 || currentIndex().row() == rows - 1) {
            FSearchText.clear();
            AppendRow();
            e->accept();
            return;
        }
    }
    if (!editing && e->key() == Qt::Key_Escape) {
        FSearchText.clear();
        TMemTable* table = Table();
        if (table && (table->State() == dsEdit || table->State() == dsInsert)) {
            try {
                table->Cancel();
            } catch (...) {
                FError.Catch(std::current_exception());
            }
        }
        e->accept();
        return;
    }
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!editing && printable) {
        TField* field = ColumnField(currentIndex().column());
        const bool toggles = e->key() == Qt::Key_Space && field && field->DataType() == ftBoolean;
        if (!toggles) {
            keyboardSearch(text); // typing searches; F2, Enter or a double click edit
            e->accept();
            return;
        }
    }
    FSearchText.clear();
    QTableView::keyPressEvent(e);
}

void TDBGridEh::keyReleaseEvent(QKeyEvent* e) {
    QTableView::keyReleaseEvent(e);
    // a held key repeats releases too; only the real one counts
    if (!e->isAutoRepeat())
        emit GridKeyUp(e->key());
}

void TDBGridEh::keyboardSearch(const QString& search) {
    TMemTable* table = Table();
    const QModelIndex current = currentIndex();
    TField* field = current.isValid() ? ColumnField(current.column()) : nullptr;
    if (!table || !field || search.isEmpty())
        return;
    const qint64 now = SearchClock();
    if (FSearchKeyAt < 0 || now - FSearchKeyAt > SearchPauseMs)
        FSearchText.clear();
    FSearchKeyAt = now;
    const QString wanted = FSearchText + search;
    const int rows = std::min(FModel->rowCount(), table->ViewCount());
    for (int row = 0; row < rows; ++row) {
        const QString text = QString::fromStdString(Cp1251ToUtf8(table->FetchRow(row).DisplayText(field->Index())));
        if (text.startsWith(wanted, Qt::CaseInsensitive)) {
            FSearchText = wanted;
            if (row != current.row())
                setCurrentIndex(FModel->index(row, current.column()));
            return;
        }
    }
    // nothing starts so: the last key is dropped, the search goes on from what matched
}

void TDBGridEh::mousePressEvent(QMouseEvent* e) {
    FSearchText.clear();
    if (!FSelection->Table()) {
        QTableView::mousePressEvent(e); // makes the pressed row current; the table follows
        if (!FError.Pending())
            emit GridMouseDown(e->button());
        return;
    }
    const QModelIndex at = indexAt(e->position().toPoint());
    const int row = at.isValid() ? at.row() : -1;
    const TGridSelection::TBefore before = FSelection->Before(row);
    {
        const TGridSelection::THold hold(*FSelection);
        QTableView::mousePressEvent(e);
    }
    FSelection->Pressed(before, row, e->button(), e->modifiers());
    if (!FError.Pending())
        emit GridMouseDown(e->button());
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (!FError.Pending())
        emit GridMouseDown(e->button());
}

void TDBGridEh::mouseMoveEvent(QMouseEvent* e) {
    // dragging moves the cursor, never the selection: the selected rows are what is dragged
    const TGridSelection::THold hold(*FSelection, e->buttons() & Qt::LeftButton);
    QTableView::mouseMoveEvent(e);
    if (!(e->buttons() & Qt::LeftButton) || state() == QAbstractItemView::EditingState)
        return;
    // while the button is held the current row follows the pointer: the release row is the drop row
    const QModelIndex at = indexAt(e->position().toPoint());
    const QModelIndex current = currentIndex();
    if (at.isValid() && (!current.isValid() || at.row() != current.row()))
        setCurrentIndex(FModel->index(at.row(), current.isValid() ? current.column() : at.column()));
}

void TDBGridEh::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    FSelection->Released(e->button());
    emit GridMouseUp(e->button());
}

void TDBGridEh::TitlePressed(Qt::MouseButton button) {
    FSearchText.clear();
    // the left button makes the title a button; the others are plain presses in the grid
    if (button != Qt::LeftButton)
        emit GridMouseDown(button);
}

void TDBGridEh::TitleReleased(Qt::MouseButton button) {
    emit GridMouseUp(button);
}

// ---- several rows at once

QItemSelectionModel::SelectionFlags TDBGridEh::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    // Several rows selectable: the view's own selection stays empty, so that it draws no row
    // as selected that the grid's selection does not hold (the cursor's row taken out, say).
    if (FSelection->Enabled())
        return QItemSelectionModel::Clear;
    return QTableView::selectionCommand(index, event);
}

void TDBGridEh::SetMultiSelect(bool on) {
    if (FSelection->Enabled() == on)
        return;
    FSelection->SetEnabled(on);
    if (selectionModel())
        selectionModel()->clearSelection();
    viewport()->update();
}

QString TDBGridEh::SelectedRowsText() const {
    std::vector<int> columns; // logical, in the order shown
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (logical >= 0 && !horizontalHeader()->isSectionHidden(logical))
            columns.push_back(logical);
    }
    // a tab or a line end inside a cell would split it
    auto cell = [](QString text) {
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    QStringList lines;
    QStringList titles;
    for (int column : columns)
        titles << cell(FModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    lines << titles.join(QLatin1Char('\t'));
    for (int row : SelectedRows()) {
        QStringList cells;
        for (int column : columns) {
            const QModelIndex index = FModel->index(row, column);
            const QVariant check = FModel->data(index, Qt::CheckStateRole);
            if (check.isValid())
                cells << (check.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
            else
                cells << cell(FModel->data(index, Qt::DisplayRole).toString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
