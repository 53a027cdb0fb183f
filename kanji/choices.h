// Which words of an analysed line read otherwise than the dictionary says,
// and what they read: the user's rules and words, the built-in rules, the
// corrections, and numbers with their counters, in that order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analyser.h"
#include "word_list.h"

namespace moxelu::kanji {

// Where words read otherwise than the dictionary says: words [i,
// groups[i].end) read as one, groups[i].reading, taken from a list or by rule.
// A number's group may end in kana that belong to its counter's word (分の):
// `kanaAfter` bytes that are read as written.
struct Chosen {
    enum Source : unsigned char { None, List, Number };
    struct Group {
        size_t end = 0;
        size_t kanaAfter = 0;
        Source source = None;
        std::string reading;
    };
    std::vector<Group> groups;

    explicit Chosen(size_t words) : groups(words) {}
    bool taken(size_t i) const { return groups[i].end != 0; }
    void take(size_t first, size_t last, std::string read, Source from, size_t kana = 0) {
        for (size_t k = first; k < last; ++k) groups[k].end = last;
        groups[first].reading = std::move(read);
        groups[first].source = from;
        groups[first].kanaAfter = kana;
    }
};

// The words' chosen readings. Joins numbers written in several words (三 百)
// into one word first. Needs the line to be this thread's last analysed.
Chosen ChooseReadings(std::string_view line, std::vector<Word>& words, const WordList* userWords);

}  // namespace moxelu::kanji
