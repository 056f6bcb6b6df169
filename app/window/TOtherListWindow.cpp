/*
 * Shows a second list in four grids bound to its own data module and hands chosen rows to the
 * owner through OnAdd. A row change in the satellite or transponder grid runs Follow, which
 * refilters the tables below it. The event filter notes which grid was used last, and Selection
 * reads that grid for the button, the shortcuts and a drag alike. SetPresent supplies the codes
 * that the paint callback draws in italics.
 */
#include "TOtherListWindow.h"

#include "Dmform.h"
#include "TDBGridEh.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

const char* const TOtherListWindow::Caption = QT_TRANSLATE_NOOP("TOtherListWindow", "Другой список: %1");
const char* const TOtherListWindow::AddText = QT_TRANSLATE_NOOP("TOtherListWindow", "Добавить в мой список");
const char* const TOtherListWindow::RowsMimeType = "application/x-channel-editor-other-rows";
const char* const TOtherListWindow::PresentHint =
    QT_TRANSLATE_NOOP("TOtherListWindow", "Курсивом — строки, которые в вашем списке уже есть.");

namespace {

// The columns as the main window's grids title them (their titles are the main window's texts).
struct TOtherColumn {
    const char* Field;
    const char* Title;
    int Width;
};
// The titles are marked for translation in the TfrmMain context, so TitleColumns must look them up
// there and not through this class's tr.
const TOtherColumn SatelliteColumns[] = {{"N", QT_TRANSLATE_NOOP("TfrmMain", "N"), 20},
                                         {"sat_name", QT_TRANSLATE_NOOP("TfrmMain", "Имя"), 107},
                                         {"diseqc10_Name", QT_TRANSLATE_NOOP("TfrmMain", "DiSEqC 1.0"), 66},
                                         {"lnb_low", QT_TRANSLATE_NOOP("TfrmMain", "Нижний"), 52},
                                         {"lnb_high", QT_TRANSLATE_NOOP("TfrmMain", "Верхний"), 55}};
const TOtherColumn TransponderColumns[] = {{"N", QT_TRANSLATE_NOOP("TfrmMain", "N"), 31},
                                           {"Freq", QT_TRANSLATE_NOOP("TfrmMain", "Частота, МГц"), 92},
                                           {"Symbol", QT_TRANSLATE_NOOP("TfrmMain", "Скорость, кС/с"), 88},
                                           {"PolarName", QT_TRANSLATE_NOOP("TfrmMain", "Поляризация"), 80}};
const TOtherColumn ChannelColumns[] = {{"N", QT_TRANSLATE_NOOP("TfrmMain", "N"), 30},
                                       {"prog_name", QT_TRANSLATE_NOOP("TfrmMain", "Имя"), 150},
                                       {"s_Id", QT_TRANSLATE_NOOP("TfrmMain", "SID"), 50},
                                       {"SatName", QT_TRANSLATE_NOOP("TfrmMain", "Спутник"), 100},
                                       {"TpName", QT_TRANSLATE_NOOP("TfrmMain", "Транспондер"), 110}};
const char* const TvTabText = QT_TRANSLATE_NOOP("TfrmMain", "ТВ Каналы");
const char* const RadioTabText = QT_TRANSLATE_NOOP("TfrmMain", "Радио Каналы");

// Count is deduced from the array, so adding a column to a table above needs no change here.
template <std::size_t Count>
TDBGridEh* NewGrid(QWidget* parent, const char* name, const TOtherColumn (&columns)[Count], TDataSource& source) {
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    std::vector<TColumnEh> list;
    // Titles stay empty at this point; RetranslateUi fills them in by column position.
    for (const TOtherColumn& column : columns)
        list.push_back({column.Field, QString(), column.Width});
    grid->SetColumns(list);
    grid->SetDataSource(&source);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->SetMultiSelect(true);
    // The view's own dragging is off because eventFilter starts the drags itself.
    grid->setDragEnabled(false);
    return grid;
}

template <std::size_t Count> void TitleColumns(TDBGridEh& grid, const TOtherColumn (&columns)[Count]) {
    for (std::size_t i = 0; i < Count; ++i)
        grid.SetColumnTitle(static_cast<int>(i), QCoreApplication::translate("TfrmMain", columns[i].Title));
}

// Gives -1 when the table has no current row, which callers test for or put into a filter as it
// is.
std::int32_t CurrentCode(const TMemTable& table) {
    const int row = table.CurrentViewIndex();
    return row >= 0 ? table.ViewRowCode(row) : -1;
}

} // namespace

// Worked example, with a free area 0 to 1919 wide and a window 760 wide: a main window at x 100,
// 800 wide, gives 908, which fits. One at x 400, 1000 wide, gives 1408, which would end at 2168;
// the left side would be -368, so the window goes to 1920 - 760 = 1160.
QPoint BesideMainWindow(const QRect& main, const QSize& size, const QRect& available) {
    constexpr int Gap = 8;
    // QRect::right() is left + width - 1, hence the + 1 here and in the comparisons below.
    const QPoint right(main.right() + 1 + Gap, main.top());
    if (available.isEmpty())
        return right;
    QPoint at = right;
    if (right.x() + size.width() > available.right() + 1) {
        const int left = main.left() - Gap - size.width();
        at.setX(left >= available.left() ? left : available.right() + 1 - size.width());
    }
    // inside the free area where the window fits there; its top left corner on it in any case
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - size.width())));
    // The outer max wins, so a window taller than the area keeps its top edge, and with it the
    // title bar, on the screen.
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - size.height())));
    return at;
}

TOtherListWindow::TOtherListWindow(std::unique_ptr<TDM_QD_20> other, const QString& fileName, QWidget* parent)
    : QWidget(parent, Qt::Window), FOther(std::move(other)), FFileName(fileName) {
    setObjectName(QStringLiteral("OtherListWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    TDM_QD_20& dm = *FOther;

    OtherSatGrid = NewGrid(this, "OtherSatGrid", SatelliteColumns, dm.SatelliteTableSource);
    OtherTpGrid = NewGrid(this, "OtherTpGrid", TransponderColumns, dm.TransponderTableSource);
    OtherPages = new QTabWidget(this);
    OtherPages->setObjectName(QStringLiteral("OtherPages"));
    // Both channel grids share one table; the tab shown decides through Follow's ChTyp filter
    // which kind it holds.
    OtherTvGrid = NewGrid(OtherPages, "OtherTvGrid", ChannelColumns, dm.ChannelTableSource);
    OtherRadioGrid = NewGrid(OtherPages, "OtherRadioGrid", ChannelColumns, dm.ChannelTableSource);
    OtherPages->addTab(OtherTvGrid, QString());
    OtherPages->addTab(OtherRadioGrid, QString());

    auto* lists = new QSplitter(Qt::Vertical, this);
    auto* upper = new QSplitter(Qt::Horizontal, lists);
    upper->addWidget(OtherSatGrid);
    upper->addWidget(OtherTpGrid);
    lists->addWidget(upper);
    lists->addWidget(OtherPages);

    OtherLabel = new QLabel(this);
    OtherLabel->setObjectName(QStringLiteral("OtherLabel"));
    AddButton = new QPushButton(this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(OtherLabel, 1);
    row->addWidget(AddButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lists, 1);
    layout->addLayout(row);

    // Return and the keypad's Enter are different keys to Qt, so both get a shortcut.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    auto* enter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    auto add = [this] {
        // Checked at the time of the press, so the owner may set OnAdd after construction.
        if (OnAdd)
            OnAdd(Selection());
    };
    connect(AddButton, &QPushButton::clicked, this, add);
    connect(shortcut, &QShortcut::activated, this, add);
    connect(enter, &QShortcut::activated, this, add);

    // The rows the open list has, in italics.
    for (TDBGridEh* grid : {OtherSatGrid, OtherTpGrid, OtherTvGrid, OtherRadioGrid}) {
        // Focus events reach the grid itself and mouse events its viewport, so the filter has to
        // sit on both.
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        grid->OnGetCellParams = [this](TDBGridEh& g, int viewRow, int, QFont& font) {
            const TMemTable* table = g.Table();
            if (table && IsPresent(g, table->ViewRowCode(viewRow)))
                font.setItalic(true);
        };
    }
    // Master-detail, always: the transponders of the satellite reached, the channels of the
    // transponder reached (or of the satellite, until a transponder is), each tab its own kind.
    connect(OtherSatGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Follow(OtherSatGrid); });
    connect(OtherTpGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Follow(OtherTpGrid); });
    // Passing the transponder grid skips the satellite step: switching tabs keeps the transponder
    // reached and changes just the channel kind.
    connect(OtherPages, &QTabWidget::currentChanged, this, [this] { Follow(OtherTpGrid); });
    // Selection dereferences FLastGrid, so it needs a grid before the user has focused one.
    FLastGrid = OtherSatGrid;
    dm.SatelliteTable.First();
    // Called directly so that the lower tables are filtered even if First moved no row and no
    // signal came.
    Follow(OtherSatGrid);

    RetranslateUi();
    resize(760, 560);
}

// FOther is destroyed right after this body, but the grids, as child widgets, live until the
// QWidget base is torn down.
TOtherListWindow::~TOtherListWindow() {
    // the grids let go of the tables before the data module goes
    for (TDBGridEh* grid : {OtherSatGrid, OtherTpGrid, OtherTvGrid, OtherRadioGrid})
        grid->SetDataSource(nullptr);
}

TDBGridEh* TOtherListWindow::ChannelGrid() const {
    return OtherPages->currentIndex() == 0 ? OtherTvGrid : OtherRadioGrid;
}

// Satellite 3 sets the transponder filter to "SatIndex=3". If the current transponder is then 12,
// the TV tab's channels get "tpIdx=12 and ChTyp = 1"; with no current transponder they get
// "SatIndex=3 and ChTyp = 1". Without a satellite the code is -1.
void TOtherListWindow::Follow(TDBGridEh* master) {
    TDM_QD_20& dm = *FOther;
    const std::string kind = OtherPages->currentIndex() == 0 ? " and ChTyp = 1" : " and ChTyp = 0";
    if (master == OtherSatGrid) {
        const std::int32_t satellite = CurrentCode(dm.SatelliteTable);
        dm.TransponderTable.SetFilter("SatIndex=" + std::to_string(satellite));
        // Moves to the first row under the new filter before the transponder's code is read below.
        dm.TransponderTable.First();
    }
    const std::int32_t transponder = CurrentCode(dm.TransponderTable);
    dm.ChannelTable.SetFilter(transponder >= 0 ? "tpIdx=" + std::to_string(transponder) + kind
                                               : "SatIndex=" + std::to_string(CurrentCode(dm.SatelliteTable)) + kind);
}

TMergeSelection TOtherListWindow::Selection() const {
    TMergeSelection selection;
    // The channel grid last used may be on the hidden tab. If the TV grid had the focus and the
    // radio tab is now shown, the radio grid is read.
    TDBGridEh* grid = FLastGrid == OtherTvGrid || FLastGrid == OtherRadioGrid ? ChannelGrid() : FLastGrid;
    std::vector<std::int32_t> codes = grid->SelectedCodes();
    // Falls back to the current row; with none either, the selection comes back empty.
    if (codes.empty() && grid->Table()) {
        const std::int32_t current = CurrentCode(*grid->Table());
        if (current >= 0)
            codes.push_back(current);
    }
    // One of the three vectors is filled, since the codes come from a single grid.
    if (grid == OtherSatGrid)
        selection.Satellites = std::move(codes);
    else if (grid == OtherTpGrid)
        selection.Transponders = std::move(codes);
    else
        selection.Channels = std::move(codes);
    return selection;
}

void TOtherListWindow::SetPresent(const TPresentRows& present) {
    FPresentSatellites = {present.Satellites.begin(), present.Satellites.end()};
    FPresentTransponders = {present.Transponders.begin(), present.Transponders.end()};
    FPresentChannels = {present.Channels.begin(), present.Channels.end()};
    // The italics are decided during painting, so new sets show up once the viewports repaint.
    for (TDBGridEh* grid : {OtherSatGrid, OtherTpGrid, OtherTvGrid, OtherRadioGrid})
        grid->viewport()->update();
}

bool TOtherListWindow::IsPresent(const TDBGridEh& grid, std::int32_t code) const {
    // The last branch serves both channel grids, which share one set of codes.
    const auto& codes = &grid == OtherSatGrid  ? FPresentSatellites
                        : &grid == OtherTpGrid ? FPresentTransponders
                                               : FPresentChannels;
    return codes.count(code) > 0;
}

bool TOtherListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Rows dragged onto the main window's grids are added as the button adds them.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        TDBGridEh* grid = nullptr;
        for (TDBGridEh* g : {OtherSatGrid, OtherTpGrid, OtherTvGrid, OtherRadioGrid}) {
            // Compared with the viewport, not the grid: grid stays null for events from elsewhere,
            // and they pass through.
            if (watched == g->viewport())
                grid = g;
        }
        // The press is noted but not consumed, so the grid still handles the click as usual.
        if (grid && event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            FPressedGrid = grid;
            FPressedAt = mouse->position().toPoint();
        } else if (grid && grid == FPressedGrid && (mouse->buttons() & Qt::LeftButton) &&
                   (mouse->position().toPoint() - FPressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before exec, which runs its own event loop until the drop: later moves can't
            // start a second drag from the same press.
            FPressedGrid = nullptr;
            // Makes Selection return the dragged grid's rows even if the focus was in another
            // grid.
            FLastGrid = grid;
            auto* drag = new QDrag(this);
            auto* data = new QMimeData;
            // The data is empty because the format's presence is the message; the rows are taken
            // from Selection.
            data->setData(QString::fromLatin1(RowsMimeType), QByteArray());
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            // The move that started the drag is kept from the grid.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        // Focus going to the button or elsewhere leaves FLastGrid alone, so pressing the button
        // still adds from the grid used before it.
        for (TDBGridEh* grid : {OtherSatGrid, OtherTpGrid, OtherTvGrid, OtherRadioGrid}) {
            if (watched == grid)
                FLastGrid = grid;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOtherListWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}

void TOtherListWindow::RetranslateUi() {
    setWindowTitle(tr(Caption).arg(FFileName));
    AddButton->setText(tr(AddText));
    AddButton->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    OtherLabel->setText(tr(PresentHint));
    // Tab 0 is TV and tab 1 radio; ChannelGrid and Follow rely on the same order.
    OtherPages->setTabText(0, QCoreApplication::translate("TfrmMain", TvTabText));
    OtherPages->setTabText(1, QCoreApplication::translate("TfrmMain", RadioTabText));
    TitleColumns(*OtherSatGrid, SatelliteColumns);
    TitleColumns(*OtherTpGrid, TransponderColumns);
    TitleColumns(*OtherTvGrid, ChannelColumns);
    TitleColumns(*OtherRadioGrid, ChannelColumns);
}
