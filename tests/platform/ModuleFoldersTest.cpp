// The private folders of loaded modules: their names, and the sweep of those whose process is
// gone (or was an earlier process of a running one's id), which takes nothing else.

#include "ModuleFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#ifdef _WIN32
#include <windows.h>
#endif

#include "BinaryFile.h"
#include "ModuleLoader.h"
#include "SystemServices.h"
#include "TemporaryFolder.h"
#include "Utf8Path.h"

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

// Above any process id Linux hands out (at most 2^22) and far above those Windows does.
constexpr uint32_t GONE = 2147483644;
const std::string GONE_ID = std::to_string(GONE);
const std::string OWN_ID = std::to_string(ownProcessId());

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(utf8FromPath(entry.path().filename()));
    return names;
}

// Sets when the folder counts as made: its time of making on Windows, of its last change on
// Linux.
void setMadeAt(const fs::path& folder, system_clock::time_point time)
{
#ifdef _WIN32
    using Steps = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;  // of 100 ns
    const auto steps =  // from 1601, not 1970
        uint64_t(std::chrono::duration_cast<Steps>(time.time_since_epoch()).count()) +
        116444736000000000;
    const FILETIME fileTime{DWORD(steps), DWORD(steps >> 32)};
    const HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(handle, &fileTime, nullptr, &fileTime));
    CloseHandle(handle);
#else
    fs::last_write_time(folder, std::chrono::file_clock::from_sys(time));
#endif
}

class ModuleFolderSweep : public testing::Test {
protected:
    void makeFolder(const std::string& name, bool withFile = true)
    {
        fs::create_directory(folder.native() / name);
        if (withFile) {
            ASSERT_TRUE(BinaryFile(folder.path(name + "/module"), "wb").isOpen());
        }
    }

    ScratchFolder folder;
};

}  // namespace

TEST(ModuleFolderName, TellsTheProcessOfOurNamesOnly)
{
    const struct {
        std::string name;
        std::optional<uint32_t> process;
    } cases[] = {
        {"orbiview-1234-Ab9xYz", 1234},
        {"orbiview-0-x", 0},
        {"orbiview-4294967295-x", 4294967295u},
        {"orbiview-4294967296-x", std::nullopt},  // no process id
        {"orbiview-1234-", std::nullopt},          // no unique part
        {"orbiview-1234", std::nullopt},
        {"orbiview--x", std::nullopt},
        {"orbiview-+12-x", std::nullopt},
        {"orbiview-12a-x", std::nullopt},
        {"orbiview-test.12345", std::nullopt},  // a test's scratch folder
        {"Orbiview-12-x", std::nullopt},
        {"my-orbiview-12-x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moduleFolderProcess(c.name), c.process) << c.name;
    EXPECT_EQ(moduleFolderProcess(moduleFolderPrefix() + "0"), ownProcessId());
}

TEST(ProcessRunning, TellsARunningProcessAndItsStartFromOneThatIsGone)
{
    EXPECT_TRUE(processRunning(ownProcessId()));
    EXPECT_FALSE(processRunning(GONE));
    const auto started = processStartTime(ownProcessId());
    ASSERT_TRUE(started);
    const system_clock::time_point now = system_clock::now();
    EXPECT_LE(*started, now);
    EXPECT_GT(*started, now - std::chrono::hours(1));  // this test started a moment ago
    EXPECT_FALSE(processStartTime(GONE));
}

TEST_F(ModuleFolderSweep, TakesOnlyTheFoldersOfProcessesThatAreGone)
{
    makeFolder("orbiview-" + GONE_ID + "-a");
    makeFolder("orbiview-" + GONE_ID + "-empty", false);
    makeFolder("orbiview-" + OWN_ID + "-b");  // in use by a running process
    makeFolder("orbiview-" + GONE_ID);
    makeFolder("other-" + GONE_ID + "-c");
    ASSERT_TRUE(BinaryFile(folder.path("orbiview-" + GONE_ID + "-file"), "wb").isOpen());

    sweepModuleFolders(folder.native());

    const std::set<std::string> expected = {"orbiview-" + OWN_ID + "-b", "orbiview-" + GONE_ID,
                                            "other-" + GONE_ID + "-c",
                                            "orbiview-" + GONE_ID + "-file"};
    EXPECT_EQ(namesIn(folder.native()), expected);
    EXPECT_TRUE(fs::exists(folder.native() / ("orbiview-" + OWN_ID + "-b") / "module"));
}

// Process ids are handed out again: a folder named for a running process but made before that
// process started was left by an earlier one of the same id.
TEST_F(ModuleFolderSweep, TakesAFolderMadeBeforeTheRunningProcessOfItsIdStarted)
{
    const std::string before = "orbiview-" + OWN_ID + "-before";
    const std::string after = "orbiview-" + OWN_ID + "-after";
    makeFolder(before);
    setMadeAt(folder.native() / before, system_clock::now() - std::chrono::hours(1));
    makeFolder(after);
    sweepModuleFolders(folder.native());
    EXPECT_EQ(namesIn(folder.native()), std::set<std::string>{after});
}

#ifndef _WIN32  // links to folders need a privilege on Windows
TEST_F(ModuleFolderSweep, FollowsNoLink)
{
    makeFolder("elsewhere");
    fs::create_directory_symlink(folder.native() / "elsewhere",
                                 folder.native() / ("orbiview-" + GONE_ID + "-link"));
    sweepModuleFolders(folder.native());
    EXPECT_TRUE(fs::exists(folder.native() / "elsewhere" / "module"));
}
#endif

// Loading a module sweeps its temporary folder first, whether or not the load then succeeds.
TEST_F(ModuleFolderSweep, LoadingAModuleSweepsFirst)
{
    makeFolder("orbiview-" + GONE_ID + "-left");
    const TemporaryFolderOverride tmpdir(utf8FromPath(folder.native()));
    const std::vector<uint8_t> notAModule(100, 0x5a);
    std::string error;
    EXPECT_FALSE(LoadedModule::load(notAModule, "module", error));
    EXPECT_EQ(error.rfind("cannot load the module: ", 0), 0u) << error;
    EXPECT_TRUE(fs::is_empty(folder.native()));
}
