#include "kana_filter.h"

#include <cstdint>
#include <cstring>

#include "kana_filter_wide.h"
#include "cpu_features.h"

namespace moxelu {

namespace {

constexpr unsigned char kHiraganaRow = 0xA4;
constexpr unsigned char kKatakanaRow = 0xA5;

bool isKanaLead(unsigned char b) { return b == kHiraganaRow || b == kKatakanaRow; }

}  // namespace

// Bytes 0x00-0x7F are one-byte characters, DEL included, so a DEL never
// swallows the byte after it; every other first byte takes its second byte
// along, kept for a kana and removed otherwise.
Text StripNonKana(const Text& source) {
    Bytes b = textToBytes(source);
    const size_t n = b.size();
    bool expectLead = true;
    bool pendingRemoval = false;
    for (size_t i = 0; i < n; ++i) {
        if (!expectLead) {  // second byte of a kept kana
            expectLead = true;
        } else if (pendingRemoval) {
            b[i] = 0;
            b[i - 1] = 0;
            pendingRemoval = false;
        } else if (isLeadByte(b[i])) {
            if (isKanaLead(b[i]))
                expectLead = false;
            else
                pendingRemoval = true;
        }
    }
    return bytesToText(replaceBytes(b, Bytes{0, 0}, Bytes{}));
}

namespace {

// One pass that gives what the filter followed by the two parenthesis
// removals gives; the removals drop a first byte left over at the very end.
// Strips from `in` until it reaches `stop` (the text's end, or at least a
// character before it) and returns where it stopped.
const unsigned char* stripUntil(const unsigned char* in, const unsigned char* stop, const unsigned char* end,
                                char*& o, bool wide) {
    while (in < stop) {
        if (wide && end - in >= static_cast<ptrdiff_t>(kStripWideReach) && wideStepMayStart(in)) {
            in = StripWideSteps(in, stop, end, o);
            if (in >= stop) break;
        }
        // A quad step: eight bytes that all have the top bit are four two-byte
        // characters: kept or dropped together, without a branch each.
        if (end - in >= 8) {
            uint64_t word;
            std::memcpy(&word, in, sizeof word);
            if ((word & 0x8080808080808080) == 0x8080808080808080) {
                for (int j = 0; j < 4; ++j) {
                    const bool keep = isKanaLead(in[2 * j]);
                    std::memcpy(o, in + 2 * j, 2);
                    o += keep ? 2 : 0;
                }
                in += 8;
                continue;
            }
        }
        const unsigned char c = *in;
        if (c < 0x80) {
            if (c != '(' && c != ')') *o++ = static_cast<char>(c);
            in += 1;
        } else if (end - in < 2) {
            return end;
        } else {
            if (isKanaLead(c)) {
                o[0] = static_cast<char>(c);
                o[1] = static_cast<char>(in[1]);
                o += 2;
            }
            in += 2;
        }
    }
    return in;
}

}  // namespace

Text StripToKana(const Text& source, WideSteps wideSteps) {
    Text result;
    result.resize_and_overwrite(source.size(), [&](char* out, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(source.data());
        char* o = out;
        stripUntil(in, in + source.size(), in + source.size(), o, UseWideSteps(wideSteps));
        return static_cast<size_t>(o - out);
    });
    return result;
}

void StripToKanaInBlocks(std::string_view source, const BlockSink& sink, WideSteps wideSteps) {
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    const auto* end = in + source.size();
    const bool wide = UseWideSteps(wideSteps);
    Text buffers[2];  // blocks go to each in turn, so that the last one stays readable
    int turn = 0;
    do {
        const unsigned char* stop = blockStop(in, end);
        Text& buffer = buffers[turn ^= 1];
        // A step may end past the stop, and a wide step stores a whole register.
        growBlockBuffer(buffer, static_cast<size_t>(stop - in) + kBlockOvershoot, sink);
        char* o = buffer.data();
        in = stripUntil(in, stop, end, o, wide);
        sink(std::string_view(buffer.data(), static_cast<size_t>(o - buffer.data())));
    } while (in < end);
    sink({});
}

}  // namespace moxelu
