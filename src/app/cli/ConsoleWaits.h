#pragma once

#include "ui/Progress.h"

namespace cli {

class Console;

// The wait windows as one status line on the standard error of a terminal: the window's text,
// and a bar when the text is a percentage ("37% Concluído..."). Nothing at all when the
// standard error is not a terminal.
class ConsoleWaits : public ui::WaitWindows {
public:
    explicit ConsoleWaits(Console& console) : console_(console) {}

    std::unique_ptr<ui::Progress> openPlain(const QString& text) override;
    std::unique_ptr<ui::Progress> openActivity(const QString& caption) override;

private:
    Console& console_;
};

} // namespace cli
