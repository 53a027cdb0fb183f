#include "file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace moxelu::cli {

namespace {

constexpr size_t kFirstBlock = size_t{1} << 20;

// Grows data to size bytes without clearing the new ones, which read() fills next.
void growUncleared(std::string& data, size_t size) {
    data.resize_and_overwrite(size, [](char*, size_t n) { return n; });
}

}  // namespace

std::expected<std::string, int> ReadAll(int fd, size_t limit) {
    std::string data;
    size_t used = 0;
    // A regular file's size is known: one buffer of that size plus one byte
    // to see its end, instead of growing by doubling.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (static_cast<size_t>(st.st_size) > limit) return std::unexpected(EFBIG);
        growUncleared(data, static_cast<size_t>(st.st_size) + 1);
    }
    for (;;) {
        if (used == data.size()) {
            if (used > limit) return std::unexpected(EFBIG);
            growUncleared(data, std::min(std::max(2 * used, kFirstBlock), limit + 1));
        }
        const ssize_t got = read(fd, data.data() + used, data.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    if (used > limit) return std::unexpected(EFBIG);
    data.resize(used);
    return data;
}

MappedFile::~MappedFile() {
    if (start_) munmap(const_cast<void*>(start_), size_);
}

std::expected<std::optional<MappedFile>, int> MapRegularFile(int fd, size_t limit) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return std::nullopt;
    const auto size = static_cast<size_t>(st.st_size);
    if (size > limit) return std::unexpected(EFBIG);
    // The pages come in all at once rather than one fault at a time.
    void* start = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (start == MAP_FAILED) return std::nullopt;
    return MappedFile(start, size);
}

std::expected<int, int> OpenForReading(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    return fd;
}

std::expected<void, int> WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        data.remove_prefix(static_cast<size_t>(put));
    }
    return {};
}

}  // namespace moxelu::cli
