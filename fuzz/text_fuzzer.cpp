// The text operations against the rules they promise: matches and spaces only
// at character starts, a replacement never rescanned, what a split and a trim
// leave, byte buffers and texts moving into each other unchanged, and no
// result gaining a zero byte.
//
// The input is up to three texts separated by zero bytes, which no text
// holds: the text, a pattern and a replacement. The whole input, zeros
// included, is also used as a byte buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text.h"

using moxelu::Bytes;
using moxelu::Text;

namespace {

std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes asBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The characters of a text by the byte rule; the last one may be a broken
// character, a single byte from 0x80 up.
std::vector<Text> charactersOf(const Text& t) {
    std::vector<Text> chars;
    for (size_t p = 0; p < t.size();) {
        const size_t width = moxelu::isLeadByte(t[p]) && p + 1 < t.size() ? 2 : 1;
        chars.push_back(t.substr(p, width));
        p += width;
    }
    return chars;
}

bool isBroken(const Text& c) { return c.size() == 1 && moxelu::isLeadByte(c[0]); }
bool endsBroken(const Text& t) { return !t.empty() && isBroken(charactersOf(t).back()); }
bool isSpace(const Text& c) { return c == " " || c == "\xA1\xA1"; }

// Trimming restated over the list of characters.
Text trimmedByCharacters(const Text& t) {
    const std::vector<Text> chars = charactersOf(t);
    size_t begin = 0, end = chars.size();
    while (begin < end && isSpace(chars[begin])) ++begin;
    if (begin < end && isBroken(chars[end - 1]))
        --end;  // a broken last character goes, and the spaces before it stay
    else
        while (end > begin && isSpace(chars[end - 1])) --end;
    Text out;
    for (size_t i = begin; i < end; ++i) out += chars[i];
    return out;
}

// Byte-wise replacement restated as the plainest scan, without the jump to
// the next byte equal to the pattern's first.
Bytes replacedByteByByte(const Bytes& data, const Bytes& pattern, const Bytes& replacement) {
    if (data.empty() || pattern.empty()) return data;
    Bytes out;
    size_t p = 0;
    while (data.size() - p >= pattern.size()) {
        if (std::equal(pattern.begin(), pattern.end(), data.begin() + p)) {
            out.insert(out.end(), replacement.begin(), replacement.end());
            p += pattern.size();
        } else {
            out.push_back(data[p++]);
        }
    }
    out.insert(out.end(), data.begin() + p, data.end());
    return out;
}

// Is the pattern found at some character start of the text?
bool foundAtCharacterStart(const Text& t, const Text& pattern) {
    for (size_t p = 0; p < t.size(); p += moxelu::isLeadByte(t[p]) ? 2 : 1)
        if (t.compare(p, pattern.size(), pattern) == 0) return true;
    return false;
}

void checkReplace(const Text& t, const Text& pattern, const Text& replacement) {
    const Text replaced = moxelu::replaceText(t, pattern, replacement);
    expectNoZero("replaceText gave a zero byte", t, replaced);
    if (t.empty() || pattern.empty()) {
        expectSame("replaceText changed a text with nothing to replace", t, t, replaced);
        return;
    }
    // The rest holds for a pattern of whole characters, which is all the
    // program uses: a match then ends at a character boundary of the text.
    if (endsBroken(pattern)) return;
    // The scan reaches a broken last character, and drops it, only with a one-byte pattern.
    const Text kept = pattern.size() == 1 && endsBroken(t) ? t.substr(0, t.size() - 1) : t;
    expectSame("replaceText with the pattern as replacement changed the text", t, kept,
               moxelu::replaceText(t, pattern, pattern));
    // Whatever the replacement, the same occurrences are found: what a
    // replacement inserts is never scanned again.
    const Text removed = moxelu::replaceText(t, pattern, "");
    const size_t found = (kept.size() - removed.size()) / pattern.size();
    if ((kept.size() - removed.size()) % pattern.size() != 0 ||
        replaced.size() != kept.size() - found * pattern.size() + found * replacement.size())
        fail("replaceText found a different number of occurrences for another replacement", t, removed, replaced);
    if (found == 0) expectSame("replaceText changed a text without occurrences", t, kept, replaced);
}

void checkSplit(const Text& t, const Text& delimiter) {
    const std::vector<Text> items = moxelu::splitText(t, delimiter);
    if (t.empty()) {
        if (!items.empty()) fail("splitText of the empty text gave items", t, "", items.front());
        return;
    }
    if (delimiter.empty()) {
        if (items.size() != 1) fail("splitText with no delimiter did not give the whole text", t, t, "");
        expectSame("splitText with no delimiter changed the text", t, t, items[0]);
        return;
    }
    // Joined again at the delimiter the items give the text, less a delimiter at the very end.
    Text joined, glued;
    for (size_t i = 0; i < items.size(); ++i) {
        expectNoZero("splitText gave a zero byte", t, items[i]);
        joined += (i ? delimiter : "") + items[i];
        glued += items[i];
    }
    if (joined != t && joined + delimiter != t) fail("splitText items do not join back to the text", t, t, joined);
    if (endsBroken(delimiter)) return;
    for (const Text& item : items)
        if (foundAtCharacterStart(item, delimiter)) fail("splitText left a delimiter inside an item", t, "", item);
    // Split and replacement find the same occurrences.
    const Text removed = moxelu::replaceText(t, delimiter, "");
    const Text expected = delimiter.size() == 1 && endsBroken(t) ? glued.substr(0, glued.size() - 1) : glued;
    expectSame("splitText and replaceText disagree on the occurrences", t, removed, expected);
}

void checkTrim(const Text& t) {
    const Text trimmed = moxelu::trimSpaces(t);
    expectNoZero("trimSpaces gave a zero byte", t, trimmed);
    expectSame("trimSpaces removed other than spaces at the ends", t, trimmedByCharacters(t), trimmed);
}

void checkBytes(const std::string& raw, const Text& t, const Text& pattern, const Text& replacement) {
    const Bytes b = moxelu::textToBytes(t);
    expectSame("textToBytes changed the bytes", t, t, asString(b));
    expectSame("bytesToText(textToBytes(t)) is not t", t, t, moxelu::bytesToText(b));
    expectSame("bytesToText did not stop at the first zero byte", raw, raw.substr(0, raw.find('\0')),
               moxelu::bytesToText(asBytes(raw)));

    const Bytes zeroPair{0, 0};
    const Bytes data = asBytes(raw);
    expectSame("replaceBytes differs from a byte-by-byte scan", raw,
               asString(replacedByteByByte(data, zeroPair, {})), asString(moxelu::replaceBytes(data, zeroPair, {})));
    expectSame("replaceBytes differs from a byte-by-byte scan", t,
               asString(replacedByteByByte(b, asBytes(pattern), asBytes(replacement))),
               asString(moxelu::replaceBytes(b, asBytes(pattern), asBytes(replacement))));

    // The kana filter's use: stretches of zeros of even length all go.
    std::string evenZeros;
    for (char c : raw) evenZeros += c ? std::string(1, c) : std::string(2, '\0');
    std::string withoutZeros = raw;
    std::erase(withoutZeros, '\0');
    expectSame("replaceBytes left zero pairs", evenZeros, withoutZeros,
               asString(moxelu::replaceBytes(asBytes(evenZeros), zeroPair, {})));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const size_t end1 = raw.find('\0');
    const size_t end2 = end1 == std::string::npos ? end1 : raw.find('\0', end1 + 1);
    const Text t = raw.substr(0, end1);
    const Text pattern = end1 == std::string::npos ? Text() : raw.substr(end1 + 1, end2 - end1 - 1);
    const Text replacement = end2 == std::string::npos ? Text() : textOf(data + end2 + 1, size - end2 - 1);

    checkReplace(t, pattern, replacement);
    checkSplit(t, pattern);
    checkTrim(t);
    checkBytes(raw, t, pattern, replacement);
    return 0;
}
