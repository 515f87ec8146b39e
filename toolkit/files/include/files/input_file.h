#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace toolkit::files {

enum class FileError { kNone, kNotFound, kFolder, kUnreadable, kTooBig };

// A file opened for reading, closed with its owner. A missing file (or a path through something that is
// no folder) is kNotFound, a folder kFolder, anything else that cannot be opened kUnreadable.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool IsOpen() const { return fd_ >= 0; }
    FileError OpenError() const { return openError_; }
    // The size of a regular file; none for anything else.
    std::optional<std::uint64_t> Size() const;
    // False when the file ends before `into` is full or a read fails.
    bool ReadExactly(std::span<char> into);
    // How much was read before the file ended; none when a read fails.
    std::optional<std::size_t> ReadUpTo(std::span<char> into);
    bool Seek(std::uint64_t offset);
    bool Skip(std::uint64_t count);

private:
    int fd_ = -1;
    FileError openError_ = FileError::kNone;
};

struct WholeFile {
    std::vector<char> bytes;
    FileError error = FileError::kNone;
};

// The whole file, read to its end whatever size it claims; kTooBig once it holds more than `limit`.
WholeFile ReadWholeFile(const std::filesystem::path& path, std::uint64_t limit);

} // namespace toolkit::files
