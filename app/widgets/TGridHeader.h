// The title row and the row indicator of a grid. Titles act as buttons and draw the sort
// markers; presses and releases are reported to the grid as its own mouse events.
#pragma once

#include <QHeaderView>

class TDBGridEh;

class TGridHeader : public QHeaderView {
    Q_OBJECT
public:
    TGridHeader(Qt::Orientation orientation, TDBGridEh* grid);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TDBGridEh* FGrid;
};
