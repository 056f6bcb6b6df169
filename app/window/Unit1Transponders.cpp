// "Обновить транспондеры из файла..." and "Добавить спутник из файла..." in "Сервис": a satellite's
// transponders from satellites.xml, a .ini transponder file or a DVB scan table, previewed first
// and applied as one step of the history.
#include "Cp1251.h"
#include "Dmform.h"
#include "ReportTexts.h"
#include "SavedList.h"
#include "TApplication.h"
#include "TCommandStep.h"
#include "TFileDialog.h"
#include "TTransponderImportDialog.h"
#include "TransponderImport.h"
#include "TransponderSource.h"
#include "Unit1.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

namespace {

const char* const UpdateTranspondersText = QT_TRANSLATE_NOOP("TfrmMain", "Обновить транспондеры из файла...");
const char* const AddSatelliteFromFileText = QT_TRANSLATE_NOOP("TfrmMain", "Добавить спутник из файла...");
const char* const TransponderSourceTitle =
    QT_TRANSLATE_NOOP("TfrmMain", "Транспондеры: satellites.xml, файл .ini или таблица сканирования DVB");
const char* const TransponderSourceFilter =
    QT_TRANSLATE_NOOP("TfrmMain", "Файлы транспондеров (*.xml *.ini *.txt);;Таблицы сканирования DVB и все файлы (*)");
const char* const NoSatelliteText = QT_TRANSLATE_NOOP("TfrmMain", "Выберите спутник, транспондеры которого обновить.");
// The steps' names in the hint of "Отменить".
const char* const UpdateTranspondersStep = QT_TRANSLATE_NOOP("TfrmMain", "транспондеры из файла");
const char* const AddSatelliteStep = QT_TRANSLATE_NOOP("TfrmMain", "спутник из файла");

QString FromTable(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// True when the list with the plan carried out still fits an image (Save would write it and the
// receiver take it); else the refusal shown, and nothing changes.
bool FitsTheImage(const TDM_QD_20& dm, IUserDialogs& dialogs, const TImportPlan& plan, bool newSatellite) {
    TMergeResult refusal;
    if (ImportFits(dm, plan, newSatellite, ImageLimits(), refusal))
        return true;
    dialogs.ShowMessage(QString::fromStdString(MergeRefusalText(refusal)));
    return false;
}

} // namespace

void TfrmMain::CreateTransponderItems() {
    ServiceMenu->addSeparator();
    UpdateTranspondersItem = NewItem("UpdateTranspondersItem", UpdateTranspondersText);
    AddSatelliteFromFileItem = NewItem("AddSatelliteFromFileItem", AddSatelliteFromFileText);
    ServiceMenu->addActions({UpdateTranspondersItem, AddSatelliteFromFileItem});
    TransponderSourceDialog = new TFileDialog(TFileDialog::TKind::Open, FDialogs, this);
    TransponderSourceDialog->setObjectName(QStringLiteral("TransponderSourceDialog"));
    TransponderSourceDialog->ListFile = [this] { return DocFileName; };
    connect(UpdateTranspondersItem, &QAction::triggered, this,
            Guarded([this] { UpdateTranspondersItemClick(UpdateTranspondersItem); }));
    connect(AddSatelliteFromFileItem, &QAction::triggered, this,
            Guarded([this] { AddSatelliteFromFileItemClick(AddSatelliteFromFileItem); }));
}

// The file asked for and read; false when the user cancelled or the file was refused (the message
// names the file, the line and what was expected).
bool TfrmMain::AskTransponderSource(std::vector<TSourceSatellite>& sources) {
    TransponderSourceDialog->Title = tr(TransponderSourceTitle);
    TransponderSourceDialog->Filter = tr(TransponderSourceFilter);
    if (!TransponderSourceDialog->Execute()) {
        return false;
    }
    TTransponderSource source = ReadTransponderSource(TransponderSourceDialog->FileName);
    if (!source.Refusal.isEmpty()) {
        FDialogs.ShowMessage(source.Refusal);
        return false;
    }
    sources = std::move(source.Satellites);
    return true;
}

// The current satellite's transponders: the file's satellite picked by the position in our name,
// else the closest name; the preview; Применить makes one step.
void TfrmMain::UpdateTranspondersItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    TDM_QD_20& dm = *FDataModule;
    if (dm.SatelliteTable.IsEmpty()) {
        TBXStatusBar1->showMessage(tr(NoSatelliteText));
        return;
    }
    const std::int32_t satellite = dm.SatFields().Code->AsInteger();
    const QString name = FromTable(dm.SatFields().sat_name->AsString());
    std::vector<TSourceSatellite> sources;
    if (!AskTransponderSource(sources)) {
        return;
    }
    TTransponderImportDialog dialog(sources, PickSourceSatellite(sources, name.toStdString()), false, this);
    dialog.Planner = [&dm, satellite](const TSourceSatellite& source, const TImportOptions& options) {
        return PlanTransponderImport(dm, satellite, source, options);
    };
    if (!dialog.Run()) {
        return;
    }
    // the list cannot change while the preview is open: its plan is the one to carry out
    const TImportPlan& plan = dialog.Plan();
    if (!FitsTheImage(dm, FDialogs, plan, false)) {
        return;
    }
    {
        const TCommandStep step(*this, tr(UpdateTranspondersStep).toStdString());
        ApplyTransponderImport(dm, satellite, plan, std::string());
        // a removed transponder may be the one the channels were narrowed to
        if (FilterItem->isChecked()) {
            ApplyTransponderFilter();
        }
    }
    TBXStatusBar1->showMessage(QString::fromStdString(ImportReportText(plan)));
}

// The file's satellite as a new one with its transponders, shown as the current satellite.
void TfrmMain::AddSatelliteFromFileItemClick(QObject* /*sender*/) {
    if (!FDataModule) {
        return;
    }
    CommitPendingEdits();
    TDM_QD_20& dm = *FDataModule;
    std::vector<TSourceSatellite> sources;
    if (!AskTransponderSource(sources)) {
        return;
    }
    TTransponderImportDialog dialog(sources, 0, true, this);
    dialog.Planner = [](const TSourceSatellite& source, const TImportOptions& options) {
        return PlanNewSatellite(source, options);
    };
    if (!dialog.Run()) {
        return;
    }
    const TSourceSatellite& source = sources[static_cast<std::size_t>(dialog.Picked())];
    const TImportPlan& plan = dialog.Plan();
    if (!FitsTheImage(dm, FDialogs, plan, true)) {
        return;
    }
    std::int32_t code = 0;
    {
        const TCommandStep step(*this, tr(AddSatelliteStep).toStdString());
        code = AddSourceSatellite(
            dm, StoredSatelliteName(source, static_cast<std::size_t>(dm.SatFields().sat_name->Size())), plan,
            std::string());
    }
    dm.SatelliteTable.Locate("Code", code);
    TBXStatusBar1->showMessage(QCoreApplication::translate(ReportText::Context, ReportText::SatelliteImported)
                                   .arg(FromTable(dm.SatName(code)))
                                   .arg(plan.Added.size()));
}
