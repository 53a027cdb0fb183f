// A quick look over UTF-8 held whole, many bytes at a time, for the usual
// case of sound text: it says only whether the text is sound, not what is
// wrong with it, which the codec's own check then finds.
#pragma once

#include <string_view>

#include "codec_path.h"

namespace moxelu::cli {

struct QuickCheck {
    bool sound = false;  // UTF-8 throughout, with no zero byte; false where unsure
    bool cr = false;     // a CR among the bytes, where sound
};

// Sixty-four bytes at a time on the AVX-512 path, thirty-two on the AVX2
// one; on the others it is never sure.
QuickCheck QuickCheckUtf8(std::string_view utf8, CodecPath path = BestCodecPath());

// Whether the quick look can be sure on this path: AVX2 or AVX-512, where
// the processor has it.
bool QuickCheckSure(CodecPath path);

}  // namespace moxelu::cli
