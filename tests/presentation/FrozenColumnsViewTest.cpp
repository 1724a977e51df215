/*
 * Tests for FrozenColumnsView, a table that keeps its first columns in a second table (frozenView)
 * laid over its left edge while the rest scroll sideways. The fixture fills a 60 by 20 model whose
 * cells paint in per-column colours, freezes three 60-pixel columns and shows the view, so
 * grabbing pixels tells which column is drawn at a given x. The tests check that both tables
 * scroll vertically in step, share selection, sorting and header clicks, keep keyboard-reached
 * cells out from under the overlay, and size columns to their contents. A final test covers
 * GridHeader's title text and sort arrow.
 */
#include "presentation/FrozenColumnsView.h"

#include "presentation/GridHeader.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

using presentation::FrozenColumnsView;

namespace {

// Every column paints in a colour of its own, so a picture tells which column shows where.
QColor columnColour(int column)
{
    // Red rises and blue falls with the column, so columns 0 to 19 stay in range and all differ;
    // column 19 is (228, 90, 60).
    return QColor(column * 12, 90, 250 - column * 10);
}

// Every test starts from the same 60 rows by 20 columns, already shown and laid out.
struct FrozenColumns : ::testing::Test {
    QStandardItemModel model{60, 20};
    FrozenColumnsView view;

    void SetUp() override
    {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                model.setData(model.index(r, c), QStringLiteral("%1/%2").arg(r).arg(c));
                model.setData(model.index(r, c), columnColour(c), Qt::BackgroundRole);
            }
        view.setModel(&model);
        // Three frozen columns of 60 pixels each make the 180-pixel overlay width the tests
        // expect.
        view.setFrozenColumnCount(3); // as entity, account and name
        view.horizontalHeader()->setDefaultSectionSize(60);
        view.verticalHeader()->setDefaultSectionSize(18);
        view.verticalHeader()->hide();
        view.resize(420, 300);
        view.show();
        // Lets showing and layout finish before any geometry or pixel is read.
        QCoreApplication::processEvents();
    }

    // x is measured from the viewport's left edge; adding 9 to the row's top samples the middle of
    // an 18-pixel row.
    QColor shownAt(int x, int row)
    {
        const QImage image = view.grab().toImage();
        const QPoint origin = view.viewport()->geometry().topLeft();
        // The grab covers the whole widget, so the viewport's origin inside it is added to reach
        // viewport coordinates.
        return image.pixelColor(origin.x() + x, origin.y() + view.rowViewportPosition(row) + 9);
    }
};

TEST_F(FrozenColumns, KeyColumnsStayInViewWhenScrolledToTheLastColumns)
{
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_GT(view.horizontalScrollBar()->value(), 0);
    // x = 30, 90 and 150 below are the middles of the three frozen columns.
    EXPECT_EQ(view.frozenView()->geometry().width(), 180);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(shownAt(c * 60 + 30, 0), columnColour(c)) << c;
    // Right of them, the last columns of the model.
    EXPECT_EQ(shownAt(view.viewport()->width() - 10, 0), columnColour(19));

    // Back at the start, every column in its natural place.
    view.horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    // x = 210 is the middle of column 3, the first column past the overlay when nothing is
    // scrolled.
    EXPECT_EQ(shownAt(3 * 60 + 30, 0), columnColour(3));
}

TEST_F(FrozenColumns, BothViewsScrollUpAndDownInStep)
{
    // Scrolling either table must move the other by the same amount.
    QScrollBar* own = view.verticalScrollBar();
    QScrollBar* overlay = view.frozenView()->verticalScrollBar();
    own->setValue(own->maximum());
    EXPECT_EQ(overlay->value(), own->maximum());
    EXPECT_EQ(view.frozenView()->rowAt(0), view.rowAt(0));
    EXPECT_EQ(shownAt(30, view.rowAt(0)), columnColour(0));
    // 126 pixels is seven rows of 18, so the main view's first visible row becomes 7.
    overlay->setValue(18 * 7); // the wheel over the key columns
    EXPECT_EQ(own->value(), 18 * 7);
    EXPECT_EQ(view.rowAt(0), 7);
}

TEST_F(FrozenColumns, SharesSelectionDelegateKindAndTitleClicks)
{
    // Each table gets its own instance of the delegate type, while one selection model serves
    // both.
    view.setItemDelegates<QStyledItemDelegate>();
    EXPECT_TRUE(qobject_cast<QStyledItemDelegate*>(view.frozenView()->itemDelegate()));
    EXPECT_NE(view.frozenView()->itemDelegate(), view.itemDelegate());
    EXPECT_EQ(view.frozenView()->selectionModel(), view.selectionModel());

    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    const int scrolled = view.horizontalScrollBar()->value();
    QTableView* overlay = view.frozenView();
    // Clicking column 1 in the overlay must select that cell in the main view without scrolling it
    // into view.
    QTest::mouseClick(overlay->viewport(), Qt::LeftButton, {},
                      overlay->visualRect(model.index(4, 1)).center());
    EXPECT_EQ(view.currentIndex(), model.index(4, 1));
    EXPECT_EQ(view.horizontalScrollBar()->value(), scrolled); // a key column needs no scrolling

    QSignalSpy titles(view.horizontalHeader(), &QHeaderView::sectionClicked);
    // The click lands in the middle of column 2 of the overlay header; the section click must come
    // from the main view's header.
    QTest::mouseClick(overlay->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(overlay->columnViewportPosition(2) + 30, 5));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.front().front().toInt(), 2);

    // The sort indicator set on the main header must show on the overlay's header too.
    view.horizontalHeader()->setSortIndicatorShown(true);
    view.horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    EXPECT_TRUE(overlay->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(overlay->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(overlay->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(FrozenColumns, ACellReachedByKeyboardNeverHidesUnderTheKeyColumns)
{
    view.setCurrentIndex(model.index(0, 19));
    // Moving from column 19 back to 4 must scroll far enough that column 4 starts at or past the
    // overlay's 180-pixel right edge.
    view.setCurrentIndex(model.index(0, 4)); // scrolls back left
    EXPECT_GE(view.visualRect(model.index(0, 4)).left(), 180);

    // A hidden key column is left out of the overlay, and its width with it.
    view.setColumnHidden(1, true);
    EXPECT_TRUE(view.frozenView()->isColumnHidden(1));
    EXPECT_FALSE(view.frozenView()->isColumnHidden(2));
    // With column 1 hidden, the overlay holds two 60-pixel columns, so 120.
    EXPECT_EQ(view.frozenView()->width(), 120);
}

TEST_F(FrozenColumns, HomeScrollsBackToTheFirstColumns)
{
    view.setFocus();
    view.setCurrentIndex(model.index(5, 19));
    ASSERT_GT(view.horizontalScrollBar()->value(), 0);
    // Home goes to column 0 of the current row and scrolls fully left, so column 3 is back at its
    // natural place.
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.currentIndex(), model.index(5, 0));
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(shownAt(3 * 60 + 30, 5), columnColour(3));
}

// Names widen to the longest one in view, within the widest allowed; titles always fit.
TEST_F(FrozenColumns, AColumnSizesToItsTitleAndTheRowsInView)
{
    const QFontMetrics metrics(view.font());
    const QString name = QStringLiteral("BANCOS CONTA MOVIMENTO - BANCO DO BRASIL");
    model.setData(model.index(2, 2), name);
    model.setData(model.index(59, 2), name + name + name); // out of view
    model.setHeaderData(4, Qt::Horizontal, QStringLiteral("Saldo Inicial Mês 01"));
    const int nameWidth = metrics.horizontalAdvance(name);

    // sizeColumn takes the column, a minimum and a maximum width. Row 59 is out of view in a
    // 300-pixel window of 18-pixel rows, so its triple-length name plays no part.
    view.sizeColumn(2, 60, 600);
    EXPECT_GE(view.columnWidth(2), nameWidth);
    EXPECT_LT(view.columnWidth(2), nameWidth + 30);
    view.sizeColumn(2, 60, 100);
    EXPECT_EQ(view.columnWidth(2), 100);
    model.setData(model.index(2, 2), QStringLiteral("ATIVO"));
    view.sizeColumn(2, 60, 600);
    // Once the long name is gone the column shrinks back to the 60-pixel minimum, and the
    // overlay's copy of the frozen column follows.
    EXPECT_EQ(view.columnWidth(2), 60); // shorter names give the room back
    EXPECT_EQ(view.frozenView()->columnWidth(2), 60);

    // A maximum of 60 still yields a column wide enough for the title, since the title's width
    // wins over the maximum.
    view.sizeColumn(4, 60, 60);
    EXPECT_GE(view.columnWidth(4), metrics.horizontalAdvance("Saldo Inicial Mês 01"));
}

// The sorted column's title carries an arrow up for ascending, down for descending; the
// current cell's column does not draw its title bold.
TEST(GridHeader, ArrowUpForAscendingAndNoBoldTitle)
{
    // Exposes the protected style-option setup for one section, so tests can read what would be
    // painted.
    struct Probe : presentation::GridHeader {
        QStyleOptionHeader option(int section) const
        {
            QStyleOptionHeader o;
            initStyleOption(&o);
            initStyleOptionForIndex(&o, section);
            return o;
        }
    };
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({"Entidade", "Conta Contábil", "Nome da Conta"});
    QTableView table;
    auto* header = new Probe;
    table.setHorizontalHeader(header);
    table.setModel(&model);
    table.setCurrentIndex(model.index(0, 1));
    // Column 1 holds the current cell, yet its title must not carry State_On.
    EXPECT_FALSE(header->option(1).state & QStyle::State_On);
    EXPECT_EQ(header->option(1).text, "Conta Contábil");

    header->setSortIndicatorShown(true);
    header->setSortIndicator(1, Qt::AscendingOrder);
    // The arrow is appended to the title text, and the style's own indicator stays None so no
    // second arrow is drawn; other titles are unchanged.
    EXPECT_EQ(header->option(1).text, "Conta Contábil ▲");
    EXPECT_EQ(header->option(1).sortIndicator, QStyleOptionHeader::None);
    EXPECT_EQ(header->option(2).text, "Nome da Conta");
    header->setSortIndicator(1, Qt::DescendingOrder);
    EXPECT_EQ(header->option(1).text, "Conta Contábil ▼");
}

} // namespace
