// The Qt model of a grid: a thin adapter over a data source. It keeps only the row count and the
// last fetched row; every value comes from the table when a view asks for it.
#pragma once

#include "DataSource.h"
#include "MemTable.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <vector>

// One column of a grid: a field of the table, a title, a width proportion.
struct TColumnEh {
    std::string FieldName;
    QString Title;     // empty: the field's display label
    int Width = 0;     // <= 0: the field's DisplayWidth * 7
    QString Hint = {}; // the title's tool tip; empty: the title
};

class TTableModel : public QAbstractTableModel, public TDataLink {
    Q_OBJECT
public:
    explicit TTableModel(QObject* parent = nullptr);
    ~TTableModel() override;

    void SetDataSource(TDataSource* source);
    // The table while the source is hooked to an open table, else nullptr.
    TMemTable* Table() const;

    void SetColumns(const std::vector<TColumnEh>& columns);
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    const TColumnEh& Column(int index) const { return FColumns.at(static_cast<std::size_t>(index)); }
    TField* ColumnField(int column) const; // nullptr while unhooked or when the table lacks the field
    QString ColumnTitle(int column) const;
    // A title and its tool tip in other words (another language); the view repaints the title row.
    void SetColumnTitle(int column, const QString& title, const QString& hint);

    // The computed values of one view row, fetched once and kept until the table changes or the
    // cache is dropped (the grid drops it before each paint). nullptr outside the view.
    const TRecordValues* RowValues(int viewRow) const;
    void InvalidateRowCache() const;
    int CurrentRow() const { return FCurrentRow; }
    // True while a notification of the table is being handled: views must not change the table then.
    bool Notifying() const { return FNotifying > 0; }
    void UpdateIndicator(int oldRow, int newRow); // repaints the row indicator of these rows

    // Font of a cell while painting (the grid's cell-params hook): false leaves the view's font.
    std::function<bool(int viewRow, int column, QFont& font)> OnCellFont;
    // Errors of the table raised while a view writes a cell; unset: thrown to the caller.
    std::function<void(std::exception_ptr)> OnError;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // TDataLink
    void ActiveChanged(bool active) override;
    void DataSetChanged() override;
    void ValuesChanged() override;
    void RowsInserted(int viewRow, int count) override;
    void RowsRemoved(int viewRow, int count) override;
    void RowMoved(int fromViewRow, int toViewRow) override;
    void RowChanged(int viewRow) override;
    void CurrentChanged(int viewRow) override;
    void StateChanged() override;

signals:
    void CurrentRowChanged(int viewRow); // the table's cursor moved (-1: no row)
    void TableStateChanged();            // browse, edit or insert

private:
    enum class TPending { None, Insert, Remove, Move };
    int TableRow(int modelRow) const; // view row in the table for a model row while a change is announced
    void Reload();                    // count, fields and current row from the table
    void ResolveFields();
    void WriteCell(TMemTable& table, int column, const QVariant& value, int role);
    void FollowCurrent(); // the table's cursor after a change
    friend class TNotifyScope;

    std::vector<TColumnEh> FColumns;
    std::vector<int> FFieldIndex; // per column, -1 when missing
    int FRowCount = 0;
    int FCurrentRow = -1;
    int FNotifying = 0;

    // a change of the table is announced to the views after the fact: positions are translated
    TPending FPending = TPending::None;
    int FPendingFirst = 0, FPendingCount = 0, FPendingTo = 0;

    mutable int FCachedRow = -1;
    mutable TRecordValues FCachedValues;
};
