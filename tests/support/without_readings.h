// Furigana with its readings taken out: kana in ASCII parentheses right
// after a kanji go, parentheses and all. For the promise that furigana
// without its readings is the text it was made from.
#pragma once

#include <string>
#include <string_view>

#include "utf8_chars.h"

inline std::string WithoutReadings(std::string_view text) {
    using namespace moxelu::kanji;
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '(' && !out.empty()) {
            size_t end = at + 1, length;
            while (end < text.size() && IsKana(DecodeAt(text, end, length))) end += length;
            size_t last = out.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(out[last]) & 0xC0) == 0x80) --last;
            if (end > at + 1 && end < text.size() && text[end] == ')' && IsKanji(DecodeAt(out, last, length))) {
                at = end + 1;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}
