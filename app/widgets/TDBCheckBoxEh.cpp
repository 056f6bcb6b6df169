/*
 * Keeps a check box and a table field in step: link changes lead to Refresh, while a click goes
 * through Toggled, which writes to the table and then shows what it holds.
 */
#include "TDBCheckBoxEh.h"

#include <QSignalBlocker>

TDBCheckBoxEh::TDBCheckBoxEh(QWidget* parent) : QCheckBox(parent), FError(this) {
    FLink.Changed = [this] { Refresh(); };
    connect(this, &QCheckBox::clicked, this, &TDBCheckBoxEh::Toggled);
}

TDBCheckBoxEh::~TDBCheckBoxEh() {
    // Keeps the link from calling Refresh on a half-destroyed widget.
    FLink.Changed = nullptr;
}

void TDBCheckBoxEh::SetDataSource(TDataSource* source) {
    FLink.SetSource(source);
}

void TDBCheckBoxEh::SetDataField(const std::string& fieldName) {
    FLink.SetFieldName(fieldName);
}

void TDBCheckBoxEh::Refresh() {
    const QSignalBlocker blocker(this);
    TField* field = FLink.Field();
    const int row = FLink.CurrentRow();
    bool checked = false;
    if (field && row >= 0)
        checked = FLink.Table()->FetchRow(row).Boolean(field->Index());
    setChecked(checked);
}

void TDBCheckBoxEh::Toggled(bool checked) {
    TField* field = FLink.Field();
    TMemTable* table = FLink.Table();
    // The click has already flipped the box, so Refresh restores the stored value.
    if (!field || !table || field->FieldKind() != fkData || FLink.CurrentRow() < 0) {
        Refresh();
        return;
    }
    try {
        if (table->State() == dsBrowse)
            table->Edit();
        field->SetAsBoolean(checked);
        table->Post();
    } catch (...) {
        // Held here and rethrown from event, so it does not pass through Qt's signal call.
        FError.Catch(std::current_exception());
    }
    Refresh();
}

bool TDBCheckBoxEh::event(QEvent* e) {
    if (e->type() == TDeferredError::EventType()) {
        FError.Rethrow();
        return true;
    }
    return QCheckBox::event(e);
}
