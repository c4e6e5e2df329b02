// The signals that end a program: each ends it with 128 + its number after the clean-up actions
// that are registered (and only those); a quit route is asked first and the program may end
// through it; a file being replaced leaves nothing behind. Each case runs in a child process
// that installs the watcher and signals itself.

#include "TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "OpenFiles.h"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

// The signal, then time enough for the watcher to end the process, grace included; a child
// that returns from here was not ended.
void signalSelfAndWait(int signalNumber)
{
    kill(getpid(), signalNumber);
    std::this_thread::sleep_for(QUIT_GRACE * 10);
}

void touch(const std::string& path)
{
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0600));
}

// The clean-up action of a file that make creates.
CleanupOnTermination::Action removalOf(const std::string& path)
{
    touch(path);
    return [path] { ::unlink(path.c_str()); };
}

struct SignalCase {
    const char* name;
    int signalNumber;
    int exitCode;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminationSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminationSignal, RunsTheRegisteredActionsAndEndsWithItsCode)
{
    const ScratchFolder folder;
    const std::string first = folder.path("first"), second = folder.path("second"),
                      gone = folder.path("gone");
    EXPECT_EXIT(
        {
            installTerminationWatcher();
            const CleanupOnTermination a([&] { return removalOf(first); });
            { const CleanupOnTermination removedAgain([&] { return removalOf(gone); }); }
            const CleanupOnTermination nothingMade([] { return CleanupOnTermination::Action(); });
            const CleanupOnTermination b([&] { return removalOf(second); });
            signalSelfAndWait(GetParam().signalNumber);
        },
        testing::ExitedWithCode(GetParam().exitCode), "");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(gone));  // its registration had ended
}

INSTANTIATE_TEST_SUITE_P(Each, TerminationSignal,
                         testing::Values(SignalCase{"SIGHUP", SIGHUP, 129},
                                         SignalCase{"SIGINT", SIGINT, 130},
                                         SignalCase{"SIGTERM", SIGTERM, 143}));

// A route that the program ends through: its entry's code becomes the signal's.
TEST(QuitRoute, TheProgramMayEndThroughIt)
{
    EXPECT_EXIT(
        {
            installTerminationWatcher();
            std::atomic<bool> asked = false;
            {
                const QuitRoute route([&] { asked = true; });
                kill(getpid(), SIGTERM);
                while (!asked)
                    std::this_thread::yield();
            }
            std::exit(exitCodeAfterTermination(0));
        },
        testing::ExitedWithCode(143), "");
}

// The newest route counts (a nested loop's); the one before it counts again once the newest has
// gone. A route that asks in vain ends after the grace.
TEST(QuitRoute, TheNewestCounts)
{
    const ScratchFolder folder;
    for (const bool innerAlive : {true, false}) {
        const std::string outer = folder.path(innerAlive ? "outer, inner alive" : "outer");
        const std::string inner = folder.path(innerAlive ? "inner, alive" : "inner");
        EXPECT_EXIT(
            {
                installTerminationWatcher();
                const QuitRoute route([&] { touch(outer); });
                std::optional<QuitRoute> nested;
                nested.emplace([&] { touch(inner); });
                if (!innerAlive)
                    nested.reset();
                signalSelfAndWait(SIGTERM);
            },
            testing::ExitedWithCode(143), "");
        EXPECT_EQ(fs::exists(inner), innerAlive) << "inner alive: " << innerAlive;
        EXPECT_EQ(fs::exists(outer), !innerAlive) << "inner alive: " << innerAlive;
    }
}

// A file replaced again and again while the signal comes: the file, whole or not yet there,
// and nothing beside it.
TEST(AtomicFileOnTermination, LeavesNoTemporaryFile)
{
    const ScratchFolder folder;
    const std::string path = folder.path("player");
    EXPECT_EXIT(
        {
            installTerminationWatcher();
            // The signal once the file is being written.
            std::thread([&] {
                while (openFilePositions(getpid(), folder.native()).empty())
                    std::this_thread::yield();
                kill(getpid(), SIGTERM);
            }).detach();
            const std::vector<uint8_t> bytes(size_t(32) << 20, 7);
            for (;;)
                writeFileAtomically(path, {bytes}, true);
        },
        testing::ExitedWithCode(143), "");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.native()))
        EXPECT_EQ(entry.path(), fs::path(path));
}

}  // namespace
