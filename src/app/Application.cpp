#include "app/Application.h"

#include "errors/AppException.h"

#include <QDebug>

namespace app {

void handleUncaughtException(QObject* sender)
{
    errors::TfrmAppException* handler = errors::applicationExceptionHandler();
    try {
        throw;
    } catch (const std::exception& e) {
        if (handler)
            handler->AppException(sender, e);
        else // only before the first settings lookup, which installs the handler
            qCritical().noquote() << e.what();
    } catch (...) {
        if (handler)
            handler->unknownException(sender);
        else
            qCritical("unknown exception");
    }
}

void runGuarded(QObject* sender, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        handleUncaughtException(sender);
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleUncaughtException(receiver);
        return false;
    }
}

} // namespace app
