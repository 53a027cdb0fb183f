// Input files mapped whole, and whole-output writes, with errno on failure.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace moxelu::cli {

// Regular files up to this size are mapped whole; longer ones, and pipes,
// are read a block at a time, so that memory stays bounded.
inline constexpr size_t kMapLimit = size_t{64} << 20;

// A regular file's bytes mapped read-only; unmapped when it goes.
class MappedFile {
public:
    MappedFile(const void* start, size_t size) : start_(start), size_(size) {}
    MappedFile(MappedFile&& other) noexcept : start_(other.start_), size_(other.size_) { other.start_ = nullptr; }
    MappedFile& operator=(MappedFile&&) = delete;
    ~MappedFile();
    std::string_view bytes() const { return {static_cast<const char*>(start_), size_}; }

private:
    const void* start_;
    size_t size_;
};

// Maps fd whole when it is a non-empty regular file of at most limit bytes;
// nothing where it is not (a pipe, an empty or longer file, a failed map),
// and fd is then read as usual.
std::optional<MappedFile> MapRegularFile(int fd, size_t limit);

// Whether fd is a regular file, which can be read again from its start.
bool IsRegularFile(int fd);

// Opens path for reading; errno on failure.
std::expected<int, int> OpenForReading(const std::string& path);

// Writes all of data to fd, retrying after short writes and interruptions.
std::expected<void, int> WriteAll(int fd, std::string_view data);

}  // namespace moxelu::cli
