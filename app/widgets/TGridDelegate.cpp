#include "TGridDelegate.h"

#include "TDBGridEh.h"
#include "TLookupVocabulary.h"

#include <ImageFormat.h>
#include <ReceiverText.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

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

// A name takes only characters the receiver keeps (ReceiverCanStore): any other is not taken, and
// a tool tip at the cell says which character and why.
class TReceiverTextValidator : public QValidator {
public:
    explicit TReceiverTextValidator(QLineEdit* editor) : QValidator(editor), FEditor(editor) {}
    State validate(QString& input, int& /*pos*/) const override {
        const std::string utf8 = input.toStdString();
        std::size_t offset = 0, length = 0;
        if (!FindUnstorable(utf8, offset, length))
            return Acceptable;
        const QString character = QString::fromUtf8(utf8.data() + offset, static_cast<qsizetype>(length));
        const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
        const QString shown =
            code < 0x20 || (code >= 0x7F && code < 0xA0)
                ? QStringLiteral("U+%1").arg(QString::number(uint(code), 16).toUpper(), 4, QLatin1Char('0'))
                : character;
        const QString why = QCoreApplication::translate("TGridDelegate", UnstorableText).arg(shown);
        FEditor->setToolTip(why);
        QToolTip::showText(FEditor->mapToGlobal(QPoint(0, FEditor->height())), why, FEditor);
        return Invalid;
    }

    static const char* const UnstorableText;

private:
    QLineEdit* FEditor;
};

const char* const TReceiverTextValidator::UnstorableText =
    QT_TRANSLATE_NOOP("TGridDelegate", "Приёмник не может сохранить символ «%1»");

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
        const ImageFormat::TFieldLimits limits = ImageFormat::LimitsOf(*field);
        auto* line = new QLineEdit(parent);
        line->setValidator(new TRangeValidator(limits.Min, limits.Max, line));
        line->setFrame(false);
        editor = line;
    } else if (field->DataType() == ftString) {
        const ImageFormat::TFieldLimits limits = ImageFormat::LimitsOf(*field);
        auto* line = new QLineEdit(parent);
        if (limits.MaxLength > 0)
            line->setMaxLength(limits.MaxLength);
        if (limits.ReceiverText)
            line->setValidator(new TReceiverTextValidator(line));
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
