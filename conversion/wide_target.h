// The wide blocks' 512-bit vector code: built into x86-64 programs and used
// only where the processor has the instructions, found out when first asked.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MOXELU_WIDE 1
#include <immintrin.h>
#define MOXELU_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

namespace moxelu {

// Whether this processor has the instructions the wide blocks use.
bool WideBlocksSupported();

// Whether conversions use the blocks where they can (the default); off, they
// take the step by step path alone, as on other processors.
extern bool wideBlocksAllowed;

inline bool UseWideBlocks() { return wideBlocksAllowed && WideBlocksSupported(); }

}  // namespace moxelu
