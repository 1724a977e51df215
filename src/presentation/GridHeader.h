#pragma once

#include <QHeaderView>

namespace presentation {

// The title row of a result grid. The sorted column's title carries an arrow that points up
// for an ascending order and down for a descending one, as Windows users read it, in place of
// the style's indicator (which points down for ascending here); the column of the current cell
// keeps its title's weight.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

} // namespace presentation
