#include <gtest/gtest.h>

#include "InputExchange.h"

// The render thread lowers an expired target, or starts the rotation, only if the main thread
// posted nothing since the render thread took the input.
TEST(InputExchange, APostingAfterTheTakeIsNotUndone)
{
    struct Case {
        const char* name;
        void (*meanwhile)(ViewInput&);  // the main thread's input after the take
        bool targetActive, playing;     // afterwards
    };
    const Case cases[] = {
        {"nothing", [](ViewInput&) {}, false, true},
        {"a key repeat", [](ViewInput& input) { input.setTarget({1, 2, 3}, false); }, true, true},
        {"a release and a new press", [](ViewInput& input) {
             input.dropTarget();
             input.setTarget({1, 2, 3}, false);
         }, true, true},
        {"a stop of the rotation", [](ViewInput& input) { input.setPlaying(false); }, false, false},
    };
    for (const Case& c : cases) {
        InputExchange exchange;
        exchange.update([](ViewInput& input) { input.setTarget({0.5, 0.25, 1.0}, false); });
        const ViewInput taken = exchange.take(1000);
        exchange.update(c.meanwhile);
        exchange.lowerTarget(taken.targetPosting);
        exchange.startRotation(taken.playingPosting);
        EXPECT_EQ(exchange.current().targetActive, c.targetActive) << c.name;
        EXPECT_EQ(exchange.current().playing, c.playing) << c.name;
    }
}

// A target reaches the render thread whole, with the posting that says which one it is.
TEST(InputExchange, TheTakeHoldsOneWholeTargetAndTakesTheRequests)
{
    InputExchange exchange;
    exchange.update([](ViewInput& input) {
        input.setTarget({0.5, 0.25, 1.0}, true);
        input.renderRequested = true;
        input.repaintAt = 1300;
    });
    const ViewInput early = exchange.take(1299);
    EXPECT_EQ(early.target, (PanoramaRender::View{0.5, 0.25, 1.0}));
    EXPECT_TRUE(early.targetGlides);
    EXPECT_TRUE(early.renderRequested);
    EXPECT_EQ(early.repaintAt, 1300u);
    EXPECT_FALSE(exchange.current().renderRequested) << "taken";
    EXPECT_EQ(exchange.current().repaintAt, 1300u) << "not due yet";

    const ViewInput due = exchange.take(1300);
    EXPECT_EQ(due.repaintAt, 1300u);
    EXPECT_FALSE(due.renderRequested);
    EXPECT_EQ(exchange.current().repaintAt, ViewInput::NEVER);
}
