#pragma once

#include <QFont>

namespace app {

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

} // namespace app
