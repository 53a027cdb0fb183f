// Blocks worked on two threads and delivered in order: whatever order the
// work ends in, however far the workers could run ahead, and wherever a
// block's taking, work or delivery fails.
#include "run_in_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace moxelu::cli;
using namespace std::chrono_literals;

namespace {

// Long enough for the other thread to come on a loaded machine; a fault that
// would leave a wait hanging fails the test after it instead.
constexpr auto kPatience = 5s;

std::vector<int> upTo(int count) {
    std::vector<int> numbers(static_cast<size_t>(std::max(count, 0)));
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

// Each even block's work waits for the odd block after it to be worked, so
// that the later block is always done first: on two threads the pair is
// worked at once, and the order of delivery has to be restored.
TEST(RunInOrder, ResultsComeInOrderWhenLaterBlocksAreDoneFirst) {
    constexpr int kBlocks = 41;  // the last one without a partner
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> worked(kBlocks);
    bool overlapped = true;
    std::atomic<int> asked = 0, workCalls = 0;
    std::vector<int> delivered;

    RunInOrder<int>(
        [&]() -> std::optional<int> {
            const int i = asked++;
            if (i < kBlocks) return i;
            std::lock_guard lock(mutex);
            changed.notify_all();
            return std::nullopt;
        },
        [&](const int& i) {
            ++workCalls;
            std::unique_lock lock(mutex);
            if (i % 2 == 0 && i + 1 < kBlocks && overlapped)
                overlapped = changed.wait_for(lock, kPatience, [&] { return worked[static_cast<size_t>(i + 1)]; });
            // The last block is still being worked when the other thread
            // finds the end, and its delivery is slow: this thread has time
            // to come back for another block before the run ends.
            if (i == kBlocks - 1) changed.wait_for(lock, kPatience, [&] { return asked > kBlocks; });
            worked[static_cast<size_t>(i)] = true;
            changed.notify_all();
            // Results of different lengths, so that a mixed-up one shows.
            return std::to_string(i) + std::string(static_cast<size_t>(i), '.');
        },
        [&](std::string&& result) {
            EXPECT_EQ(result.size(), std::to_string(delivered.size()).size() + delivered.size()) << result;
            delivered.push_back(std::stoi(result));
            if (delivered.size() == static_cast<size_t>(kBlocks)) std::this_thread::sleep_for(5ms);
        });

    EXPECT_TRUE(overlapped) << "a block's work never ran beside the next block's: not on two threads";
    EXPECT_EQ(delivered, upTo(kBlocks));
    EXPECT_EQ(workCalls.load(), kBlocks);
    // A stream that has said it is at its end (standard input at a terminal,
    // say) is not read again.
    EXPECT_EQ(asked.load(), kBlocks + 1);
}

TEST(RunInOrder, NoBlocksNoWorkAndNothingDelivered) {
    int asked = 0, worked = 0, delivered = 0;
    RunInOrder<int>(
        [&]() -> std::optional<int> {
            ++asked;
            return std::nullopt;
        },
        [&](const int&) {
            ++worked;
            return std::string("x");
        },
        [&](std::string&&) { ++delivered; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(worked, 0);
    EXPECT_EQ(delivered, 0);
}

struct BlockFailure {
    int block;
};

enum class Fails { Next, Work, Deliver };

const char* name(Fails where) {
    switch (where) {
        case Fails::Next: return "next";
        case Fails::Work: return "work";
        case Fails::Deliver: return "deliver";
    }
    return "?";
}

// A block's failure comes out of the run once the blocks before it are
// delivered, and nothing after it is delivered. The stream has no end other
// than the failure, so the run must stop of itself. The block before the
// failing one waits for the failure to have happened, so that it is known
// before there is anything to deliver; and once work fails, it fails for
// every later block too, so that only the first failure in order may come out.
TEST(RunInOrder, AFailureComesOutAfterTheBlocksBeforeItAndNothingAfter) {
    for (Fails where : {Fails::Next, Fails::Work, Fails::Deliver})
        for (int at : {0, 1, 2, 7, 20}) {
            SCOPED_TRACE(std::string(name(where)) + " fails at block " + std::to_string(at));
            std::mutex mutex;
            std::condition_variable changed;
            bool failed = false, failureSeenFirst = true;
            std::atomic<int> taken = 0, worked = 0;
            std::vector<int> handed;
            const auto fail = [&](int block) {
                {
                    std::lock_guard lock(mutex);
                    failed = true;
                }
                changed.notify_all();
                throw BlockFailure{block};
            };

            std::optional<int> caught;
            try {
                RunInOrder<int>(
                    [&]() -> std::optional<int> {
                        const int i = taken;
                        if (where == Fails::Next && i == at) fail(i);
                        taken = i + 1;
                        return i;
                    },
                    [&](const int& i) {
                        ++worked;
                        if (where != Fails::Deliver && i == at - 1) {
                            std::unique_lock lock(mutex);
                            failureSeenFirst = changed.wait_for(lock, kPatience, [&] { return failed; });
                        }
                        if (where == Fails::Work && i >= at) fail(i);
                        return std::to_string(i);
                    },
                    [&](std::string&& result) {
                        const int i = std::stoi(result);
                        handed.push_back(i);
                        if (where == Fails::Deliver && i == at) throw BlockFailure{i};
                    });
                ADD_FAILURE() << "the run ended without the failure";
            } catch (const BlockFailure& failure) {
                caught = failure.block;
            } catch (...) {
                ADD_FAILURE() << "another exception came out of the run";
            }

            EXPECT_EQ(caught, std::optional<int>(at));
            EXPECT_EQ(handed, upTo(where == Fails::Deliver ? at + 1 : at));
            EXPECT_TRUE(failureSeenFirst) << "the block before the failing one was never worked beside it";
            EXPECT_LE(taken.load(), at + 1 + static_cast<int>(kBlocksAhead));
            // The workers are gone with the run: nothing is taken or worked after it.
            const int takenAtEnd = taken, workedAtEnd = worked;
            std::this_thread::sleep_for(10ms);
            EXPECT_EQ(taken.load(), takenAtEnd);
            EXPECT_EQ(worked.load(), workedAtEnd);
        }
}

// The bound is looked at where it holds without a race: while block i is
// delivered, RunInOrder counts it delivered, so at most i + 1 + kBlocksAhead
// blocks have been taken. With the first delivery held up, the workers take
// blocks right up to the bound and stop there.
TEST(RunInOrder, TakesNoMoreThanKBlocksAheadOfTheDelivery) {
    constexpr int kBlocks = 30;
    constexpr int kAhead = static_cast<int>(kBlocksAhead);
    std::mutex mutex;
    std::condition_variable changed;
    int taken = 0, mostAhead = 0, takenWhileHeldUp = 0;
    bool reachedTheBound = false;

    RunInOrder<int>(
        [&]() -> std::optional<int> {
            std::lock_guard lock(mutex);
            if (taken == kBlocks) return std::nullopt;
            changed.notify_all();
            return taken++;
        },
        [&](const int& i) { return std::to_string(i); },
        [&](std::string&& result) {
            const int i = std::stoi(result);
            std::unique_lock lock(mutex);
            mostAhead = std::max(mostAhead, taken - (i + 1));
            if (i == 0) {
                reachedTheBound = changed.wait_for(lock, kPatience, [&] { return taken >= 1 + kAhead; });
                lock.unlock();
                std::this_thread::sleep_for(50ms);  // time to take one too many, were that possible
                lock.lock();
                takenWhileHeldUp = taken;
            }
            lock.unlock();
            std::this_thread::sleep_for(1ms);  // a slow delivery, so that the workers run ahead throughout
        });

    EXPECT_LE(mostAhead, kAhead);
    EXPECT_TRUE(reachedTheBound) << "while the first block was delivered, only " << takenWhileHeldUp
                                 << " blocks were taken in all";
    EXPECT_EQ(takenWhileHeldUp, 1 + kAhead);
}

// The sink gets the results in order and then an empty block, also when the
// run fails; and each block is still readable while the next call runs, as
// the sink may still be writing it out then.
TEST(SinkInOrder, ResultsInOrderThenAnEmptyBlockHoweverTheRunEnds) {
    const struct {
        const char* name;
        std::optional<Fails> where;
        int at;
        std::vector<int> handed;  // the results that reach the sink
    } cases[] = {
        {"the run ends", std::nullopt, 12, upTo(12)},
        {"no blocks", std::nullopt, 0, {}},
        {"work fails", Fails::Work, 5, upTo(5)},
        {"the sink fails", Fails::Deliver, 5, upTo(6)},
    };
    // Long results, on the heap: a buffer handed back too early is soon reused.
    const auto resultOf = [](int i) { return std::string(20, static_cast<char>('a' + i % 26)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        std::string_view previous;
        std::string previousCopy;
        int asked = 0;
        bool failed = false;
        try {
            SinkInOrder<int>(
                [&]() -> std::optional<int> {
                    if (!c.where && asked == c.at) return std::nullopt;
                    return asked++;
                },
                [&](const int& i) {
                    if (c.where == Fails::Work && i >= c.at) throw BlockFailure{i};
                    return resultOf(i);
                },
                [&](std::string_view block) {
                    EXPECT_EQ(previous, previousCopy) << "the block before block " << got.size() << " changed";
                    got.emplace_back(block);
                    previous = block;
                    previousCopy = block;
                    if (c.where == Fails::Deliver && !block.empty() && got.size() == static_cast<size_t>(c.at + 1))
                        throw BlockFailure{c.at};
                });
        } catch (const BlockFailure& failure) {
            failed = true;
            EXPECT_EQ(failure.block, c.at);
        }
        EXPECT_EQ(failed, c.where.has_value());
        std::vector<std::string> expected;
        for (int i : c.handed) expected.push_back(resultOf(i));
        expected.emplace_back();
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
