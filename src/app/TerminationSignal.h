#pragma once

#include <QObject>

class QSocketNotifier;

namespace ui {
class Termination;
}

namespace app {

// SIGTERM as a termination request that the message loop carries out, so the program closes
// its databases and ends as when the person ends it; the request is seen between handlers,
// never in the middle of one. The signal is blocked in every thread and read from a
// descriptor: a handler would not do, since the database client installs its own for it
// whenever it likes (and then only shuts the engine down).
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    // Call first thing in main, before any thread starts: threads inherit the blocking.
    static void block();

    explicit TerminationSignal(ui::Termination& termination, QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    ui::Termination& termination_;
    int descriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace app
