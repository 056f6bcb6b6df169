#pragma once
// The differences between the open list and another one, one tab per table, each line as
// qdstool diff prints it. A double click on a line asks for that row in the main window.

#include "ListDiff.h"
#include "TListReportDialog.h"

#include <functional>
#include <vector>

class QPushButton;
class QTabWidget;

class TCompareDialog : public TListReportDialog {
    Q_OBJECT
public:
    static const char* const Caption;
    static const char* const SameText; // said when nothing differs

    // What the open list was compared with.
    enum class TOther { File, Receiver };

    explicit TCompareDialog(QWidget* parent = nullptr);

    // Shows the entries, above them what the two lists are and which way the words go.
    void ShowDifferences(TOther other, const QString& fileName, std::vector<TDiffEntry> entries);

    QLabel* CompareLabel = nullptr;
    QTabWidget* CompareTabs = nullptr;
    QListWidget* SatelliteDifferences = nullptr;
    QListWidget* TransponderDifferences = nullptr;
    QListWidget* ChannelDifferences = nullptr;
    // "Взять из другого списка": the lines selected (several with Ctrl and Shift) taken into the
    // open list from the other one; shown while OnTake is set.
    QPushButton* TakeButton = nullptr;
    std::function<void(const std::vector<TDiffEntry>& entries)> OnTake;
    std::vector<TDiffEntry> SelectedEntries() const;

protected:
    void RetranslateUi() override;

private:
    QListWidget* ListOf(TDiffTable table) const;

    std::vector<TDiffEntry> FEntries;
    bool FCompared = false; // no comparison shown yet
    TOther FOther = TOther::File;
    QString FFileName;
};
