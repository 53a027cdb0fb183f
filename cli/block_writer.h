// Output written on a thread of its own while the conversion makes the next
// block: each block is written as it comes, and the next call waits until
// that write has ended, as a block stays readable only until then.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

namespace moxelu::cli {

class BlockWriter {
public:
    explicit BlockWriter(int fd);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    ~BlockWriter();

    // Waits for the last block's write to end, then starts writing this one.
    void write(std::string_view block);
    // Waits for the last write to end: 0, or the errno of the first that failed.
    int finish();

private:
    void writeBlocks();

    int fd_;
    std::string_view block_;  // the one being written, or empty
    bool closing_ = false;
    int error_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;  // last, so that it starts once the rest is set up
};

}  // namespace moxelu::cli
