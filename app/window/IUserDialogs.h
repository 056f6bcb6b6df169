#pragma once
// Modal messages and file dialogs go through this seam: the program shows real boxes,
// tests record what would have been shown and answer for the user.

#include <QString>

struct TFileDialogOptions {
    QString Filter;        // Qt name filter, e.g. "*.qds"
    QString DefaultSuffix; // added to a typed name without an extension
    QString FileName;      // proposed name (a folder dialog: the folder it starts in)
    QString Title;         // empty: the dialog's own
    QString Folder;        // the folder it starts in, where FileName names none
};

// The buttons of a question: Да, Нет and, where offered, Отмена.
enum class TAnswer { Yes, No, Cancel };

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // A plain modal message with an OK button; returns when the user has dismissed it.
    virtual void ShowMessage(const QString& text) = 0;
    // A modal message with OK (the default) and Отмена, for an instruction the user may back out
    // of; true for OK. Escape and closing the box count as Отмена. Recorders that answer nothing
    // else see it as a plain message answered with OK.
    virtual bool Confirm(const QString& text) {
        ShowMessage(text);
        return true;
    }
    // Confirm with a check box below the text (option its words, checked its state in and out).
    // Recorders that answer nothing else see it as Confirm, the box left as it was.
    virtual bool ConfirmWithOption(const QString& text, const QString& /*option*/, bool& /*checked*/) {
        return Confirm(text);
    }
    // The application's default error box.
    virtual void ShowError(const QString& text) = 0;
    // A modal question with Да and Нет, and Отмена when offered; Enter presses defaultAnswer,
    // closing the box counts as Отмена (Нет when there is no Отмена).
    virtual TAnswer Ask(const QString& text, bool offerCancel, TAnswer defaultAnswer) = 0;
    // A question with Да, Нет and Позже (ask again another time), for what may wait; Enter presses
    // Да, Escape and closing the box count as Позже, which comes back as Cancel. Recorders that
    // answer nothing else see it as a question with Отмена.
    virtual TAnswer AskOrLater(const QString& text) { return Ask(text, true, TAnswer::Yes); }
    // A whole number from minimum to maximum, value proposed; false when the user cancelled.
    virtual bool AskNumber(const QString& text, int minimum, int maximum, int& value) = 0;
    // The chosen file name, empty when the user cancelled. The open dialog accepts names of
    // files that do not exist (such a name starts a download from the receiver).
    virtual QString OpenFileName(const TFileDialogOptions& options) = 0;
    virtual QString SaveFileName(const TFileDialogOptions& options) = 0;
    // The chosen folder, empty when the user cancelled.
    virtual QString FolderName(const TFileDialogOptions& options) = 0;
};
