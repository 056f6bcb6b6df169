/*
 * Keeps a combo box in step with a lookup field of the table's current row. A change reported by
 * the link runs Refresh, which refills the list only when the vocabulary table differs from the
 * one last listed, then selects the row's text. A user's pick goes to Choose, which writes the
 * code to the key field and ends in Refresh.
 */
#include "TDBLookupComboBoxEh.h"

#include "Cp1251.h"
#include "TLookupVocabulary.h"

#include <QSignalBlocker>

TDBLookupComboBoxEh::TDBLookupComboBoxEh(QWidget* parent) : QComboBox(parent), FError(this) {
    setEditable(false);
    FLink.Changed = [this] { Refresh(); };
    connect(this, qOverload<int>(&QComboBox::activated), this, &TDBLookupComboBoxEh::Choose);
}

TDBLookupComboBoxEh::~TDBLookupComboBoxEh() {
    // Cleared before the members go, so a late notification cannot run Refresh on a half-destroyed
    // box.
    FLink.Changed = nullptr;
}

void TDBLookupComboBoxEh::SetDataSource(TDataSource* source) {
    FLink.SetSource(source);
}

void TDBLookupComboBoxEh::SetDataField(const std::string& fieldName) {
    FLink.SetFieldName(fieldName);
}

void TDBLookupComboBoxEh::Refresh() {
    // Filling and selecting below emit no currentIndexChanged to outside listeners.
    const QSignalBlocker blocker(this);
    TField* field = FLink.Field();
    const bool lookup = field && field->FieldKind() == fkLookup;
    const TMemTable* vocabulary = lookup ? field->LookupDataSet() : nullptr;
    if (vocabulary != FListedVocabulary) {
        clear();
        if (lookup)
            addItems(TLookupVocabulary(field).Names());
        FListedVocabulary = vocabulary;
    }
    const int row = FLink.CurrentRow();
    if (!field || row < 0) {
        setCurrentIndex(-1);
        return;
    }
    TMemTable* table = FLink.Table();
    const QString shown = QString::fromStdString(Cp1251ToUtf8(table->FetchRow(row).Text(field->Index())));
    // A text that is not in the list gives -1, which leaves the box blank.
    setCurrentIndex(findText(shown, Qt::MatchExactly));
}

void TDBLookupComboBoxEh::Choose(int index) {
    TField* field = FLink.Field();
    TMemTable* table = FLink.Table();
    // With nothing to write to, Refresh takes the pick back.
    if (!field || !table || field->FieldKind() != fkLookup || FLink.CurrentRow() < 0 || index < 0) {
        Refresh();
        return;
    }
    try {
        const TLookupVocabulary vocabulary(field);
        TField* keyField = table->FindField(field->KeyFields());
        if (keyField && index < vocabulary.Count()) {
            const int code = vocabulary.Code(index);
            // A table already editing or inserting is not put into Edit again; Post ends that
            // state as well.
            if (table->State() == dsBrowse)
                table->Edit();
            keyField->SetAsInteger(code);
            table->Post();
        }
    } catch (...) {
        // shown from event(): the box itself must keep showing what the row holds
        FError.Catch(std::current_exception());
    }
    Refresh();
}

bool TDBLookupComboBoxEh::event(QEvent* e) {
    if (e->type() == TDeferredError::EventType()) {
        FError.Rethrow();
        return true;
    }
    return QComboBox::event(e);
}
