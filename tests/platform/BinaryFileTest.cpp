// Files by UTF-8 path: names beyond ASCII reach the file system as themselves (not through a
// code page), and offsets beyond 32 bits reach the file.

#include "BinaryFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <thread>
#endif

#include "AtomicFile.h"
#include "TemporaryFolder.h"
#include "Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// Latin, Greek, CJK and a character beyond the Basic Multilingual Plane (a surrogate pair in
// UTF-16).
constexpr char8_t NAME[] = u8"Hafen \u00e4\u00f8\u03a9 \u6e2f\U0001F30A.pano";

std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

}  // namespace

TEST(Utf8Paths, NamesBeyondAsciiAreStoredAsThemselves)
{
    const ScratchFolder folder;
    const std::string path = folder.path(utf8(NAME));
    const std::vector<uint8_t> bytes = {1, 2, 3, 250};
    {
        BinaryFile file(path, "wb");
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.write(bytes.data(), bytes.size()));
    }
    // The standard library's own reading of the UTF-8 name finds it, and nothing else is there.
    EXPECT_TRUE(fs::exists(folder.native() / fs::path(NAME)));
    const fs::directory_iterator entry(folder.native());
    ASSERT_NE(entry, fs::directory_iterator());
    EXPECT_EQ(utf8FromPath(entry->path()), path);
    EXPECT_EQ(std::next(entry), fs::directory_iterator());

    EXPECT_EQ(readWholeFile(path), bytes);
    EXPECT_EQ(BinaryFile(path, "rb").size(), bytes.size());

    const std::string replaced = folder.path(utf8(u8"\u00e9t\u00e9.pano"));
    EXPECT_EQ(writeFileAtomically(replaced, {bytes}, false), std::nullopt);
    EXPECT_EQ(readWholeFile(replaced), bytes);
    EXPECT_TRUE(fs::exists(folder.native() / fs::path(u8"\u00e9t\u00e9.pano")));
}

// Sizes around the reading's chunk of 1 MiB, which a file of a told size must not be read in:
// every byte arrives, whatever the size.
TEST(BinaryFile, ReadsWholeFilesOfEverySize)
{
    const ScratchFolder folder;
    constexpr size_t MIB = size_t(1) << 20;
    for (const size_t size : {size_t(0), size_t(1), MIB - 1, MIB, MIB + 1, 3 * MIB + 5}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7 + i / 4096);
        const std::string path = folder.path("file" + std::to_string(size));
        {
            BinaryFile file(path, "wb");
            ASSERT_TRUE(file.isOpen());
            ASSERT_TRUE(file.write(bytes.data(), bytes.size()));
        }
        EXPECT_EQ(readWholeFile(path), bytes) << size << " bytes";
    }
}

#ifndef _WIN32
// A pipe has no size to reserve for: it is read a chunk at a time to its end.
TEST(BinaryFile, ReadsAPipeToItsEnd)
{
    const ScratchFolder folder;
    const std::string path = folder.path("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::vector<uint8_t> bytes((size_t(5) << 20) / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 13 + i / 999);
    std::thread writer([&] {
        BinaryFile file(path, "wb");
        if (file.isOpen())
            file.write(bytes.data(), bytes.size());
    });
    const std::optional<std::vector<uint8_t>> read = readWholeFile(path);
    writer.join();
    EXPECT_EQ(read, bytes);
}
#endif

TEST(BinaryFile, OffsetsBeyondFourGigabytes)
{
    // Sparse where the file system allows: only the last bytes are written.
    const ScratchFolder folder;
    const std::string path = folder.path("large");
    constexpr uint64_t FAR = (uint64_t(1) << 32) + 8;
    const uint8_t tail[4] = {'e', 'n', 'd', '!'};
    {
        BinaryFile file(path, "wb");
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.seek(FAR));
        ASSERT_TRUE(file.write(tail, sizeof tail));
    }
    BinaryFile file(path, "rb");
    EXPECT_EQ(file.size(), FAR + sizeof tail);
    uint8_t back[4] = {};
    ASSERT_TRUE(file.seek(FAR));
    ASSERT_TRUE(file.read(back, sizeof back));
    EXPECT_TRUE(std::equal(back, back + 4, tail));
    EXPECT_FALSE(file.read(back, 1));  // at the end
}

TEST(BinaryFile, MissingFileIsNone)
{
    const ScratchFolder folder;
    EXPECT_FALSE(BinaryFile(folder.path("missing"), "rb").isOpen());
    EXPECT_EQ(readWholeFile(folder.path("missing")), std::nullopt);
}
