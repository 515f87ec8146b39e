#pragma once

#include <utility>

namespace toolkit {

// Runs a callable when the scope ends, however it ends, so state changed for the length of a call is
// put back when the call throws too. The callable must not throw.
template <class Callable> class ScopeGuard {
public:
    explicit ScopeGuard(Callable onExit) : onExit_(std::move(onExit)) {}
    ~ScopeGuard() { onExit_(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Callable onExit_;
};

// Gives a variable a value for the scope and puts the one it had back when the scope ends.
template <class T> class ValueRestorer {
public:
    ValueRestorer(T& variable, T value)
        : variable_(variable), previous_(std::exchange(variable, std::move(value))) {}
    ~ValueRestorer() { variable_ = std::move(previous_); }
    ValueRestorer(const ValueRestorer&) = delete;
    ValueRestorer& operator=(const ValueRestorer&) = delete;

private:
    T& variable_;
    T previous_;
};

} // namespace toolkit
