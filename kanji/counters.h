// Counters and the sound changes between a number and its counter, read
// from counters.tsv (compiled in): the knowledge is there, this applies it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace moxelu::kanji {

// A number read in pieces: a counter after it changes only the last piece
// (いち to いっ before 本), and which change it takes depends on what that
// piece stands for, its key: "0" to "9", "10", "100", "1000", "万", "億",
// "兆", or "何".
struct CountedReading {
    std::string head;  // everything before the last piece
    std::string last;
    std::string key;
    std::optional<uint64_t> value;  // the whole number's; none with 何

    std::string text() const { return head + last; }
};

struct Counter {
    std::string written, reading, soundClass, after;
};

// How a digit (its key "0" to "9" or "何") is read on its own.
const std::string& DigitReading(std::string_view key);

// The counter written `written`, or nullptr.
const Counter* FindCounter(std::string_view written);

// The longest counter's length in bytes.
size_t LongestCounter();

// The number followed by its counter, with the sound change between them;
// `before` is the text right before the number, for changes that hold only
// after a given text. The result's last piece is the counter, whose key is
// `key`. Nothing where the counter does not count that number (つ counts
// only one to nine, and 百八つ).
std::optional<CountedReading> Count(const CountedReading& number, const Counter& counter, std::string_view before,
                                    std::string_view key = {});

// The text of counters.tsv, compiled in.
std::string_view CountersText();

}  // namespace moxelu::kanji
