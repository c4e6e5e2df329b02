// Files by UTF-8 path: names beyond ASCII reach the file system as themselves (not through a
// code page), offsets beyond 32 bits reach the file, and whole files are read only when they are
// regular ones within a limit.

#include "BinaryFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>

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

    EXPECT_EQ(readWholeFile(path, SIZE_MAX), bytes);
    EXPECT_EQ(BinaryFile(path, "rb").size(), bytes.size());

    const std::string replaced = folder.path(utf8(u8"\u00e9t\u00e9.pano"));
    EXPECT_EQ(writeFileAtomically(replaced, {bytes}, false), std::nullopt);
    EXPECT_EQ(readWholeFile(replaced, SIZE_MAX), bytes);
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
        EXPECT_EQ(readWholeFile(path, SIZE_MAX), bytes) << size << " bytes";
    }
}

// A file of the limit is read, one of a byte more is not.
TEST(BinaryFile, ReadsNoFileBeyondTheLimit)
{
    const ScratchFolder folder;
    const std::string path = folder.path("ten");
    const std::vector<uint8_t> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    {
        BinaryFile file(path, "wb");
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.write(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(readWholeFile(path, 10), bytes);
    errno = 0;
    EXPECT_EQ(readWholeFile(path, 9), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
}

#ifndef _WIN32
// Only regular files are read: a FIFO would make the open wait for a writer and the reads for
// data, a device may never end. Neither opening nor refusing waits.
TEST(BinaryFile, ReadsOnlyRegularFiles)
{
    const ScratchFolder folder;
    const std::string fifo = folder.path("fifo"), heldFifo = folder.path("held-fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(heldFifo.c_str(), 0600), 0);
    // A writer that never writes: reads of the FIFO would wait for it.
    const int writer = open(heldFifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    for (const std::string& path : {fifo, heldFifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const BinaryFile file(path, "rb");
        ASSERT_TRUE(file.isOpen());
        EXPECT_FALSE(file.isRegularFile());
        errno = 0;
        EXPECT_EQ(readWholeFile(path, size_t(1) << 20), std::nullopt);
        EXPECT_EQ(errno, ESPIPE);
    }
    close(writer);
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
    EXPECT_EQ(readWholeFile(folder.path("missing"), SIZE_MAX), std::nullopt);
}
