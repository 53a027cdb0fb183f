#include "cp936_map.h"

namespace moxelu::cli {

// In the source that make_cp936_tables writes at build time.
extern const char32_t kCodePointOfCode[1 << 16];      // by lead << 8 | trail
extern const uint16_t kCodeOfCodePoint[(1 << 16) + 2];  // by code point, BMP only, and two zeros
extern const uint32_t kUtf8OfCode[1 << 16];            // by lead << 8 | trail

char32_t Cp936ToCodePoint(unsigned char lead, unsigned char trail) {
    return kCodePointOfCode[static_cast<unsigned>(lead) << 8 | trail];
}

uint16_t CodePointToCp936(char32_t codePoint) { return codePoint < 0x10000 ? kCodeOfCodePoint[codePoint] : 0; }

const uint16_t* Cp936CodeTable() { return kCodeOfCodePoint; }

const uint32_t* Cp936Utf8Table() { return kUtf8OfCode; }

}  // namespace moxelu::cli
