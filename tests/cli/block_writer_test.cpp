// The output written on a thread of its own: every block whole and in order
// through a pipe that is read slowly, a block free for reuse once the next
// call returns, the errno of a write that fails, and a writer that is given
// nothing at all.
#include "block_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "hex.h"

using namespace moxelu::cli;
using namespace std::chrono_literals;

namespace {

// A file descriptor, closed when it goes.
struct OwnedFd {
    int fd = -1;
    explicit OwnedFd(int fd) : fd(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    OwnedFd& operator=(OwnedFd&&) = delete;
    ~OwnedFd() { reset(); }
    void reset() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

struct Pipe {
    OwnedFd read, write;
};

Pipe makePipe() {
    int fds[2];
    if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    return {OwnedFd(fds[0]), OwnedFd(fds[1])};
}

size_t pipeCapacity(int fd) {
    const int size = fcntl(fd, F_GETPIPE_SZ);
    return size > 0 ? static_cast<size_t>(size) : size_t{65536};
}

// Everything read from fd up to its end, a little at a time, so that the
// writer meets a full pipe and short writes.
std::string readToEnd(int fd) {
    std::string bytes;
    char buffer[1000];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

// Where two long byte strings first differ, or "" where they do not.
std::string firstDifference(const std::string& got, const std::string& expected) {
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    if (at == got.size() && at == expected.size()) return "";
    return "first difference at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (expected " +
           std::to_string(expected.size()) + ")\n got      " + hex(got.substr(at, 16)) + "\n expected " +
           hex(expected.substr(at, 16));
}

// A block whose bytes tell where in which block they were.
std::string patterned(size_t size, int block) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i + static_cast<size_t>(block) * 7) % 26);
    return bytes;
}

// After each call the block before it is written over, and after finish()
// the last one: the blocks that came out must be the ones as they were. A
// writer that let a call return before the write before it ended would send
// some of the '#'s.
TEST(BlockWriter, BlocksArriveWholeAndInOrderAndAreFreeOnceTheNextCallReturns) {
    Pipe pipe = makePipe();
    const size_t capacity = pipeCapacity(pipe.write.fd);
    // Empty blocks among them, as a sink gets one last; long ones that fill
    // the pipe several times over.
    std::vector<std::string> blocks = {patterned(1, 0),        "", patterned(3 * capacity + 5, 2), patterned(2, 3),
                                       patterned(capacity, 4), "", patterned(capacity + 1, 6),     patterned(100, 7)};
    std::string expected;
    for (const std::string& block : blocks) expected += block;

    auto drained = std::async(std::launch::async, [fd = pipe.read.fd] {
        std::this_thread::sleep_for(20ms);  // the first blocks find no reader yet
        return readToEnd(fd);
    });
    {
        BlockWriter writer(pipe.write.fd);
        for (size_t i = 0; i < blocks.size(); ++i) {
            writer.write(blocks[i]);
            if (i > 0) std::fill(blocks[i - 1].begin(), blocks[i - 1].end(), '#');
        }
        EXPECT_EQ(writer.finish(), 0);
        std::fill(blocks.back().begin(), blocks.back().end(), '#');
    }
    pipe.write.reset();
    const std::string difference = firstDifference(drained.get(), expected);
    EXPECT_TRUE(difference.empty()) << difference;
}

// The point of the writer: the caller goes on while the block is written.
// Nobody reads the pipe until write() has returned, so a write() that did
// the writing itself would return only once the reader gives up waiting.
TEST(BlockWriter, WriteReturnsWhileItsBlockIsStillBeingWritten) {
    Pipe pipe = makePipe();
    const std::string block = patterned(4 * pipeCapacity(pipe.write.fd), 0);
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    auto drained = std::async(std::launch::async, [&, fd = pipe.read.fd] {
        std::unique_lock lock(mutex);
        const bool returnedFirst = changed.wait_for(lock, 5s, [&] { return returned; });
        lock.unlock();
        return std::pair(returnedFirst, readToEnd(fd));
    });
    BlockWriter writer(pipe.write.fd);
    writer.write(block);
    {
        std::lock_guard lock(mutex);
        returned = true;
    }
    changed.notify_all();
    EXPECT_EQ(writer.finish(), 0);
    pipe.write.reset();
    const auto [returnedFirst, got] = drained.get();
    EXPECT_TRUE(returnedFirst) << "write() returned only once its block had gone into the pipe";
    const std::string difference = firstDifference(got, block);
    EXPECT_TRUE(difference.empty()) << difference;
}

// finish() says why the output failed, and the writer still ends: the blocks
// after the failure are not waited on.
TEST(BlockWriter, AFailedWriteGivesItsErrno) {
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);  // a closed pipe then fails the write with EPIPE
    const struct {
        const char* name;
        std::function<OwnedFd()> open;
        int error;
    } cases[] = {
        {"a pipe whose reader has gone",
         [] {
             Pipe pipe = makePipe();
             pipe.read.reset();
             return std::move(pipe.write);
         },
         EPIPE},
        {"a full device", [] { return OwnedFd(open("/dev/full", O_WRONLY)); }, ENOSPC},
        {"a file open for reading only", [] { return OwnedFd(open("/dev/null", O_RDONLY)); }, EBADF},
    };
    const std::string big = patterned(1 << 20, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnedFd out = c.open();
        if (out.fd < 0) {
            ADD_FAILURE() << "cannot open it: " << std::strerror(errno);
            continue;
        }
        BlockWriter writer(out.fd);
        writer.write("first");
        writer.write(big);
        writer.write("last");
        const int error = writer.finish();
        EXPECT_EQ(error, c.error) << std::strerror(error) << ", expected " << std::strerror(c.error);
        EXPECT_EQ(writer.finish(), c.error) << "asked again";
    }
    std::signal(SIGPIPE, oldHandler);
}

// A writer that gets no block, or only empty ones, writes nothing and ends
// cleanly, finished or not. Many in a row, so that a wake-up lost between
// the thread's start and the writer's end would show as a hang.
TEST(BlockWriter, NoBlockAtAllWritesNothingAndEnds) {
    Pipe pipe = makePipe();
    for (int i = 0; i < 200; ++i) BlockWriter writer(pipe.write.fd);
    for (int i = 0; i < 200; ++i) {
        BlockWriter writer(pipe.write.fd);
        EXPECT_EQ(writer.finish(), 0);
    }
    {
        BlockWriter writer(pipe.write.fd);
        writer.write({});
        writer.write("");
        EXPECT_EQ(writer.finish(), 0);
    }
    pipe.write.reset();
    EXPECT_EQ(hex(readToEnd(pipe.read.fd)), hex(""));
}

}  // namespace
