/*
 * Pixel tests of TEvXPStyle, a flat style that is wrapped around Fusion and installed once for the
 * whole application with skip tag 99. Each test grabs a widget into an RGB32 image and compares
 * chosen pixels with the style's named colour entries, allowing a small distance where gradients
 * or antialiasing blur them. A separate Fusion instance renders reference widgets, so that tagged
 * controls can be checked against the look the flat style passes by.
 */
#include "style/EvXPStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <memory>

using style::TEvXPStyle;

namespace {

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Sum of the absolute channel differences, from 0 for equal colours up to 765.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

QImage picture(QWidget& widget)
{
    // Converting every grab to one format lets whole images be compared with ==.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The flat style on the whole application, as the program installs it.
struct FlatStyle : ::testing::Test {
    static void SetUpTestSuite()
    {
        // QApplication takes ownership of the style, so nothing here deletes it.
        auto* flat = new TEvXPStyle(QStyleFactory::create("Fusion"));
        flat->setSkipTag(99);
        QApplication::setStyle(flat);
    }
    // Relies on SetUpTestSuite having installed the flat style as the application style.
    TEvXPStyle& flat() const { return *qobject_cast<TEvXPStyle*>(QApplication::style()); }

    // The look underneath, for what the style passes by.
    std::unique_ptr<QStyle> platform{QStyleFactory::create("Fusion")};
};

TEST_F(FlatStyle, PushButtonBorderFaceAndGradient)
{
    QPushButton button("Filtrar");
    button.resize(100, 30);
    const QImage image = picture(button);
    EXPECT_EQ(at(image, 50, 0), QColor(0, 60, 116)); // clBtnBorder
    EXPECT_EQ(at(image, 0, 15), QColor(0, 60, 116));
    EXPECT_EQ(at(image, 99, 15), QColor(0, 60, 116));
    // The corner pixel is rounded off, so it is not the border colour.
    EXPECT_NE(at(image, 0, 0), QColor(0, 60, 116)); // rounded corner
    EXPECT_EQ(at(image, 5, 3), QColor(Qt::white));  // face above the gradient
    // The gradient ends in clBtnFaceSilver at the bottom.
    EXPECT_LE(distance(at(image, 5, 28), QColor(205, 204, 223)), 12)
        << at(image, 5, 28).name().toStdString();
}

TEST_F(FlatStyle, CheckBoxBoxAndMark)
{
    QCheckBox box("Mostrar todos");
    box.resize(120, 20);
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator =
        box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    // The pixel positions below assume a 13 by 13 box.
    ASSERT_EQ(indicator.size(), QSize(13, 13));

    QImage image = picture(box);
    EXPECT_EQ(at(image, indicator.left(), indicator.center().y()),
              QColor(28, 81, 128)); // clCheckBorder
    EXPECT_EQ(at(image, indicator.center().x(), indicator.center().y()),
              QColor(244, 244, 238)); // clBtnFaceLight

    box.setChecked(true);
    image = picture(box);
    int marked = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            marked += at(image, x, y) == QColor(33, 161, 33); // clCheckMark
    // At least 15 of the 169 box pixels must carry the mark colour.
    EXPECT_GE(marked, 15);
}

TEST_F(FlatStyle, GroupBoxFrameAndTitle)
{
    QGroupBox group("Filtros");
    group.resize(200, 100);
    const QImage image = picture(group);
    const QColor background = at(image, 100, 60);
    int x = 0;
    // Walks right along row 60 from the left edge while pixels match the interior; the first pixel
    // that differs must be the frame.
    while (x < 20 && at(image, x, 60) == background)
        ++x;
    EXPECT_EQ(at(image, x, 60), QColor(172, 168, 153)); // clGroupBoxBorder

    // 1000 is above the largest possible distance, so the first pixel always lowers it; the search
    // finds the closest match to the title colour in the top-left 100 by 20 area.
    int best = 1000;
    for (int y = 0; y < 20; ++y)
        for (int x2 = 0; x2 < 100; ++x2)
            best =
                std::min(best, distance(at(image, x2, y), QColor(40, 77, 166))); // clGroupBoxTitle
    EXPECT_LE(best, 30);
}

TEST_F(FlatStyle, ATaggedControlAndEverythingInsideItLookAsWithoutTheStyle)
{
    QPushButton plain("Fechar");
    plain.setStyle(platform.get());
    // All four buttons share one size so that their images can be compared whole.
    plain.resize(61, 27);
    QPushButton tagged("Fechar");
    tagged.setProperty("Tag", 99);
    tagged.resize(61, 27);
    QWidget panel;
    panel.setProperty("Tag", 99);
    // Checks that the tag also takes effect through a parent.
    auto* inside = new QPushButton("Fechar", &panel);
    inside->resize(61, 27);
    QPushButton styled("Fechar");
    styled.resize(61, 27);

    const QImage platformLook = picture(plain);
    EXPECT_EQ(picture(tagged), platformLook);
    EXPECT_EQ(picture(*inside), platformLook);
    EXPECT_NE(picture(styled), platformLook);
}

TEST_F(FlatStyle, ChangeColorSetsOneEntryByItsIdentifier)
{
    EXPECT_EQ(TEvXPStyle::color("clGridHeaderSelected"), QColor(229, 151, 0));
    EXPECT_FALSE(TEvXPStyle::color("clNoSuchEntry").isValid());
    flat().ChangeColor("clNoSuchEntry", Qt::red); // changes nothing
    EXPECT_FALSE(TEvXPStyle::color("clNoSuchEntry").isValid());

    flat().ChangeColor("clBtnBorder", QColor(200, 0, 0));
    QPushButton button("Filtrar");
    button.resize(100, 30);
    const QColor border = at(picture(button), 50, 0);
    // The border is put back before the expectations run, so a failure cannot leave the suite-wide
    // style changed for later tests.
    flat().ChangeColor("clBtnBorder", QColor(0, 60, 116));
    EXPECT_EQ(border, QColor(200, 0, 0));
    EXPECT_EQ(TEvXPStyle::color("clEditBorder"), QColor(117, 157, 195)); // the others stay
}

TEST_F(FlatStyle, MenuItemsAreWiderAndTallerWithTheIconColumn)
{
    const auto menuWith = [](QMenu& menu) { return menu.addAction("Copiar\tCtrl+C"); };
    QMenu styled;
    QAction* item = menuWith(styled);
    QMenu plain;
    plain.setStyle(platform.get());
    QAction* plainItem = menuWith(plain);
    QMenu tagged;
    tagged.setProperty("Tag", 99);
    QAction* taggedItem = menuWith(tagged);

    const QRect own = plain.actionGeometry(plainItem);
    // The flat style makes the item 74 pixels wider and 5 taller than Fusion does.
    EXPECT_EQ(styled.actionGeometry(item).size(), own.size() + QSize(74, 5));
    EXPECT_EQ(tagged.actionGeometry(taggedItem).size(), own.size());

    // Sizing the menu to its hint gives it a layout before its picture is taken.
    styled.resize(styled.sizeHint());
    const QRect r = styled.actionGeometry(item);
    // The icon column's gradient starts in its light blue.
    EXPECT_LE(distance(at(picture(styled), r.left(), r.center().y()), QColor(135, 173, 228)), 8);
}

} // namespace
