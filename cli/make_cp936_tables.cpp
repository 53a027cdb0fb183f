// Writes the converter's code page 936 tables as C++ source, from the
// system's iconv ("CP936"), when the converter is built: a run then finds
// them ready in the program's read-only data, with nothing to work out.
//
//   make_cp936_tables OUTPUT.cpp
//
// Only ASCII and the two-byte codes count: iconv also maps the euro sign to
// the single byte 0x80, but the conversion takes every byte from 0x80 up as
// the first of two, so that byte would swallow its neighbour.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "placeholders.h"

namespace {

using moxelu::cli::kKanaPlaceholderCode;
using moxelu::cli::kPlaceholderCode;

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE, kNoTrail = 0x7F;
constexpr char32_t kBmpSize = 0x10000;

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

template <class T>
void writeArray(std::ofstream& out, const char* type, const char* name, const std::vector<T>& values) {
    out << "const " << type << ' ' << name << '[' << values.size() << "] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i % 16 == 0 ? "\n" : " ") << "0x" << std::hex << static_cast<uint32_t>(values[i]) << std::dec << ',';
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cp936_tables OUTPUT.cpp\n");
        return 2;
    }
    const std::vector<uint16_t> codes = allTwoByteCodes();
    std::vector<char32_t> codePoints;
    if (!decodeAll(codes, codePoints)) {
        std::fprintf(stderr, "make_cp936_tables: code page 936 (CP936) is not available from iconv\n");
        return 1;
    }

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

    // Written aside and renamed, so that a failed run leaves no table behind.
    const std::string part = std::string(argv[1]) + ".part";
    std::ofstream out(part, std::ios::trunc);
    out << "// Made by make_cp936_tables from iconv's CP936 when the converter was built.\n"
           "#include \"cp936_tables.h\"\n\nnamespace moxelu::cli {\n\n";
    writeArray(out, "char32_t", "kCodePointOfCode", toCodePoint);
    writeArray(out, "uint16_t", "kCodeOfCodePoint", toCode);
    writeArray(out, "uint32_t", "kUtf8OfCode", toUtf8);
    out << "\n}  // namespace moxelu::cli\n";
    out.close();
    if (!out || std::rename(part.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "make_cp936_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
