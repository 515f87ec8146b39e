/*
 * Opens a perf uprobe event on one thread and reads its samples from a ring shared with the
 * kernel. The constructor sets the event up and maps the ring. The kernel then appends records and
 * moves data_head, while Drain() consumes them and moves data_tail. Space is free again only after
 * a Drain(), so a caller has to drain often enough for the rate of entries.
 */
#include "tick_probe.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <linux/perf_event.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace bench {

namespace {

// The perf mapping needs a power of two here, besides the one page for the metadata.
constexpr std::size_t kDataPages = 64;

std::uint32_t UprobePmuType() {
    std::ifstream type("/sys/bus/event_source/devices/uprobe/type");
    std::uint32_t value = 0;
    if (!(type >> value))
        throw std::runtime_error(
            "this kernel offers no uprobe events (/sys/bus/event_source/devices/uprobe)");
    return value;
}

} // namespace

TickProbe::TickProbe(pid_t thread, const std::string& elfFile, std::uint64_t fileOffset) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = UprobePmuType();
    // For a uprobe, config1 points to the path and config2 is the offset in that file, not an
    // address in memory.
    attr.config1 = reinterpret_cast<std::uint64_t>(elfFile.c_str());
    attr.config2 = fileOffset;
    attr.sample_period = 1;
    // Time is the sole field of a sample, so Drain() finds it directly behind the header.
    attr.sample_type = PERF_SAMPLE_TIME;
    attr.use_clockid = 1;
    attr.clockid = CLOCK_MONOTONIC;
    const long fd = syscall(SYS_perf_event_open, &attr, thread, -1, -1, PERF_FLAG_FD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::string("perf_event_open (uprobe): ") + std::strerror(errno) +
                                 " (needs root or kernel.perf_event_paranoid <= 1)");
    fd_ = static_cast<int>(fd);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    ringBytes_ = (1 + kDataPages) * page;
    // Mapped writable so that Drain() can move data_tail; the kernel then drops new records when
    // the ring is full, instead of overwriting unread ones.
    ring_ = mmap(nullptr, ringBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (ring_ == MAP_FAILED) {
        // The destructor does not run after a throwing constructor.
        close(fd_);
        throw std::runtime_error(std::string("mmap of the perf ring: ") + std::strerror(errno));
    }
}

TickProbe::~TickProbe() {
    munmap(ring_, ringBytes_);
    close(fd_);
}

void TickProbe::Drain() {
    auto* meta = static_cast<perf_event_mmap_page*>(ring_);
    const char* data = static_cast<const char*>(ring_) + meta->data_offset;
    const std::uint64_t size = meta->data_size;
    // The acquire load makes the records below head visible before they are copied.
    const std::uint64_t head = __atomic_load_n(&meta->data_head, __ATOMIC_ACQUIRE);
    std::uint64_t tail = meta->data_tail;
    // Positions only grow, and the modulo finds the place in the ring. With 262144 bytes, a record
    // at 262136 has its header in the last 8 bytes and its body from index 0.
    const auto copyOut = [&](std::uint64_t at, void* into, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i)
            static_cast<char*>(into)[i] = data[(at + i) % size];
    };
    while (tail < head) {
        perf_event_header header{};
        copyOut(tail, &header, sizeof header);
        // A size of 0 would never advance tail.
        if (header.size == 0)
            break;
        if (header.type == PERF_RECORD_SAMPLE) {
            std::uint64_t time = 0;
            copyOut(tail + sizeof header, &time, sizeof time);
            times_.push_back(static_cast<std::int64_t>(time));
        } else if (header.type == PERF_RECORD_LOST) {
            // The body holds an id, then the number of records lost.
            std::uint64_t lost[2] = {};
            copyOut(tail + sizeof header, lost, sizeof lost);
            lost_ += lost[1];
        }
        tail += header.size;
    }
    // Stored after the copies: it gives the space back to the kernel.
    __atomic_store_n(&meta->data_tail, tail, __ATOMIC_RELEASE);
}

} // namespace bench
