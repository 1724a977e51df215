#include "ui/Progress.h"

#include <cmath>

namespace ui {

QString percentDone(qint64 done, qint64 total)
{
    const double ratio = total == 0 ? 0.0 : double(done) / double(total) * 100.0;
    // std::nearbyint rounds halves to even in the default rounding mode.
    return QString::number(qint64(std::nearbyint(ratio))) + QStringLiteral("% Concluído...");
}

} // namespace ui

#include "ui/Errors.h"

namespace ui {

qint64 toInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw ConversionError::notInteger(text);
    return value;
}

} // namespace ui
