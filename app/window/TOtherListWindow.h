#pragma once
// Another list (a friend's, an old backup, a CSV folder) in a window of its own beside the main
// one: its satellites, transponders and channels in grids like the main window's, read-only, the
// lower grids always following the row above, several rows selected at once. "Добавить в мой
// список" (Ctrl+Enter) hands the rows selected in the grid last used to the main window; rows
// the open list has already are drawn in italics, so that a second press adds nothing.

#include "ListMerge.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

class QLabel;
class QPushButton;
class QTabWidget;
class TDBGridEh;
class TDM_QD_20;

// Where a window of the size given goes beside main (both frame rectangles) on a screen whose free
// area is available: on the right of main where it fits, else on its left, else against the
// screen's right edge, over main; always inside the free area where it fits there, so that no
// part of the window starts off the screen. An empty available: on the right of main.
QPoint BesideMainWindow(const QRect& main, const QSize& size, const QRect& available);

class TOtherListWindow : public QWidget {
    Q_OBJECT
public:
    static const char* const Caption; // "Другой список: %1"
    static const char* const AddText; // "Добавить в мой список"
    static const char* const PresentHint;
    // What a drag of rows from this window carries: only that it is such a drag (the rows are the
    // window's selection).
    static const char* const RowsMimeType;

    // other: the list shown, which the window keeps.
    TOtherListWindow(std::unique_ptr<TDM_QD_20> other, const QString& fileName, QWidget* parent);
    ~TOtherListWindow() override;

    const TDM_QD_20& Other() const { return *FOther; }
    // The rows to add: the selection of the grid last used (its current row when none is).
    TMergeSelection Selection() const;
    // The rows of the other list that the open list has, drawn in italics.
    void SetPresent(const TPresentRows& present);
    bool IsPresent(const TDBGridEh& grid, std::int32_t code) const;

    // "Добавить в мой список" pressed, with the rows to add.
    std::function<void(const TMergeSelection& selection)> OnAdd;

    TDBGridEh* OtherSatGrid = nullptr;
    TDBGridEh* OtherTpGrid = nullptr;
    TDBGridEh* OtherTvGrid = nullptr;
    TDBGridEh* OtherRadioGrid = nullptr;
    QTabWidget* OtherPages = nullptr;
    QPushButton* AddButton = nullptr;
    QLabel* OtherLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Follow(TDBGridEh* master);
    void RetranslateUi();
    TDBGridEh* ChannelGrid() const;

    std::unique_ptr<TDM_QD_20> FOther;
    QString FFileName;
    TDBGridEh* FLastGrid = nullptr;
    TDBGridEh* FPressedGrid = nullptr; // a drag may start from it
    QPoint FPressedAt;
    std::unordered_set<std::int32_t> FPresentSatellites, FPresentTransponders, FPresentChannels;
};
