// Replacing a file as a whole: the parts in order, nothing left beside it, also by a writer that
// is killed, and on failure the old file as it was.

#include "AtomicFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include "OpenFiles.h"
#endif

#include "BinaryFile.h"
#include "TemporaryFolder.h"
#include "Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// The order is whatever the directory iterator gives, so comparing with a literal list is
// dependable only while the folder holds at most one entry. Subfolders are listed by name and not
// entered.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(utf8FromPath(entry.path().filename()));
    return names;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileWithThePartsInOrder)
{
    const ScratchFolder folder;
    const std::string path = folder.path("player");
    const std::vector<uint8_t> old = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(writeFileAtomically(path, {old}, false), std::nullopt);
    const std::vector<uint8_t> a = {1, 2}, b = {}, c = {3};
    ASSERT_EQ(writeFileAtomically(path, {a, b, c}, true), std::nullopt);
    EXPECT_EQ(readWholeFile(path, SIZE_MAX), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(namesIn(folder.native()), std::vector<std::string>{"player"});
}

#ifndef _WIN32
TEST(AtomicFile, ExecutableOrNot)
{
    using fs::perms;
    const ScratchFolder folder;
    for (const bool executable : {true, false}) {
        const std::string path = folder.path(executable ? "program" : "data");
        ASSERT_EQ(writeFileAtomically(path, {}, executable), std::nullopt);
        const perms everyoneReads = perms::owner_read | perms::owner_write | perms::group_read |
                                    perms::others_read;
        EXPECT_EQ(fs::status(path).permissions(),
                  executable ? everyoneReads | perms::owner_exec | perms::group_exec |
                                   perms::others_exec
                             : everyoneReads);
    }
}
#endif

#ifndef _WIN32
// A writer killed mid-write by SIGKILL, which no clean-up hears, leaves the folder as it was:
// while its bytes go out, the file has no name in the folder.
TEST(AtomicFile, KillMidWriteLeavesTheFolderAsItWas)
{
    const ScratchFolder folder;
    const std::string path = folder.path("player");
    const std::vector<uint8_t> old = {9, 9, 9};
    ASSERT_EQ(writeFileAtomically(path, {old}, true), std::nullopt);
    // 64 parts of 1 MiB: a file's position moves on between them, not within one write.
    const std::vector<uint8_t> part(size_t(1) << 20, 7);
    const std::vector<std::span<const uint8_t>> parts(64, part);
    std::vector<uint8_t> bytes;
    for (std::span<const uint8_t> each : parts)
        bytes.insert(bytes.end(), each.begin(), each.end());
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (;;)
            writeFileAtomically(path, parts, true);
    }
    // Stopped where some of the bytes are in its file, not all. The deadline only keeps a writer
    // that never gets there from holding the test.
    const auto midWrite = [&] {
        for (const uint64_t position : openFilePositions(writer, folder.native())) {
            if (position > 0 && position < bytes.size())
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool stopped = false;
    while (!stopped && std::chrono::steady_clock::now() < deadline) {
        if (!midWrite())
            continue;
        kill(writer, SIGSTOP);
        waitpid(writer, nullptr, WUNTRACED);
        stopped = midWrite();
        if (!stopped)
            kill(writer, SIGCONT);
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(namesIn(folder.native()), std::vector<std::string>{"player"});
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(namesIn(folder.native()), std::vector<std::string>{"player"});
    // The old file or a whole new one, as it may have replaced it before.
    const std::optional<std::vector<uint8_t>> left = readWholeFile(path, SIZE_MAX);
    EXPECT_TRUE(left == old || left == bytes);
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);
}
#endif

TEST(AtomicFile, FailureLeavesWhatWasThere)
{
    const ScratchFolder folder;
    const std::vector<uint8_t> bytes = {1, 2, 3};

    const std::string inMissingFolder = folder.path("missing/player");
    const std::optional<std::string> notMade = writeFileAtomically(inMissingFolder, {bytes}, false);
    ASSERT_TRUE(notMade);
    // Searching backwards from position 0 can match only at the start, so 0 means the message
    // begins with this text. What follows the colon is left open.
    EXPECT_EQ(notMade->rfind("cannot create a file beside " + inMissingFolder + ": ", 0), 0u)
        << *notMade;

    // A folder in the way is not replaced; the written file does not stay beside it.
    const std::string occupied = folder.path("occupied");
    fs::create_directory(folder.native() / "occupied");
    // The temporary object lasts only for this statement. The file it makes gives the folder
    // content, whose survival is checked at the end.
    ASSERT_TRUE(BinaryFile(folder.path("occupied/inside"), "wb").isOpen());
    const std::optional<std::string> notMoved = writeFileAtomically(occupied, {bytes}, false);
    ASSERT_TRUE(notMoved);
    EXPECT_EQ(notMoved->rfind("cannot write " + occupied + ": ", 0), 0u) << *notMoved;
    EXPECT_EQ(namesIn(folder.native()), std::vector<std::string>{"occupied"});
    EXPECT_TRUE(fs::exists(folder.native() / "occupied" / "inside"));
}
