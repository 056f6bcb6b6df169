#pragma once
// The preview of "Обновить транспондеры из файла..." and "Добавить спутник из файла...": the file's
// satellite (chosen among several by position and name), what the import will add, update, leave
// unchanged, keep (with its channel count) and skip (and why), and the two options. The window
// works the plan out (data/TransponderImport.h) each time the choice or an option changes.

#include "TransponderImport.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTreeWidget;

class TTransponderImportDialog : public QDialog {
    Q_OBJECT
public:
    // adding: a new satellite (no list transponders, no removal option).
    TTransponderImportDialog(const std::vector<TSourceSatellite>& sources, int picked, bool adding,
                             QWidget* parent = nullptr);

    // The plan for a source satellite and the options, worked out by the window.
    std::function<TImportPlan(const TSourceSatellite& source, const TImportOptions& options)> Planner;

    // Shows the dialog modal; true for Применить. Tests put their own runner here, which gets the
    // dialog shown and returns what the user pressed.
    static std::function<bool(TTransponderImportDialog&)> Runner;
    bool Run();

    int Picked() const;
    TImportOptions Options() const;
    const TImportPlan& Plan() const { return FPlan; }
    void Refresh(); // works the plan out again and shows it

    QComboBox* SourceBox = nullptr;  // the file's satellites: "19.2E  Astra 1KR/1L/1M/1N"
    QTreeWidget* PlanTree = nullptr; // the five groups, each with its rows
    QCheckBox* DvbS2Box = nullptr;   // "также DVB-S2"
    QCheckBox* RemoveUnusedBox = nullptr; // "удалить транспондеры без каналов, которых нет в файле"
    QLabel* SummaryLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    const std::vector<TSourceSatellite>& FSources;
    bool FAdding;
    TImportPlan FPlan;
};
