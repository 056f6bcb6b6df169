#include "TFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

const char* const FindLabelText = "Найти:";
const char* const FindHint = "Название канала, SID или PID";
const char* const NextText = "Далее";
const char* const NextHint = "Следующий канал (Enter, F3)";
const char* const PreviousText = "Назад";
const char* const PreviousHint = "Предыдущий канал (Shift+F3)";
const char* const CloseHint = "Закрыть (Esc)";

QString Utf8(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

const char* const TFindBar::NotFoundText = "Не найдено";

TFindBar::TFindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    auto* label = new QLabel(Utf8(FindLabelText), this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("FindEdit"));
    FEdit->setPlaceholderText(Utf8(FindHint));
    FEdit->setClearButtonEnabled(true);
    FEdit->setMinimumWidth(160);
    FEdit->installEventFilter(this);
    label->setBuddy(FEdit);

    auto makeButton = [this](const char* name, const QString& text, const QString& hint, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setToolTip(hint);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    FNext = makeButton("FindNextButton", Utf8(NextText), Utf8(NextHint), QStyle::SP_ArrowDown);
    FPrevious = makeButton("FindPreviousButton", Utf8(PreviousText), Utf8(PreviousHint), QStyle::SP_ArrowUp);
    FNote = new QLabel(this);
    FNote->setObjectName(QStringLiteral("FindNote"));
    FClose = makeButton("FindCloseButton", QString(), Utf8(CloseHint), QStyle::SP_TitleBarCloseButton);
    FClose->setToolButtonStyle(Qt::ToolButtonIconOnly);

    layout->addWidget(label);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FNext);
    layout->addWidget(FPrevious);
    layout->addWidget(FNote, 1);
    layout->addWidget(FClose);

    connect(FEdit, &QLineEdit::returnPressed, this, &TFindBar::FindNext);
    connect(FEdit, &QLineEdit::textChanged, this, [this] { SetNote({}); });
    connect(FNext, &QToolButton::clicked, this, &TFindBar::FindNext);
    connect(FPrevious, &QToolButton::clicked, this, &TFindBar::FindPrevious);
    connect(FClose, &QToolButton::clicked, this, &TFindBar::Close);
    hide();
}

QString TFindBar::Text() const {
    return FEdit->text().trimmed();
}

void TFindBar::Open() {
    show();
    FEdit->setFocus(Qt::ShortcutFocusReason);
    FEdit->selectAll();
}

void TFindBar::Close() {
    if (isHidden()) {
        return;
    }
    SetNote({});
    hide();
    emit Closed();
}

void TFindBar::SetNote(const QString& text) {
    FNote->setText(text);
}

QString TFindBar::Note() const {
    return FNote->text();
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
            emit FindPrevious();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
