// Which instructions the UTF-8 <-> code page 936 codec may use. Every path
// gives the same bytes; the plain one goes a character at a time and is the
// one the others are checked against.
#pragma once

namespace moxelu::cli {

enum class CodecPath { Plain, Sse2, Avx2, Avx512 };

#if defined(__x86_64__) || defined(__i386__)
// The AVX-512 path packs bytes (VBMI2) and bit masks (BMI2) as well.
inline bool Avx512CodecRuns() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}
#endif

// The fastest path that this processor runs.
inline CodecPath BestCodecPath() {
#if defined(__x86_64__) || defined(__i386__)
    if (Avx512CodecRuns()) return CodecPath::Avx512;
    if (__builtin_cpu_supports("avx2")) return CodecPath::Avx2;
    if (__builtin_cpu_supports("sse2")) return CodecPath::Sse2;
#endif
    return CodecPath::Plain;
}

// Whether this processor runs the path.
inline bool CodecPathRuns(CodecPath path) {
    switch (path) {
        case CodecPath::Plain: return true;
#if defined(__x86_64__) || defined(__i386__)
        case CodecPath::Sse2: return __builtin_cpu_supports("sse2");
        case CodecPath::Avx2: return __builtin_cpu_supports("avx2");
        case CodecPath::Avx512: return Avx512CodecRuns();
#else
        default: return false;
#endif
    }
    return false;
}

inline const char* CodecPathName(CodecPath path) {
    switch (path) {
        case CodecPath::Plain: return "plain";
        case CodecPath::Sse2: return "sse2";
        case CodecPath::Avx2: return "avx2";
        case CodecPath::Avx512: return "avx512";
    }
    return "?";
}

}  // namespace moxelu::cli
