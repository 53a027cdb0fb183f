#include "sample_text.h"

#include <random>
#include <vector>

namespace {

// Words and particles of Japanese-like running text; kana first and most
// often, then kanji, punctuation, the odd ASCII word, and a CR LF line break
// about every forty characters.
const struct {
    const char* piece;
    int weight;
} kPieces[] = {
    {"\xA4\xCB\xA4\xDB\xA4\xF3\xA4\xB4", 6},                    // にほんご
    {"\xA4\xAB\xA4\xF3\xA4\xB8", 6},                            // かんじ
    {"\xA4\xC1\xA4\xE7\xA4\xC3\xA4\xC8", 4},                    // ちょっと
    {"\xA5\xB3\xA5\xF3\xA5\xD4\xA5\xE5\xA9`\xA5\xBF", 3},       // コンピュータ
    {"\xA4\xB7\xA4\xE3\xA4\xB7\xA4\xF3", 3},                    // しゃしん
    {"\xA4\xE2\xA4\xC1\xA4\xED\xA4\xF3", 4},                    // もちろん
    {"\xA4\xA2\xA4\xEA\xA4\xAC\xA4\xC8\xA4\xA6", 4},            // ありがとう
    {"\xA5\xC6\xA5\xEC\xA5\xD3", 3},                            // テレビ
    {"\xA4\xC8\xA4\xE2\xA4\xC0\xA4\xC1", 4},                    // ともだち
    {"\xA4\xCF", 8}, {"\xA4\xAC", 8}, {"\xA4\xF2", 8}, {"\xA4\xCB", 8}, {"\xA4\xC7\xA4\xB9", 6},
    {"\xC8\xD5\xB1\xBE", 4},                                    // 日本
    {"\xCE\xC4\xD7\xD6", 3},                                    // 文字
    {"\xA1\xA2", 4}, {"\xA1\xA3", 3},                           // 、。
    {"\xA1\xB8\xA4\xCF\xA4\xA4\xA1\xB9", 1},                    // 「はい」
    {" ", 1}, {"(abc)", 1},
};

}  // namespace

moxelu::Text SampleText(size_t size) {
    std::vector<int> weights;
    for (const auto& p : kPieces) weights.push_back(p.weight);
    std::mt19937 random(936);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    moxelu::Text text;
    text.reserve(size + 64);
    size_t lineStart = 0;
    while (text.size() < size) {
        text += kPieces[pick(random)].piece;
        if (text.size() - lineStart >= 80) {
            text += "\r\n";
            lineStart = text.size();
        }
    }
    // Cut at a character start so that the text ends in a whole character,
    // then pad with ASCII to the exact size.
    size_t end = 0;
    for (size_t p = 0; p < size;) {
        p += static_cast<unsigned char>(text[p]) >= 0x80 ? 2 : 1;
        if (p <= size) end = p;
    }
    text.resize(end);
    text.append(size - end, 'a');
    return text;
}
