#include "alsa_messages.h"

#include <dlfcn.h>

namespace toolkit::media {

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void SilenceAlsaMessages() {
    // RTLD_NOLOAD: only a library that SDL has loaded already is touched, none is loaded for this.
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    if (void* symbol = dlsym(library, "snd_lib_error_set_handler"))
        reinterpret_cast<SetAlsaErrorHandler>(symbol)(DropAlsaMessage);
    dlclose(library);
}

} // namespace toolkit::media
