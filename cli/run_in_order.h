// Work on a stream of blocks on two threads, its results kept in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "text.h"

namespace moxelu::cli {

inline constexpr unsigned kThreads = 2;
inline constexpr size_t kBlocksAhead = 4;  // blocks taken but not yet delivered, at most

// Takes blocks from `next` and runs work on each on up to kThreads threads,
// handing the results to `deliver` in order, with no more than kBlocksAhead
// taken but not yet delivered. A block's error is thrown once the blocks
// before it are delivered, and nothing after it is.
template <class Block>
void RunInOrder(const std::function<std::optional<Block>()>& next, const std::function<std::string(const Block&)>& work,
                const std::function<void(std::string&&)>& deliver) {
    struct Slot {
        std::string result;
        std::exception_ptr error;
        bool done = false;
    };
    std::deque<Slot> slots;  // from the next to deliver on
    std::mutex mutex, reading;
    std::condition_variable changed;
    size_t taken = 0, delivered = 0;
    bool ended = false, stop = false;

    auto worker = [&] {
        for (;;) {
            std::optional<Block> block;
            size_t i;
            std::exception_ptr error;
            {
                // One thread reads at a time, and the others still hand in their results.
                std::lock_guard readLock(reading);
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || ended || taken < delivered + kBlocksAhead; });
                    if (stop || ended) return;
                }
                try {
                    block = next();
                } catch (...) {
                    error = std::current_exception();
                }
                std::lock_guard lock(mutex);
                if (!block) {
                    ended = true;
                    if (error) slots.push_back({{}, error, true});
                    changed.notify_all();
                    return;
                }
                i = taken++;
                slots.emplace_back();
            }
            Slot slot;
            try {
                slot.result = work(*block);
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            block.reset();
            std::lock_guard lock(mutex);
            slots[i - delivered] = std::move(slot);
            changed.notify_all();
        }
    };
    std::vector<std::jthread> threads;
    try {
        for (unsigned t = 0; t < kThreads; ++t) threads.emplace_back(worker);
    } catch (const std::system_error&) {
    }
    if (threads.empty()) {  // no thread to be had: one block after the other
        while (auto block = next()) deliver(work(*block));
        return;
    }
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        threads.clear();
    };
    for (;;) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return (!slots.empty() && slots.front().done) || (ended && slots.empty()); });
            if (slots.empty()) break;
            slot = std::move(slots.front());
            slots.pop_front();
            ++delivered;
        }
        changed.notify_all();
        if (slot.error) {
            finish();
            std::rethrow_exception(slot.error);
        }
        try {
            deliver(std::move(slot.result));
        } catch (...) {
            finish();
            throw;
        }
    }
    finish();
}

// Hands the sink its last, empty block when it goes, however the run ends,
// so that the sink is done with the blocks before they go: declared after
// the blocks it guards, it goes before them.
struct LastEmptyBlock {
    const BlockSink& sink;
    ~LastEmptyBlock() { sink({}); }
};

// RunInOrder with each result handed to the sink, an empty block last. A
// result stays readable until the sink's next call returns; however the run
// ends, even by an exception, the sink is done with the last one before it
// goes.
template <class Block>
void SinkInOrder(const std::function<std::optional<Block>()>& next, const std::function<std::string(const Block&)>& work,
                 const BlockSink& sink) {
    std::string held[2];
    int turn = 0;
    const LastEmptyBlock last{sink};
    RunInOrder<Block>(next, work, [&](std::string&& result) {
        held[turn] = std::move(result);
        sink(held[turn]);
        turn ^= 1;
    });
}

}  // namespace moxelu::cli
