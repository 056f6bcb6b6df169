#include "TFileDialog.h"

TFileDialog::TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent)
    : QObject(parent), FKind(kind), FDialogs(dialogs) {}

bool TFileDialog::Execute() {
    const TFileDialogOptions options{Filter, DefaultExt, FileName, Title};
    QString chosen;
    switch (FKind) {
    case TKind::Open:
        chosen = FDialogs.OpenFileName(options);
        break;
    case TKind::Save:
        chosen = FDialogs.SaveFileName(options);
        break;
    case TKind::Folder:
        chosen = FDialogs.FolderName(options);
        break;
    }
    if (chosen.isEmpty()) {
        return false;
    }
    FileName = chosen;
    return true;
}
