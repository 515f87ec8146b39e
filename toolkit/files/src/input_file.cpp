/*
 * Reads files through POSIX descriptors. The constructor opens the file and sorts failures into
 * FileError; ReadUpTo does the reading for both ReadExactly and ReadWholeFile. An fd_ of -1 means
 * nothing is open: the other calls then fail, and moves leave it behind so that a descriptor is
 * closed once.
 */
#include "files/input_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace toolkit::files {

InputFile::InputFile(const std::filesystem::path& path) {
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        openError_ = errno == ENOENT || errno == ENOTDIR ? FileError::kNotFound : FileError::kUnreadable;
        return;
    }
    // Opening a folder read-only succeeds, so only its status tells it from a file.
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        openError_ = FileError::kUnreadable;
    else if (S_ISDIR(status.st_mode))
        openError_ = FileError::kFolder;
    if (openError_ != FileError::kNone)
        ::close(std::exchange(fd_, -1));
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), openError_(other.openError_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        openError_ = other.openError_;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::uint64_t> InputFile::Size() const {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<std::size_t> InputFile::ReadUpTo(std::span<char> into) {
    if (fd_ < 0)
        return std::nullopt;
    std::size_t done = 0;
    // One read may return less than asked, so a result shorter than `into` means the file ended.
    while (done < into.size()) {
        const ssize_t count = ::read(fd_, into.data() + done, into.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

bool InputFile::ReadExactly(std::span<char> into) {
    // A failed read holds no value and so never equals the size, not even for an empty span.
    return ReadUpTo(into) == into.size();
}

bool InputFile::Seek(std::uint64_t offset) {
    // A larger offset would not fit the signed off_t. Seeking past the end succeeds; later reads
    // then return nothing.
    return fd_ >= 0 && offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
           ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool InputFile::Skip(std::uint64_t count) {
    if (fd_ < 0)
        return false;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // Subtracting first keeps at + count from overflowing.
    return at >= 0 && count <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max() - at) &&
           ::lseek(fd_, at + static_cast<off_t>(count), SEEK_SET) >= 0;
}

WholeFile ReadWholeFile(const std::filesystem::path& path, std::uint64_t limit) {
    InputFile file(path);
    if (!file.IsOpen())
        return {{}, file.OpenError()};
    WholeFile whole;
    // Only a hint, capped by `limit`; the loop below decides how much is read.
    whole.bytes.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>({file.Size().value_or(0), limit, std::numeric_limits<std::size_t>::max()})));
    std::array<char, 1 << 16> block;
    for (;;) {
        const auto count = file.ReadUpTo(block);
        if (!count)
            return {{}, FileError::kUnreadable};
        // The size never exceeds `limit`, so this cannot wrap. With a limit of 100000, one full
        // block leaves 34464, and a second full block is too big.
        if (*count > limit - whole.bytes.size())
            return {{}, FileError::kTooBig};
        whole.bytes.insert(whole.bytes.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(*count));
        // A file of exactly 65536 bytes takes another round, which reads 0.
        if (*count < block.size())
            return whole;
    }
}

} // namespace toolkit::files
