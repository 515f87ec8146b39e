/*
 * Shows a picture in an SDL window on Wayland through shared memory. Callers paint into the canvas
 * returned by Pixels and then name the changed rectangles to Present, which brings a free buffer
 * up to date from the canvas and commits it to the surface. The buffer is busy from then until the
 * compositor's release event, which arrives on the picture's own queue. A change of the window's
 * size discards canvas and buffers and makes new ones.
 */
#include "platform/wayland/wayland_shm_picture.h"

#include "app/program_name.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <array>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace toolkit {

namespace {

// Beyond this number a buffer's list shrinks to one enclosing rectangle, which bounds the list
// while a buffer waits for its turn.
constexpr std::size_t kMostStaleRects = 16;

// Two buffers in one shared memory file: while the compositor reads one, the next picture goes into
// the other. Each buffer remembers which rectangles changed since it was last shown, so that only
// those are copied into it.
class WaylandPicture final : public SdlPicture {
public:
    WaylandPicture(SDL_Window* window, wl_display* display, wl_surface* surface)
        : window_(window), display_(display), surface_(surface) {}
    // Buffers and shm_ are proxies on queue_, so they have to go before the queue does.
    ~WaylandPicture() override {
        ReleaseBuffers();
        if (shm_)
            wl_shm_destroy(shm_);
        if (queue_)
            wl_event_queue_destroy(queue_);
    }
    WaylandPicture(const WaylandPicture&) = delete;
    WaylandPicture& operator=(const WaylandPicture&) = delete;

    // Binds the compositor's shared memory on a queue of our own, apart from SDL's events.
    bool Start() {
        queue_ = wl_display_create_queue(display_);
        if (!queue_)
            return false;
        // The registry takes over the queue of the object it is requested from. The wrapper
        // supplies ours without moving the display itself, which SDL uses, and shm_, the pool and
        // the buffers inherit it in turn.
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
        if (!wrapper)
            return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        if (!registry)
            return false;
        static const wl_registry_listener listener{
            [](void* data, wl_registry* from, std::uint32_t name, const char* interface, std::uint32_t) {
                auto* self = static_cast<WaylandPicture*>(data);
                if (!self->shm_ && std::strcmp(interface, wl_shm_interface.name) == 0)
                    self->shm_ = static_cast<wl_shm*>(wl_registry_bind(from, name, &wl_shm_interface, 1));
            },
            [](void*, wl_registry*, std::uint32_t) {}};
        wl_registry_add_listener(registry, &listener, this);
        // Waits until the compositor has announced its globals, so that shm_ is settled when the
        // registry is destroyed.
        wl_display_roundtrip_queue(display_, queue_);
        wl_registry_destroy(registry);
        return shm_ != nullptr;
    }

    // The pointer stays valid until a call finds another window size. An empty buffer comes back
    // when the window has no area or no memory could be had.
    PixelBuffer Pixels() override {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        Resize(width, height);
        if (canvas_.empty())
            return {};
        return {canvas_.data(), width_, height_, width_ * 4};
    }

    void Present(std::span<const TRect> rects) override {
        if (canvas_.empty() || rects.empty())
            return;
        // Handles releases that have already been read from the connection, which may free a
        // buffer without blocking.
        wl_display_dispatch_queue_pending(display_, queue_);
        Buffer* free = FreeBuffer();
        // The compositor still reads both: wait for it to let one go.
        while (!free) {
            // Sends pending requests and blocks until events arrive on the queue; a negative
            // result means the connection failed, and nothing is shown.
            if (wl_display_dispatch_queue(display_, queue_) < 0)
                return;
            free = FreeBuffer();
        }
        // Both buffers are marked, though only one is filled now. If the first shows rectangle A
        // and is still being read when B changes, the second has A and B to copy, while the first
        // keeps B for its next turn.
        for (Buffer& buffer : buffers_)
            for (const TRect& rect : rects)
                MarkStale(buffer, rect);
        for (const TRect& rect : free->stale)
            CopyFromCanvas(*free, rect);
        free->stale.clear();
        wl_surface_attach(surface_, free->buffer, 0, 0);
        // Damage in buffer pixels exists from version 4 of wl_surface on; the older request counts
        // in surface units. Only the new rectangles are named, since older stale ones were already
        // damaged when they were first shown.
        const bool bufferDamage = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= 4;
        for (const TRect& rect : rects) {
            if (bufferDamage)
                wl_surface_damage_buffer(surface_, rect.Left, rect.Top, rect.Width(), rect.Height());
            else
                wl_surface_damage(surface_, rect.Left, rect.Top, rect.Width(), rect.Height());
        }
        wl_surface_commit(surface_);
        // From here on the pixels must not be written until the release listener clears the flag.
        free->busy = true;
        wl_display_flush(display_);
    }

    bool PresentsEachRectangle() const override { return false; }

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint8_t* pixels = nullptr;
        bool busy = false;
        // What the canvas has gained since this buffer was last filled; empty means that both
        // agree.
        std::vector<TRect> stale;
    };

    // Does nothing while the size is unchanged. An empty canvas does not count as unchanged, so an
    // attempt that failed before is made again.
    void Resize(int width, int height) {
        if (!canvas_.empty() && width == width_ && height == height_)
            return;
        ReleaseBuffers();
        width_ = width;
        height_ = height;
        if (width <= 0 || height <= 0)
            return;
        stride_ = width * 4;
        const std::size_t bufferSize = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height);
        // Both buffers lie one behind the other: at 1920 by 1080 each takes 8294400 bytes, the
        // second starts at that offset, and the file has 16588800.
        size_ = bufferSize * buffers_.size();
        const std::string program = ModuleName();
        const std::string fileName = (program.empty() ? "window" : program) + "-picture";
        fd_ = memfd_create(fileName.c_str(), MFD_CLOEXEC);
        if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            SDL_SetError("Kein gemeinsamer Speicher für das Bild: %s", std::strerror(errno));
            ReleaseBuffers();
            return;
        }
        memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (memory_ == MAP_FAILED) {
            // ReleaseBuffers takes any non-null pointer for a mapping, and MAP_FAILED is not null.
            memory_ = nullptr;
            SDL_SetError("Kein gemeinsamer Speicher für das Bild: %s", std::strerror(errno));
            ReleaseBuffers();
            return;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd_, static_cast<std::int32_t>(size_));
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            Buffer& buffer = buffers_[i];
            buffer.pixels = static_cast<std::uint8_t*>(memory_) + i * bufferSize;
            buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * bufferSize), width,
                                                      height, stride_, WL_SHM_FORMAT_XRGB8888);
            buffer.busy = false;
            // A new buffer is stale as a whole, so its first use copies the entire canvas,
            // whatever rectangles Present was given.
            buffer.stale.assign(1, TRect::FromSize(0, 0, width, height));
            static const wl_buffer_listener listener{
                [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }};
            // The listener keeps the address of the array element; it holds because the picture
            // cannot be copied and ReleaseBuffers resets elements in place.
            wl_buffer_add_listener(buffer.buffer, &listener, &buffer);
        }
        // The buffers keep the pool's memory alive on the compositor's side, so the pool itself is
        // no longer needed.
        wl_shm_pool_destroy(pool);
        canvas_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }

    Buffer* FreeBuffer() {
        for (Buffer& buffer : buffers_)
            if (!buffer.busy)
                return &buffer;
        return nullptr;
    }

    static void MarkStale(Buffer& buffer, const TRect& rect) {
        buffer.stale.push_back(rect);
        if (buffer.stale.size() > kMostStaleRects) {
            // The union may include unchanged pixels, which costs some copying but leaves out no
            // change.
            TRect all = buffer.stale.front();
            for (const TRect& each : buffer.stale)
                all = all.Union(each);
            buffer.stale.assign(1, all);
        }
    }

    void CopyFromCanvas(Buffer& buffer, const TRect& rect) {
        // Clipped because rectangles come from the caller and may reach beyond the picture, where
        // the copy would leave both memories.
        const TRect area = rect.Intersection(TRect::FromSize(0, 0, width_, height_));
        if (area.IsEmpty())
            return;
        // The buffer is addressed in bytes, the canvas in pixels: at a width of 800, row 2 and
        // Left 10 are byte 6440 and element 1610, the same place.
        for (int y = area.Top; y < area.Bottom; ++y)
            std::memcpy(buffer.pixels + static_cast<std::ptrdiff_t>(y) * stride_ + area.Left * 4,
                        canvas_.data() + static_cast<std::ptrdiff_t>(y) * width_ + area.Left,
                        static_cast<std::size_t>(area.Width()) * 4);
    }

    // Also cleans up after a Resize that stopped halfway, so each resource is checked first and
    // reset afterwards; a second call does nothing. The emptied canvas makes the next Resize build
    // everything anew.
    void ReleaseBuffers() {
        for (Buffer& buffer : buffers_) {
            if (buffer.buffer)
                wl_buffer_destroy(buffer.buffer);
            buffer = Buffer{};
        }
        if (memory_)
            munmap(memory_, size_);
        memory_ = nullptr;
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        canvas_.clear();
    }

    SDL_Window* window_;
    wl_display* display_;
    wl_surface* surface_;
    wl_event_queue* queue_ = nullptr;
    wl_shm* shm_ = nullptr;
    std::array<Buffer, 2> buffers_{};
    std::vector<std::uint32_t> canvas_;
    void* memory_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

} // namespace

// Returns null when the window is not on Wayland or shared memory cannot be bound. Display and
// surface remain SDL's, so the picture must be destroyed before the window.
std::unique_ptr<SdlPicture> MakeWaylandShmPicture(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the structure the caller expects, so it must
    // be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    auto picture = std::make_unique<WaylandPicture>(window, info.info.wl.display, info.info.wl.surface);
    if (!picture->Start())
        return nullptr;
    return picture;
}

} // namespace toolkit
