#pragma once
// The differences between the open list and another one, one tab per table, each line as
// qdstool diff prints it. A double click on a line asks for that row in the main window.
// Not modal: the user keeps working in the lists beside it.

#include "ListDiff.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

class TCompareDialog : public QDialog {
    Q_OBJECT
public:
    static const char* const Caption;
    static const char* const SameText; // said when nothing differs

    // What the open list was compared with.
    enum class TOther { File, Receiver };

    explicit TCompareDialog(QWidget* parent = nullptr);

    // Shows the entries, above them what the two lists are and which way the words go.
    void ShowDifferences(TOther other, const QString& fileName, std::vector<TDiffEntry> entries);
    const std::vector<TDiffEntry>& Entries() const { return FEntries; }

    // A line double-clicked: its entry.
    std::function<void(const TDiffEntry&)> OnRowChosen;

    QLabel* CompareLabel = nullptr;
    QTabWidget* CompareTabs = nullptr;
    QListWidget* SatelliteDifferences = nullptr;
    QListWidget* TransponderDifferences = nullptr;
    QListWidget* ChannelDifferences = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    QListWidget* ListOf(TDiffTable table) const;
    void RetranslateUi();
    void ItemActivated(QListWidgetItem* item);

    std::vector<TDiffEntry> FEntries;
    bool FCompared = false; // no comparison shown yet
    TOther FOther = TOther::File;
    QString FFileName;
    QPushButton* FCloseButton = nullptr;
};
