/*
 * Presents a TMemTable to Qt views as rows and columns. Reads go from data() through ColumnField
 * and TableRow to a one-row cache; writes go from setData() to WriteCell, which edits the table's
 * current row. Changes in the table arrive at handlers such as RowsInserted, which turn them into
 * the matching Qt signals, or reset the model when the row counts disagree. The model keeps its
 * own FRowCount and FCurrentRow, so views see the old shape until a change is announced, and
 * FPending bridges the gap in between.
 */
#include "TTableModel.h"

#include "ImageFormat.h"
#include "ReceiverText.h"

#include "Cp1251.h"
#include "TLookupVocabulary.h"

namespace {
// Marks in the row indicator, as the classic data grids draw them.
const QString BrowseMark = QString(QChar(0x25B6));
const QString InsertMark = QStringLiteral("*");
const QString EditMark = QStringLiteral("I");

// Table texts are Windows-1251 bytes; WriteCell converts the other way with Utf8ToCp1251.
QString FromTable(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}
} // namespace

// Counts the notifications being handled, so that views leave the table alone meanwhile.
class TNotifyScope {
public:
    // A counter rather than a flag, because handlers nest: RowMoved can call DataSetChanged while
    // its own scope still lives. setData refuses to write while the model is notifying.
    explicit TNotifyScope(TTableModel& model) : FModel(model) { ++FModel.FNotifying; }
    ~TNotifyScope() { --FModel.FNotifying; }
    TNotifyScope(const TNotifyScope&) = delete;
    TNotifyScope& operator=(const TNotifyScope&) = delete;

private:
    TTableModel& FModel;
};

TTableModel::TTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TTableModel::~TTableModel() = default;

void TTableModel::SetDataSource(TDataSource* source) {
    if (LinkTo(source))
        DataSetChanged();
}

TMemTable* TTableModel::Table() const {
    TMemTable* table = DataSource() ? DataSource()->DataSet() : nullptr;
    return table && table->Active() ? table : nullptr;
}

void TTableModel::SetColumns(const std::vector<TColumnEh>& columns) {
    beginResetModel();
    FColumns = columns;
    // Runs inside the reset, since FFieldIndex must match FColumns in size before a view asks for
    // a cell.
    Reload();
    endResetModel();
}

TField* TTableModel::ColumnField(int column) const {
    TMemTable* table = Table();
    if (!table || column < 0 || column >= ColumnCount())
        return nullptr;
    const int fieldIndex = FFieldIndex.at(static_cast<std::size_t>(column));
    // An index of -1 marks a column whose field the table lacks. The upper bound covers a table
    // with fewer fields than the one the indexes were resolved against.
    return fieldIndex >= 0 && fieldIndex < table->FieldCount() ? table->Fields(fieldIndex) : nullptr;
}

QString TTableModel::ColumnTitle(int column) const {
    const TColumnEh& c = Column(column);
    if (!c.Title.isEmpty())
        return c.Title;
    if (TField* field = ColumnField(column))
        return FromTable(field->DisplayLabel());
    return QString::fromStdString(c.FieldName);
}

void TTableModel::SetColumnTitle(int column, const QString& title, const QString& hint) {
    if (column < 0 || column >= ColumnCount())
        return;
    TColumnEh& c = FColumns[static_cast<std::size_t>(column)];
    // An empty title makes ColumnTitle fall back to the field's display label, and without a field
    // to the field name.
    c.Title = title;
    c.Hint = hint;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TTableModel::ResolveFields() {
    TMemTable* table = Table();
    FFieldIndex.assign(FColumns.size(), -1);
    if (!table)
        return;
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (TField* field = table->FindField(FColumns[i].FieldName))
            FFieldIndex[i] = field->Index();
}

void TTableModel::Reload() {
    // Takes a new snapshot of the table's shape. It emits nothing itself, so callers wrap it in
    // beginResetModel and endResetModel. Without a table there are 0 rows and the current row is
    // -1.
    TMemTable* table = Table();
    ResolveFields();
    FRowCount = table ? table->ViewCount() : 0;
    FCurrentRow = table ? table->CurrentViewIndex() : -1;
    FPending = TPending::None;
    InvalidateRowCache();
}

const TRecordValues* TTableModel::RowValues(int viewRow) const {
    TMemTable* table = Table();
    if (!table || viewRow < 0 || viewRow >= table->ViewCount())
        return nullptr;
    // One row is cached, so reading ten cells of the same row costs one FetchRow. The pointer
    // returned serves only until another row is asked for. The row number is the whole key, so a
    // handler must call InvalidateRowCache when values or row positions change.
    if (FCachedRow != viewRow) {
        FCachedRow = -1; // stays dropped if fetching fails
        FCachedValues = table->FetchRow(viewRow);
        FCachedRow = viewRow;
    }
    return &FCachedValues;
}

void TTableModel::InvalidateRowCache() const {
    FCachedRow = -1;
}

int TTableModel::TableRow(int modelRow) const {
    // Views may read during Qt's begin calls, when the model still has the old rows but the table
    // has already changed; this maps an old row number to the table's. Inserting 2 rows at 3 sends
    // row 2 to 2 and row 3 to 5. Removing 2 rows at 3 gives -1 for rows 3 and 4, which have no
    // values left, and sends row 5 to 3.
    switch (FPending) {
    case TPending::None:
        return modelRow;
    case TPending::Insert: // the table already holds the new rows
        return modelRow < FPendingFirst ? modelRow : modelRow + FPendingCount;
    case TPending::Remove: // the table no longer holds the removed rows
        if (modelRow < FPendingFirst)
            return modelRow;
        return modelRow >= FPendingFirst + FPendingCount ? modelRow - FPendingCount : -1;
    case TPending::Move:
        // Moving row 2 to 5 sends 2 to 5 and rows 3, 4, 5 to 2, 3, 4. Moving row 5 to 2 sends 5 to
        // 2 and rows 2, 3, 4 to 3, 4, 5. Rows outside that span keep their numbers.
        if (modelRow == FPendingFirst)
            return FPendingTo;
        if (FPendingFirst < FPendingTo && modelRow > FPendingFirst && modelRow <= FPendingTo)
            return modelRow - 1;
        if (FPendingFirst > FPendingTo && modelRow >= FPendingTo && modelRow < FPendingFirst)
            return modelRow + 1;
        return modelRow;
    }
    return modelRow;
}

int TTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FRowCount;
}

int TTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FRowCount || index.column() >= ColumnCount())
        return {};
    const int column = index.column();
    TField* field = ColumnField(column);
    if (!field)
        return {};
    const int row = TableRow(index.row());
    const bool boolean = field->DataType() == ftBoolean;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const TRecordValues* values = RowValues(row);
        if (!values)
            return {};
        // A boolean has no display text, so that only the check box from CheckStateRole stands for
        // it.
        if (boolean)
            return role == Qt::EditRole ? QVariant(values->Boolean(field->Index())) : QVariant();
        return FromTable(values->DisplayText(field->Index()));
    }
    case Qt::CheckStateRole: {
        const TRecordValues* values = boolean ? RowValues(row) : nullptr;
        if (!values)
            return {};
        return values->Boolean(field->Index()) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (field->DataType() == ftInteger || field->DataType() == ftAutoInc)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole: {
        // A negative row is one just being removed; the font handler is not asked about it.
        if (!OnCellFont || row < 0)
            return {};
        QFont font;
        if (!OnCellFont(row, column, font))
            return {};
        return font;
    }
    default:
        return {};
    }
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= ColumnCount())
            return {};
        if (role == Qt::ToolTipRole && !Column(section).Hint.isEmpty())
            return Column(section).Hint;
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return ColumnTitle(section);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    TMemTable* table = Table();
    // No mark is given during a pending change, since the table's state may already belong to
    // another row than FCurrentRow.
    if (!table || section != FCurrentRow || FPending != TPending::None)
        return QString();
    switch (table->State()) {
    case dsInsert:
        return InsertMark;
    case dsEdit:
        return EditMark;
    default:
        return BrowseMark;
    }
}

Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    TField* field = ColumnField(index.column());
    if (!field)
        return result;
    if (field->FieldKind() == fkData && field->DataType() == ftBoolean)
        return result | Qt::ItemIsUserCheckable;
    if (field->FieldKind() == fkData && field->DataType() != ftAutoInc)
        return result | Qt::ItemIsEditable;
    // A lookup cell is edited through its key field, so without that field in the data set it
    // stays read-only.
    if (field->FieldKind() == fkLookup && field->DataSet()->FindField(field->KeyFields()))
        return result | Qt::ItemIsEditable;
    return result;
}

bool TTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TMemTable* table = Table();
    if (!table || Notifying() || !index.isValid() || index.row() >= FRowCount)
        return false;
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    int row = index.row();
    try {
        // WriteCell writes to the table's current row, so the cursor goes there first. The row is
        // then read back, because the failure branch below must redraw the row where the cursor
        // really stands.
        if (row != table->CurrentViewIndex())
            table->MoveToViewIndex(row);
        row = table->CurrentViewIndex();
        WriteCell(*table, index.column(), value, role);
    } catch (...) {
        // An edit may have been opened before the exception, so the cached values are dropped and
        // the row is announced as changed. Without an OnError handler the exception goes on to the
        // caller.
        InvalidateRowCache();
        if (row >= 0 && row < FRowCount)
            emit dataChanged(this->index(row, 0), this->index(row, ColumnCount() - 1));
        if (!OnError)
            throw;
        OnError(std::current_exception());
        return false;
    }
    InvalidateRowCache();
    // The whole row is announced, not just the cell, because writing a key field also changes the
    // lookup cell that shows its name.
    const int current = table->CurrentViewIndex();
    if (current >= 0 && current < FRowCount)
        emit dataChanged(this->index(current, 0), this->index(current, ColumnCount() - 1));
    return true;
}

void TTableModel::WriteCell(TMemTable& table, int column, const QVariant& value, int role) {
    TField* field = ColumnField(column);
    if (!field)
        return;
    // the cell written is on the row the view made current; a click on another row moves first
    const int row = table.CurrentViewIndex();
    if (row < 0)
        return;
    // Each new value is compared with this row, so that confirming an unchanged cell opens no
    // edit. Equality counts only if the field is not null: 0 entered into a null integer field is
    // still written.
    const TRecordValues stored = table.FetchRow(row);
    const auto beginEdit = [&table] {
        // An edit or insert already open is continued, so several cells of a row can go into the
        // same edit.
        if (table.State() == dsBrowse)
            table.Edit();
    };

    if (field->DataType() == ftBoolean && field->FieldKind() == fkData) {
        bool checked = false;
        if (role == Qt::CheckStateRole)
            checked = value.toInt() == Qt::Checked;
        else if (role == Qt::EditRole)
            checked = value.toBool();
        else
            return;
        if (stored.Boolean(field->Index()) == checked && !stored.IsNull(field->Index()))
            return;
        beginEdit();
        field->SetAsBoolean(checked);
        return;
    }
    if (role != Qt::EditRole)
        return;

    if (field->FieldKind() == fkLookup) {
        // the name chosen is stored as the vocabulary code in the key field
        TField* keyField = table.FindField(field->KeyFields());
        const TLookupVocabulary vocabulary(field);
        const int at = vocabulary.IndexOfName(value.toString());
        // A name missing from the vocabulary, or a vocabulary that could not be read, gives -1,
        // and nothing is written.
        if (!keyField || at < 0)
            return;
        const int code = vocabulary.Code(at);
        if (stored.Integer(keyField->Index()) == code && !stored.IsNull(keyField->Index()))
            return;
        beginEdit();
        keyField->SetAsInteger(code);
        return;
    }
    if (field->DataType() == ftInteger) {
        bool ok = false;
        // Surrounding blanks are dropped, so " 12 " becomes 12, while an empty text or "12a"
        // leaves ok false.
        const int number = value.toString().trimmed().toInt(&ok);
        if (!ok || !ImageFormat::LimitsOf(*field).Accepts(number))
            return; // the editor takes only what the image holds; an emptied cell keeps its value
        if (stored.Integer(field->Index()) == number && !stored.IsNull(field->Index()))
            return;
        beginEdit();
        field->SetAsInteger(number);
        return;
    }
    if (field->DataType() == ftString) {
        const std::string utf8 = value.toString().toStdString();
        // A name the receiver would not keep as it is is not taken, as the cell editor takes none.
        std::size_t offset = 0, length = 0;
        if (ImageFormat::LimitsOf(*field).ReceiverText && FindUnstorable(utf8, offset, length))
            return;
        // Converted before comparing, since the stored text is in the table's encoding.
        const std::string text = Utf8ToCp1251(utf8);
        if (stored.Text(field->Index()) == text && !stored.IsNull(field->Index()))
            return;
        beginEdit();
        field->SetAsString(text);
    }
}

void TTableModel::UpdateIndicator(int oldRow, int newRow) {
    // Equal numbers give one signal instead of two; StateChanged relies on this to redraw the mark
    // in place.
    if (oldRow >= 0 && oldRow < FRowCount)
        emit headerDataChanged(Qt::Vertical, oldRow, oldRow);
    if (newRow >= 0 && newRow < FRowCount && newRow != oldRow)
        emit headerDataChanged(Qt::Vertical, newRow, newRow);
}

void TTableModel::FollowCurrent() {
    TMemTable* table = Table();
    const int current = table ? table->CurrentViewIndex() : -1;
    const int old = FCurrentRow;
    // A table cursor beyond the rows announced so far becomes -1, so that views are not pointed at
    // a row they do not have.
    FCurrentRow = current < FRowCount ? current : -1;
    UpdateIndicator(old, FCurrentRow);
    emit CurrentRowChanged(FCurrentRow);
}

void TTableModel::ActiveChanged(bool) {
    // The argument is not needed: Reload asks Table(), which is nullptr for an inactive table.
    DataSetChanged();
}

void TTableModel::DataSetChanged() {
    TNotifyScope scope(*this);
    beginResetModel();
    Reload();
    endResetModel();
    emit CurrentRowChanged(FCurrentRow);
}

void TTableModel::ValuesChanged() {
    TMemTable* table = Table();
    if (!table || FRowCount != table->ViewCount())
        return DataSetChanged(); // out of step: read everything again
    TNotifyScope scope(*this);
    InvalidateRowCache();
    if (FRowCount > 0 && ColumnCount() > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, ColumnCount() - 1));
}

void TTableModel::RowsInserted(int viewRow, int count) {
    TMemTable* table = Table();
    if (!table || count <= 0)
        return;
    if (viewRow < 0 || viewRow > FRowCount || FRowCount + count != table->ViewCount())
        return DataSetChanged(); // out of step: read everything again
    TNotifyScope scope(*this);
    InvalidateRowCache();
    // FPending must be set before beginInsertRows, during which views can read with the old
    // numbers, and cleared before endInsertRows, when they read with the new ones. FRowCount
    // changes between the two calls for the same reason.
    FPending = TPending::Insert;
    FPendingFirst = viewRow;
    FPendingCount = count;
    beginInsertRows(QModelIndex(), viewRow, viewRow + count - 1);
    FRowCount += count;
    FPending = TPending::None;
    endInsertRows();
    FollowCurrent();
}

void TTableModel::RowsRemoved(int viewRow, int count) {
    TMemTable* table = Table();
    if (!table || count <= 0)
        return;
    // Removing rows 3 and 4 of 10 needs 3 + 2 <= 10 and a table that already reports 8 rows;
    // otherwise the model is reset.
    if (viewRow < 0 || viewRow + count > FRowCount || FRowCount - count != table->ViewCount())
        return DataSetChanged();
    TNotifyScope scope(*this);
    InvalidateRowCache();
    FPending = TPending::Remove;
    FPendingFirst = viewRow;
    FPendingCount = count;
    beginRemoveRows(QModelIndex(), viewRow, viewRow + count - 1);
    FRowCount -= count;
    FPending = TPending::None;
    endRemoveRows();
    FollowCurrent();
}

void TTableModel::RowMoved(int fromViewRow, int toViewRow) {
    TMemTable* table = Table();
    if (!table)
        return;
    if (fromViewRow < 0 || toViewRow < 0 || fromViewRow >= FRowCount || toViewRow >= FRowCount ||
        FRowCount != table->ViewCount())
        return DataSetChanged();
    TNotifyScope scope(*this);
    InvalidateRowCache();
    if (fromViewRow != toViewRow) {
        FPending = TPending::Move;
        FPendingFirst = fromViewRow;
        FPendingTo = toViewRow;
        // Qt wants the row in front of which the moved one is placed, counted before the move:
        // moving 2 to 5 passes 6, moving 5 to 2 passes 2.
        const int destination = toViewRow > fromViewRow ? toViewRow + 1 : toViewRow;
        if (!beginMoveRows(QModelIndex(), fromViewRow, fromViewRow, QModelIndex(), destination)) {
            // After a refused beginMoveRows, endMoveRows must not follow. FPending is cleared
            // before the reset, as views may read at its start, before Reload runs.
            FPending = TPending::None;
            return DataSetChanged();
        }
        FPending = TPending::None;
        endMoveRows();
    }
    // Placed after the test, so that a row moved onto its own place is redrawn as well.
    emit dataChanged(index(toViewRow, 0), index(toViewRow, ColumnCount() - 1));
    FollowCurrent();
}

void TTableModel::RowChanged(int viewRow) {
    TNotifyScope scope(*this);
    InvalidateRowCache();
    if (viewRow >= 0 && viewRow < FRowCount && ColumnCount() > 0)
        emit dataChanged(index(viewRow, 0), index(viewRow, ColumnCount() - 1));
}

void TTableModel::CurrentChanged(int) {
    // The row passed in is ignored; FollowCurrent asks the table, and checks the answer against
    // FRowCount.
    TNotifyScope scope(*this);
    FollowCurrent();
}

void TTableModel::StateChanged() {
    TNotifyScope scope(*this);
    InvalidateRowCache();
    // a cancelled edit shows the stored values again
    if (FCurrentRow >= 0 && FCurrentRow < FRowCount && ColumnCount() > 0)
        emit dataChanged(index(FCurrentRow, 0), index(FCurrentRow, ColumnCount() - 1));
    // The row is the same, but its mark depends on the table's state and must be drawn again.
    UpdateIndicator(FCurrentRow, FCurrentRow);
    emit TableStateChanged();
}
