#pragma once
// The frame that the comparison and the order report share: a text on top, lines below it and
// "Закрыть" at the bottom. Not modal: the user keeps working in the lists beside it. A line
// double-clicked (or Enter on it) names a row of the open list, which the window then selects.

#include "ListDiff.h"

#include <QDialog>

#include <cstddef>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

class TListReportDialog : public QDialog {
    Q_OBJECT
public:
    // The window's one dialog of that kind, made on first use; chosen: its OnRowChosen.
    template <class TDialog>
    static TDialog& Of(QWidget& window, std::function<void(TDiffTable table, int code)> chosen) {
        auto* dialog = window.findChild<TDialog*>(QString(), Qt::FindDirectChildrenOnly);
        if (!dialog) {
            dialog = new TDialog(&window);
            dialog->OnRowChosen = std::move(chosen);
        }
        return *dialog;
    }
    // Shown beside the lists, in front of them.
    void ShowBeside();

    // A line double-clicked (or Enter on it): its row's table, and its Code in the open list
    // (-1 when the open list lacks the row).
    std::function<void(TDiffTable table, int code)> OnRowChosen;

protected:
    // name, labelName: the object names of the dialog and of its text; size: its first size.
    TListReportDialog(QWidget* parent, const char* name, const char* labelName, const QSize& size);

    QLabel* Label() const { return FLabel; }
    // Between the text and the button, taking the room left.
    void SetBody(QWidget* body);
    // A list of lines whose double clicks reach OnRowChosen.
    QListWidget* NewList(QWidget* parent, const char* name);
    // A line for a list of NewList naming a row of the open list (code -1: a row it lacks); index:
    // the dialog's own number for the line.
    static QListWidgetItem* NewLine(std::size_t index, TDiffTable table, int code, const QString& text = QString());
    static std::size_t LineIndex(const QListWidgetItem& item);
    // The hint of a line whose row the open list has.
    static QString ChooseHint();

    // The frame's own texts; a dialog adds its own after them.
    virtual void RetranslateUi();
    void changeEvent(QEvent* event) override; // another interface language

private:
    void ItemActivated(QListWidgetItem* item);

    QVBoxLayout* FLayout = nullptr;
    QLabel* FLabel = nullptr;
    QPushButton* FCloseButton = nullptr;
};
