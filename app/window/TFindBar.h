#pragma once
// The find bar above the channel tabs: a text, next and previous, a note when nothing matches.
// Enter goes to the next match, Shift+Enter to the previous one, Escape closes the bar.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class TFindBar : public QWidget {
    Q_OBJECT
public:
    static const char* const NotFoundText; // "Не найдено"

    explicit TFindBar(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return FEdit; }
    QString Text() const;
    // Shows the bar with the text selected, ready for typing.
    void Open();
    void Close();
    // "Не найдено" beside the buttons, or nothing.
    void SetNotFound(bool notFound);
    QString Note() const;

signals:
    void FindNext();
    void FindPrevious();
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* FLabel = nullptr;
    QLineEdit* FEdit = nullptr;
    QToolButton* FNext = nullptr;
    QToolButton* FPrevious = nullptr;
    QToolButton* FClose = nullptr;
    QLabel* FNote = nullptr;
    bool FNotFound = false;
};
