#pragma once
// Stands in for the user at the modal boxes: records what would have been shown and answers
// the file dialogs with prepared names.

#include "IUserDialogs.h"

#include <QStringList>

class TRecordingDialogs : public IUserDialogs {
public:
    QStringList Messages;
    QStringList Errors;
    QList<TFileDialogOptions> OpenRequests;
    QList<TFileDialogOptions> SaveRequests;
    QString OpenAnswer; // empty: the user cancels
    QString SaveAnswer;

    void ShowMessage(const QString& text) override { Messages << text; }
    void ShowError(const QString& text) override { Errors << text; }
    QString OpenFileName(const TFileDialogOptions& options) override {
        OpenRequests << options;
        return OpenAnswer;
    }
    QString SaveFileName(const TFileDialogOptions& options) override {
        SaveRequests << options;
        return SaveAnswer;
    }
    void Clear() { *this = TRecordingDialogs(); }
};
