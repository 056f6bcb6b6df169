/*
 * Offers a search text with next, previous and close controls, and leaves the search itself to
 * whoever listens to its signals. Buttons and keys end in FindNext, FindPrevious or Close; the
 * listener reads Text() and reports a miss through SetNotFound. The note stays until the text is
 * edited, the bar closes or SetNotFound(false) is called.
 */
#include "TFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

const char* const FindLabelText = QT_TRANSLATE_NOOP("TFindBar", "Найти:");
const char* const FindHint = QT_TRANSLATE_NOOP("TFindBar", "Название канала, SID или PID");
const char* const NextText = QT_TRANSLATE_NOOP("TFindBar", "Далее");
const char* const NextHint = QT_TRANSLATE_NOOP("TFindBar", "Следующий канал (Enter, F3)");
const char* const PreviousText = QT_TRANSLATE_NOOP("TFindBar", "Назад");
const char* const PreviousHint = QT_TRANSLATE_NOOP("TFindBar", "Предыдущий канал (Shift+F3)");
const char* const CloseHint = QT_TRANSLATE_NOOP("TFindBar", "Закрыть (Esc)");

} // namespace

const char* const TFindBar::NotFoundText = QT_TRANSLATE_NOOP("TFindBar", "Не найдено");

TFindBar::TFindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    FLabel = new QLabel(this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("FindEdit"));
    FEdit->setClearButtonEnabled(true);
    FEdit->setMinimumWidth(160);
    // The key presses go to the edit, not to the bar, so Escape and Shift+Enter have to be caught
    // on their way there.
    FEdit->installEventFilter(this);
    FLabel->setBuddy(FEdit);

    auto makeButton = [this](const char* name, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    FNext = makeButton("FindNextButton", QStyle::SP_ArrowDown);
    FPrevious = makeButton("FindPreviousButton", QStyle::SP_ArrowUp);
    FNote = new QLabel(this);
    FNote->setObjectName(QStringLiteral("FindNote"));
    FClose = makeButton("FindCloseButton", QStyle::SP_TitleBarCloseButton);
    // Overrides the text-beside-icon style from makeButton, as this button gets a tooltip but no
    // text.
    FClose->setToolButtonStyle(Qt::ToolButtonIconOnly);

    layout->addWidget(FLabel);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FNext);
    layout->addWidget(FPrevious);
    layout->addWidget(FNote, 1);
    layout->addWidget(FClose);

    connect(FEdit, &QLineEdit::returnPressed, this, &TFindBar::FindNext);
    // A miss applies to the text that was searched for, so any edit clears the note.
    connect(FEdit, &QLineEdit::textChanged, this, [this] { SetNotFound(false); });
    connect(FNext, &QToolButton::clicked, this, &TFindBar::FindNext);
    connect(FPrevious, &QToolButton::clicked, this, &TFindBar::FindPrevious);
    connect(FClose, &QToolButton::clicked, this, &TFindBar::Close);
    RetranslateUi();
    // The bar starts hidden until Open shows it.
    hide();
}

void TFindBar::RetranslateUi() {
    FLabel->setText(tr(FindLabelText));
    FEdit->setPlaceholderText(tr(FindHint));
    FNext->setText(tr(NextText));
    FNext->setToolTip(tr(NextHint));
    FPrevious->setText(tr(PreviousText));
    FPrevious->setToolTip(tr(PreviousHint));
    FClose->setToolTip(tr(CloseHint));
    // Rebuilt from FNotFound, so a note on display changes language with the rest.
    FNote->setText(FNotFound ? tr(NotFoundText) : QString());
}

void TFindBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
    }
}

// Outer spaces are dropped: " 101 " gives "101", and a text of spaces alone gives an empty string.
QString TFindBar::Text() const {
    return FEdit->text().trimmed();
}

void TFindBar::Open() {
    show();
    FEdit->setFocus(Qt::ShortcutFocusReason);
    // Typing then replaces the previous text, while Enter searches for it again.
    FEdit->selectAll();
}

void TFindBar::Close() {
    // Keeps a repeated call from emitting Closed again. isHidden() tests the bar's own hidden
    // state, so it can still be closed while its window is not visible.
    if (isHidden()) {
        return;
    }
    SetNotFound(false);
    hide();
    // Emitted after hide(), so a listener finds the bar already hidden.
    emit Closed();
}

void TFindBar::SetNotFound(bool notFound) {
    FNotFound = notFound;
    FNote->setText(notFound ? tr(NotFoundText) : QString());
}

QString TFindBar::Note() const {
    return FNote->text();
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true ends the key press here, and neither the edit nor its parents see it.
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        // QLineEdit emits returnPressed with Shift held too; without the return below, FindNext
        // would follow FindPrevious. Key_Enter is the keypad's key.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
            emit FindPrevious();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
