/*
 * Checks the offset slot, a marked place inside an executable that records the executable's size,
 * so that a container appended behind it can be found. The fixture loads an executable stamped by
 * the build and cuts out its slot; the tests join, cut or pad these bytes into new files in a
 * temporary folder. readOffsetSlot must then return the recorded size or nothing, and
 * stampOffsetSlot must renew the value or refuse with a sentence.
 */
#include "ContainerOffset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace {

// The 24 bytes of the offset slot of a stamped executable: the marker and the 8-byte value, which
// holds the file's size.
std::vector<uint8_t> slotBytes(const std::vector<uint8_t>& executable)
{
    // The slot is found by its value, the size as 8 bytes with the low half first; the marker is
    // the 16 bytes before it.
    Bytes value;
    value.i32(int32_t(executable.size())).i32(0);
    const auto at = std::search(executable.begin(), executable.end(), value.data.begin(), value.data.end());
    EXPECT_NE(at, executable.end());
    return {at - 16, at + 8};
}

class ContainerOffsetTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        writeFile(dir.path(name), bytes);
        return dir.path(name);
    }

    TempDir dir;
    const std::vector<uint8_t> probe = readFile(PLAYER_FILE_PROBE);
    // Members are initialised in the order of declaration, so probe must stay above slot.
    const std::vector<uint8_t> slot = slotBytes(probe);
};

TEST_F(ContainerOffsetTest, BuildStampsTheExecutablesSize)
{
    EXPECT_EQ(readOffsetSlot(PLAYER_FILE_PROBE), probe.size());
}

TEST_F(ContainerOffsetTest, SlotCopiesInTheContainerAreIgnored)
{
    Bytes player;
    // The copy of the slot lies behind the executable's end, between two runs of 100 zeros, as
    // container data would.
    player.append(probe).fill(100, 0).append(slot).fill(100, 0);
    EXPECT_EQ(readOffsetSlot(write("player", player.data)), probe.size());
}

TEST_F(ContainerOffsetTest, ChangedExecutableHasNoOffset)
{
    Bytes slotInFront;
    slotInFront.append(slot).append(probe);
    struct Case {
        const char* name;
        std::string path;
    };
    std::vector<Case> cases = {
        {"cut short", write("cut", {probe.begin(), probe.begin() + ptrdiff_t(probe.size() / 2 + 100)})},
        {"a second slot in front of the container", write("two", slotInFront.data)},
        {"no slot", write("none", std::vector<uint8_t>(1000, 0x41))},
        {"missing", dir.path("missing")},
    };
#ifndef _WIN32  // the build machine's strip knows the executables of its own system
    // strip rewrites the file in place, so it is given a copy and the probe stays intact for the
    // other tests.
    const std::string stripped = write("stripped", probe);
    ASSERT_EQ(std::system(("strip " + stripped).c_str()), 0);
    cases.push_back({"stripped after the build", stripped});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readOffsetSlot(c.path), std::nullopt);
    }
}

TEST_F(ContainerOffsetTest, StampingNeedsExactlyOneSlot)
{
    Bytes grown;
    // The recorded size is now 4096 too small, so the stamp has to replace it: 20000 would become
    // 24096. An empty result from stampOffsetSlot means success.
    grown.append(probe).fill(4096, 0x55);
    const std::string one = write("one", grown.data);
    EXPECT_EQ(stampOffsetSlot(one), std::nullopt);
    EXPECT_EQ(readOffsetSlot(one), grown.data.size());
    EXPECT_EQ(stampOffsetSlot(one), std::nullopt);  // again: the same result
    EXPECT_EQ(readOffsetSlot(one), grown.data.size());

    Bytes twice;
    twice.append(probe).append(probe);
    const std::string two = write("two", twice.data);
    const std::optional<std::string> refusal = stampOffsetSlot(two);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("more than one offset slot"), std::string::npos) << *refusal;
    // A refused file must keep its bytes unchanged.
    EXPECT_EQ(readFile(two), twice.data);

    const std::optional<std::string> none = stampOffsetSlot(write("none", std::vector<uint8_t>(1000, 0)));
    ASSERT_TRUE(none);
    EXPECT_NE(none->find("has no offset slot"), std::string::npos) << *none;
}

} // namespace
