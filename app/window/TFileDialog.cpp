#include "TFileDialog.h"

TFileDialog::TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent)
    : QObject(parent), kind_(kind), dialogs_(dialogs) {}

bool TFileDialog::Execute() {
    const TFileDialogOptions options{Filter, DefaultExt, FileName};
    const QString chosen = kind_ == TKind::Open ? dialogs_.OpenFileName(options) : dialogs_.SaveFileName(options);
    if (chosen.isEmpty()) {
        return false;
    }
    FileName = chosen;
    return true;
}
