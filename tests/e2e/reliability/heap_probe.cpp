// Loaded into the program under test with LD_PRELOAD: writes the bytes its heap holds in use (the
// arenas' chunks in use and the mapped ones, as mallinfo2 counts them) to $PLUFFEL_HEAP_PROBE_FILE,
// ten times a second. The resident set cannot tell: it keeps the pages of what start-up freed, and a
// leak fills those first.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace {

class HeapProbe {
public:
    HeapProbe() {
        const char* path = std::getenv("PLUFFEL_HEAP_PROBE_FILE");
        if (path == nullptr)
            return;
        fd_ = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            thread_ = std::thread([this] { Run(); });
    }
    ~HeapProbe() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    HeapProbe(const HeapProbe&) = delete;
    HeapProbe& operator=(const HeapProbe&) = delete;

private:
    void Run() {
        while (!stop_) {
            const struct mallinfo2 heap = mallinfo2();
            char line[32];
            const int length = std::snprintf(line, sizeof line, "%20zu\n", heap.uordblks + heap.hblkhd);
            if (length > 0 && pwrite(fd_, line, static_cast<std::size_t>(length), 0) < 0)
                return;
            usleep(100000);
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

HeapProbe probe;

} // namespace
