#pragma once

#include <QTableView>

namespace presentation {

// A table view whose first columns stay in view while the others scroll sideways: a second
// view laid over the left edge shows those columns of the same model, shares the selection,
// paints with the same kind of item delegate, and scrolls up and down in step. Clicks on its
// titles reach this view's header as sectionClicked, and it shows this view's sort indicator.
// Both title rows are GridHeaders. Home scrolls back to the first columns.
class FrozenColumnsView : public QTableView {
    Q_OBJECT
public:
    explicit FrozenColumnsView(QWidget* parent = nullptr);

    // How many leading columns stay in view; none at first.
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return frozenCount_; }
    // The view laid over the frozen columns.
    QTableView* frozenView() const { return frozen_; }

    void setModel(QAbstractItemModel* model) override;
    // Both views paint and edit with a delegate of this kind, each with one of its own: a
    // delegate tells every view it serves about each editor it closes, and the view the
    // editor does not belong to refuses that with a warning.
    template <typename Delegate> void setItemDelegates()
    {
        QTableView::setItemDelegate(new Delegate(this));
        frozen_->setItemDelegate(new Delegate(frozen_));
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The column as wide as its title, and as the longest text among the rows in view as far
    // as `widest` pixels allow, never narrower than `narrowest`.
    void sizeColumn(int column, int narrowest, int widest);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    // Width of the visible frozen columns.
    int frozenWidth() const;
    void syncColumns();
    void syncSettings();
    void updateFrozenGeometry();

    QTableView* frozen_;
    int frozenCount_ = 0;
};

} // namespace presentation
