/*
 * Checks the geometry LayOutStrips computes for a picture cut into horizontal strips. Strip i
 * begins at row tops[i], and the last entry of tops is the picture's height, so neighbouring
 * entries bound a strip. One test goes through sizes and scales with strips allowed, the other
 * asks for a single strip.
 */
#include "platform/wayland/wayland_strip_layout.h"

#include <gtest/gtest.h>

namespace {

using toolkit::wayland::LayOutStrips;
using toolkit::wayland::StripLayout;

constexpr std::size_t kPage = 4096;

struct Case {
    int width;
    int height;
    // The scale in 120ths: 120 is 1, 150 is 1.25 and 240 is 2.
    std::uint32_t scale120;
    int rowsWanted;
};

// Each strip is mapped on its own and placed at a whole logical unit; together they are the picture.
TEST(WaylandStripLayout, StripsStartOnPagesAndLogicalUnitsAndCoverThePicture) {
    const Case cases[] = {
        {1280, 1024, 120, 64}, {1366, 768, 120, 64}, {2560, 2048, 240, 128},
        {1001, 999, 360, 192}, {1600, 900, 150, 80}, {333, 277, 180, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.scale120 << "/120");
        const StripLayout layout = LayOutStrips(c.width, c.height, c.scale120, c.rowsWanted, kPage, false);
        EXPECT_GE(layout.pitch, c.width * 4);
        EXPECT_EQ(layout.pitch % 4, 0);
        EXPECT_EQ(layout.stripBytes % kPage, 0u);
        // Fatal, since front and back below need entries to read.
        ASSERT_GE(layout.tops.size(), 2u);
        EXPECT_EQ(layout.tops.front(), 0);
        EXPECT_EQ(layout.tops.back(), c.height);
        for (std::size_t strip = 0; strip < layout.Strips(); ++strip) {
            const int top = layout.tops[strip];
            EXPECT_GT(layout.Rows(strip), 0) << "strip " << strip;
            // A mapping can only start at a page multiple: with a pitch of 5120 bytes, row 64
            // starts at byte 327680, which is page 80.
            EXPECT_EQ(static_cast<std::size_t>(top) * static_cast<std::size_t>(layout.pitch) % kPage, 0u)
                << "strip " << strip << " at row " << top;
            // At scale 150, row 80 is logical unit 64, while row 81 would fall at 64.8.
            EXPECT_EQ(static_cast<std::uint64_t>(top) * 120 % c.scale120, 0u)
                << "strip " << strip << " at row " << top;
            EXPECT_LE(static_cast<std::size_t>(layout.Rows(strip)) * static_cast<std::size_t>(layout.pitch),
                      layout.stripBytes);
            // A change touches few rows: strips much taller than asked keep many unchanged rows in a
            // second buffer.
            EXPECT_LT(layout.Rows(strip), 2 * c.rowsWanted) << "strip " << strip;
        }
        EXPECT_GT(layout.Strips(), 1u);
    }
}

TEST(WaylandStripLayout, OneStripHoldsThePictureWhereStripsCannotBeLaidOver) {
    // The same picture and wanted rows as the first case above; only the last argument differs.
    const StripLayout layout = LayOutStrips(1280, 1024, 120, 64, kPage, true);
    ASSERT_EQ(layout.Strips(), 1u);
    EXPECT_EQ(layout.Rows(0), 1024);
    EXPECT_GE(layout.stripBytes, 1024u * static_cast<std::size_t>(layout.pitch));
}

} // namespace
