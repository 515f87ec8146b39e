#include "platform/wayland/wayland_buffer_damage.h"

#include <gtest/gtest.h>

namespace {

using toolkit::TRect;
using toolkit::wayland::BufferDamage;

bool Covers(const std::vector<TRect>& rects, const TRect& area) {
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            bool covered = false;
            for (const TRect& rect : rects)
                covered = covered || rect.Contains({x, y});
            if (!covered)
                return false;
        }
    return true;
}

// The buffers take turns on the screen: what changed while one was shown must still reach the other
// when its turn comes, or it shows the old pixels there.
TEST(WaylandBufferDamage, EachBufferCatchesUpOnWhatChangedWhileTheOtherWasShown) {
    BufferDamage damage(2);
    damage.Reset(TRect::FromSize(0, 0, 100, 100));
    EXPECT_TRUE(Covers(damage.TakeStale(0), TRect::FromSize(0, 0, 100, 100)));
    const TRect ball = TRect::FromSize(10, 10, 5, 5);
    damage.Changed(ball);
    EXPECT_TRUE(Covers(damage.TakeStale(1), TRect::FromSize(0, 0, 100, 100))) << "new buffers lack all";
    const TRect face = TRect::FromSize(50, 60, 20, 10);
    damage.Changed(face);
    const std::vector<TRect> first = damage.TakeStale(0);
    EXPECT_TRUE(Covers(first, ball)) << "buffer 0 was shown before the ball moved";
    EXPECT_TRUE(Covers(first, face));
    const std::vector<TRect> second = damage.TakeStale(1);
    EXPECT_TRUE(Covers(second, face));
    EXPECT_FALSE(Covers(second, ball)) << "buffer 1 already has the ball";
    EXPECT_TRUE(damage.TakeStale(0).empty());
}

TEST(WaylandBufferDamage, ManyChangesBecomeOneRectangleCoveringThemAll) {
    BufferDamage damage(2);
    damage.Reset(TRect::FromSize(0, 0, 200, 200));
    damage.TakeStale(0);
    std::vector<TRect> changed;
    for (int i = 0; i < 40; ++i)
        changed.push_back(TRect::FromSize(i * 4, 150 - i * 3, 3, 2));
    for (const TRect& rect : changed)
        damage.Changed(rect);
    const std::vector<TRect> stale = damage.TakeStale(0);
    EXPECT_LE(stale.size(), 17u);
    for (const TRect& rect : changed)
        EXPECT_TRUE(Covers(stale, rect));
}

// A buffer whose memory went back to the system holds nothing any more; the other keeps what it
// lacked, no more.
TEST(WaylandBufferDamage, ALostBufferLacksAllAndTheOtherOnlyItsChanges) {
    BufferDamage damage(2);
    const TRect whole = TRect::FromSize(0, 0, 100, 64);
    damage.Reset(whole);
    damage.TakeStale(0);
    damage.TakeStale(1);
    const TRect face = TRect::FromSize(30, 10, 20, 20);
    damage.Changed(face);
    damage.Lost(1, whole);
    EXPECT_TRUE(Covers(damage.TakeStale(1), whole));
    const std::vector<TRect> kept = damage.TakeStale(0);
    EXPECT_TRUE(Covers(kept, face));
    EXPECT_FALSE(Covers(kept, TRect::FromSize(0, 40, 100, 24))) << "buffer 0 lost nothing there";
}

} // namespace
