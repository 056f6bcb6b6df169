#pragma once
// The frame that the comparison and the order report share: a text on top, lines below it and
// "Закрыть" at the bottom. Not modal: the user keeps working in the lists beside it. A line
// double-clicked (or Enter on it) is handed on by the index it was given.

#include <QDialog>

#include <cstddef>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

class TListReportDialog : public QDialog {
    Q_OBJECT
protected:
    // name, labelName: the object names of the dialog and of its text; size: its first size.
    TListReportDialog(QWidget* parent, const char* name, const char* labelName, const QSize& size);

    QLabel* Label() const { return FLabel; }
    // Between the text and the button, taking the room left.
    void SetBody(QWidget* body);
    // A list of lines whose double clicks reach LineChosen.
    QListWidget* NewList(QWidget* parent, const char* name);
    // The line of that index, for a list of NewList.
    static QListWidgetItem* NewLine(std::size_t index, const QString& text = QString());
    static std::size_t LineIndex(const QListWidgetItem& item);
    // The hint of a line whose row the open list has.
    static QString ChooseHint();

    // The frame's own texts; a dialog adds its own after them.
    virtual void RetranslateUi();
    virtual void LineChosen(std::size_t index) = 0;
    void changeEvent(QEvent* event) override; // another interface language

private:
    void ItemActivated(QListWidgetItem* item);

    QVBoxLayout* FLayout = nullptr;
    QLabel* FLabel = nullptr;
    QPushButton* FCloseButton = nullptr;
};
