/*
 * Each lookup is one index into the generated tables: a two-byte code as lead << 8 | trail, a code
 * point directly.
 */
#include "cp936_map.h"

#include "cp936_tables.h"

namespace moxelu::cli {

char32_t Cp936ToCodePoint(unsigned char lead, unsigned char trail) {
    return kCodePointOfCode[static_cast<unsigned>(lead) << 8 | trail];
}

// Code points from U+10000 up lie past the table and give 0.
uint16_t CodePointToCp936(char32_t codePoint) { return codePoint < 0x10000 ? kCodeOfCodePoint[codePoint] : 0; }

const uint16_t* Cp936CodeTable() { return kCodeOfCodePoint; }

const uint32_t* Cp936Utf8Table() { return kUtf8OfCode; }

}  // namespace moxelu::cli
