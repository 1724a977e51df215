/*
 * Tests for GridDelegate, painting single cells of a ResultView into a small image. Each paint
 * also checks that no pixel matches the palette's highlight colour, then returns one pixel near
 * the top-left corner. The test compares that pixel for a plain row, a row whose rule colours it,
 * and both rows when selected or focused.
 */
#include "presentation/GridDelegate.h"

#include "Rows.h"
#include "presentation/ResultView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

// Paints one cell into an image and returns the colour near its top-left corner. The style's
// highlight must not show anywhere, not even behind the text.
QColor painted(const QModelIndex& index, QStyle::State state)
{
    // Compared as exact RGB, so any cell pixel painted in the highlight colour counts.
    const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | state;
    presentation::GridDelegate().paint(&painter, option, index);
    painter.end();
    int highlighted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            highlighted += image.pixel(x, y) == highlight ? 1 : 0;
    }
    EXPECT_EQ(highlighted, 0);
    // Pixel (2, 2) sits inside the cell's background, clear of where text would be drawn.
    return image.pixelColor(2, 2);
}

} // namespace

TEST(GridDelegate, PaintsSelectedCellsWithTheSelectedBackground)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(1, "1", "A"), rows::row(1, "2", "B", "DF")});
    presentation::ResultView view(*set);
    // Row 1 carries "DF" in its situation field, so the situation rules give it a different
    // background from row 0.
    view.setRowRules("SITUACAO", rows::situationRules());
    EXPECT_EQ(painted(view.index(0, 0), {}), QColor(0xEF, 0xEF, 0xE6));
    EXPECT_EQ(painted(view.index(1, 0), {}), QColor(0xFF, 0, 0));
    // Selection shows its own fixed background instead of the row's colour.
    EXPECT_EQ(painted(view.index(0, 0), QStyle::State_Selected), QColor(0xF7, 0xDE, 0x9C));
    EXPECT_EQ(painted(view.index(1, 0), QStyle::State_HasFocus), QColor(Qt::black));
    EXPECT_EQ(painted(view.index(1, 0), QStyle::State_Selected | QStyle::State_HasFocus),
              QColor(Qt::black));
}
