/*
 * Opens the two wait windows and keeps them painted while their caller works without the message
 * loop. Each open sets the window's text, shows it through the window's own keeper and returns it
 * as the caller's progress object. The keeper runs events without user input or socket notifiers.
 */
#include "app/WaitWindows.h"

#include "app/FrmAguarde.h"
#include "app/FrmAguardeVista.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QWindow>

namespace app {

namespace {

constexpr auto kWaitingFlags =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;

} // namespace

void ScreenKeeper::showExposed(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    const QWindow* handle = window.windowHandle();
    // A window without a native handle skips the wait; the 2 ms sleep between polls avoids
    // spinning.
    while (handle && !handle->isExposed() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(kWaitingFlags);
        if (!handle->isExposed())
            QThread::msleep(2);
    }
    processEvents();
    window.repaint();
}

void ScreenKeeper::keepAlive()
{
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= 100)
        processEvents();
}

void ScreenKeeper::processEvents()
{
    QCoreApplication::processEvents(kWaitingFlags);
    sinceEvents_.start();
}

std::unique_ptr<ui::Progress> QtWaitWindows::openPlain(const QString& text)
{
    auto window = std::make_unique<TFrmAguarde>();
    window->Label1->setText(text);
    window->keeper.showExposed(*window);
    return window;
}

std::unique_ptr<ui::Progress> QtWaitWindows::openActivity(const QString& caption)
{
    auto window = std::make_unique<TfrmAguardeVista>();
    window->lblCaption->setText(caption);
    window->keeper.showExposed(*window);
    return window;
}

} // namespace app
