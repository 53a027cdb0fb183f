/*
 * Hands blocks from the caller to a writer thread through one slot. write() waits for the slot to
 * empty, then fills it. The thread writes the block outside the lock, records any error, empties
 * the slot and wakes the waiters. The destructor sets closing_, and the thread ends only when the
 * slot is empty, so a pending block is written before the join.
 */
#include "block_writer.h"

#include "file_io.h"

namespace moxelu::cli {

BlockWriter::BlockWriter(int fd) : fd_(fd), thread_([this] { writeBlocks(); }) {}

BlockWriter::~BlockWriter() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BlockWriter::write(std::string_view block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return block_.empty(); });
    if (error_ != 0) return;  // after a failed write, nothing more goes out
    block_ = block;
    lock.unlock();
    changed_.notify_all();
}

int BlockWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return block_.empty(); });
    return error_;
}

void BlockWriter::writeBlocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !block_.empty() || closing_; });
        // Reached only when closing_ is set with nothing pending; a pending block is always
        // written before the thread ends.
        if (block_.empty()) return;
        const std::string_view block = block_;
        lock.unlock();
        const auto written = WriteAll(fd_, block);
        lock.lock();
        // write() refuses new blocks once error_ is set, so the errno kept is that of the first
        // failed write.
        if (!written) error_ = written.error();
        block_ = {};
        changed_.notify_all();
    }
}

}  // namespace moxelu::cli
