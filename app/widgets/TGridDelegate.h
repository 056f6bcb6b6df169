// Cell editors of a grid: lookup columns drop down the vocabulary's names, integer columns take
// digits only, text columns are limited to the field size, all within what the image stores
// (ImageFormat::LimitsOf); a name takes only characters the receiver keeps, and a tool tip says
// why one is not taken. Booleans are check boxes (no editor).
// Rows are drawn selected as the grid's selection says.
#pragma once

#include <QStyledItemDelegate>

class TDBGridEh;

class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TGridDelegate(TDBGridEh* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TDBGridEh* FGrid;
};
