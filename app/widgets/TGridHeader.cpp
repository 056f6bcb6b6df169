#include "TGridHeader.h"

#include "TDBGridEh.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

TGridHeader::TGridHeader(Qt::Orientation orientation, TDBGridEh* grid) : QHeaderView(orientation, grid), FGrid(grid) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TGridHeader::mousePressEvent(QMouseEvent* e) {
    QHeaderView::mousePressEvent(e);
    if (orientation() == Qt::Horizontal)
        FGrid->TitlePressed(e->button());
    else if (!FGrid->FError.Pending())
        emit FGrid->GridMouseDown(e->button()); // the row indicator made its row current
}

void TGridHeader::mouseReleaseEvent(QMouseEvent* e) {
    QHeaderView::mouseReleaseEvent(e); // a title click raises TitleClick here
    FGrid->TitleReleased(e->button());
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (orientation() != Qt::Horizontal)
        return;
    const TSortMarker marker = FGrid->Marker(logicalIndex);
    if (marker == TSortMarker::None || rect.width() < 16)
        return;
    // a small filled triangle at the right end of the title: up for ascending, down for descending
    const int size = 4;
    const QPoint centre(rect.right() - 2 * size, rect.center().y());
    QPolygon arrow;
    if (marker == TSortMarker::Up)
        arrow << QPoint(centre.x() - size, centre.y() + size / 2) << QPoint(centre.x() + size, centre.y() + size / 2)
              << QPoint(centre.x(), centre.y() - size / 2 - 1);
    else
        arrow << QPoint(centre.x() - size, centre.y() - size / 2) << QPoint(centre.x() + size, centre.y() - size / 2)
              << QPoint(centre.x(), centre.y() + size / 2 + 1);
    painter->save();
    // The title's own painting leaves the painter clipped to nothing: the arrow is drawn within
    // the section again, or it never shows.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(arrow);
    painter->restore();
}
