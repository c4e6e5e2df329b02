#include "SystemServices.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fstream>
#include <sstream>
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

std::optional<std::chrono::system_clock::time_point> processStartTime(uint32_t processId)
{
    // Field 22 of /proc/PID/stat is the start in clock ticks since boot. Fields are counted from
    // the last ')': the program's name before it may hold spaces and parentheses of its own.
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string skipped;
    for (int field = 3; field < 22; ++field)
        fields >> skipped;
    unsigned long long ticks = 0;
    timespec sinceBoot{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    using namespace std::chrono;
    const auto startedSinceBoot = duration<double>(double(ticks) / double(ticksPerSecond));
    const auto nowSinceBoot = seconds(sinceBoot.tv_sec) + nanoseconds(sinceBoot.tv_nsec);
    return system_clock::now() -
           duration_cast<system_clock::duration>(nowSinceBoot - startedSinceBoot);
}

std::optional<std::chrono::system_clock::time_point> creationTime(
    const std::filesystem::path& path)
{
    // Linux keeps no time of making everywhere: the last change stands in.
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    using namespace std::chrono;
    return system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(status.st_mtim.tv_sec) + nanoseconds(status.st_mtim.tv_nsec)));
}
