#include "cp936_map.h"

#include "placeholders.h"

#include <iconv.h>

#include <cstring>
#include <vector>

namespace moxelu::cli {

namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE, kNoTrail = 0x7F;
constexpr char32_t kBmpSize = 0x10000;

std::vector<char32_t> codePointOfCode;  // indexed by lead << 8 | trail
std::vector<uint16_t> codeOfCodePoint;  // indexed by code point, BMP only, and two zeros
std::vector<uint32_t> utf8OfCode;       // indexed by lead << 8 | trail

// Every two-byte code in order, each a candidate character.
std::vector<uint16_t> allTwoByteCodes() {
    std::vector<uint16_t> codes;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead)
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail)
            if (trail != kNoTrail) codes.push_back(static_cast<uint16_t>(lead << 8 | trail));
    return codes;
}

// Decodes all codes with as few iconv calls as possible: iconv stops at an
// unassigned code, which is skipped, and goes on with the next one.
bool decodeAll(const std::vector<uint16_t>& codes, std::vector<char32_t>& codePoints) {
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> in;
    for (uint16_t code : codes) {
        in.push_back(static_cast<char>(code >> 8));
        in.push_back(static_cast<char>(code & 0xFF));
    }
    codePoints.assign(codes.size(), 0);
    std::vector<unsigned char> out(4 * codes.size());
    size_t next = 0;
    bool inStep = true;
    while (next < codes.size() && inStep) {
        char* inPtr = in.data() + 2 * next;
        size_t inLeft = 2 * (codes.size() - next);
        char* outPtr = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size();
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const size_t done = (static_cast<size_t>(inPtr - in.data()) / 2) - next;
        // One code point per code, or the codes and the code points go out of step.
        inStep = (out.size() - outLeft) == 4 * done;
        for (size_t i = 0; i < done; ++i)
            codePoints[next + i] = out[4 * i] | out[4 * i + 1] << 8 | out[4 * i + 2] << 16 |
                                   static_cast<char32_t>(out[4 * i + 3]) << 24;
        next += done;
        if (rc == static_cast<size_t>(-1)) ++next;  // an unassigned code stays 0
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return inStep;
}

}  // namespace

namespace {

bool loadOnce() {
    const std::vector<uint16_t> codes = allTwoByteCodes();
    std::vector<char32_t> codePoints;
    if (!decodeAll(codes, codePoints)) return false;

    std::vector<char32_t> toCodePoint(1 << 16, 0);
    std::vector<uint16_t> toCode(kBmpSize, 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        const char32_t cp = codePoints[i];
        // A code point below 0x80 stays ASCII; where two codes share a code
        // point the first one is its code, and both decode to it.
        if (cp < 0x80 || cp >= kBmpSize) continue;
        toCodePoint[codes[i]] = cp;
        if (toCode[cp] == 0) toCode[cp] = codes[i];
    }
    toCode.resize(kBmpSize + 2, 0);

    std::vector<uint32_t> toUtf8(1 << 16);
    for (size_t code = 0; code < toUtf8.size(); ++code) {
        const char32_t cp = toCodePoint[code] ? toCodePoint[code] : 0xFFFD;
        toUtf8[code] = cp < 0x800 ? (0xC0 | cp >> 6) | (0x80 | (cp & 0x3F)) << 8 | 2u << 24
                                  : (0xE0 | cp >> 12) | (0x80 | (cp >> 6 & 0x3F)) << 8 | (0x80 | (cp & 0x3F)) << 16 |
                                        3u << 24;
    }
    toUtf8[kPlaceholderCode] = 0;
    toUtf8[kKanaPlaceholderCode] = 0;
    codePointOfCode = std::move(toCodePoint);
    codeOfCodePoint = std::move(toCode);
    utf8OfCode = std::move(toUtf8);
    return true;
}

}  // namespace

// Once for the whole run, whichever thread asks first; the others wait for it.
bool LoadCp936Map() {
    static const bool loaded = loadOnce();
    return loaded;
}

char32_t Cp936ToCodePoint(unsigned char lead, unsigned char trail) {
    return codePointOfCode[static_cast<size_t>(lead) << 8 | trail];
}

uint16_t CodePointToCp936(char32_t codePoint) {
    return codePoint < kBmpSize ? codeOfCodePoint[codePoint] : 0;
}

const uint16_t* Cp936CodeTable() { return codeOfCodePoint.data(); }

const uint32_t* Cp936Utf8Table() { return utf8OfCode.data(); }

}  // namespace moxelu::cli
