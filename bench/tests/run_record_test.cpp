/*
 * Checks that a RunResult survives ToRecord and FromRecord unchanged, and that cut or malformed
 * records are refused as a whole instead of coming back half filled.
 */
#include "run_record.h"

#include <gtest/gtest.h>

namespace bench {
namespace {

RunResult FullResult() {
    RunResult result;
    result.startupMs = 187.25;
    result.mapEvents = 1;
    result.idle = CpuShare{0.625, 0.001};
    result.playing = CpuShare{1.5, 0.125};
    result.peakMemoryMb = 40.6875;
    result.xConnections = 2;
    result.ticks = {1'000'000'000'123, 1'000'050'000'456, 1'000'100'000'789};
    result.tickFigures = TickFigures{50.0001, 0.04, 0.8};
    result.stall = StallFigures{0, 1};
    result.pressToPictureMs = {0.7, 0.65};
    result.music = true;
    // Texts with spaces, which a record split at blanks alone would tear apart.
    result.problems = {"only 3 ticks", "the program ended by itself"};
    return result;
}

// Compares doubles exactly, so the record has to keep their full precision. A field added to
// RunResult needs a line here and a value in FullResult, or its loss goes unnoticed.
void ExpectSame(const RunResult& a, const RunResult& b) {
    EXPECT_EQ(a.startupMs, b.startupMs);
    EXPECT_EQ(a.mapEvents, b.mapEvents);
    EXPECT_EQ(a.idle, b.idle);
    EXPECT_EQ(a.playing, b.playing);
    EXPECT_EQ(a.peakMemoryMb, b.peakMemoryMb);
    EXPECT_EQ(a.xConnections, b.xConnections);
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.tickFigures, b.tickFigures);
    EXPECT_EQ(a.stall, b.stall);
    EXPECT_EQ(a.pressToPictureMs, b.pressToPictureMs);
    EXPECT_EQ(a.music, b.music);
    EXPECT_EQ(a.problems, b.problems);
}

TEST(RunRecord, ComesBackAsItWent) {
    // The default result covers the absent optionals and empty lists.
    for (const RunResult& result : {FullResult(), RunResult{}}) {
        const auto back = FromRecord(ToRecord(result));
        ASSERT_TRUE(back);
        ExpectSame(*back, result);
    }
}

TEST(RunRecord, APartOfARecordIsNone) {
    const std::string record = ToRecord(FullResult());
    // The last cut drops four characters, the length of "end" and its newline.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{10}, record.size() / 2, record.size() - 4})
        EXPECT_FALSE(FromRecord(record.substr(0, cut))) << cut;
    // These three are properly ended, so the refusal must come from the line itself: no number, an
    // unknown key, two ticks where three are announced.
    EXPECT_FALSE(FromRecord("startup abc\nend\n"));
    EXPECT_FALSE(FromRecord("surprise 1\nend\n"));
    EXPECT_FALSE(FromRecord("ticks 3 1 2\nend\n"));
}

} // namespace
} // namespace bench
