#include "TerminationSignals.h"

#include <windows.h>

namespace {

constexpr int HANG_UP_SIGNAL = 1;
constexpr int INTERRUPT_SIGNAL = 2;

// Called by the system on a thread of its own. Only a console program receives these, and it has
// no message loop: it ends at once.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    beginTermination(interrupt ? INTERRUPT_SIGNAL : HANG_UP_SIGNAL);
    endAfterTermination();
}

}  // namespace

void endWithSession()
{
    beginTermination(HANG_UP_SIGNAL);
    endAfterTermination();
}

void installTerminationWatcher()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
