#pragma once
// Stands in for the user at the modal boxes: records what would have been shown and answers
// the file dialogs with prepared names. With nothing prepared it is the silent user of the
// benchmarks: every question gets its default button, every number and file dialog is cancelled.

#include "IUserDialogs.h"

#include <QStringList>

class TRecordingDialogs : public IUserDialogs {
public:
    QStringList Messages;
    QStringList Errors;
    QList<TFileDialogOptions> OpenRequests;
    QList<TFileDialogOptions> SaveRequests;
    QList<TFileDialogOptions> FolderRequests;
    QString OpenAnswer; // empty: the user cancels
    QString SaveAnswer;
    QString FolderAnswer;
    QStringList Questions;
    QList<TAnswer> Answers;      // given in turn; when none is left, the box's default button
    QList<TAnswer> Defaults;     // the default button of each question asked
    QStringList NumberQuestions; // "text [minimum..maximum] value"
    QList<int> NumberAnswers;    // given in turn; when none is left, the user cancels

    QStringList Confirmations;  // the texts of the boxes with OK and Отмена (also in Messages)
    QList<bool> ConfirmAnswers; // given in turn (true: OK); when none is left, OK

    QStringList Options;         // the check boxes' words of ConfirmWithOption, in turn
    QList<bool> OptionStates;    // the state each box was shown with
    QList<bool> OptionAnswers;   // the state the user leaves each in; when none is left, as shown

    void ShowMessage(const QString& text) override { Messages << text; }
    bool ConfirmWithOption(const QString& text, const QString& option, bool& checked) override {
        Options << option;
        OptionStates << checked;
        const bool state = OptionAnswers.isEmpty() ? checked : OptionAnswers.takeFirst();
        const bool ok = Confirm(text);
        if (ok)
            checked = state; // Отмена leaves the box as it was
        return ok;
    }
    bool Confirm(const QString& text) override {
        Confirmations << text;
        ShowMessage(text);
        return ConfirmAnswers.isEmpty() || ConfirmAnswers.takeFirst();
    }
    void ShowError(const QString& text) override { Errors << text; }
    TAnswer Ask(const QString& text, bool offerCancel, TAnswer defaultAnswer) override {
        Questions << text;
        Defaults << defaultAnswer;
        const TAnswer answer = Answers.isEmpty() ? defaultAnswer : Answers.takeFirst();
        return !offerCancel && answer == TAnswer::Cancel ? TAnswer::No : answer;
    }
    bool AskNumber(const QString& text, int minimum, int maximum, int& value) override {
        NumberQuestions << QStringLiteral("%1 [%2..%3] %4").arg(text).arg(minimum).arg(maximum).arg(value);
        if (NumberAnswers.isEmpty())
            return false;
        value = NumberAnswers.takeFirst();
        return true;
    }
    QString OpenFileName(const TFileDialogOptions& options) override {
        OpenRequests << options;
        return OpenAnswer;
    }
    QString SaveFileName(const TFileDialogOptions& options) override {
        SaveRequests << options;
        return SaveAnswer;
    }
    QString FolderName(const TFileDialogOptions& options) override {
        FolderRequests << options;
        return FolderAnswer;
    }
    void Clear() { *this = TRecordingDialogs(); }
};
