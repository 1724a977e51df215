#pragma once

#include <QFont>

namespace presentation {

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
