#include "app/WaitWindows.h"

#include "app/FrmAguarde.h"
#include "app/FrmAguardeVista.h"

#include <QCoreApplication>
#include <QLabel>

namespace app {

namespace {

// A window just shown paints only once the window system has mapped it; user input waits,
// so no click can run a handler in the middle of the caller's work.
void paintNow(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window.repaint();
}

} // namespace

std::unique_ptr<ui::Progress> QtWaitWindows::openPlain(const QString& text)
{
    auto window = std::make_unique<TFrmAguarde>();
    window->Label1->setText(text);
    paintNow(*window);
    return window;
}

std::unique_ptr<ui::Progress> QtWaitWindows::openActivity(const QString& caption)
{
    auto window = std::make_unique<TfrmAguardeVista>();
    window->lblCaption->setText(caption);
    paintNow(*window);
    return window;
}

} // namespace app
