/*
 * Checks how CompositorKeymap turns evdev key codes into toolkit keys and modifier masks into
 * toolkit flags. The tests build a keymap text, put it in a memory file and hand over the
 * descriptor with its length, then ask KeyOf and Modifiers. Compilation waits for the first need,
 * so the order in which keymap, modifiers and keys arrive is what the tests vary.
 */
#include "platform/wayland/wayland_keymap.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using toolkit::wayland::CompositorKeymap;
using toolkit::wayland::WindowEvent;

// Evdev codes of the keys the keymaps below name.
constexpr std::uint32_t kEnter = 28;
// XKB keycodes lie 8 above evdev codes: 28, 30 and 48 here are the 36, 38 and 56 that the keymap
// text calls RTRN, AC01 and AB05.
constexpr std::uint32_t kKeyA = 30;
constexpr std::uint32_t kKeyB = 48;
// Masks as the compositor sends them: the real modifiers in their fixed order.
constexpr std::uint32_t kShiftMask = 1u << 0;
// Bit 1, between Shift and Control, belongs to Lock.
constexpr std::uint32_t kControlMask = 1u << 2;

// Two layouts: A is "a" in the first and Return in the second; B is Escape with Shift.
std::string KeymapText(const char* enterSymbol) {
    return std::string(R"(xkb_keymap {
xkb_keycodes { minimum = 8; maximum = 255; <RTRN> = 36; <AC01> = 38; <AB05> = 56; };
xkb_types {
    virtual_modifiers Alt;
    type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; };
    type "TWO_LEVEL" { modifiers = Shift; map[Shift] = Level2;
                       level_name[Level1] = "Base"; level_name[Level2] = "Shift"; };
};
xkb_compatibility { };
xkb_symbols {
    key <RTRN> { [ )") +
           enterSymbol + R"( ] };
    key <AC01> { symbols[Group1] = [ a ], symbols[Group2] = [ Return ] };
    key <AB05> { type = "TWO_LEVEL", [ b, Escape ] };
};
};
)";
}

// The compositor's file: the text with its closing NUL.
int KeymapFile(const std::string& text) {
    // The caller gets the descriptor open, with its offset at the end of the text, so the content
    // has to be mapped or read from an explicit offset.
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.c_str(), text.size() + 1), static_cast<ssize_t>(text.size() + 1));
    return fd;
}

// The size counts the closing NUL, as KeymapFile wrote it. The descriptor goes to Replace and is
// not closed here.
void Give(CompositorKeymap& keymap, const std::string& text) {
    keymap.Replace(KeymapFile(text), static_cast<std::uint32_t>(text.size() + 1));
}

TEST(WaylandKeymap, IsCompiledOnlyWhenAKeyOrAHeldModifierNeedsIt) {
    CompositorKeymap keymap;
    Give(keymap, KeymapText("Return"));
    // With every mask zero the answer is 0 whatever the keymap says, so this call must not compile
    // it.
    EXPECT_EQ(keymap.Modifiers(0, 0, 0, 0), 0u);
    EXPECT_FALSE(keymap.Compiled()) << "compiled though nothing needed it yet";
    EXPECT_EQ(keymap.KeyOf(kEnter), WindowEvent::Key::Return);
    EXPECT_TRUE(keymap.Compiled());

    // A fresh object, because the first one is compiled by now and could not show that a held
    // modifier triggers it too.
    CompositorKeymap held;
    Give(held, KeymapText("Return"));
    EXPECT_EQ(held.Modifiers(kShiftMask, 0, 0, 0), std::uint32_t{WindowEvent::kShift});
    EXPECT_TRUE(held.Compiled());
}

// What the compositor said before the keymap was compiled still holds for the first key.
TEST(WaylandKeymap, TheFirstKeyTakesTheModifiersAndLayoutSentBeforeIt) {
    struct Case {
        const char* what;
        std::uint32_t depressed;
        std::uint32_t locked;
        std::uint32_t group;
        std::uint32_t code;
        WindowEvent::Key expected;
    };
    // Groups count from zero, so group 1 picks Group2, where A is Return. The plain letters a and
    // b come out as Other.
    const Case cases[] = {
        {"first layout", 0, 0, 0, kKeyA, WindowEvent::Key::Other},
        {"second layout", 0, 0, 1, kKeyA, WindowEvent::Key::Return},
        {"Shift depressed", kShiftMask, 0, 0, kKeyB, WindowEvent::Key::Escape},
        {"Shift locked", 0, kShiftMask, 0, kKeyB, WindowEvent::Key::Escape},
        {"nothing held", 0, 0, 0, kKeyB, WindowEvent::Key::Other},
    };
    for (const Case& c : cases) {
        CompositorKeymap keymap;
        Give(keymap, KeymapText("Return"));
        keymap.Modifiers(c.depressed, 0, c.locked, c.group);
        EXPECT_EQ(keymap.KeyOf(c.code), c.expected) << c.what;
    }
}

TEST(WaylandKeymap, ModifiersFollowTheCompositorOnceCompiled) {
    CompositorKeymap keymap;
    Give(keymap, KeymapText("Return"));
    // The nonzero masks compile the keymap here; the later calls must then replace the held state,
    // not add to it.
    EXPECT_EQ(keymap.Modifiers(kShiftMask | kControlMask, 0, 0, 0),
              std::uint32_t{WindowEvent::kShift | WindowEvent::kControl});
    EXPECT_EQ(keymap.KeyOf(kKeyB), WindowEvent::Key::Escape);
    EXPECT_EQ(keymap.Modifiers(0, 0, 0, 0), 0u) << "released, yet still held";
    EXPECT_EQ(keymap.KeyOf(kKeyB), WindowEvent::Key::Other);
}

// A new keymap (the user changed the layout) replaces a compiled one.
TEST(WaylandKeymap, ANewKeymapReplacesTheCompiledOne) {
    CompositorKeymap keymap;
    Give(keymap, KeymapText("Return"));
    // This lookup compiles the first keymap, so a stale compiled state would still answer Return
    // below.
    ASSERT_EQ(keymap.KeyOf(kEnter), WindowEvent::Key::Return);
    Give(keymap, KeymapText("space"));
    EXPECT_EQ(keymap.KeyOf(kEnter), WindowEvent::Key::Space);
}

TEST(WaylandKeymap, WithoutAUsableKeymapThereIsNoKey) {
    CompositorKeymap none;
    // No key at all differs from Key::Other, which a working keymap gives for a letter.
    EXPECT_EQ(none.KeyOf(kEnter), std::nullopt);
    CompositorKeymap broken;
    Give(broken, "xkb_keymap { this is no keymap");
    EXPECT_EQ(broken.KeyOf(kEnter), std::nullopt);
    EXPECT_EQ(broken.Modifiers(kShiftMask, 0, 0, 0), 0u);
}

} // namespace
