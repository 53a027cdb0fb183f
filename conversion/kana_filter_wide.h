// The strip flow's wide steps (see cpu_features.h).
#pragma once

namespace moxelu {

// Strips stretches of two-byte characters and CR LF thirty-two characters at a
// time from `in` on, while in is before `stop` and 64 bytes remain before
// `end`; returns where it stopped, which is `in` where the text there is not
// for a wide step.
const unsigned char* StripWideSteps(const unsigned char* in, const unsigned char* stop, const unsigned char* end,
                                     char*& out);

}  // namespace moxelu
