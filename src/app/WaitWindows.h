#pragma once

#include "ui/Progress.h"

namespace app {

// Opens the wait windows on screen, painted before the caller's work starts.
class QtWaitWindows : public ui::WaitWindows {
public:
    std::unique_ptr<ui::Progress> openPlain(const QString& text) override;
    std::unique_ptr<ui::Progress> openActivity(const QString& caption) override;
};

} // namespace app
