#include "app/Application.h"

#include "ui/Guard.h"

namespace app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The last net: slots and handlers that can fail are guarded where they run.
        ui::reportError(receiver, std::current_exception());
        return false;
    }
}

} // namespace app
