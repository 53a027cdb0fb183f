// Which part of a word's reading belongs to which run of kanji in it: the
// kana written in the word (okurigana and the like) are found in the reading
// as they stand, and the kanji runs take what lies between them.
#pragma once

#include <string_view>
#include <vector>

namespace moxelu::kanji {

struct Span {
    size_t begin, end;
};

// A run of the word, kanji or other characters, and its part of the reading.
struct Part {
    Span written, read;
    bool kanji;
};

// The parts of `word` in order, or nothing when its kana cannot be found in
// `reading` in that order (hiragana and katakana count as the same kana).
std::vector<Part> AlignReading(std::string_view word, std::string_view reading);

}  // namespace moxelu::kanji
