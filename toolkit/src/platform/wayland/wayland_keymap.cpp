/*
 * Turns a text keymap, received as a file descriptor, into an xkbcommon state that tells which
 * modifiers are held and which key a code means. Replace only stores the file; Compile builds
 * keymap and state at the first question that needs them, then closes the file. Modifiers stores
 * its four values even while nothing is compiled, so that Compile can bring a fresh state up to
 * date.
 */
#include "platform/wayland/wayland_keymap.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

namespace toolkit::wayland {

namespace {

WindowEvent::Key KeyFrom(xkb_keysym_t symbol) {
    switch (symbol) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return WindowEvent::Key::Return;
    case XKB_KEY_Escape:
        return WindowEvent::Key::Escape;
    case XKB_KEY_space:
        return WindowEvent::Key::Space;
    default:
        return WindowEvent::Key::Other;
    }
}

} // namespace

CompositorKeymap::~CompositorKeymap() {
    Forget();
    if (fd_ >= 0)
        close(fd_);
    if (context_)
        xkb_context_unref(context_);
}

// Leaves fd_ and context_ alone; the context serves the next keymap too.
void CompositorKeymap::Forget() {
    if (state_)
        xkb_state_unref(state_);
    if (keymap_)
        xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
}

// Takes ownership of fd and closes the previous file if it was never compiled. The stored
// modifiers stay and are applied to the new keymap.
void CompositorKeymap::Replace(int fd, std::uint32_t size) {
    Forget();
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
    size_ = size;
}

bool CompositorKeymap::Compile() {
    if (state_)
        return true;
    if (fd_ < 0 || size_ == 0)
        return false;
    if (!context_)
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_)
        return false;
    void* text = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (text == MAP_FAILED)
        return false;
    // The length leaves out the closing NUL: with a size_ of 100, 99 characters are parsed.
    keymap_ = xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text), size_ - 1,
                                         XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size_);
    // Compiled once: the file is of no more use.
    close(fd_);
    // After a failed compilation the -1 makes later calls return false at once, until Replace
    // brings another file.
    fd_ = -1;
    if (!keymap_)
        return false;
    state_ = xkb_state_new(keymap_);
    if (!state_)
        return false;
    xkb_state_update_mask(state_, depressed_, latched_, locked_, 0, 0, group_);
    return true;
}

std::uint32_t CompositorKeymap::Modifiers(std::uint32_t depressed, std::uint32_t latched,
                                          std::uint32_t locked, std::uint32_t group) {
    depressed_ = depressed;
    latched_ = latched;
    locked_ = locked;
    group_ = group;
    // No modifier is active in any keymap when none is depressed, latched or locked.
    if (!state_ && (depressed | latched | locked) == 0)
        return 0;
    if (!Compile())
        return 0;
    // Needed for a state compiled earlier; one just built by Compile already has these values.
    xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
    const auto active = [&](const char* name) {
        return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    std::uint32_t held = 0;
    if (active(XKB_MOD_NAME_SHIFT))
        held |= WindowEvent::kShift;
    if (active(XKB_MOD_NAME_CTRL))
        held |= WindowEvent::kControl;
    if (active(XKB_MOD_NAME_ALT))
        held |= WindowEvent::kAlt;
    return held;
}

// Evdev's Return key, 28, is looked up as 36. A key that does not yield exactly one symbol comes
// out as Key::Other.
std::optional<WindowEvent::Key> CompositorKeymap::KeyOf(std::uint32_t evdevCode) {
    if (!Compile())
        return std::nullopt;
    // Evdev's key codes are eight below XKB's.
    return KeyFrom(xkb_state_key_get_one_sym(state_, evdevCode + 8));
}

} // namespace toolkit::wayland
