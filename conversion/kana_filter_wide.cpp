#include "kana_filter_wide.h"

#include <cstdint>

#include "cpu_features.h"
#include "reach.h"

namespace moxelu {

#ifdef MOXELU_WIDE

MOXELU_WIDE_CODE const unsigned char* StripWideSteps(const unsigned char* in, const unsigned char* stop,
                                                        const unsigned char* end, char*& out) {
    char* o = out;  // a local, which the writes through it cannot alias
    while (in < stop && end - in >= static_cast<ptrdiff_t>(kStripWideReach)) {
        prefetchAhead(in);
        const __m512i text = _mm512_loadu_si512(in);
        // Characters in step: every other byte has the top bit, or the two are CR LF.
        const uint64_t lineBreaks = _mm512_cmpeq_epi16_mask(text, _mm512_set1_epi16(0x0A0D));
        const uint64_t units = _mm512_movepi16_mask(_mm512_slli_epi16(text, 8)) | lineBreaks;
        const unsigned count = static_cast<unsigned>(_tzcnt_u64(~units));  // 0 to 32
        if (count < kShortestWideStep) break;
        // Kana (first byte 0xA4 or 0xA5) and line breaks stay, whole.
        const __m512i firsts = _mm512_and_si512(text, _mm512_set1_epi16(0xFF));
        const uint64_t kana = _mm512_cmpeq_epi16_mask(firsts, _mm512_set1_epi16(0xA4)) |
                              _mm512_cmpeq_epi16_mask(firsts, _mm512_set1_epi16(0xA5));
        const uint64_t keep = _pdep_u64((kana | lineBreaks) & _bzhi_u64(~0ull, count), 0x5555555555555555) * 3;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, text));
        o += _mm_popcnt_u64(keep);
        in += 2 * count;
    }
    out = o;
    return in;
}

#else

const unsigned char* StripWideSteps(const unsigned char* in, const unsigned char*, const unsigned char*, char*&) {
    return in;
}

#endif

}  // namespace moxelu
