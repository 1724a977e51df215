#pragma once

#include <exception>
#include <functional>

class QObject;

namespace ui {

// Where an error that no operation caught is shown: the program's application-wide handler,
// set when the handler is installed. Without one the error is only logged.
using ErrorSink = std::function<void(QObject* sender, std::exception_ptr error)>;
// Replaces the sink; returns the one it replaced.
ErrorSink setErrorSink(ErrorSink sink);
void reportError(QObject* sender, std::exception_ptr error);

// Runs the work of a slot, an event handler or a start-up step. Qt's own code is not written
// to be unwound by exceptions (an item view left in the middle of an edit refuses every later
// one), so what the work throws stops here: it is shown through the sink and false returned.
bool runGuarded(QObject* sender, const std::function<void()>& work);

} // namespace ui
