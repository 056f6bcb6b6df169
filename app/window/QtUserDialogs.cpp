/*
 * Shows the program's questions, messages and file choosers as real modal Qt boxes. Each call
 * builds its box over the active window, blocks until the user is done and turns the result into a
 * bool, a TAnswer or a file name. The open and save choosers share one helper; the question boxes
 * compare the clicked button with the ones they added. No state is kept between calls.
 */
#include "QtUserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// These are only marked for translation; tr() looks them up each time a box is built, so a
// language changed during the run shows in the next box. The context named here has to match the
// one tr() uses.
const char* const BoxTitle = QT_TRANSLATE_NOOP("QtUserDialogs", "Channel Editor");
const char* const YesText = QT_TRANSLATE_NOOP("QtUserDialogs", "Да");
const char* const NoText = QT_TRANSLATE_NOOP("QtUserDialogs", "Нет");
const char* const CancelText = QT_TRANSLATE_NOOP("QtUserDialogs", "Отмена");
const char* const LaterText = QT_TRANSLATE_NOOP("QtUserDialogs", "Позже");

// Returns the first selected name, or an empty string when the dialog was cancelled or nothing was
// selected.
QString RunFileDialog(QFileDialog::AcceptMode mode, const TFileDialogOptions& options) {
    QFileDialog dialog(QApplication::activeWindow(), options.Title);
    dialog.setAcceptMode(mode);
    // Open takes any name: a name of no existing file means "receive from the receiver".
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!options.Filter.isEmpty()) {
        dialog.setNameFilter(options.Filter);
    }
    dialog.setDefaultSuffix(options.DefaultSuffix);
    // Set before selectFile(), so that a FileName carrying its own folder wins over Folder.
    if (!options.Folder.isEmpty()) {
        dialog.setDirectory(options.Folder);
    }
    // Every save dialog asks itself before it replaces a file (TFileDialog, the question tests can
    // answer): the dialog's own prompt, the native one on Windows included, would ask a second time.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptSave);
    if (!options.FileName.isEmpty()) {
        dialog.selectFile(options.FileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtUserDialogs::ShowMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), tr(BoxTitle), text);
}

bool QtUserDialogs::Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Information, tr(BoxTitle), text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = box.addButton(tr(CancelText), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Cancel is a button with custom text, so it is named as the one Escape and closing the box
    // press.
    box.setEscapeButton(cancel);
    box.exec();
    // Anything but OK, closing included, gives false.
    return box.clickedButton() == ok;
}

bool QtUserDialogs::ConfirmWithOption(const QString& text, const QString& option, bool& checked) {
    QMessageBox box(QMessageBox::Information, tr(BoxTitle), text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = box.addButton(tr(CancelText), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    // The box owns the check box, and both go when the function returns, so its state must be read
    // before that.
    auto* check = new QCheckBox(option, &box);
    check->setChecked(checked);
    box.setCheckBox(check);
    box.exec();
    // Backing out leaves the caller's checked as it was, even if the user toggled the box.
    if (box.clickedButton() != ok)
        return false;
    checked = check->isChecked();
    return true;
}

void QtUserDialogs::ShowError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), tr(BoxTitle), text);
}

// Works with two or three buttons: cancel stays null when it is not offered, and the choices below
// fall back to No.
TAnswer QtUserDialogs::Ask(const QString& text, bool offerCancel, TAnswer defaultAnswer) {
    QMessageBox box(QMessageBox::Question, tr(BoxTitle), text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(tr(YesText), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr(NoText), QMessageBox::NoRole);
    QPushButton* cancel = offerCancel ? box.addButton(tr(CancelText), QMessageBox::RejectRole) : nullptr;
    box.setEscapeButton(cancel ? cancel : no);
    // Yes picks yes; No picks no; Cancel picks cancel, or no when there is no such button. For
    // example, Ask(text, false, TAnswer::Cancel) makes Нет the default.
    box.setDefaultButton(defaultAnswer == TAnswer::Yes ? yes : defaultAnswer == TAnswer::No || !cancel ? no : cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return TAnswer::Yes;
    // Without a cancel button, whatever is not Yes is No, so Cancel is returned only where it was
    // offered.
    if (box.clickedButton() == no || !cancel)
        return TAnswer::No;
    return TAnswer::Cancel;
}

TAnswer QtUserDialogs::AskOrLater(const QString& text) {
    QMessageBox box(QMessageBox::Question, tr(BoxTitle), text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(tr(YesText), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr(NoText), QMessageBox::NoRole);
    // The reject role and the escape button make putting the question off the outcome of closing
    // the box.
    QPushButton* later = box.addButton(tr(LaterText), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == yes)
        return TAnswer::Yes;
    if (box.clickedButton() == no)
        return TAnswer::No;
    // Позже and a closed box both end here; callers get Cancel, not a separate answer.
    return TAnswer::Cancel;
}

bool QtUserDialogs::AskNumber(const QString& text, int minimum, int maximum, int& value) {
    bool ok = false;
    // value is the number first shown, and the arrows step by 1. The result goes into a local
    // because only ok tells a confirmed number from a cancelled dialog.
    const int chosen =
        QInputDialog::getInt(QApplication::activeWindow(), tr(BoxTitle), text, value, minimum, maximum, 1, &ok);
    if (ok)
        value = chosen;
    return ok;
}

QString QtUserDialogs::OpenFileName(const TFileDialogOptions& options) {
    return RunFileDialog(QFileDialog::AcceptOpen, options);
}

QString QtUserDialogs::SaveFileName(const TFileDialogOptions& options) {
    return RunFileDialog(QFileDialog::AcceptSave, options);
}

QString QtUserDialogs::FolderName(const TFileDialogOptions& options) {
    // For folders FileName is the starting folder and comes before Folder; it is not preselected
    // as a file.
    QFileDialog dialog(QApplication::activeWindow(), options.Title,
                       options.FileName.isEmpty() ? options.Folder : options.FileName);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
