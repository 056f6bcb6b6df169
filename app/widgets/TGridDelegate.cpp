#include "TGridDelegate.h"

#include "TDBGridEh.h"
#include "TFieldLimits.h"
#include "TLookupVocabulary.h"

#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Digits within the field's range only: a number past the largest the image holds cannot even be
// typed, where a plain QIntValidator would let it stand as "intermediate" input.
class TRangeValidator : public QIntValidator {
public:
    TRangeValidator(int bottom, int top, QObject* parent) : QIntValidator(bottom, top, parent) {}
    State validate(QString& input, int& pos) const override {
        const State state = QIntValidator::validate(input, pos);
        if (state != Intermediate)
            return state;
        bool ok = false;
        const qlonglong value = input.trimmed().toLongLong(&ok);
        return ok && (value > top() || (value < bottom() && bottom() >= 0)) ? Invalid : state;
    }
};

} // namespace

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
        const TFieldLimits limits = TFieldLimits::Of(*field);
        auto* line = new QLineEdit(parent);
        line->setValidator(new TRangeValidator(limits.Min, limits.Max, line));
        line->setFrame(false);
        editor = line;
    } else if (field->DataType() == ftString) {
        const TFieldLimits limits = TFieldLimits::Of(*field);
        auto* line = new QLineEdit(parent);
        if (limits.MaxLength > 0)
            line->setMaxLength(limits.MaxLength);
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
        // A number left unfinished ("-", or below the smallest) is not written: the cell keeps its value.
        if (line->validator() && !line->hasAcceptableInput())
            return;
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // with several rows selectable the grid keeps the selection, not the view's selection model
    if (FGrid->MultiSelect())
        option->state.setFlag(QStyle::State_Selected, FGrid->IsRowSelected(index.row()));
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
