// A check box bound to a boolean field of the current row: checking sets the field true,
// unchecking false (Edit, assignment, Post).
#pragma once

#include "TDeferredError.h"
#include "TFieldDataLink.h"

#include <QCheckBox>

#include <string>

class TDataSource;

class TDBCheckBoxEh : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBoxEh(QWidget* parent = nullptr);
    ~TDBCheckBoxEh() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return FLink.Source(); }
    void SetDataField(const std::string& fieldName);
    const std::string& DataField() const { return FLink.FieldName(); }

protected:
    bool event(QEvent* e) override;

private:
    void Refresh();
    void Toggled(bool checked);
    TFieldDataLink FLink;
    TDeferredError FError;
};
