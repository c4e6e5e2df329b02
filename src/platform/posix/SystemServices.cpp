#include "SystemServices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <vector>

extern char** environ;

std::string ownExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 && size_t(n) < sizeof buffer ? std::string(buffer, size_t(n)) : std::string();
}

bool openWebAddress(const std::string& address)
{
    // The opener is not waited for; ignoring SIGCHLD lets the kernel reap it.
    std::signal(SIGCHLD, SIG_IGN);
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()),
                               nullptr};
    // The opener gets no signals blocked: ours are blocked for the termination watcher's sake.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid;
    const bool started =
        posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return started;
}

uint32_t ownProcessId()
{
    return uint32_t(getpid());
}

bool processRunning(uint32_t processId)
{
    // Signal 0 only asks whether the process exists; another user's answers EPERM.
    return processId <= uint32_t(INT_MAX) && (kill(pid_t(processId), 0) == 0 || errno != ESRCH);
}
