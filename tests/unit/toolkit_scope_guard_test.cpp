/*
 * Checks that each guard acts when its scope ends, whether by running to the closing brace or by
 * an exception.
 */
#include "app/scope_guard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

TEST(ScopeGuard, RunsWhenTheScopeEndsAndWhenItThrows) {
    int runs = 0;
    {
        const toolkit::ScopeGuard count([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
    try {
        // The exception is caught in this function because, without a matching handler, the
        // language does not promise that destructors run.
        const toolkit::ScopeGuard count([&] { ++runs; });
        throw std::runtime_error("weg");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 2);
}

TEST(ValueRestorer, HoldsTheValueForTheScopeAndPutsThePreviousOneBack) {
    std::string state = "before";
    try {
        // Each restorer gives back what it found: the nested one "during", this one "before".
        const toolkit::ValueRestorer hold(state, std::string("during"));
        EXPECT_EQ(state, "during");
        {
            const toolkit::ValueRestorer nested(state, std::string("inner"));
            EXPECT_EQ(state, "inner");
        }
        EXPECT_EQ(state, "during") << "a nested hold gives back the outer value, not the first";
        throw std::runtime_error("weg");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(state, "before");
}

} // namespace
