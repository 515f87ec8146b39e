#pragma once

#include "platform/wayland/wayland_events.h"

#include <cstdint>
#include <optional>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace toolkit::wayland {

// The compositor's keymap, compiled only once a key or a held modifier needs it: a game played with
// the mouse alone never carries the compiled keymap nor pays for compiling it. Until then the keymap
// stays in the compositor's file and the latest modifiers and layout are kept to be applied.
class CompositorKeymap {
public:
    CompositorKeymap() = default;
    ~CompositorKeymap();
    CompositorKeymap(const CompositorKeymap&) = delete;
    CompositorKeymap& operator=(const CompositorKeymap&) = delete;

    // Takes the file of a new XKB text keymap of `size` bytes, its closing NUL included.
    void Replace(int fd, std::uint32_t size);
    // The compositor's modifiers and layout; returns which of Shift, Control and Alt are held
    // (WindowEvent::Held).
    std::uint32_t Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                            std::uint32_t group);
    // The key with this evdev code at the current modifiers and layout; none without a keymap.
    std::optional<WindowEvent::Key> KeyOf(std::uint32_t evdevCode);
    bool Compiled() const { return state_ != nullptr; }

private:
    bool Compile();
    void Forget();

    int fd_ = -1;
    std::uint32_t size_ = 0;
    std::uint32_t depressed_ = 0;
    std::uint32_t latched_ = 0;
    std::uint32_t locked_ = 0;
    std::uint32_t group_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

} // namespace toolkit::wayland
