// Loaded into the program under test with LD_PRELOAD: once the file $PLUFFEL_PAINT_FAULT_FILE exists,
// the next surface over a window's pixels that the program asks SDL for is refused, as when memory
// runs out, and the file is removed. So exactly one paint fails, when the test chooses, and the
// following ones work.
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using CreateSurfaceFrom = void* (*)(void*, int, int, int, int, std::uint32_t);

} // namespace

extern "C" void* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth, int pitch,
                                                    std::uint32_t format) {
    static const auto real =
        reinterpret_cast<CreateSurfaceFrom>(dlsym(RTLD_NEXT, "SDL_CreateRGBSurfaceWithFormatFrom"));
    const char* fault = std::getenv("PLUFFEL_PAINT_FAULT_FILE");
    if (fault != nullptr && unlink(fault) == 0)
        return nullptr;
    return real(pixels, width, height, depth, pitch, format);
}
