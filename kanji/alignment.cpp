#include "alignment.h"

#include <string>

#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

// Tries left to right, each kanji run taking as little of the reading as
// lets the rest match; `budget` bounds the tries for words with many runs.
bool alignFrom(std::vector<Part>& parts, size_t index, size_t at, std::string_view word, std::string_view reading,
               int& budget) {
    if (--budget < 0) return false;
    if (index == parts.size()) return at == reading.size();
    Part& part = parts[index];
    if (!part.kanji) {
        const std::string_view written = word.substr(part.written.begin, part.written.end - part.written.begin);
        if (reading.substr(at, written.size()) != written) return false;
        part.read = {at, at + written.size()};
        return alignFrom(parts, index + 1, at + written.size(), word, reading, budget);
    }
    // A kanji run reads as at least one character.
    for (size_t end = at, length; end < reading.size();) {
        DecodeAt(reading, end, length);
        end += length;
        part.read = {at, end};
        if (alignFrom(parts, index + 1, end, word, reading, budget)) return true;
        if (budget < 0) return false;
    }
    return false;
}

}  // namespace

std::vector<Part> AlignReading(std::string_view word, std::string_view reading) {
    std::vector<Part> parts;
    for (size_t at = 0, length; at < word.size(); at += length) {
        const bool kanji = IsKanji(DecodeAt(word, at, length));
        if (parts.empty() || parts.back().kanji != kanji)
            parts.push_back(Part{{at, at + length}, {0, 0}, kanji});
        else
            parts.back().written.end = at + length;
    }
    // Katakana and hiragana are compared alike; both take three bytes, so
    // positions in the folded texts are positions in the originals.
    const std::string foldedWord = ToHiragana(word), foldedReading = ToHiragana(reading);
    int budget = 4096;
    if (parts.empty() || !alignFrom(parts, 0, 0, foldedWord, foldedReading, budget)) return {};
    return parts;
}

}  // namespace moxelu::kanji
