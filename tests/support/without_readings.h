// Furigana with its readings taken out: kana in ASCII parentheses right
// after a kanji (or after digits read by rule) go, parentheses and all. For the promise that furigana
// without its readings is the text it was made from.
#pragma once

#include <string>
#include <string_view>

#include "utf8_chars.h"

// Digits read by rule take a reading too, after a counter in kana (3つ(みっつ))
// or after themselves (1億2000(いちおくにせん)).
inline bool endsInDigitsReadByRule(std::string_view text) {
    using namespace moxelu::kanji;
    constexpr std::string_view kTsu = "つ";
    if (text.ends_with(kTsu)) text.remove_suffix(kTsu.size());
    size_t length;
    return !text.empty() && IsDigit(DecodeAt(text, LastCharStart(text, text.size()), length));
}

inline std::string WithoutReadings(std::string_view text) {
    using namespace moxelu::kanji;
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '(' && !out.empty()) {
            size_t end = at + 1, length;
            while (end < text.size() && IsKana(DecodeAt(text, end, length))) end += length;
            size_t last = out.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(out[last]) & 0xC0) == 0x80) --last;
            if (end > at + 1 && end < text.size() && text[end] == ')' && (IsKanji(DecodeAt(out, last, length)) || endsInDigitsReadByRule(out))) {
                at = end + 1;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}
