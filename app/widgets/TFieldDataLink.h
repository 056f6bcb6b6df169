// The link of a one-field control (lookup combo box, check box) to its data source: it calls
// Changed whenever the current row, its values, the table's state or the hooking may have changed.
#pragma once

#include "DataSource.h"
#include "MemTable.h"

#include <functional>
#include <string>

class TFieldDataLink : public TDataLink {
public:
    std::function<void()> Changed;

    void SetSource(TDataSource* source);
    TDataSource* Source() const { return DataSource(); }
    void SetFieldName(const std::string& name);
    const std::string& FieldName() const { return FFieldName; }

    TMemTable* Table() const; // hooked and open, else nullptr
    TField* Field() const;    // nullptr while unhooked or when the table lacks the field
    int CurrentRow() const;   // -1 when there is no current row

    void ActiveChanged(bool active) override;
    void DataSetChanged() override;
    void RowsInserted(int viewRow, int count) override;
    void RowsRemoved(int viewRow, int count) override;
    void RowMoved(int fromViewRow, int toViewRow) override;
    void RowChanged(int viewRow) override;
    void CurrentChanged(int viewRow) override;
    void StateChanged() override;

private:
    void Notify();
    std::string FFieldName;
};
