// The layout on the real window: the controls fill whatever client area the
// system gives, the right box settles at the idle event after a width change,
// and a tiny or minimised window gives empty boxes rather than negative sizes.
// Expectations come from GetClientRect, never from a frame size.
#include <algorithm>

#include <gtest/gtest.h>

#include "program_fixture.h"

namespace moxelu::testing_support {
namespace {

class ControlLayout : public ProgramWindowTest {
protected:
    // A size change that the test makes is sent, not queued; a posted message
    // stands for the user's next action and begins the next idle period.
    bool NextIdlePeriod() {
        const size_t mark = programLog.size();
        PostMessageA(Main(), WM_NULL, 0, 0);
        return PumpUntilIdle(mark);
    }

    // A size change: one run at WM_SIZE, the settling run at the next idle event.
    void ResizeAndCheck(int width, int height) {
        SCOPED_TRACE(::testing::Message() << "asked for client " << width << " x " << height);
        const int box2Before = PlaceOf(Control::Box2).width;
        const size_t mark = programLog.size();
        SetClientSize(width, height);
        EXPECT_GE(CountInLog("HandleSizeChanged", mark), 1);
        ExpectLaidOut(box2Before);
        ASSERT_TRUE(NextIdlePeriod());
        ExpectSettledLayout();  // 编辑框2 placed by its new width
        // A fixed point: a further run changes nothing.
        const Place settled = PlaceOf(Control::Box2);
        ASSERT_TRUE(NextIdlePeriod());
        EXPECT_EQ(PlaceOf(Control::Box2), settled);
    }
};

TEST_F(ControlLayout, FirstIdlePeriodSettlesTheRightBoxAfterStartUp) {
    // Start-up ran the layout at the first size-changed event and again at the first idle event.
    ExpectSettledLayout();
    const RECT client = Client();
    const int colW = static_cast<int>((client.right - 96) / 2.0 - 16);
    EXPECT_EQ(PlaceOf(Control::Box2).left + PlaceOf(Control::Box2).width, client.right - 8);
    EXPECT_EQ(PlaceOf(Control::Box1).width, std::max(colW, 0));
}

TEST_F(ControlLayout, ClientAreaOf664By219) { ResizeAndCheck(664, 219); }

TEST_F(ControlLayout, AnOddWidthTruncatesTheHalf) { ResizeAndCheck(665, 219); }

TEST_F(ControlLayout, LargerAndSmallerClientAreas) {
    ResizeAndCheck(900, 500);
    ResizeAndCheck(400, 150);
    ResizeAndCheck(901, 333);
}

TEST_F(ControlLayout, ATinyClientAreaGivesEmptyBoxesNotNegativeSizes) {
    ResizeAndCheck(20, 6);
    const RECT client = Client();
    if (client.right < 96 + 32) {
        EXPECT_EQ(PlaceOf(Control::Box1).width, 0);
        EXPECT_EQ(PlaceOf(Control::Box2).width, 0);
    }
    if (client.bottom < 16) EXPECT_EQ(PlaceOf(Control::Box1).height, 0);
}

TEST_F(ControlLayout, MinimiseEmptiesTheBoxesAndRestoreLaysOutAgain) {
    const RECT before = Client();
    int box2Before = PlaceOf(Control::Box2).width;
    size_t mark = programLog.size();
    ShowWindow(Main(), SW_MINIMIZE);
    Pump(200);
    ASSERT_TRUE(IsIconic(Main()));
    EXPECT_GE(CountInLog("HandleSizeChanged", mark), 1);
    const RECT minimised = Client();
    EXPECT_EQ(minimised.right, 0);
    EXPECT_EQ(minimised.bottom, 0);
    // (0 - 96) / 2 - 16 = -64 and 0 - 16 = -16, written as 0; buttons at -48, 按钮3 at -40.
    EXPECT_EQ(PlaceOf(Control::Box1), (Place{8, 8, 0, 0}));
    EXPECT_EQ(PlaceOf(Control::Box2).width, 0);
    EXPECT_EQ(PlaceOf(Control::Box2).height, 0);
    EXPECT_EQ(PlaceOf(Control::Button1), (Place{-48, 8, 96, 32}));
    EXPECT_EQ(PlaceOf(Control::Button2), (Place{-48, 48, 96, 32}));
    EXPECT_EQ(PlaceOf(Control::Button3), (Place{-48, -40, 96, 32}));

    box2Before = PlaceOf(Control::Box2).width;  // no width left at this size
    mark = programLog.size();
    ShowWindow(Main(), SW_RESTORE);
    EXPECT_GE(CountInLog("HandleSizeChanged", mark), 1);
    const RECT restored = Client();
    EXPECT_EQ(restored.right, before.right);
    EXPECT_EQ(restored.bottom, before.bottom);
    // The run at WM_SIZE places 编辑框2 by its width 0, at W - 8 ...
    ExpectLaidOut(box2Before);
    // ... and the idle event that follows puts it at W - colW - 8.
    ASSERT_TRUE(NextIdlePeriod());
    ExpectSettledLayout();
}

}  // namespace
}  // namespace moxelu::testing_support
