// Where the reading conversion's scan stands: shared by its step by step
// path and its wide blocks.
#pragma once

namespace moxelu {

enum LineState : unsigned char { kMidLine, kAfterCR, kAfterCRLF };

struct Scan {
    const unsigned char* in;
    const unsigned char* end;
    char* out;
    char* lastNonSpaceEnd;  // the output ends here once trailing spaces are trimmed
    LineState line;
    bool brokenEnd;
};

}  // namespace moxelu
