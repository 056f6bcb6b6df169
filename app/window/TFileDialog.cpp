#include "TFileDialog.h"

TFileDialog::TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent)
    : QObject(parent), FKind(kind), FDialogs(dialogs) {}

bool TFileDialog::Execute() {
    const TFileDialogOptions options{Filter, DefaultExt, FileName};
    const QString chosen = FKind == TKind::Open ? FDialogs.OpenFileName(options) : FDialogs.SaveFileName(options);
    if (chosen.isEmpty()) {
        return false;
    }
    FileName = chosen;
    return true;
}
