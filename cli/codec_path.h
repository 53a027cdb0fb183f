// Which instructions the UTF-8 <-> code page 936 codec may use. Every path
// gives the same bytes; the plain one goes a character at a time and is the
// one the others are checked against.
#pragma once

namespace moxelu::cli {

enum class CodecPath { Plain, Sse2, Avx2 };

// The fastest path that this processor runs.
inline CodecPath BestCodecPath() {
#if defined(__x86_64__) || defined(__i386__)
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
    }
    return "?";
}

}  // namespace moxelu::cli
