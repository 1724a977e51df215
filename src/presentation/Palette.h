#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

// The program's colours and faces, in one place.
namespace presentation {

namespace colour {

// Result grids: rows alternate by their position in the view; a selected or focused cell.
inline const QColor oddRow(0xEF, 0xEF, 0xE6);
inline const QColor evenRow(0xD1, 0xDC, 0xCF);
inline const QColor selectedCell(0xF7, 0xDE, 0x9C);
// Rows with a finding: a balance that differs, an initial balance never seen before.
inline const QColor difference(0xFF, 0x00, 0x00);
inline const QColor differenceSelected(0x00, 0x00, 0x00);
inline const QColor notFound(0xC0, 0xC0, 0xC0);
// A balance on the wrong side: a warning rather than an error; on paper, a darker amber.
inline const QColor warning(0xFF, 0xD9, 0x66);
inline const QColor warningText(0xB0, 0x6E, 0x00);
// The description line under the grid, and the finding line of a printed row.
inline const QColor finding(0xFF, 0x00, 0x00);
// The bar of a group in the printed reports: sky blue.
inline const QColor reportGroupBar(0xA6, 0xCA, 0xF0);

// Title bars of the analysis windows: a vertical gradient, white text.
inline const QColor titleTop(0x53, 0xA6, 0xA7);
inline const QColor titleBottom(0x40, 0x80, 0x80);

// The main window's header: teal around a bordered light-blue panel.
inline const QColor headerTeal(0, 127, 128);
inline const QColor headerLightBlue(215, 242, 255);

// The activity wait window, and the focused input control.
inline const QColor moneyGreen(192, 220, 192);

} // namespace colour

// The program's face, sized in pixels from points at 96 dots per inch, rounded to whole pixels
// (8 pt is 11 pixels): the windows' fixed widths were measured at that size, so captions keep
// fitting them on any screen. For the screen only; printed pages size in points.
// Where Tahoma is missing, a condensed face keeps the captions within those widths. Bold text
// is DejaVu Sans Condensed Bold: the bold Tahoma at hand draws strokes no heavier than the
// regular face's, and the condensed DejaVu is as wide as it and truly bold.
inline QFont tahomaPixels(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies(
        bold ? QStringList{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Tahoma")}
             : QStringList{QStringLiteral("Tahoma"), QStringLiteral("Nimbus Sans Narrow")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

inline QFont tahoma(int pointSize, bool bold = false)
{
    return tahomaPixels((pointSize * 96 + 36) / 72, bold);
}

} // namespace presentation
