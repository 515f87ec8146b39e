/*
 * Gives the pointer its arrow over the toolkit's windows. On the first call, and whenever the
 * scale differs from the last one, Show loads an image of the desktop's size times that scale:
 * first from the theme file through Xcursor, copied into a buffer of our own, then through
 * wayland-cursor. One surface carries the image, and a later call with the same scale only names
 * that surface again. Each Image records what owns its buffer, which Release needs to free it the
 * right way.
 */
#include "platform/wayland/wayland_cursor.h"

#include "app/program_name.h"
#include "platform/wayland/wayland_display.h"

#include <X11/Xcursor/Xcursor.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

namespace toolkit::wayland {

namespace {

constexpr const char* kArrow = "left_ptr";
constexpr int kDefaultSize = 24;
constexpr int kLargestSize = 512;

const char* DesktopTheme() {
    const char* theme = std::getenv("XCURSOR_THEME");
    // A variable set to nothing counts as unset; null makes both cursor libraries take their
    // default theme.
    return theme && *theme ? theme : nullptr;
}

// The whole text must be a number from 1 to 512: "48" gives 48, while "48px", "0" and "600" all
// give 24.
int DesktopSize() {
    if (const char* text = std::getenv("XCURSOR_SIZE")) {
        char* end = nullptr;
        const long size = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && size > 0 && size <= kLargestSize)
            return static_cast<int>(size);
    }
    return kDefaultSize;
}

// A write may take only part of the data, so the rest is tried again from where it stopped. A
// result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const void* data, std::size_t bytes) {
    const auto* next = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = write(fd, next, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        bytes -= static_cast<std::size_t>(written);
    }
    return true;
}

// A buffer of the compositor's own from the pixels alone: the program keeps no mapping of them.
wl_buffer* BufferOf(wl_shm* shm, const XcursorImage& image) {
    // Widened before multiplying, so the product is not formed in 32 bits. An image of 48 by 48
    // pixels takes 48 * 48 * 4 = 9216 bytes.
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * sizeof(XcursorPixel);
    const std::string program = ModuleName();
    const int fd = memfd_create(((program.empty() ? "window" : program) + "-cursor").c_str(), MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    wl_buffer* buffer = nullptr;
    // Writing is also what gives the new memory file its length, so it must be complete before a
    // pool of that many bytes is made over it.
    if (WriteAll(fd, image.pixels, bytes)) {
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
        // Xcursor's pixels are premultiplied ARGB, as the compositor reads ARGB8888.
        buffer = wl_shm_pool_create_buffer(
            pool, 0, static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height),
            static_cast<std::int32_t>(image.width * sizeof(XcursorPixel)), WL_SHM_FORMAT_ARGB8888);
        // The buffer keeps the pool's memory alive at the compositor, so the pool itself can go at
        // once.
        wl_shm_pool_destroy(pool);
    }
    // libwayland sends a duplicate of the descriptor, so ours may close before the request has
    // left.
    close(fd);
    return buffer;
}

} // namespace

ArrowCursor::~ArrowCursor() {
    Release(image_);
    if (surface_)
        wl_surface_destroy(surface_);
}

// A buffer from wayland-cursor belongs to its theme and goes with it; destroying it here as well
// would free it twice. The image is left empty, so releasing it again does nothing.
void ArrowCursor::Release(Image& image) {
    if (image.ownBuffer)
        wl_buffer_destroy(image.buffer);
    if (image.builtIn)
        wl_cursor_theme_destroy(image.builtIn);
    image = Image{};
}

ArrowCursor::Image ArrowCursor::LoadFromTheme(int size) {
    // Xcursor picks the nearest size the theme has, so the image may be larger or smaller than
    // asked for.
    XcursorImages* images = XcursorLibraryLoadImages(kArrow, DesktopTheme(), size);
    if (!images)
        return {};
    Image image;
    if (images->nimage > 0 && images->images[0]->width > 0 && images->images[0]->height > 0) {
        // Only the first picture is used, even if the theme animates its arrow.
        const XcursorImage& first = *images->images[0];
        if (wl_buffer* buffer = BufferOf(display_.Shm(), first))
            image = {buffer,
                     static_cast<int>(first.width),
                     static_cast<int>(first.height),
                     static_cast<int>(first.xhot),
                     static_cast<int>(first.yhot),
                     1,
                     true,
                     nullptr};
    }
    XcursorImagesDestroy(images);
    return image;
}

ArrowCursor::Image ArrowCursor::LoadBuiltIn(int size) {
    Image image;
    image.builtIn = wl_cursor_theme_load(DesktopTheme(), size, display_.Shm());
    wl_cursor* arrow = image.builtIn ? wl_cursor_theme_get_cursor(image.builtIn, kArrow) : nullptr;
    wl_cursor_image* first = arrow && arrow->image_count > 0 ? arrow->images[0] : nullptr;
    image.buffer = first ? wl_cursor_image_get_buffer(first) : nullptr;
    // The theme may have loaded without giving a buffer; Release then frees it and leaves the
    // empty image that tells Show of the failure.
    if (!image.buffer) {
        Release(image);
        return image;
    }
    image.width = static_cast<int>(first->width);
    image.height = static_cast<int>(first->height);
    image.hotspotX = static_cast<int>(first->hotspot_x);
    image.hotspotY = static_cast<int>(first->hotspot_y);
    return image;
}

// The scale must be at least 1, as the image's size is divided by it.
void ArrowCursor::Show(wl_pointer* pointer, std::uint32_t serial, int scale) {
    Image loaded;
    if (scale_ != scale) {
        // Noted before loading: if both loads fail, the previous image stays in use and no new
        // attempt is made until the scale changes.
        scale_ = scale;
        const int size = DesktopSize() * scale;
        loaded = LoadFromTheme(size);
        if (!loaded.buffer)
            loaded = LoadBuiltIn(size);
    }
    // A buffer must be a whole number of logical units: a theme without this size is shown unscaled.
    if (loaded.buffer && display_.CompositorVersion() >= 3 && loaded.width % scale == 0 &&
        loaded.height % scale == 0)
        loaded.bufferScale = scale;
    const Image& shown = loaded.buffer ? loaded : image_;
    if (!shown.buffer)
        return;
    if (!surface_)
        surface_ = wl_compositor_create_surface(display_.Compositor());
    // The hotspot is given in logical units: pixel 8 of an image with buffer scale 2 becomes 4.
    wl_pointer_set_cursor(pointer, serial, surface_, shown.hotspotX / shown.bufferScale,
                          shown.hotspotY / shown.bufferScale);
    if (!loaded.buffer)
        return;
    // Compositors before version 3 do not know this request, and sending it would be a protocol
    // error.
    if (display_.CompositorVersion() >= 3)
        wl_surface_set_buffer_scale(surface_, loaded.bufferScale);
    wl_surface_attach(surface_, loaded.buffer, 0, 0);
    // Damage counts in logical units, so the pixel size covers at least the whole surface at any
    // buffer scale.
    wl_surface_damage(surface_, 0, 0, loaded.width, loaded.height);
    wl_surface_commit(surface_);
    // The old buffer goes only once the surface shows the new one.
    Release(image_);
    // Image has no destructor, so this plain copy hands over the buffer and nothing is released
    // when the local one ends.
    image_ = loaded;
}

} // namespace toolkit::wayland
