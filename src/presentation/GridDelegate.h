#pragma once

#include <QStyledItemDelegate>

namespace presentation {

// Paints result-grid cells with the colours the model answers: the row background and text
// colour, and SelectedBackgroundRole for a selected or focused cell. Text is drawn the
// default way (display text and alignment of the field).
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace presentation
