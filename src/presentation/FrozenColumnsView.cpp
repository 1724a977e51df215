#include "presentation/FrozenColumnsView.h"

#include "presentation/GridHeader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace presentation {

namespace {

constexpr int kCellSlack = 4;

} // namespace

FrozenColumnsView::FrozenColumnsView(QWidget* parent)
    : QTableView(parent), frozen_(new QTableView(this))
{
    setHorizontalHeader(new GridHeader(this));
    frozen_->setHorizontalHeader(new GridHeader(frozen_));
    frozen_->setObjectName(QStringLiteral("frozenColumns"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->hide();
    viewport()->stackUnder(frozen_);

    // Scrolling by pixels keeps the two views in step to the last row, and lets every
    // column pass the frozen edge rather than jump under it.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    frozen_->setVerticalScrollMode(ScrollPerPixel);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        if (logical < frozenCount_)
            syncColumns();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { frozen_->setRowHeight(logical, size); });
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, horizontalHeader(),
            &QHeaderView::sectionClicked);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) {
                QHeaderView* overlay = frozen_->horizontalHeader();
                overlay->setSortIndicatorShown(horizontalHeader()->isSortIndicatorShown());
                overlay->setSortIndicator(section, order);
            });
}

void FrozenColumnsView::setFrozenColumnCount(int count)
{
    frozenCount_ = qMax(0, count);
    syncColumns();
}

void FrozenColumnsView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    if (model) {
        // Columns hidden in the overlay follow the model's columns.
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnsView::syncColumns,
                Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumnsView::syncColumns,
                Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &FrozenColumnsView::syncColumns,
                Qt::UniqueConnection);
    }
    syncColumns();
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || frozenCount_ == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < frozenCount_) {
        sideways->setValue(kept); // already in view: only the row matters
        return;
    }
    // A cell scrolled in from the right must not end up under the frozen columns.
    const int hidden = frozenWidth() - visualRect(index).left();
    if (hidden > 0)
        sideways->setValue(sideways->value() - hidden);
}

void FrozenColumnsView::sizeColumn(int column, int narrowest, int widest)
{
    int rows = 0;
    if (widest > narrowest && model()) {
        // The rows in view; the first screenful when the view has not been laid out yet.
        const int first = qMax(0, rowAt(0));
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = qMin(model()->rowCount(), first + 60) - 1;
        for (int row = first; row <= last; ++row)
            rows = qMax(rows, sizeHintForIndex(model()->index(row, column)).width());
        // The grid line, and the fractions of pixels the cell's text is laid out with.
        rows += kCellSlack;
    }
    const int title = horizontalHeader()->sectionSizeHint(column);
    setColumnWidth(column, std::max({narrowest, title, qMin(rows, widest)}));
}

void FrozenColumnsView::keyPressEvent(QKeyEvent* event)
{
    QTableView::keyPressEvent(event);
    // The cell moves into the frozen columns, which are in view already; the months scroll
    // back to the first one as well.
    if (event->key() == Qt::Key_Home)
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

void FrozenColumnsView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void FrozenColumnsView::updateGeometries()
{
    QTableView::updateGeometries();
    syncSettings();
    updateFrozenGeometry();
}

int FrozenColumnsView::frozenWidth() const
{
    int width = 0;
    const int columns = model() ? qMin(frozenCount_, model()->columnCount()) : 0;
    for (int c = 0; c < columns; ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void FrozenColumnsView::syncColumns()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        // A section being hidden is resized to nothing before it counts as hidden.
        const bool shown = c < frozenCount_ && !isColumnHidden(c) && columnWidth(c) > 0;
        frozen_->setColumnHidden(c, !shown);
        if (shown)
            frozen_->setColumnWidth(c, columnWidth(c));
    }
    frozen_->setVisible(frozenCount_ > 0 && columns > 0);
    updateFrozenGeometry();
}

// What the owner sets on this view after construction, the overlay follows.
void FrozenColumnsView::syncSettings()
{
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setEditTriggers(editTriggers());
    frozen_->setShowGrid(showGrid());
    frozen_->setGridStyle(gridStyle());
    frozen_->setWordWrap(wordWrap());
    frozen_->setAlternatingRowColors(alternatingRowColors());
    QHeaderView* own = horizontalHeader();
    QHeaderView* overlay = frozen_->horizontalHeader();
    overlay->setFont(own->font());
    overlay->setSectionsClickable(own->sectionsClickable());
    overlay->setHighlightSections(own->highlightSections());
    if (overlay->isSortIndicatorShown() != own->isSortIndicatorShown())
        overlay->setSortIndicatorShown(own->isSortIndicatorShown());
    overlay->setVisible(!own->isHidden());
}

void FrozenColumnsView::updateFrozenGeometry()
{
    const int top = frameWidth();
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setGeometry(viewport()->x(), top, frozenWidth(),
                         viewport()->y() + viewport()->height() - top);
}

} // namespace presentation
