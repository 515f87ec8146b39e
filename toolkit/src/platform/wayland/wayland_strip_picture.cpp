#include "platform/wayland/wayland_strip_picture.h"

#include "app/program_name.h"
#include "platform/wayland/wayland_display.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>

namespace toolkit::wayland {

namespace {

// About this many logical rows a strip: a face and its old place touch few of them.
constexpr int kLogicalStripRows = 64;
// A strip's second buffer is kept while the strip changes at least this often: what moves (the ball,
// the face) changes the same strips again and again.
constexpr auto kKeptWhileChanging = std::chrono::milliseconds(500);
// A smaller picture keeps little of itself out of a second buffer.
constexpr int kLeastLayeredStrips = 4;

const wl_buffer_listener kBufferListener{
    .release = [](void* data, wl_buffer* buffer) { static_cast<StripPicture*>(data)->Released(buffer); },
};

std::size_t PageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

std::size_t RoundUp(std::size_t value, std::size_t to) {
    return (value + to - 1) / to * to;
}

[[noreturn]] void NoMemory() {
    throw Unusable(std::string("Kein gemeinsamer Speicher für das Bild: ") + std::strerror(errno));
}

int CeilDiv(int value, double by) {
    return static_cast<int>(std::ceil(value / by - 1e-9));
}

} // namespace

StripPicture::StripPicture(Display& display, wl_surface* window, const PictureGeometry& geometry)
    : display_(display), window_(window), geometry_(geometry) {
    const bool layered = Layered(display, geometry);
    const int rowsWanted = static_cast<int>(kLogicalStripRows * geometry.scale120 / 120);
    layout_ =
        LayOutStrips(geometry.width, geometry.height, geometry.scale120, rowsWanted, PageSize(), !layered);
    strips_.resize(layout_.Strips());
    // A constructor that throws runs no destructor: what was made goes here.
    try {
        const std::string program = ModuleName();
        fd_ = memfd_create(((program.empty() ? "window" : program) + "-picture").c_str(), MFD_CLOEXEC);
        const std::size_t fileBytes = layout_.stripBytes * 2 * strips_.size();
        if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(fileBytes)) != 0)
            NoMemory();
        // Each strip's rows are mapped here from the buffer it is painted in.
        viewBytes_ =
            RoundUp(static_cast<std::size_t>(layout_.pitch) * static_cast<std::size_t>(layout_.tops.back()),
                    PageSize());
        void* view = mmap(nullptr, viewBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (view == MAP_FAILED)
            NoMemory();
        view_ = static_cast<std::uint8_t*>(view);
        for (std::size_t strip = 0; strip < strips_.size(); ++strip) {
            strips_[strip].damage.Reset(TRect::FromSize(0, 0, geometry.width, layout_.Rows(strip)));
            // Every page is painted by the first picture: mapped, and counted, from the start.
            MapIntoView(strip, 0, true);
        }
        wl_shm_pool* pool = wl_shm_create_pool(display.Shm(), fd_, static_cast<std::int32_t>(fileBytes));
        for (std::size_t strip = 0; strip < strips_.size(); ++strip) {
            for (int slot = 0; slot < 2; ++slot) {
                wl_buffer* buffer = wl_shm_pool_create_buffer(
                    pool, static_cast<std::int32_t>(SlotOffset(strip, slot)), geometry.width,
                    layout_.Rows(strip), layout_.pitch, WL_SHM_FORMAT_XRGB8888);
                wl_buffer_add_listener(buffer, &kBufferListener, this);
                strips_[strip].slots[slot].buffer = buffer;
            }
        }
        wl_shm_pool_destroy(pool);
        if (layered) {
            MakeStrips(window);
            MakeBackdrop();
        } else {
            strips_.front().surface = window;
        }
    } catch (...) {
        Release();
        throw;
    }
}

bool StripPicture::Layered(const Display& display, const PictureGeometry& geometry) {
    return display.Subcompositor() && display.Viewporter() &&
           geometry.logicalHeight >= kLeastLayeredStrips * kLogicalStripRows;
}

StripPicture::~StripPicture() {
    Release();
}

void StripPicture::Release() {
    const bool layered = HasSubsurfaces();
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        Strip& strip = strips_[index];
        for (Slot& slot : strip.slots) {
            if (slot.buffer)
                wl_buffer_destroy(slot.buffer);
            if (slot.kept)
                munmap(slot.kept, StripViewBytes(index));
        }
        if (strip.viewport)
            wp_viewport_destroy(strip.viewport);
        if (strip.subsurface)
            wl_subsurface_destroy(strip.subsurface);
        if (layered && strip.surface)
            wl_surface_destroy(strip.surface);
    }
    strips_.clear();
    if (backdrop_)
        wl_buffer_destroy(backdrop_);
    backdrop_ = nullptr;
    if (view_)
        munmap(view_, viewBytes_);
    view_ = nullptr;
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

void StripPicture::MakeStrips(wl_surface* window) {
    const double scale = geometry_.scale120 / 120.0;
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        Strip& strip = strips_[index];
        strip.surface = wl_compositor_create_surface(display_.Compositor());
        strip.subsurface = wl_subcompositor_get_subsurface(display_.Subcompositor(), strip.surface, window);
        const int top = static_cast<int>(std::lround(layout_.tops[index] / scale));
        const int bottom = index + 1 == strips_.size()
                               ? geometry_.logicalHeight
                               : static_cast<int>(std::lround(layout_.tops[index + 1] / scale));
        wl_subsurface_set_position(strip.subsurface, 0, top);
        // The pointer and the keyboard stay with the window's own surface below.
        wl_region* nowhere = wl_compositor_create_region(display_.Compositor());
        wl_surface_set_input_region(strip.surface, nowhere);
        wl_region_destroy(nowhere);
        wl_region* opaque = wl_compositor_create_region(display_.Compositor());
        wl_region_add(opaque, 0, 0, geometry_.logicalWidth, bottom - top);
        wl_surface_set_opaque_region(strip.surface, opaque);
        wl_region_destroy(opaque);
        if (geometry_.fractional) {
            strip.viewport = wp_viewporter_get_viewport(display_.Viewporter(), strip.surface);
            wp_viewport_set_destination(strip.viewport, geometry_.logicalWidth, bottom - top);
        } else if (display_.CompositorVersion() >= 3) {
            wl_surface_set_buffer_scale(strip.surface, static_cast<std::int32_t>(geometry_.scale120 / 120));
        }
    }
}

// The window's own surface shows one black pixel stretched over the window: it takes the pointer and
// gives the strips their place.
void StripPicture::MakeBackdrop() {
    const std::string program = ModuleName();
    const int fd = memfd_create(((program.empty() ? "window" : program) + "-backdrop").c_str(), MFD_CLOEXEC);
    if (fd < 0)
        NoMemory();
    if (ftruncate(fd, 4) != 0) {
        close(fd);
        NoMemory();
    }
    wl_shm_pool* pool = wl_shm_create_pool(display_.Shm(), fd, 4);
    backdrop_ = wl_shm_pool_create_buffer(pool, 0, 1, 1, 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
}

std::size_t StripPicture::SlotOffset(std::size_t strip, int slot) const {
    return (strip * 2 + static_cast<std::size_t>(slot)) * layout_.stripBytes;
}

std::size_t StripPicture::StripViewBytes(std::size_t strip) const {
    return RoundUp(static_cast<std::size_t>(layout_.Rows(strip)) * static_cast<std::size_t>(layout_.pitch),
                   PageSize());
}

std::uint8_t* StripPicture::StripView(std::size_t strip) const {
    return view_ + static_cast<std::size_t>(layout_.tops[strip]) * static_cast<std::size_t>(layout_.pitch);
}

void StripPicture::MapIntoView(std::size_t strip, int slot, bool populate) {
    if (mmap(StripView(strip), StripViewBytes(strip), PROT_READ | PROT_WRITE,
             MAP_SHARED | MAP_FIXED | (populate ? MAP_POPULATE : 0), fd_,
             static_cast<off_t>(SlotOffset(strip, slot))) == MAP_FAILED)
        NoMemory();
}

TRect StripPicture::StripRect(std::size_t strip) const {
    return TRect::FromSize(0, layout_.tops[strip], geometry_.width, layout_.Rows(strip));
}

bool StripPicture::Prepare(std::span<const TRect> areas) {
    const TRect whole = TRect::FromSize(0, 0, geometry_.width, layout_.tops.back());
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        Strip& strip = strips_[index];
        if (strip.painting >= 0)
            continue;
        const TRect rows = StripRect(index);
        if (std::none_of(areas.begin(), areas.end(), [&](const TRect& area) {
                return !area.Intersection(whole).Intersection(rows).IsEmpty();
            }))
            continue;
        // Never shown, or the compositor has let go of what it shows: painted where it is.
        if (strip.shown < 0 || !strip.slots[strip.shown].busy) {
            strip.painting = std::max(strip.shown, 0);
            continue;
        }
        const int target = 1 - strip.shown;
        if (strip.slots[target].busy)
            return false;
        Flip(index, target);
        const auto pitch = static_cast<std::size_t>(layout_.pitch);
        const TRect local = TRect::FromSize(0, 0, geometry_.width, layout_.Rows(index));
        const std::uint8_t* shown = strip.slots[strip.shown].kept;
        for (const TRect& stale : strip.damage.TakeStale(static_cast<std::size_t>(target))) {
            const TRect area = stale.Intersection(local);
            for (int y = area.Top; y < area.Bottom; ++y) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(area.Left) * 4;
                std::memcpy(StripView(index) + at, shown + at, static_cast<std::size_t>(area.Width()) * 4);
            }
        }
        strip.painting = target;
    }
    return true;
}

// The strip's shown slot leaves the view for a mapping of its own and `target` takes its place. Every
// page a slot holds stays mapped, and counted, once: a kept slot's page tables move into the view.
void StripPicture::Flip(std::size_t strip, int target) {
    Strip& flipped = strips_[strip];
    Slot& back = flipped.slots[target];
    const std::size_t bytes = StripViewBytes(strip);
    if (back.kept) {
        if (mremap(back.kept, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, StripView(strip)) == MAP_FAILED)
            NoMemory();
        back.kept = nullptr;
    } else {
        // Holds nothing: the catch-up writes all of it.
        MapIntoView(strip, target, false);
    }
    void* kept = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_,
                      static_cast<off_t>(SlotOffset(strip, flipped.shown)));
    if (kept == MAP_FAILED)
        NoMemory();
    flipped.slots[flipped.shown].kept = static_cast<std::uint8_t*>(kept);
}

bool StripPicture::Released(wl_buffer* buffer) {
    for (Strip& strip : strips_)
        for (Slot& slot : strip.slots)
            if (slot.buffer == buffer) {
                slot.busy = false;
                ++releases_;
                return true;
            }
    return false;
}

// Neither shown nor read any more: its memory goes back to the system, and it lacks all of the strip.
void StripPicture::GiveBack(std::size_t strip, int slot) {
    Slot& given = strips_[strip].slots[slot];
    if (given.kept)
        munmap(given.kept, StripViewBytes(strip));
    given.kept = nullptr;
    fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(SlotOffset(strip, slot)),
              static_cast<off_t>(layout_.stripBytes));
    strips_[strip].damage.Lost(static_cast<std::size_t>(slot),
                               TRect::FromSize(0, 0, geometry_.width, layout_.Rows(strip)));
}

// A strip that changes again soon keeps its second buffer; one that has rested a while gives it back.
void StripPicture::GiveBackResting(std::chrono::steady_clock::time_point now) {
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        Strip& strip = strips_[index];
        if (strip.shown < 0 || strip.painting >= 0 || now - strip.changed < kKeptWhileChanging)
            continue;
        Slot& other = strip.slots[1 - strip.shown];
        if (other.kept && !other.busy)
            GiveBack(index, 1 - strip.shown);
    }
}

void StripPicture::Damage(wl_surface* surface, const TRect& area) const {
    if (display_.CompositorVersion() >= 4) {
        wl_surface_damage_buffer(surface, area.Left, area.Top, area.Width(), area.Height());
        return;
    }
    const double scale = geometry_.scale120 / 120.0;
    const int left = static_cast<int>(std::floor(area.Left / scale));
    const int top = static_cast<int>(std::floor(area.Top / scale));
    wl_surface_damage(surface, left, top, CeilDiv(area.Right, scale) - left,
                      CeilDiv(area.Bottom, scale) - top);
}

void StripPicture::Present(std::span<const TRect> rects) {
    const bool layered = HasSubsurfaces();
    const TRect whole = TRect::FromSize(0, 0, geometry_.width, layout_.tops.back());
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        Strip& strip = strips_[index];
        // The first picture shows every strip.
        if (strip.painting < 0 && (mapped_ || strip.shown >= 0))
            continue;
        const int slot = std::max(strip.painting, 0);
        wl_surface_attach(strip.surface, strip.slots[slot].buffer, 0, 0);
        const TRect rows = StripRect(index);
        for (const TRect& rect : rects) {
            const TRect area = rect.Intersection(whole).Intersection(rows).Offset(0, -layout_.tops[index]);
            strip.damage.Changed(area);
            if (mapped_ && !area.IsEmpty())
                Damage(strip.surface, area);
        }
        if (!mapped_)
            Damage(strip.surface, rows.Offset(0, -layout_.tops[index]));
        if (layered)
            wl_surface_commit(strip.surface);
        // What was painted there is what the other buffer lacks now.
        strip.damage.TakeStale(static_cast<std::size_t>(slot));
        strip.slots[slot].busy = true;
        strip.shown = slot;
        strip.painting = -1;
        strip.changed = now;
    }
    if (layered && !mapped_) {
        wl_surface_attach(window_, backdrop_, 0, 0);
        wl_surface_damage(window_, 0, 0, geometry_.logicalWidth, geometry_.logicalHeight);
    }
    // Sub-surfaces show what they were given with their parent's next commit: all strips at once.
    wl_surface_commit(window_);
    mapped_ = true;
    GiveBackResting(now);
}

void StripPicture::Refresh() {
    if (!mapped_ || !HasSubsurfaces())
        return;
    for (Strip& strip : strips_) {
        // One being painted in place must not be read meanwhile; it is shown when it is presented.
        if (strip.shown < 0 || strip.painting >= 0)
            continue;
        wl_surface_attach(strip.surface, strip.slots[strip.shown].buffer, 0, 0);
        wl_surface_damage(strip.surface, 0, 0, geometry_.logicalWidth, geometry_.logicalHeight);
        wl_surface_commit(strip.surface);
        strip.slots[strip.shown].busy = true;
    }
    wl_surface_commit(window_);
}

} // namespace toolkit::wayland
