/*
 * Sends every exception that escapes guarded work to one process-wide sink, a function-local
 * static that setErrorSink swaps. reportError falls back to the critical log when no sink is set.
 * runGuarded turns any throw into a report and false.
 */
#include "ui/Guard.h"

#include <QDebug>
#include <utility>

namespace ui {

namespace {

ErrorSink& sink()
{
    static ErrorSink current;
    return current;
}

} // namespace

ErrorSink setErrorSink(ErrorSink replacement)
{
    // std::exchange hands back the old sink, so a caller can restore it later.
    return std::exchange(sink(), std::move(replacement));
}

void reportError(QObject* sender, std::exception_ptr error)
{
    if (sink()) {
        sink()(sender, error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCritical().noquote() << e.what();
    } catch (...) {
        qCritical("unknown exception");
    }
}

bool runGuarded(QObject* sender, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        reportError(sender, std::current_exception());
        return false;
    }
}

} // namespace ui
