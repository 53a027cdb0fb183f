// A quick look over UTF-8 held whole, many bytes at a time, for the usual
// case of sound text: it says only whether the text is sound, not what is
// wrong with it, which the codec's own check then finds.
#pragma once

#include <string_view>

namespace moxelu::cli {

struct QuickCheck {
    bool sound = false;  // UTF-8 throughout, with no zero byte; false where unsure
    bool cr = false;     // a CR among the bytes, where sound
};

// Needs AVX2; elsewhere it is never sure.
QuickCheck QuickCheckUtf8(std::string_view utf8);

}  // namespace moxelu::cli
