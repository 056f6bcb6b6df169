#pragma once
// The one file dialog helper: OpenDialog1, SaveDialog1 and every other file or folder dialog of
// the window, shown through the user-dialogs seam. Each has a title and a named filter; each
// starts where its name says, else in the last folder a file dialog chose, else in the open list's
// folder, else in the home folder, never in the program's folder. A save dialog asks itself
// "Файл «…» уже существует. Заменить?" before it gives a name that is there (the system
// dialog's own prompt is off, QtUserDialogs). Execute() is true when the user confirmed a name.

#include "IUserDialogs.h"

#include <QObject>

#include <functional>

class TFileDialog : public QObject {
    Q_OBJECT
public:
    enum class TKind { Open, Save, Folder };

    TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent = nullptr);

    TKind Kind() const { return FKind; }
    QString Filter; // "Списки DI-20 (*.qds)"
    QString DefaultExt;
    QString FileName; // a folder dialog: the folder; a name without a folder starts in the start folder
    QString Title;
    // The open list's file, empty when no file holds it: its folder is a start folder.
    std::function<QString()> ListFile;

    bool Execute();

    // The question asked before a name that is there is given.
    static const char* const ReplaceQuestion;
    // The named filters and the titles the window's dialogs share, in the language of the
    // interface through Text().
    static const char* const ListFilter;      // "Списки DI-20 (*.qds)"
    static const char* const OpenListFilter;  // lists, and their backups (*.bak)
    static const char* const ReferenceFilter; // lists and CSV files
    static const char* const PdfFilter;
    static const char* const OpenListTitle;
    static const char* const SaveListTitle;
    static const char* const CompareTitle;
    static QString Text(const char* text);
    // The folder of the last name any file dialog gave (this run of the program); tests clear it.
    static QString LastFolder;

private:
    QString StartFolder() const;

    TKind FKind;
    IUserDialogs& FDialogs;
};
