/*
 * Funnels the table's notifications and changes of source or field name into the one Changed
 * callback. Table, Field and CurrentRow look their answer up afresh on each call, so no table or
 * field pointer is kept here that could go stale.
 */
#include "TFieldDataLink.h"

void TFieldDataLink::SetSource(TDataSource* source) {
    if (LinkTo(source))
        Notify();
}

void TFieldDataLink::SetFieldName(const std::string& name) {
    FFieldName = name;
    Notify();
}

TMemTable* TFieldDataLink::Table() const {
    TMemTable* table = DataSource() ? DataSource()->DataSet() : nullptr;
    return table && table->Active() ? table : nullptr;
}

TField* TFieldDataLink::Field() const {
    TMemTable* table = Table();
    return table && !FFieldName.empty() ? table->FindField(FFieldName) : nullptr;
}

int TFieldDataLink::CurrentRow() const {
    TMemTable* table = Table();
    return table ? table->CurrentViewIndex() : -1;
}

void TFieldDataLink::Notify() {
    if (Changed)
        Changed();
}

void TFieldDataLink::ActiveChanged(bool) {
    Notify();
}
void TFieldDataLink::DataSetChanged() {
    Notify();
}
void TFieldDataLink::RowsInserted(int, int) {
    Notify();
}
void TFieldDataLink::RowsRemoved(int, int) {
    Notify();
}
void TFieldDataLink::RowMoved(int, int) {
    Notify();
}
void TFieldDataLink::CurrentChanged(int) {
    Notify();
}
void TFieldDataLink::StateChanged() {
    Notify();
}

// Changes in other rows are passed over: with row 3 current, RowChanged(5) calls nothing.
void TFieldDataLink::RowChanged(int viewRow) {
    if (viewRow == CurrentRow())
        Notify();
}
