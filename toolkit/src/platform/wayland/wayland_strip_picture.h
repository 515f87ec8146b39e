#pragma once

#include "platform/wayland/wayland_buffer_damage.h"
#include "platform/wayland/wayland_strip_layout.h"
#include "toolkit/geometry.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct wl_buffer;
struct wl_subsurface;
struct wl_surface;
struct wp_viewport;

namespace toolkit::wayland {

class Display;

// How a window's picture lies on its surface: its size in pixels and in the compositor's logical
// units, and the scale between them (scale120 / 120; fractional ones through a viewport).
struct PictureGeometry {
    int width = 0;
    int height = 0;
    int logicalWidth = 0;
    int logicalHeight = 0;
    std::uint32_t scale120 = 120;
    bool fractional = false;
};

// A window's picture in shared memory, cut into strips of rows, each a sub-surface over the window's
// own surface (where the compositor offers sub-surfaces and viewports; else one strip on the window's
// surface). A compositor may read a buffer it was given until it is given the next one, so a strip
// that changes while its buffer is held is painted in a second buffer; only the strips that change
// need one, and the second buffer of a strip that rests gives its memory back.
class StripPicture {
public:
    StripPicture(Display& display, wl_surface* window, const PictureGeometry& geometry);
    ~StripPicture();
    StripPicture(const StripPicture&) = delete;
    StripPicture& operator=(const StripPicture&) = delete;

    // Whether the picture lies in strips over the window's surface: where the compositor offers
    // what that needs and the picture is tall enough to gain from it. The window's surface then shows
    // the backdrop through a viewport at the window's logical size, at buffer scale 1.
    static bool Layered(const Display& display, const PictureGeometry& geometry);

    // The whole picture, XRGB8888, Pitch() bytes a row.
    std::uint8_t* Pixels() const { return view_; }
    int Pitch() const { return layout_.pitch; }
    // Makes the strips under `areas` ready to be painted over; what lies outside them must be left
    // alone until they are presented. False when a strip's both buffers are still read by the
    // compositor: call again once it let go of one (Releases() grows).
    bool Prepare(std::span<const TRect> areas);
    // Shows the strips made ready since the last call, the rectangles marked as changed.
    void Present(std::span<const TRect> rects);
    // Shows the strips again, all of them changed. A compositor that restacks a window with
    // sub-surfaces may repaint only what the window's own surface shows, which is nothing here: a
    // window raised or lowered (a configure) shows the strips' place anew.
    void Refresh();
    // Whether the buffer was one of this picture's.
    bool Released(wl_buffer* buffer);
    std::uint64_t Releases() const { return releases_; }
    // Whether it was presented.
    bool Mapped() const { return mapped_; }

private:
    struct Slot {
        wl_buffer* buffer = nullptr;
        bool busy = false;
        // Where a slot that is not in the picture's view stays mapped while it holds pixels.
        std::uint8_t* kept = nullptr;
    };
    struct Strip {
        wl_surface* surface = nullptr;
        wl_subsurface* subsurface = nullptr;
        wp_viewport* viewport = nullptr;
        std::array<Slot, 2> slots{};
        // In the strip's own pixels.
        BufferDamage damage{2};
        int shown = -1;
        int painting = -1;
        std::chrono::steady_clock::time_point changed{};
    };

    bool HasSubsurfaces() const { return !strips_.empty() && strips_.front().subsurface != nullptr; }
    std::size_t SlotOffset(std::size_t strip, int slot) const;
    std::size_t StripViewBytes(std::size_t strip) const;
    std::uint8_t* StripView(std::size_t strip) const;
    void MapIntoView(std::size_t strip, int slot, bool populate);
    void Flip(std::size_t strip, int target);
    TRect StripRect(std::size_t strip) const;
    void GiveBack(std::size_t strip, int slot);
    void GiveBackResting(std::chrono::steady_clock::time_point now);
    void Damage(wl_surface* surface, const TRect& area) const;
    void MakeStrips(wl_surface* window);
    void MakeBackdrop();
    void Release();

    Display& display_;
    wl_surface* window_;
    PictureGeometry geometry_;
    StripLayout layout_;
    std::vector<Strip> strips_;
    int fd_ = -1;
    std::uint8_t* view_ = nullptr;
    std::size_t viewBytes_ = 0;
    wl_buffer* backdrop_ = nullptr;
    bool mapped_ = false;
    // Grows with each release, so that a wait for a free buffer sees one come.
    std::uint64_t releases_ = 0;
};

} // namespace toolkit::wayland
