#pragma once

#include <QApplication>
#include <functional>

namespace app {

// Hands what a handler throws to the application-wide exception handler; call it only
// inside a catch block.
void handleUncaughtException(QObject* sender);

// Runs one step of the start-up as the message loop would run a handler: what it throws
// goes to the application-wide exception handler and the program goes on.
void runGuarded(QObject* sender, const std::function<void()>& step);

// The application object: every exception a slot or event handler lets escape ends in the
// application-wide exception handler, and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
