// The converter's UTF-8 side: decoding accepts exactly the well-formed UTF-8
// and names the first bad sequence; decoding and encoding again give the
// input back; a character that code page 936 cannot hold survives every mode
// of the conversion at its place; and whatever the bytes, the output is UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert_input.h"
#include "cp936_map.h"
#include "fuzz_check.h"
#include "text.h"
#include "text_codec.h"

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
        if (static_cast<unsigned char>(text[p]) == cli::kPlaceholderLead &&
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
        const std::vector<char32_t> expected = unmappableOf(charactersOf(model));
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!cli::LoadCp936Map()) {
        std::fprintf(stderr, "iconv does not know CP936\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Decoded model = decodeStrict(input);
    checkDecoding(input, model);
    checkConversions(input, model);
    checkEncoding(input);
    return 0;
}
