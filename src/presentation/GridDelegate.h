#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace presentation {

// Paints result-grid cells with the colours the model answers: the row background and text
// colour, and SelectedBackgroundRole for a selected or focused cell. Text is drawn the
// default way (display text and alignment of the field).
//
// Edits a cell of a ResultSet, shown directly or through proxies: text the result set refuses
// (ResultSet::checkTyped) is never handed to the model. Enter, Tab or leaving the editor with such
// text closes it with the cell as it was, and the refusal is shown through the program's error
// handler once the editor is gone, so the grid goes on taking edits.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // True when the editor's text may go to the model; otherwise closes the editor and
    // reports why.
    bool accepted(QWidget* editor);

    // The cell being edited (one at a time).
    mutable QPersistentModelIndex editing_;
};

} // namespace presentation
