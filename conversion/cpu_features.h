// What the processor offers the conversions: the 512-bit vector instructions
// of the wide steps, built into x86-64 programs and used only where the
// processor has them, found out when first asked. Also what the reading
// conversion and the strip flow share about their wide steps.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MOXELU_WIDE 1
#include <immintrin.h>
#define MOXELU_WIDE_CODE __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

#include <cstdint>
#include <cstring>

namespace moxelu {

// Whether this processor has the instructions the wide steps use
// (AVX-512 F, BW, VL, VBMI and VBMI2, and BMI2).
bool WideStepsSupported();

// Whether a conversion may take wide steps. Every path gives the same bytes;
// the choice is there so that the tests can run the other paths on a
// processor that has the instructions. The program always takes the default.
enum class WideSteps : bool { kWhereSupported, kOff };

inline bool UseWideSteps(WideSteps wide) { return wide == WideSteps::kWhereSupported && WideStepsSupported(); }

// Fewer characters in step than this are left to the narrower paths, which
// take a short stretch for less than a wide step costs.
constexpr unsigned kShortestWideStep = 8;

// Where a wide step ends depends on its bytes, and where the next one starts
// on that, so a read that misses the cache would hold up every step after it:
// wide steps ask for the text this far ahead of them. A prefetch never
// faults, past the text's end included.
constexpr uintptr_t kWidePrefetchAhead = 1024;

inline void prefetchAhead(const unsigned char* p) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + kWidePrefetchAhead));
}

// Whether the eight characters from p on are two-byte ones, as a wide step
// wants them: a cheap look before a wide step's call, so that text with short
// stretches of them, or none, goes on along the narrower paths at their own
// speed. p must have 16 bytes.
inline bool wideStepMayStart(const unsigned char* p) {
    constexpr uint64_t kFirstBytes = 0x0080008000800080;  // the top bits of bytes 0, 2, 4 and 6
    uint64_t low, high;
    std::memcpy(&low, p, sizeof low);
    std::memcpy(&high, p + 8, sizeof high);
    return (low & high & kFirstBytes) == kFirstBytes;
}

}  // namespace moxelu
