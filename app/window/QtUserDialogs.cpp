#include "QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char* const BoxTitle = QT_TRANSLATE_NOOP("QtUserDialogs", "Channel Editor");
const char* const YesText = QT_TRANSLATE_NOOP("QtUserDialogs", "Да");
const char* const NoText = QT_TRANSLATE_NOOP("QtUserDialogs", "Нет");
const char* const CancelText = QT_TRANSLATE_NOOP("QtUserDialogs", "Отмена");

QString RunFileDialog(QFileDialog::AcceptMode mode, const TFileDialogOptions& options) {
    QFileDialog dialog(QApplication::activeWindow(), options.Title);
    dialog.setAcceptMode(mode);
    // Open takes any name: a name of no existing file means "receive from the receiver".
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!options.Filter.isEmpty()) {
        dialog.setNameFilter(options.Filter);
    }
    dialog.setDefaultSuffix(options.DefaultSuffix);
    // Save As replaces an existing file without asking, as the Save command does.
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

void QtUserDialogs::ShowError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), tr(BoxTitle), text);
}

TAnswer QtUserDialogs::Ask(const QString& text, bool offerCancel, TAnswer defaultAnswer) {
    QMessageBox box(QMessageBox::Question, tr(BoxTitle), text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(tr(YesText), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr(NoText), QMessageBox::NoRole);
    QPushButton* cancel = offerCancel ? box.addButton(tr(CancelText), QMessageBox::RejectRole) : nullptr;
    box.setEscapeButton(cancel ? cancel : no);
    box.setDefaultButton(defaultAnswer == TAnswer::Yes ? yes : defaultAnswer == TAnswer::No || !cancel ? no : cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return TAnswer::Yes;
    if (box.clickedButton() == no || !cancel)
        return TAnswer::No;
    return TAnswer::Cancel;
}

QString QtUserDialogs::OpenFileName(const TFileDialogOptions& options) {
    return RunFileDialog(QFileDialog::AcceptOpen, options);
}

QString QtUserDialogs::SaveFileName(const TFileDialogOptions& options) {
    return RunFileDialog(QFileDialog::AcceptSave, options);
}

QString QtUserDialogs::FolderName(const TFileDialogOptions& options) {
    QFileDialog dialog(QApplication::activeWindow(), options.Title, options.FileName);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
