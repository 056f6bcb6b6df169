#include "TGridDelegate.h"

#include "TDBGridEh.h"
#include "TLookupVocabulary.h"

#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>

#include <climits>

TGridDelegate::TGridDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    TField* field = FGrid->ColumnField(index.column());
    if (!field)
        return nullptr;
    QWidget* editor = nullptr;
    if (field->FieldKind() == fkLookup) {
        auto* box = new QComboBox(parent);
        box->addItems(TLookupVocabulary(field).Names());
        box->setFrame(false);
        // a choice is written at once, as a click in a list should be
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
            auto* self = const_cast<TGridDelegate*>(this);
            emit self->commitData(box);
        });
        editor = box;
    } else if (field->DataType() == ftInteger) {
        auto* line = new QLineEdit(parent);
        line->setValidator(new QIntValidator(INT_MIN, INT_MAX, line));
        line->setFrame(false);
        editor = line;
    } else if (field->DataType() == ftString) {
        auto* line = new QLineEdit(parent);
        if (field->Size() > 0)
            line->setMaxLength(field->Size());
        line->setFrame(false);
        editor = line;
    } else {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    FGrid->EditorOpened(editor);
    return editor;
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        line->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event) {
    // Ctrl+Del is the window's delete command even while a cell is being edited: the editor must
    // not claim it as its own shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            event->ignore();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
