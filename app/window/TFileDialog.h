#pragma once
// OpenDialog1 and SaveDialog1: a dialog's settings and its last answer, shown through the
// user-dialogs seam. Execute() is true when the user confirmed a name.

#include "IUserDialogs.h"

#include <QObject>

class TFileDialog : public QObject {
    Q_OBJECT
public:
    enum class TKind { Open, Save };

    TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent = nullptr);

    TKind Kind() const { return FKind; }
    QString Filter;
    QString DefaultExt;
    QString FileName;

    bool Execute();

private:
    TKind FKind;
    IUserDialogs& FDialogs;
};
