#pragma once
// The real boxes: QMessageBox and QFileDialog, parented to the active window.

#include "IUserDialogs.h"

#include <QCoreApplication>

// The boxes speak the language of the interface at the moment they open.
class QtUserDialogs : public IUserDialogs {
    Q_DECLARE_TR_FUNCTIONS(QtUserDialogs)

public:
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
    TAnswer Ask(const QString& text, bool offerCancel, TAnswer defaultAnswer) override;
    TAnswer AskOrLater(const QString& text) override;
    bool ConfirmWithOption(const QString& text, const QString& option, bool& checked) override;
    bool AskNumber(const QString& text, int minimum, int maximum, int& value) override;
    QString OpenFileName(const TFileDialogOptions& options) override;
    QString SaveFileName(const TFileDialogOptions& options) override;
    QString FolderName(const TFileDialogOptions& options) override;
};
