#pragma once
// Ending a program cleanly when it is asked to stop: SIGTERM, SIGINT and SIGHUP on Linux; Ctrl+C,
// Ctrl+Break and the close of its console (or the session's end) on Windows. One watcher owns
// them. On Linux the entry installs it before any other thread exists, so the signals stay
// blocked in every thread and only the watcher's thread receives them (sigwait): nothing runs in
// a signal handler. A signal that the process was started with ignored stays ignored (nohup;
// SIGINT in a background job of a shell without job control). On Windows the system calls the
// console's handler on a thread of its own.
//
// When asked, the watcher takes the quit route that the running message loop has set: the loop
// closes its main window as on a close box and the program ends as it does then, given QUIT_GRACE
// for it (a modal box runs a loop of its own, with its own route). Without a route (the start-up,
// a tool's work), when the grace runs out, or at a second request, the watcher runs the clean-up
// actions and ends the process at once.
//
// Exit codes: 128 + the signal's number, as a shell reports a process that the signal killed,
// whichever way the program ended: SIGHUP 129, SIGINT 130, SIGTERM 143. On Windows, Ctrl+C and
// Ctrl+Break end it as SIGINT (130); the console's close, the log-off and the shut-down as
// SIGHUP (129).

#include <chrono>
#include <cstdint>
#include <functional>

// How long the message loop has to end after a quit was asked through its route.
constexpr std::chrono::seconds QUIT_GRACE{2};

// The exit code of a program that a signal ended.
constexpr int exitCodeForSignal(int signalNumber)
{
    return 128 + signalNumber;
}

// Installs the watcher: the entry, first and once, before any thread exists.
void installTerminationWatcher();

// The exit code for the program's entry that returned `result`: exitCodeForSignal of the signal
// that asked it to end, if one did, else result.
int exitCodeAfterTermination(int result);

// While it lives, a clean-up action removes what the process would leave behind (a temporary
// file, a private folder). make creates the thing and returns the action that removes it (null
// when it created nothing); it runs under the lock that the clean-up takes, so that no signal
// comes between the two. Actions run on the watcher's thread, the newest first, while other
// threads may go on: system calls only, harmless when what they remove is gone already. Any
// thread.
class CleanupOnTermination {
public:
    using Action = std::function<void()>;
    explicit CleanupOnTermination(const std::function<Action()>& make);
    ~CleanupOnTermination();
    CleanupOnTermination(const CleanupOnTermination&) = delete;
    CleanupOnTermination& operator=(const CleanupOnTermination&) = delete;

private:
    uint64_t id = 0;
};

// While it lives, a request to end calls request on the watcher's thread, which asks the
// message loop to close its main window (it must return at once). The newest route counts (a
// nested loop's); the one before it counts again once it goes. Main thread.
class QuitRoute {
public:
    explicit QuitRoute(std::function<void()> request);
    ~QuitRoute();
    QuitRoute(const QuitRoute&) = delete;
    QuitRoute& operator=(const QuitRoute&) = delete;

private:
    std::function<void()> request;
    QuitRoute* previous;
    friend bool beginTermination(int signalNumber);
};

// The watcher's steps (TerminationSignals.cpp), for the system's files of this concept.
// Remembers the signal (the first one counts) and asks the message loop to quit through its
// route; false when there is no route or it is null.
bool beginTermination(int signalNumber);
// Runs the clean-up actions and ends the process with exitCodeForSignal of the first signal.
[[noreturn]] void endAfterTermination();
// Windows: the session ends (log-off, shut-down), after which the system ends the process without
// a word: the clean-up actions run and the process ends as on SIGHUP. The window procedure, on
// WM_ENDSESSION.
[[noreturn]] void endWithSession();
