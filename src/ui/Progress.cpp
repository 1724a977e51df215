/*
 * Turns a done/total count into the rounded "NN% Concluído..." text. PercentDone remembers the
 * last percent it wrote, so the wait window is rewritten only when the percent changes.
 */
#include "ui/Progress.h"

#include <cmath>

namespace ui {

namespace {

qint64 wholePercent(qint64 done, qint64 total)
{
    // A zero total gives 0% instead of dividing by zero.
    const double ratio = total == 0 ? 0.0 : double(done) / double(total) * 100.0;
    // std::nearbyint rounds halves to even in the default rounding mode.
    return qint64(std::nearbyint(ratio));
}

QString percentText(qint64 percent)
{
    return QString::number(percent) + QStringLiteral("% Concluído...");
}

} // namespace

QString percentDone(qint64 done, qint64 total)
{
    return percentText(wholePercent(done, total));
}

void PercentDone::show(qint64 done)
{
    const qint64 percent = wholePercent(done, total_);
    // shown_ starts at -1, so the first call always writes.
    if (percent != shown_) {
        progress_.setText(percentText(percent));
        shown_ = percent;
    }
}

} // namespace ui
