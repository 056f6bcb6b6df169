#pragma once
// What the document command tests share: files as bytes, the writer's image of a database, and
// the state a command leaves behind (views attached, commands enabled, caption).

#include "Dmform.h"
#include "MemoryStream.h"
#include "TDBGridEh.h"
#include "TestFiles.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QTabWidget>
#include <QTest>

namespace DocumentTesting {

inline const QString SmallImagePath = QStringLiteral(QDS_FIXTURES_DIR "/small.qds");
inline const QString OpenCaptionStart = QStringLiteral("Channel Editor for Tavrix DI-20 [");
inline const QString SaveAsCaptionStart = QStringLiteral("Channel Editor for DI-20 [");
inline const QString DataError = QStringLiteral("Data Error !");
inline const QString ReceiveInstruction = QStringLiteral("1. Выключите прибор \n2. Нажать и удерживать 5 сек. Вкл");
inline const QString SendInstruction = QStringLiteral("1. Выключить прибор \n2. Нажать и удерживать 5 сек. Вкл");

// Name column of the channel grids.
constexpr int NameColumn = 1;

using ::FileBytes;  // TestFiles.h
using ::WriteBytes; // TestFiles.h

inline QByteArray BytesOf(const TMemoryStream& stream) {
    return QByteArray(reinterpret_cast<const char*>(stream.Data()), qsizetype(stream.Size()));
}

inline TMemoryStream StreamOf(const QByteArray& bytes) {
    return TMemoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// What the writer makes of the database an image loads into: the expected bytes of a save.
inline QByteArray WriterImageOf(const QByteArray& image) {
    TDM_QD_20 dm;
    TMemoryStream in = StreamOf(image);
    dm.DetachViews();
    if (!dm.LoadImage(in))
        return {};
    dm.AttachViews();
    TMemoryStream out;
    dm.WriteImage(out);
    return BytesOf(out);
}

// The writer's image of every row of the database as it stands (the writer renumbers: run it
// after a save). The lists' filters are put back afterwards.
inline QByteArray WriterImageOf(TDM_QD_20& dm) {
    TMemTable* tables[] = {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable};
    std::string filters[3];
    for (int i = 0; i < 3; ++i)
        filters[i] = tables[i]->Filter();
    dm.ClearFilters();
    TMemoryStream out;
    dm.WriteImage(out);
    for (int i = 0; i < 3; ++i)
        tables[i]->SetFilter(filters[i]);
    return BytesOf(out);
}

inline bool ViewsAttached(TDM_QD_20& dm) {
    return dm.SatelliteTable.DisableCount() == 0 && dm.TransponderTable.DisableCount() == 0 &&
           dm.ChannelTable.DisableCount() == 0 && dm.SatelliteTableSource.DataSet() == &dm.SatelliteTable &&
           dm.TransponderTableSource.DataSet() == &dm.TransponderTable &&
           dm.ChannelTableSource.DataSet() == &dm.ChannelTable;
}

// Save, Save As, filter, send and the tabs: all enabled after an open that ran to its end.
inline bool DocumentCommandsEnabled(const TfrmMain& w) {
    return w.SaveItem->isEnabled() && w.SaveAsItem->isEnabled() && w.FilterItem->isEnabled() &&
           w.SendItem->isEnabled() && w.PageControl1->isEnabled();
}

inline bool DocumentCommandsDisabled(const TfrmMain& w) {
    return !w.SaveItem->isEnabled() && !w.SaveAsItem->isEnabled() && !w.FilterItem->isEnabled() &&
           !w.SendItem->isEnabled() && !w.PageControl1->isEnabled();
}

// Everything the user sees of the open document: its name, the caption, the commands, the tab and
// the switch, each table's filter, current row and size, and every grid's rows.
inline QStringList DocumentState(TfrmMain& w, TDM_QD_20& dm) {
    QStringList state{w.DocFileName, w.windowTitle(), QString::number(DocumentCommandsEnabled(w)),
                      QString::number(w.FilterItem->isChecked()), QString::number(w.PageControl1->currentIndex())};
    for (TMemTable* table : {&dm.SatelliteTable, &dm.TransponderTable, &dm.ChannelTable})
        state << QString::fromStdString(table->Filter()) << QString::number(table->RecNo())
              << QString::number(table->RowCount());
    for (TDBGridEh* grid : {w.SatDBGrid, w.TpDBGrid, w.SVC_TVGridEh, w.SVC_Rd_Grid})
        for (int column = 0; column < grid->ColumnCount(); ++column)
            state << TWindowFixture::ColumnTexts(*grid, column).join(QLatin1Char('|'));
    return state;
}

inline int RowCount(TMemTable& table) {
    const std::string filter = table.Filter();
    table.SetFilter("");
    const int count = table.RecordCount();
    table.SetFilter(filter);
    return count;
}

} // namespace DocumentTesting
