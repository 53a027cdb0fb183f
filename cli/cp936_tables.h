// The code page 936 tables that make_cp936_tables writes when the converter
// is built; declared here for the generated source and for cp936_map.cpp
// alike, so that the compiler holds both to the same sizes.
#pragma once

#include <cstdint>

namespace moxelu::cli {

extern const char32_t kCodePointOfCode[1 << 16];        // by lead << 8 | trail
extern const uint16_t kCodeOfCodePoint[(1 << 16) + 2];  // by code point, BMP only, and two zeros
extern const uint32_t kUtf8OfCode[1 << 16];             // by lead << 8 | trail

}  // namespace moxelu::cli
