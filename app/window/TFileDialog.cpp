/*
 * Runs one open, save or folder dialog through IUserDialogs and keeps its outcome. Execute works
 * out a start folder, asks for a name and, for a save, has an overwrite confirmed. FileName and
 * the shared LastFolder change only after that, so a refusal leaves both as they were.
 */
#include "TFileDialog.h"

#include <QDir>
#include <QFileInfo>

const char* const TFileDialog::ReplaceQuestion = QT_TRANSLATE_NOOP("TFileDialog", "Файл «%1» уже существует. Заменить?");
const char* const TFileDialog::ListFilter = QT_TRANSLATE_NOOP("TFileDialog", "Списки DI-20 (*.qds)");
const char* const TFileDialog::OpenListFilter =
    QT_TRANSLATE_NOOP("TFileDialog", "Списки DI-20 (*.qds);;Резервные копии списков (*.bak)");
const char* const TFileDialog::ReferenceFilter =
    QT_TRANSLATE_NOOP("TFileDialog", "Списки DI-20 и файлы CSV (*.qds *.csv)");
const char* const TFileDialog::PdfFilter = QT_TRANSLATE_NOOP("TFileDialog", "Документы PDF (*.pdf)");
const char* const TFileDialog::OpenListTitle = QT_TRANSLATE_NOOP("TFileDialog", "Открыть список");
const char* const TFileDialog::SaveListTitle = QT_TRANSLATE_NOOP("TFileDialog", "Сохранить список как");
const char* const TFileDialog::CompareTitle = QT_TRANSLATE_NOOP("TFileDialog", "Сравнить с файлом");
QString TFileDialog::LastFolder;

QString TFileDialog::Text(const char* text) {
    return tr(text);
}

TFileDialog::TFileDialog(TKind kind, IUserDialogs& dialogs, QObject* parent)
    : QObject(parent), FKind(kind), FDialogs(dialogs) {}

QString TFileDialog::StartFolder() const {
    // The remembered folder may have been removed since it was chosen.
    if (!LastFolder.isEmpty() && QFileInfo(LastFolder).isDir())
        return LastFolder;
    const QString list = ListFile ? ListFile() : QString();
    // Only the folder has to exist; the list file itself may be gone.
    if (!list.isEmpty() && QFileInfo(list).absoluteDir().exists())
        return QFileInfo(list).absolutePath();
    return QDir::homePath();
}

bool TFileDialog::Execute() {
    // A name without a folder of its own would open in the program's working folder.
    const QFileInfo proposed(FileName);
    // An absolute "/a/b.qds" starts in "/a", while a folder dialog given "/a/b" starts in "/a/b"
    // itself. An empty or relative name falls back to StartFolder.
    const QString folder = !FileName.isEmpty() && !proposed.isRelative()
                               ? (FKind == TKind::Folder ? proposed.absoluteFilePath() : proposed.absolutePath())
                               : StartFolder();
    const TFileDialogOptions options{Filter, DefaultExt, FileName, Title, folder};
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
    // An empty name means that nothing was chosen.
    if (chosen.isEmpty()) {
        return false;
    }
    const QFileInfo info(chosen);
    // Only an existing file raises the question, and any answer but Yes declines.
    if (FKind == TKind::Save && info.exists() && !info.isDir() &&
        FDialogs.Ask(tr(ReplaceQuestion).arg(info.fileName()), false, TAnswer::No) != TAnswer::Yes) {
        return false; // Нет, the default: the file and the document stay as they were
    }
    // The next Execute proposes this name again, and every TFileDialog without an absolute name
    // starts from LastFolder.
    FileName = chosen;
    LastFolder = FKind == TKind::Folder ? info.absoluteFilePath() : info.absolutePath();
    return true;
}
