// Whole-input reads and whole-output writes in large blocks, with errno on failure.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace moxelu::cli {

// Input above this size is refused rather than risking running out of memory:
// the conversion holds the input, its result and the encoded output at once.
inline constexpr size_t kInputLimit = size_t{512} << 20;
inline constexpr std::string_view kInputLimitText = "512 MiB";

// Reads fd to its end. Fails with errno, or EFBIG when more than limit bytes come.
std::expected<std::string, int> ReadAll(int fd, size_t limit);

// Opens path for reading; errno on failure.
std::expected<int, int> OpenForReading(const std::string& path);

// Writes all of data to fd, retrying after short writes and interruptions.
std::expected<void, int> WriteAll(int fd, std::string_view data);

}  // namespace moxelu::cli
