// The wide blocks' 512-bit vector code: built into x86-64 programs and used
// only where the processor has the instructions, found out when first asked.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MOXELU_WIDE 1
#include <immintrin.h>
#define MOXELU_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

#include <cstdint>
#include <cstring>

namespace moxelu {

// Whether this processor has the instructions the wide blocks use.
bool WideBlocksSupported();

// Whether conversions use the blocks where they can (the default); off, they
// take the step by step path alone, as on other processors.
extern bool wideBlocksAllowed;

inline bool UseWideBlocks() { return wideBlocksAllowed && WideBlocksSupported(); }

// Fewer characters in step than this are left to the step by step path,
// which takes a short run for less than a block costs.
constexpr unsigned kShortestWideBlock = 8;

// Where a block ends depends on its bytes, and where the next one starts on
// that, so a read that misses the cache would hold up every block after it:
// blocks ask for the text this far ahead of them. A prefetch never faults,
// past the text's end included.
constexpr uintptr_t kWidePrefetchAhead = 1024;

inline void prefetchAhead(const unsigned char* p) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + kWidePrefetchAhead));
}

// Whether the eight characters from p on are two-byte ones, as a block wants
// them: a cheap look before a block's call, so that text with short runs,
// or none, goes on step by step at its own speed. p must have 16 bytes.
inline bool wideBlockMayStart(const unsigned char* p) {
    constexpr uint64_t kFirstBytes = 0x0080008000800080;  // the top bits of bytes 0, 2, 4 and 6
    uint64_t low, high;
    std::memcpy(&low, p, sizeof low);
    std::memcpy(&high, p + 8, sizeof high);
    return (low & high & kFirstBytes) == kFirstBytes;
}

}  // namespace moxelu
