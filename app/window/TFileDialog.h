#pragma once
// OpenDialog1, SaveDialog1 and the folder dialog of the spreadsheet commands: a dialog's settings
// and its last answer, shown through the user-dialogs seam. Execute() is true when the user
// confirmed a name.

#include "IUserDialogs.h"

#include <QObject>

class TFileDialog : public QObject {
    Q_OBJECT
public:
    enum class TKind { Open, Save, Folder };

    TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent = nullptr);

    TKind Kind() const { return FKind; }
    QString Filter;
    QString DefaultExt;
    QString FileName; // a folder dialog: the folder
    QString Title;

    bool Execute();

private:
    TKind FKind;
    IUserDialogs& FDialogs;
};
