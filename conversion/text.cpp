/*
 * Text helpers for a two-byte encoding, where a lead byte starts a two-byte character. Splitting
 * and replacing step over whole characters, so a pattern matches only where a character starts.
 * Trimming counts the ASCII space and the 0xA1 0xA1 full-width space as spaces. The byte-vector
 * helpers work byte by byte.
 */
#include "text.h"

#include <algorithm>
#include <cstring>

namespace moxelu {

namespace {

bool matchesAt(const Text& text, size_t p, const Text& pattern) {
    return text.compare(p, pattern.size(), pattern) == 0;
}

bool isSpaceAt(const Text& text, size_t p) {
    auto b = static_cast<unsigned char>(text[p]);
    if (b == 0x20) return true;
    return b == 0xA1 && p + 1 < text.size() && static_cast<unsigned char>(text[p + 1]) == 0xA1;
}

}  // namespace

std::vector<Text> splitText(const Text& text, const Text& delimiter) {
    std::vector<Text> items;
    if (text.empty()) return items;
    if (delimiter.empty()) return {text};
    size_t s = 0, p = 0;
    const size_t n = text.size(), d = delimiter.size();
    // A leading delimiter gives an empty first item, and a trailing one gives no empty last item:
    // ",a," split at "," gives {"", "a"}.
    while (n - p >= d) {
        if (matchesAt(text, p, delimiter)) {
            items.push_back(text.substr(s, p - s));
            p += d;
            s = p;
        } else if (isLeadByte(text[p])) {
            if (p + 1 == n) break;  // broken character at the end
            p += 2;
        } else {
            p += 1;
        }
    }
    if (s < n) items.push_back(text.substr(s));
    return items;
}

Text replaceText(const Text& text, const Text& pattern, const Text& replacement) {
    if (text.empty() || pattern.empty()) return text;
    Text result;
    result.reserve(text.size());
    size_t p = 0;
    const size_t n = text.size(), m = pattern.size();
    while (n - p >= m) {
        if (matchesAt(text, p, pattern)) {
            result += replacement;
            p += m;
        } else if (isLeadByte(text[p])) {
            // Reached only while n - p >= m, so only with a one-byte pattern other than the lead
            // byte; with a longer pattern the loop ends first and the tail append keeps the broken
            // byte.
            if (p + 1 == n) return result;  // a broken last character is dropped here
            result.append(text, p, 2);
            p += 2;
        } else {
            result += text[p];
            p += 1;
        }
    }
    result.append(text, p, Text::npos);
    return result;
}

Text trimSpaces(const Text& text) {
    const size_t n = text.size();
    size_t begin = 0;
    while (begin < n && isSpaceAt(text, begin)) begin += static_cast<unsigned char>(text[begin]) == 0x20 ? 1 : 2;

    size_t end = n;
    // The scan goes by whole characters from the first non-space, remembering where the latest run
    // of spaces began; a text ending in a run is cut there, so " ab " trims to "ab".
    bool inRun = false;
    size_t runStart = 0;
    size_t p = begin;
    while (p < n) {
        if (isLeadByte(text[p]) && p + 1 == n) {  // broken character: the text ends before it
            end = p;
            inRun = false;
            break;
        }
        const size_t width = isLeadByte(text[p]) ? 2 : 1;
        if (isSpaceAt(text, p)) {
            if (!inRun) runStart = p;
            inRun = true;
        } else {
            inRun = false;
        }
        p += width;
    }
    if (inRun) end = runStart;
    return end > begin ? text.substr(begin, end - begin) : Text();
}

Bytes textToBytes(const Text& text) { return Bytes(text.begin(), text.end()); }

Bytes replaceBytes(const Bytes& data, const Bytes& pattern, const Bytes& replacement) {
    if (data.empty() || pattern.empty()) return data;
    Bytes result;
    result.reserve(data.size());
    const size_t n = data.size(), m = pattern.size();
    size_t p = 0;
    while (n - p >= m) {
        // Jumping to the pattern's first byte copies runs without it at once; after a failed match
        // only that byte is copied, so "aab" with "ab" still finds the match one byte later.
        auto next = std::find(data.begin() + p, data.end(), pattern[0]);
        if (next == data.end()) break;
        const size_t q = static_cast<size_t>(next - data.begin());
        result.insert(result.end(), data.begin() + p, next);
        p = q;
        if (n - p < m) break;
        if (std::equal(pattern.begin(), pattern.end(), data.begin() + p)) {
            result.insert(result.end(), replacement.begin(), replacement.end());
            p += m;
        } else {
            result.push_back(data[p]);
            p += 1;
        }
    }
    result.insert(result.end(), data.begin() + p, data.end());
    return result;
}

Text bytesToText(const Bytes& data) {
    // Stops at the first zero byte: {'a', 'b', 0, 'c'} gives "ab".
    auto zero = std::find(data.begin(), data.end(), 0);
    return Text(data.begin(), zero);
}

void growBlockBuffer(std::string& buffer, size_t size, const BlockSink& sink) {
    if (buffer.size() >= size) return;
    // Never shrinks the buffer. The sink gets an empty block before the resize, which can move the
    // bytes, and nothing when the buffer is already large enough; the new bytes are left
    // unwritten.
    sink({});
    buffer.resize_and_overwrite(size, [](char*, size_t n) { return n; });
}

}  // namespace moxelu
