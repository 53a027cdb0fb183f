#include "text_codec.h"

#include "codec_steps.h"
#include "cp936_map.h"
#include "text_codec_x86.h"

namespace moxelu::cli {

namespace {

// What the vector loops may write past the last byte they keep.
constexpr size_t kSlack = 64;

// The loops work on a copy of the scan, which the compiler can then keep
// in registers: writes through the output pointer might change the scan
// itself as far as it knows.
void decodePlain(DecodeScan& scan, const uint16_t* codes) {
    DecodeScan s = scan;
    while (s.in < s.end) {
        if (s.in[0] < 0x80) {
            *s.out++ = static_cast<char>(*s.in++);
            continue;
        }
        if (decodeOne(s, codes) != Step::Done) break;
    }
    scan = s;
}

void encodePlain(EncodeScan& scan, const uint32_t* utf8) {
    EncodeScan s = scan;
    while (s.in < s.end) encodeOne(s, utf8);
    scan = s;
}

}  // namespace

Utf8Decoded DecodeUtf8(std::string_view utf8, bool atEnd, bool keepAll, CodecPath path, std::string& text,
                       std::string& kept) {
    Utf8Decoded result{0, std::nullopt};
    const size_t before = text.size();
    // Every character takes no more bytes in code page 936 than in UTF-8.
    text.resize_and_overwrite(before + utf8.size() + kSlack, [&](char* const begin, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
        DecodeScan s{in, in + utf8.size(), begin + before, &kept, keepAll, atEnd, nullptr};
        const uint16_t* codes = Cp936CodeTable();
        switch (path) {
#if MOXELU_CODEC_X86
            case CodecPath::Avx512: DecodeAvx512(s, codes); break;
            case CodecPath::Avx2: DecodeAvx2(s, codes); break;
            case CodecPath::Sse2: DecodeSse2(s, codes); break;
#endif
            default: decodePlain(s, codes);
        }
        result.used = static_cast<size_t>(s.in - in);
        if (s.reason) result.error = Utf8Error{result.used, s.reason};
        return static_cast<size_t>(s.out - begin);
    });
    return result;
}

void EncodeCp936(std::string_view text, std::string_view kept, size_t& keptAt, CodecPath path, std::string& out) {
    const size_t before = out.size();
    // A character of one or two bytes takes at most three in UTF-8, or four
    // for a kept one; a broken last byte takes three for U+FFFD.
    out.resize_and_overwrite(before + 2 * text.size() + 3 + kSlack, [&](char* const begin, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        EncodeScan s{in, in + text.size(), begin + before, kept.data() + keptAt, kept.data() + kept.size()};
        const uint32_t* utf8 = Cp936Utf8Table();
        switch (path) {
#if MOXELU_CODEC_X86
            case CodecPath::Avx512: EncodeAvx512(s, utf8); break;
            case CodecPath::Avx2: EncodeAvx2(s, utf8); break;
            case CodecPath::Sse2: EncodeSse2(s, utf8); break;
#endif
            default: encodePlain(s, utf8);
        }
        keptAt = static_cast<size_t>(s.kept - kept.data());
        return static_cast<size_t>(s.out - begin);
    });
}

std::expected<Cp936Text, Utf8Error> Utf8ToCp936(std::string_view utf8, CodecPath path) {
    Cp936Text result;
    const size_t start = utf8.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const auto decoded = DecodeUtf8(utf8.substr(start), true, true, path, result.text, result.kept);
    if (decoded.error) return std::unexpected(Utf8Error{start + decoded.error->offset, decoded.error->reason});
    return result;
}

std::string Cp936ToUtf8(std::string_view text, std::string_view kept, CodecPath path) {
    std::string out;
    size_t keptAt = 0;
    EncodeCp936(text, kept, keptAt, path, out);
    return out;
}

}  // namespace moxelu::cli
