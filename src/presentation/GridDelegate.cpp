#include "presentation/GridDelegate.h"

#include "presentation/ResultView.h"

#include <QApplication>
#include <QStyle>

namespace presentation {

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        opt.backgroundBrush = index.data(SelectedBackgroundRole).value<QColor>();
        opt.palette.setColor(QPalette::Text, index.data(SelectedForegroundRole).value<QColor>());
        // Without the selected state the style paints our background and keeps the text
        // colour of the row instead of the palette's highlight.
        opt.state &= ~QStyle::State_Selected;
    }
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

} // namespace presentation
