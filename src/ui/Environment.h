#pragma once

#include "ui/Progress.h"
#include "ui/Termination.h"
#include "ui/UserDialogs.h"

namespace ui {

// The three seams between the logic and the person, handed to whoever needs them.
struct Environment {
    UserDialogs& dialogs;
    WaitWindows& waits;
    Termination& termination;
};

} // namespace ui
