// A combo box bound to a lookup field of the current row: drops down the vocabulary's names;
// choosing one stores its code in the key field (Edit, assignment, Post).
#pragma once

#include "TDeferredError.h"
#include "TFieldDataLink.h"

#include <QComboBox>

#include <string>

class TDataSource;

class TDBLookupComboBoxEh : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBoxEh(QWidget* parent = nullptr);
    ~TDBLookupComboBoxEh() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return FLink.Source(); }
    void SetDataField(const std::string& fieldName);
    const std::string& DataField() const { return FLink.FieldName(); }

protected:
    bool event(QEvent* e) override;

private:
    void Refresh();         // items and shown value from the table
    void Choose(int index); // the user picked a name
    TFieldDataLink FLink;
    TDeferredError FError;
    const TMemTable* FListedVocabulary = nullptr;
};
