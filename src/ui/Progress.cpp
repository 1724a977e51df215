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
