#include "TerminationSignals.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace {

sigset_t terminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// The watcher's thread: waits for the first signal, asks the message loop to quit, and ends the
// process when the loop has not ended it within the grace or a second signal comes first.
void watch(sigset_t signals)
{
    int signalNumber = 0;
    while (sigwait(&signals, &signalNumber) != 0) {
    }
    if (beginTermination(signalNumber)) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(QUIT_GRACE);
        const timespec grace{seconds.count(), 0};
        while (sigtimedwait(&signals, nullptr, &grace) < 0 && errno == EINTR) {
        }
    }
    endAfterTermination();
}

}  // namespace

void installTerminationWatcher()
{
    const sigset_t signals = terminationSignals();
    // Threads made later inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(watch, signals).detach();
}
