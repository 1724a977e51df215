/*
 * Builds a set holding only SIGTERM and blocks it in the calling thread for later threads to
 * inherit. The constructor then reads the signal from a nonblocking signalfd watched by a socket
 * notifier and turns each delivery into a termination request; the destructor deletes the notifier
 * before closing its descriptor.
 */
#include "app/TerminationSignal.h"

#include "ui/Termination.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace app {

namespace {

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void TerminationSignal::block()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignal::TerminationSignal(ui::Termination& termination, QObject* parent)
    : QObject(parent), termination_(termination)
{
    const sigset_t set = terminationSet();
    descriptor_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor_ < 0)
        return; // the signal stays pending, as the blocking left it
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        // Reads until the nonblocking descriptor is empty, so the notifier does not fire again for
        // signals already taken.
        while (::read(descriptor_, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        termination_.requestTermination();
    });
}

TerminationSignal::~TerminationSignal()
{
    delete notifier_;
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace app
