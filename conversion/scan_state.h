// Where the reading conversion's scan stands: shared by its plain and quad
// steps (reading.cpp) and its wide steps (reading_wide.cpp).
#pragma once

namespace moxelu {

// The scan's steps are inlined into its loops, so that the compiler can keep
// the scan's state in registers rather than reload it after every write to
// the output.
#define MOXELU_INLINE inline __attribute__((always_inline))

constexpr unsigned char kSpace = 0x20;

enum LineState : unsigned char { kMidLine, kAfterCR, kAfterCRLF };

struct Scan {
    const unsigned char* in;
    const unsigned char* end;
    char* out;
    char* lastNonSpaceEnd;  // the output ends here once trailing spaces are trimmed
    LineState line;
    bool brokenEnd;
};

// An ASCII character at s.in: copied, except a space right after CR LF,
// which the line-start rule drops.
MOXELU_INLINE void stepAscii(Scan& s) {
    const unsigned char c = s.in[0];
    s.in += 1;
    if (c == kSpace) {
        if (s.line == kAfterCRLF) {
            s.line = kMidLine;
            return;
        }
    } else {
        s.lastNonSpaceEnd = s.out + 1;
    }
    s.line = c == '\r' ? kAfterCR : (c == '\n' && s.line == kAfterCR ? kAfterCRLF : kMidLine);
    *s.out++ = static_cast<char>(c);
}

}  // namespace moxelu
