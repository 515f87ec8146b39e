#pragma once

#include "toolkit/random.h"

#include <deque>
#include <memory>
#include <vector>

// A random source that answers from a script, falling back to a fixed fraction of n, and records
// every n it was asked for, so tests can check the order of the draws.
class ScriptedRandom final : public toolkit::RandomSource {
public:
    int Next(int n) override {
        asked.push_back(n);
        if (!script.empty()) {
            const int value = script.front();
            script.pop_front();
            return value < n ? value : n - 1;
        }
        const auto value = static_cast<int>(static_cast<long long>(n) * fallbackPercent / 100);
        return value < n ? value : n - 1;
    }
    void Seed(std::uint64_t) override {}

    std::deque<int> script;
    std::vector<int> asked;
    int fallbackPercent = 50;
};

// Installs a scripted source for the lifetime of the object.
class ScriptedRandomScope {
public:
    ScriptedRandomScope() {
        auto source = std::make_unique<ScriptedRandom>();
        random_ = source.get();
        previous_ = toolkit::ReplaceRandomSource(std::move(source));
    }
    ~ScriptedRandomScope() { toolkit::ReplaceRandomSource(std::move(previous_)); }
    ScriptedRandomScope(const ScriptedRandomScope&) = delete;
    ScriptedRandomScope& operator=(const ScriptedRandomScope&) = delete;
    ScriptedRandom& Random() { return *random_; }

private:
    ScriptedRandom* random_;
    std::unique_ptr<toolkit::RandomSource> previous_;
};
