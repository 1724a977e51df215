#include "presentation/GridHeader.h"

#include <QStyleOptionHeader>

namespace presentation {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true); // as a table view's own title row
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The style draws the title of the current cell's column bold, wider than its column.
    option->state &= ~QStyle::State_On;
    if (option->sortIndicator == QStyleOptionHeader::None)
        return;
    // The room the style keeps for its indicator (counted in the section's size) holds the arrow.
    option->text +=
        sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
    option->sortIndicator = QStyleOptionHeader::None;
}

} // namespace presentation
