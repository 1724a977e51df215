#pragma once

#include "ui/Termination.h"

namespace app {

// Ends the program through the application's main loop: the running handler goes on to its
// end and the program ends when the loop next runs.
class QtTermination : public ui::Termination {
public:
    void requestTermination() override;
    bool terminationRequested() const override { return requested_; }

    // Runs the application's main loop until it ends. A termination requested before it ends
    // it as soon as it runs: the quit queued by the request may already have been taken by
    // a message box's own loop, where Qt ignores it.
    int exec();

private:
    bool requested_ = false;
};

} // namespace app
