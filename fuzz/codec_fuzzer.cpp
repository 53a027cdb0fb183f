// The converter's UTF-8 side: decoding accepts exactly the well-formed UTF-8
// and names the first bad sequence; decoding and encoding again give the
// input back; a character that code page 936 cannot hold survives every mode
// of the conversion at its place; and whatever the bytes, the output is UTF-8.
// Every codec path gives the plain path's bytes, and the input streamed in
// pieces and blocks of sizes the input picks, or held whole, gives the whole
// text's output. Unsound input said to be checked ends without harm.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert_input.h"
#include "cp936_map.h"
#include "fuzz_check.h"
#include "kana_filter.h"
#include "kana_tables.h"
#include "reading.h"
#include "stream_converter.h"
#include "text.h"
#include "text_codec.h"
#include "utf8_check.h"

namespace cli = moxelu::cli;

namespace {

constexpr size_t kNone = std::string::npos;
constexpr char32_t kByteOrderMark = 0xFEFF;

struct Decoded {
    std::vector<char32_t> codePoints;
    size_t badAt = kNone;  // offset of the first ill-formed sequence
};

// UTF-8 decoded by the table of well-formed byte sequences: for each first
// byte, its length and the range that its second byte must lie in (which
// rules out overlong forms, surrogates and code points beyond U+10FFFF).
Decoded decodeStrict(std::string_view s) {
    Decoded d;
    for (size_t p = 0; p < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[p]);
        if (b0 < 0x80) {
            d.codePoints.push_back(b0);
            ++p;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
        else if (b0 == 0xE0) length = 3, low = 0xA0;
        else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) length = 3;
        else if (b0 == 0xED) length = 3, high = 0x9F;
        else if (b0 == 0xF0) length = 4, low = 0x90;
        else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
        else if (b0 == 0xF4) length = 4, high = 0x8F;
        bool wellFormed = length > 0 && p + length <= s.size();
        for (size_t i = 1; wellFormed && i < length; ++i) {
            const auto b = static_cast<unsigned char>(s[p + i]);
            wellFormed = i == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
        }
        if (!wellFormed) {
            d.badAt = p;
            return d;
        }
        char32_t cp = b0 & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) cp = cp << 6 | (static_cast<unsigned char>(s[p + i]) & 0x3F);
        d.codePoints.push_back(cp);
        p += length;
    }
    return d;
}

bool unmappable(char32_t cp) { return cp >= 0x80 && cli::CodePointToCp936(cp) == 0; }

// The characters of a UTF-8 text that code page 936 cannot hold, in order.
std::vector<char32_t> unmappableOf(const std::vector<char32_t>& codePoints) {
    std::vector<char32_t> out;
    for (char32_t cp : codePoints)
        if (unmappable(cp)) out.push_back(cp);
    return out;
}

std::string show(const std::vector<char32_t>& codePoints) {
    std::string s;
    for (char32_t cp : codePoints) s += "U+" + std::to_string(static_cast<unsigned long>(cp)) + " ";
    return s;
}

size_t placeholdersIn(std::string_view text) {
    size_t count = 0;
    for (size_t p = 0; p + 1 < text.size(); p += moxelu::isLeadByte(text[p]) ? 2 : 1)
        if ((static_cast<unsigned char>(text[p]) == cli::kPlaceholderLead ||
             static_cast<unsigned char>(text[p]) == cli::kKanaPlaceholderLead) &&
            static_cast<unsigned char>(text[p + 1]) == cli::kPlaceholderTrail)
            ++count;
    return count;
}

// The characters of the text: a byte order mark at the start is no character.
std::vector<char32_t> charactersOf(const Decoded& model) {
    std::vector<char32_t> characters = model.codePoints;
    if (!characters.empty() && characters.front() == kByteOrderMark) characters.erase(characters.begin());
    return characters;
}

void checkDecoding(const std::string& input, const Decoded& model) {
    const auto decoded = cli::Utf8ToCp936(input);
    if (!decoded) {
        if (decoded.error().offset != model.badAt)
            fail("UTF-8 error at another offset", input, std::to_string(model.badAt),
                 std::to_string(decoded.error().offset) + " " + decoded.error().reason);
        return;
    }
    if (model.badAt != kNone) fail("ill-formed UTF-8 accepted", input, "an error", decoded->text);

    const std::vector<char32_t> expected = unmappableOf(charactersOf(model));
    const std::vector<char32_t> kept = decodeStrict(decoded->kept).codePoints;
    if (kept != expected || placeholdersIn(decoded->text) != kept.size())
        fail("kept characters are not those that code page 936 cannot hold", input, show(expected), show(kept));

    const std::string withoutMark = input.starts_with("\xEF\xBB\xBF") ? input.substr(3) : input;
    expectSame("UTF-8 to code page 936 and back is not the input", input, withoutMark,
               cli::Cp936ToUtf8(decoded->text, decoded->kept));
}

void checkConversions(const std::string& input, const Decoded& model) {
    const bool hasZero = input.find('\0') != kNone;
    for (cli::Mode mode : {cli::Mode::Romaji, cli::Mode::Homophones, cli::Mode::Strip}) {
        const auto converted = cli::ConvertInput(input, mode, cli::Encoding::Utf8);
        if (!converted) {
            if (!hasZero && model.badAt == kNone) fail("sound input refused", input, "", converted.error());
            continue;
        }
        if (hasZero || model.badAt != kNone) fail("unsound input converted", input, "an error", *converted);
        const Decoded out = decodeStrict(*converted);
        if (out.badAt != kNone) fail("the conversion wrote ill-formed UTF-8", input, "", *converted);
        // The strip flow keeps only those that are kana.
        std::vector<char32_t> expected = unmappableOf(charactersOf(model));
        if (mode == cli::Mode::Strip) std::erase_if(expected, [](char32_t cp) { return !cli::IsKana(cp); });
        if (unmappableOf(out.codePoints) != expected)
            fail("characters that code page 936 cannot hold were lost or reordered", input, show(expected),
                 show(unmappableOf(out.codePoints)));
        if (input.find('\r') == kNone && converted->find('\r') != kNone)
            fail("a CR appeared in text with LF line breaks", input, "", *converted);
    }
}

// Any bytes, read as code page 936, give UTF-8 that decodes again to the same characters.
void checkEncoding(const std::string& bytes) {
    const std::string utf8 = cli::Cp936ToUtf8(bytes, "");
    if (decodeStrict(utf8).badAt != kNone) fail("code page 936 to UTF-8 gave ill-formed UTF-8", bytes, "", utf8);
    const auto again = cli::Utf8ToCp936(utf8);
    if (!again) fail("its own UTF-8 was refused", bytes, "", again.error().reason);
    expectSame("UTF-8 from code page 936 does not survive a second round", bytes, utf8,
               cli::Cp936ToUtf8(again->text, again->kept));
}

constexpr cli::Mode kModes[] = {cli::Mode::Romaji, cli::Mode::Homophones, cli::Mode::Strip};

moxelu::Text convertWhole(const moxelu::Text& text, cli::Mode mode) {
    switch (mode) {
        case cli::Mode::Romaji: return moxelu::ConvertToRomaji(text);
        case cli::Mode::Homophones: return moxelu::ConvertToHomophones(text);
        case cli::Mode::Strip: return moxelu::StripToKana(text);
    }
    return text;
}

// The whole text at once by the plain codec, for sound UTF-8: a text
// without CR has its LFs converted as CR LF, and the CRs go again after.
std::string wholeUtf8(std::string_view input, cli::Mode mode) {
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
    std::string text, kept;
    cli::DecodeUtf8(input, true, mode != cli::Mode::Strip, cli::CodecPath::Plain, text, kept);
    const bool noCr = text.find('\r') == kNone;
    if (noCr)
        for (size_t at = text.find('\n'); at != kNone; at = text.find('\n', at + 2)) text.insert(at, "\r");
    std::string converted = convertWhole(text, mode);
    if (noCr) std::erase(converted, '\r');
    return cli::Cp936ToUtf8(converted, kept, cli::CodecPath::Plain);
}

// Every path decodes and encodes as the plain one does.
void checkPaths(const std::string& input) {
    const auto plain = cli::Utf8ToCp936(input, cli::CodecPath::Plain);
    const std::string plainBack = cli::Cp936ToUtf8(input, "", cli::CodecPath::Plain);
    for (cli::CodecPath path : {cli::CodecPath::Sse2, cli::CodecPath::Avx2, cli::CodecPath::Avx512}) {
        if (!cli::CodecPathRuns(path)) continue;
        const auto got = cli::Utf8ToCp936(input, path);
        if (got.has_value() != plain.has_value() ||
            (got && (got->text != plain->text || got->kept != plain->kept)) ||
            (!got && (got.error().offset != plain.error().offset || got.error().reason != plain.error().reason)))
            fail("a codec path decodes otherwise than the plain one", input, cli::CodecPathName(path), "");
        expectSame("a codec path encodes otherwise than the plain one", input, plainBack,
                   cli::Cp936ToUtf8(input, "", path));
    }
}

// The input held whole, as a mapped file is: the quick look says sound
// exactly where the input is, and every path converts it as the whole text
// converts (the strip flow straight over the UTF-8 included).
void checkHeldWhole(const std::string& input, const Decoded& model) {
    const bool sound = input.find('\0') == kNone && model.badAt == kNone;
    for (cli::CodecPath path : {cli::CodecPath::Plain, cli::CodecPath::Avx2, cli::CodecPath::Avx512}) {
        if (!cli::CodecPathRuns(path)) continue;
        const cli::QuickCheck quick = cli::QuickCheckUtf8(input, path);
        if (quick.sound && (!sound || quick.cr != (input.find('\r') != kNone)))
            fail("the quick look took unsound input as sound, or missed a CR", input, cli::CodecPathName(path), "");
        if (path != cli::CodecPath::Plain && quick.sound != sound)
            fail("the quick look refused sound input", input, cli::CodecPathName(path), "");
        if (!sound) continue;
        for (cli::Mode mode : kModes) {
            std::string out;
            const auto converted =
                cli::ConvertInput(input, mode, cli::Encoding::Utf8, [&](std::string_view block) { out += block; }, path);
            if (!converted) fail("sound input refused", input, cli::CodecPathName(path), converted.error());
            expectSame("the input held whole converts otherwise than the whole text", input, wholeUtf8(input, mode), out);
        }
    }
}

// The input streamed: pieces, blocks and the look-ahead for a CR sized by
// its first bytes, in both encodings, and sound UTF-8 also as checked before.
void checkStreamed(const std::string& input, const Decoded& model) {
    if (input.size() < 3) return;
    cli::StreamSettings settings;
    settings.block = 1 + static_cast<unsigned char>(input[0]) % 32;
    settings.lookAhead = static_cast<unsigned char>(input[2]) % 2 ? size_t{1} << 20 : 1 + input.size() / 2;
    const size_t piece = 1 + static_cast<unsigned char>(input[1]) % 16;
    const bool sound = input.find('\0') == kNone;
    const bool utf8Sound = sound && model.badAt == kNone;
    // A late first CR makes LFs before it line breaks; the whole text has no such case.
    const bool lateCr = input.find('\r') != kNone && input.find('\r') >= settings.lookAhead;
    struct Way {
        cli::Encoding encoding;
        bool checked;  // sound UTF-8 said to be so: romaji takes its own way
    };
    std::vector<Way> ways = {{cli::Encoding::Utf8, false}, {cli::Encoding::Gbk, false}};
    if (utf8Sound) ways.push_back({cli::Encoding::Utf8, true});
    for (const auto [encoding, checked] : ways) {
        for (cli::Mode mode : kModes) {
            std::string out;
            settings.checked = checked;
            // Checked input is known to hold a CR or not, as after the whole-input check.
            settings.cr = !checked                        ? cli::CrInText::Unknown
                          : input.find('\r') != kNone ? cli::CrInText::Some
                                                      : cli::CrInText::None;
            cli::StreamConverter converter(mode, encoding, [&](std::string_view block) { out += block; }, settings);
            bool ok = true;
            for (size_t at = 0; ok && at < input.size(); at += piece)
                ok = converter.push(std::string_view(input).substr(at, piece)).has_value();
            ok = ok && converter.finish().has_value();
            const bool wanted = encoding == cli::Encoding::Gbk ? sound : utf8Sound;
            if (ok != wanted) fail("the streamed conversion took or refused otherwise", input, wanted ? "ok" : "error", out);
            if (!ok || (encoding == cli::Encoding::Utf8 && lateCr && !checked)) continue;
            expectSame("the streamed conversion differs from the whole text's", input,
                       encoding == cli::Encoding::Gbk ? convertWhole(input, mode) : wholeUtf8(input, mode), out);
        }
    }
}

// Input taken as checked that is not sound after all, as a mapped file
// rewritten after its check is: it may convert to odd characters or fail,
// but never loops or runs past a buffer, which the sanitizers would see.
void checkUnsoundTakenAsChecked(const std::string& input, const Decoded& model) {
    if (model.badAt == kNone && input.find('\0') == kNone) return;
    cli::StreamSettings settings;
    settings.checked = true;
    settings.cr = !input.empty() && input[0] % 2 ? cli::CrInText::Some : cli::CrInText::None;
    cli::StreamConverter converter(cli::Mode::Romaji, cli::Encoding::Utf8, [](std::string_view) {}, settings);
    if (converter.push(input)) (void)converter.finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    moxelu::BuildKanaTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Decoded model = decodeStrict(input);
    checkDecoding(input, model);
    checkConversions(input, model);
    checkEncoding(input);
    checkPaths(input);
    checkStreamed(input, model);
    checkUnsoundTakenAsChecked(input, model);
    checkHeldWhole(input, model);
    return 0;
}
