#pragma once

#include <QColor>
#include <QFont>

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

// The program's face. Where Tahoma is missing, a condensed face keeps the captions within
// the widths the windows give them.
inline QFont tahoma(int pointSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Nimbus Sans Narrow")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// The same face sized in pixels, as the title bars and description lines are.
inline QFont tahomaPixels(int pixelSize, bool bold = false)
{
    QFont font = tahoma(8, bold);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace presentation
