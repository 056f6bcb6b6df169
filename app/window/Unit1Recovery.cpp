// The recovery file of unsaved changes: a gathered copy of the list after each step while it has
// unsaved changes, none once it is saved or its changes dropped, and at start the lists that an
// editor which is gone left behind, offered back before anything else is opened.

#include "Dmform.h"
#include "ImageError.h"
#include "ListFile.h"
#include "TGrids.h"
#include "TRecovery.h"
#include "Unit1.h"

#include <ImageOpen.h>
#include <MemoryStream.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Texts the user sees.
const char* const RecoverQuestion =
    QT_TRANSLATE_NOOP("TfrmMain", "Восстановить несохранённые изменения списка «%1» от %2?");
// The name of a list no file holds (received from the receiver), in that question.
const char* const UnnamedList = QT_TRANSLATE_NOOP("TfrmMain", "без имени");

} // namespace

void TfrmMain::StartRecovery() {
    // The image's buffer is used again once the writer's thread has let go of the last one: a
    // fresh block of that size would cost the window's thread its pages again at every write.
    const auto build = [this, image = QByteArray()](TRecoveredList& list) mutable {
        if (!FDataModule || !FDataModule->History().IsModified()) {
            return TRecovery::TBuilt::Unchanged;
        }
        if (FDataModule->History().InStep()) {
            return TRecovery::TBuilt::Later; // a command waits for the user half-way
        }
        try {
            const std::size_t size = ImageSizeOf(*FDataModule, TSavedList::TRows::EveryRow);
            image.resize(qsizetype(size));
            WriteImageBytes(*FDataModule, TSavedList::TRows::EveryRow, reinterpret_cast<std::uint8_t*>(image.data()),
                            size);
        } catch (const EImageError&) {
            return TRecovery::TBuilt::Failed; // Save will say why; the last copy stays
        }
        list.DocFileName = DocFileName;
        list.Modified = true;
        list.Time = QDateTime::currentDateTime();
        list.Image = image; // shared with the writer's thread until it is done
        return TRecovery::TBuilt::Write;
    };
    FRecovery = new TRecovery(TRecovery::FolderBeside(FormStorage1->FileName()), build, this);
    FRecovery->setObjectName(QStringLiteral("Recovery"));
    FRecovery->WriteFailed = [this](const QString& text) { ShowBackupFailure(text); };
}

void TfrmMain::RecoveryHistoryChanged() {
    if (!FRecovery || !FDataModule) {
        return;
    }
    const TUndoJournal& history = FDataModule->History();
    const bool modified = history.IsModified();
    if (!modified) {
        FRecovery->Remove(); // saved, or undone back to what the file holds
    } else if (history.Revision() != FRecoveryRevision || !FRecoveryModified) {
        FRecovery->StepMade();
    }
    FRecoveryRevision = history.Revision();
    FRecoveryModified = modified;
}

bool TfrmMain::TakeRecoveredList(const TRecoveredList& list, const QString& file) {
    TMemoryStream stream(std::vector<std::uint8_t>(list.Image.begin(), list.Image.end()));
    TImageRefusal refusal;
    const auto beforeReplace = [this] {
        SetActivePage(TGrids::TvPage);
        FilterItem->setChecked(false);
    };
    if (!OpenImage(*FDataModule, stream, refusal, beforeReplace)) {
        ShowRefusedImage(refusal, QDir::toNativeSeparators(file));
        return false;
    }
    ShowReplacedDocument(list.DocFileName);
    // The history starts here, and the list differs from its file until saved.
    FDataModule->History().MarkUnsaved();
    UpdateHistoryItems();
    return true;
}

bool TfrmMain::OfferLeftBehindLists() {
    if (!FRecovery || !FDataModule) {
        return false;
    }
    for (const TRecovery::TLeftBehind& left : FRecovery->LeftBehind()) {
        TRecoveredList list;
        QString message;
        switch (RecoveryFile::Read(left.File, list, message)) {
        case RecoveryFile::TReadResult::Read:
            break;
        case RecoveryFile::TReadResult::Broken:
            FDialogs.ShowMessage(message);
            continue;
        case RecoveryFile::TReadResult::Unreadable:
            FDialogs.ShowError(message);
            continue;
        }
        {
            // An image the loader refuses gets the loader's message, and is set aside as well.
            TMemoryStream stream(std::vector<std::uint8_t>(list.Image.begin(), list.Image.end()));
            TImageRefusal refusal;
            if (!CheckImage(stream, refusal)) {
                ShowRefusedImage(refusal, QDir::toNativeSeparators(left.File));
                RecoveryFile::SetAside(left.File);
                continue;
            }
        }
        const QString name =
            list.DocFileName.isEmpty() ? tr(UnnamedList) : QFileInfo(list.DocFileName).fileName();
        const QString time = QLocale().toString(list.Time, QLocale::ShortFormat);
        switch (FDialogs.AskOrLater(tr(RecoverQuestion).arg(name, time))) {
        case TAnswer::Yes:
            if (!TakeRecoveredList(list, left.File)) {
                continue;
            }
            // Kept as this editor's own before the one left behind goes: never a moment without a
            // copy. When the own one could not be written (a full disk), the old one stays.
            FRecovery->WriteNow();
            FRecovery->WaitForWorker();
            if (QFileInfo::exists(FRecovery->OwnFile()))
                TRecovery::Discard(left);
            return true; // the rest wait for another start
        case TAnswer::No:
            TRecovery::Discard(left);
            break;
        case TAnswer::Cancel: // Позже: the file stays for the next start
            break;
        }
    }
    return false;
}
