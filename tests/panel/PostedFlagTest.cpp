#include <gtest/gtest.h>

#include "PostedFlag.h"

// The render thread lowers an expired target only if no new one was posted since it looked.
TEST(PostedFlag, ARaiseAfterTheLookIsNotLowered)
{
    PostedFlag flag;
    EXPECT_FALSE(flag);
    flag = true;
    const PostedFlag::Posting seen = flag.look();
    ASSERT_TRUE(PostedFlag::raised(seen));

    flag = true;  // a key repeat lands between the look and the lowering
    EXPECT_FALSE(flag.lowerIf(seen));
    EXPECT_TRUE(flag);

    EXPECT_TRUE(flag.lowerIf(flag.look()));
    EXPECT_FALSE(flag);

    const PostedFlag::Posting lowered = flag.look();
    flag = false;  // a key release is a posting too
    flag = true;
    EXPECT_FALSE(flag.lowerIf(lowered));
    EXPECT_TRUE(flag);
}
