// Whole-input reads and whole-output writes in large blocks, with errno on failure.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace moxelu::cli {

// Input above this size is refused rather than risking running out of memory:
// the conversion holds the input, its result and the encoded output at once.
inline constexpr size_t kInputLimit = size_t{512} << 20;
inline constexpr std::string_view kInputLimitText = "512 MiB";

// Reads fd to its end. Fails with errno, or EFBIG when more than limit bytes come.
std::expected<std::string, int> ReadAll(int fd, size_t limit);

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
// nothing where it is not (a pipe, an empty file, a failed map), and fd is
// then read as usual. Fails with EFBIG above limit.
std::expected<std::optional<MappedFile>, int> MapRegularFile(int fd, size_t limit);

// Opens path for reading; errno on failure.
std::expected<int, int> OpenForReading(const std::string& path);

// Writes all of data to fd, retrying after short writes and interruptions.
std::expected<void, int> WriteAll(int fd, std::string_view data);

}  // namespace moxelu::cli
