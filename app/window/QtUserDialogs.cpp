#include "QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const char* const BoxTitle = "Channel Editor";

QString RunFileDialog(QFileDialog::AcceptMode mode, const TFileDialogOptions& options) {
    QFileDialog dialog(QApplication::activeWindow());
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
    QMessageBox::information(QApplication::activeWindow(), QString::fromLatin1(BoxTitle), text);
}

void QtUserDialogs::ShowError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromLatin1(BoxTitle), text);
}

QString QtUserDialogs::OpenFileName(const TFileDialogOptions& options) {
    return RunFileDialog(QFileDialog::AcceptOpen, options);
}

QString QtUserDialogs::SaveFileName(const TFileDialogOptions& options) {
    return RunFileDialog(QFileDialog::AcceptSave, options);
}
