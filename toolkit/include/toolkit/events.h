/*
 * Defines the mouse, key and shift-state values that input handlers receive, and the callback
 * types controls expose for them.
 */
#pragma once

#include <cstdint>
#include <functional>

namespace toolkit {

class TComponent;

enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

// The keys a form acts on; every other key is vkOther.
enum class TVirtualKey { vkOther, vkReturn, vkEscape, vkSpace };

// Each flag is a bit of its own, so that TShiftState can hold several in one byte.
enum class TShiftFlag : std::uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};

class TShiftState {
public:
    TShiftState() = default;
    // Returns the state itself for chaining: adding ssShift and ssCtrl gives 5, in which ssAlt (2)
    // is absent.
    TShiftState& Add(TShiftFlag flag) {
        bits_ = static_cast<std::uint8_t>(bits_ | static_cast<std::uint8_t>(flag));
        return *this;
    }
    bool Contains(TShiftFlag flag) const { return (bits_ & static_cast<std::uint8_t>(flag)) != 0; }
    friend bool operator==(const TShiftState&, const TShiftState&) = default;

private:
    std::uint8_t bits_ = 0;
};

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;

} // namespace toolkit
