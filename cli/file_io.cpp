/*
 * Wraps the POSIX calls for input and output: a non-empty regular file within a limit is mapped
 * read-only, otherwise the caller reads fd as usual, and writes loop until every byte is out.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace moxelu::cli {

MappedFile::~MappedFile() {
    // A moved-from file holds a null start, so only the last owner unmaps.
    if (start_) munmap(const_cast<void*>(start_), size_);
}

std::optional<MappedFile> MapRegularFile(int fd, size_t limit) {
    struct stat st {};
    // A size of zero is refused here, since mmap of length zero fails.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return std::nullopt;
    const auto size = static_cast<size_t>(st.st_size);
    if (size > limit) return std::nullopt;
    // The pages come in all at once rather than one fault at a time.
    void* start = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (start == MAP_FAILED) return std::nullopt;
    return MappedFile(start, size);
}

bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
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
        // A short write drops only the bytes that went out; the loop writes the rest.
        data.remove_prefix(static_cast<size_t>(put));
    }
    return {};
}

}  // namespace moxelu::cli
