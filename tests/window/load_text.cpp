/*
 * Builds test texts of an exact character or byte count by cycling a table of two-byte and ASCII
 * pieces, with CRLF in every 37th slot. TextOfCharacters and TextOfBytes share build and differ
 * only in whether the limit counts characters or bytes. Any byte at or above 0x80 is counted as
 * the lead of a two-byte character. Also puts text on the clipboard as CF_TEXT and reports where
 * two strings first differ.
 */
#include "load_text.h"

#include <algorithm>
#include <cstring>

#include "hex.h"

namespace moxelu::testing_support {

namespace {

const char* const kPieces[] = {
    "\xA4\xAB",          // か
    "\xA4\xF3",          // ん
    "\xA4\xB8",          // じ
    "\xBA\xBA\xD7\xD6",  // 汉字
    "(",
    "\xA4\xAD\xA4\xE3",  // きゃ
    ")",
    "\xA5\xAB",          // カ
    "\xA5\xB3\xA1\xBC",  // コー
    "\xA3\xA8",          // （
    "\xA5\xB7\xA5\xE7",  // ショ
    "\xA3\xA9",          // ）
    " ",
    "\xA1\xA1",          // full-width space
    "abc",
    "\xA4\xC3\xA4\xC6",  // って
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
// Slot 36 becomes CRLF in place of kPieces[4]; the next slot continues with kPieces[5].
constexpr size_t kPiecesPerLine = 37;  // not a multiple of kPieceCount, so lines differ

// A byte at or above 0x80 counts as one character together with the byte after it. For example,
// "abc" counts 3, one two-byte pair counts 1, and "\r\n" counts 2.
size_t charactersIn(const std::string& piece) {
    size_t count = 0;
    for (size_t i = 0; i < piece.size(); ++i, ++count)
        if (static_cast<unsigned char>(piece[i]) >= 0x80) ++i;
    return count;
}

// Appends pieces while `fits` says the next one still fits; tops up with 'a'.
template <class Fits, class Full>
std::string build(Fits fits, Full full) {
    std::string text;
    size_t characters = 0;
    for (size_t i = 0;; ++i) {
        const std::string piece = i % kPiecesPerLine == kPiecesPerLine - 1 ? "\r\n" : kPieces[i % kPieceCount];
        // Stops before any piece that would pass the limit, so a two-byte character is never
        // split.
        if (!fits(text.size() + piece.size(), characters + charactersIn(piece))) break;
        text += piece;
        characters += charactersIn(piece);
    }
    // Each 'a' adds one byte and one character, so this loop hits the limit exactly.
    while (!full(text.size(), characters)) {
        text += 'a';
        ++characters;
    }
    return text;
}

}  // namespace

// fits allows equality and full stops at >=, so 100000 gives exactly 100000 characters.
std::string TextOfCharacters(size_t characters) {
    return build([&](size_t, size_t chars) { return chars <= characters; },
                 [&](size_t, size_t chars) { return chars >= characters; });
}

// Counts bytes instead, so 4 MiB yields exactly 4194304 bytes.
std::string TextOfBytes(size_t bytes) {
    return build([&](size_t size, size_t) { return size <= bytes; }, [&](size_t size, size_t) { return size >= bytes; });
}

// Returns false if the clipboard cannot be opened or the data is not set. The terminating NUL is
// copied too.
bool PutOnClipboard(const std::string& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool put = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        put = SetClipboardData(CF_TEXT, memory) != nullptr;
        if (!put) GlobalFree(memory);  // the clipboard owns it only once it is set
    }
    CloseClipboard();
    return put;
}

// Returns "" when the strings are equal. Otherwise it reports both sizes and up to 16 hex bytes of
// each, starting up to 4 bytes before the first difference. If one string is a prefix of the
// other, the difference is at the shorter length.
std::string Difference(const std::string& got, const std::string& expected) {
    if (got == expected) return "";
    const size_t common = std::min(got.size(), expected.size());
    const size_t at = static_cast<size_t>(
        std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(common), expected.begin()).first -
        got.begin());
    // Backs off at most 4 bytes without going below zero: a mismatch at 10 starts at 6, and one at
    // 2 starts at 0.
    const size_t from = at - std::min<size_t>(at, 4);
    return "got " + std::to_string(got.size()) + " bytes, expected " + std::to_string(expected.size()) +
           "; from byte " + std::to_string(from) + ": got " + hex(got.substr(from, 16)) + ", expected " +
           hex(expected.substr(from, 16));
}

}  // namespace moxelu::testing_support
