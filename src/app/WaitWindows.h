#pragma once

#include "ui/Progress.h"

#include <QElapsedTimer>

class QWidget;

namespace app {

// Opens the wait windows on screen, painted before the caller's work starts.
class QtWaitWindows : public ui::WaitWindows {
public:
    std::unique_ptr<ui::Progress> openPlain(const QString& text) override;
    std::unique_ptr<ui::Progress> openActivity(const QString& caption) override;
};

// Keeps a wait window on screen while its caller works without returning to the message
// loop: a window manager maps and exposes a window only after a few round trips, and a
// window covered and uncovered must be painted again. User input and the termination signal
// wait, so nothing runs in the middle of the caller's work.
class ScreenKeeper {
public:
    // Shows the window and waits (two seconds at most) until it is exposed, then paints it.
    void showExposed(QWidget& window);
    // Lets the window system's messages run, at most every 100 ms, so that this stays
    // cheap however often a loop calls it.
    void keepAlive();
    void processEvents();

private:
    QElapsedTimer sinceEvents_;
};

} // namespace app
