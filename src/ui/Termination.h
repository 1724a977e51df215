#pragma once

namespace ui {

// Asks the application to end; the program ends when its message loop next runs.
class Termination {
public:
    virtual ~Termination() = default;
    virtual void requestTermination() = 0;
    virtual bool terminationRequested() const = 0;
};

} // namespace ui
