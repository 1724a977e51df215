#pragma once

#include <QString>

namespace ui {

// Parses a whole decimal integer as the program's conversions do: blanks around it are
// allowed, anything else raises failures::ConversionError.
qint64 toInteger(const QString& text);

} // namespace ui
