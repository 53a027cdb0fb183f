// Every codec path against the plain one, on random and on nasty input: the
// same code page 936 bytes, kept characters and errors, whole or split at
// any byte, and the same UTF-8 back.
#include <gtest/gtest.h>

#include <random>

#include "hex.h"
#include "utf8_of.h"
#include "text_codec.h"

using namespace moxelu::cli;

namespace {

class CodecPaths : public ::testing::TestWithParam<CodecPath> {
protected:
    void SetUp() override {
        if (!CodecPathRuns(GetParam())) GTEST_SKIP() << "the processor lacks the instructions";
    }
};

struct Decoding {
    std::string text, kept, error;
    size_t used;
};

Decoding decode(std::string_view utf8, bool atEnd, bool keepAll, CodecPath path) {
    Decoding d;
    const auto r = DecodeUtf8(utf8, atEnd, keepAll, path, d.text, d.kept);
    d.used = r.used;
    if (r.error) d.error = std::to_string(r.error->offset) + " " + r.error->reason;
    return d;
}

std::string repeated(const std::string& s, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

// Long enough runs for the vector loops, broken by what they must not take.
std::vector<std::pair<std::string, std::string>> nastyInputs() {
    const std::string kana = repeated("かきくけこアイウエオ", 4);
    std::vector<std::pair<std::string, std::string>> inputs = {
        {"kana rows' edges", repeated("ぁんァヶ", 12)},
        {"just past the kana rows", repeated("ぁゔァヷ゠ゟ", 8)},
        {"kana and hanzi", repeated("か汉き字く。", 8)},
        {"ASCII runs of every length", [] {
             std::string s;
             for (int n = 0; n < 70; ++n) s += repeated("a", static_cast<size_t>(n)) + "か";
             return s;
         }()},
        {"every UTF-8 length", repeated("a\xC3\xA9" "か😀", 16)},
        {"edges of each length", utf8Of(0x7F) + utf8Of(0x80) + utf8Of(0x7FF) + utf8Of(0x800) + utf8Of(0xD7FF) +
                                     utf8Of(0xE000) + utf8Of(0xFFFF) + utf8Of(0x10000) + utf8Of(0x10FFFF)},
        {"placeholders' neighbours", repeated("ゔか〜キ😀", 10)},
    };
    // A bad sequence at every place of a long kana run.
    // Overlong forms of characters that the code page holds (·, é) among them.
    const std::string bad[] = {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xE0\x82\xB7", "\xE0\x83\xA9", "\xF0\x80\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                               "\xF5\x80", "\xFF", "\xE3\x81", "\xE3\x81" "a", "\xE3\xC1\x81", "\xE3\x81\xC1"};
    for (const std::string& b : bad)
        for (size_t at = 0; at <= kana.size(); at += 3) inputs.push_back({"bad " + hex(b) + " at " + std::to_string(at), kana.substr(0, at) + b + kana.substr(at)});
    return inputs;
}

std::string randomUtf8Bytes(std::mt19937& random, size_t size) {
    // Three-byte sequences around the kana rows most of all, any byte now and then.
    std::uniform_int_distribution<int> which(0, 9), anyByte(0, 255), second(0x80, 0x83), third(0x80, 0xBF);
    std::string s;
    while (s.size() < size) {
        const int w = which(random);
        if (w < 6) {
            s += '\xE3';
            s += static_cast<char>(second(random));
            s += static_cast<char>(third(random));
        } else if (w < 8) {
            s += static_cast<char>('a' + w);
        } else {
            s += static_cast<char>(anyByte(random) | 1);  // no zero byte
        }
    }
    return s;
}

void expectSameDecoding(const std::string& name, const std::string& input, CodecPath path) {
    for (bool keepAll : {true, false}) {
        const Decoding plain = decode(input, true, keepAll, CodecPath::Plain);
        const Decoding got = decode(input, true, keepAll, path);
        ASSERT_EQ(got.error, plain.error) << name << " " << hex(input);
        ASSERT_EQ(got.used, plain.used) << name;
        ASSERT_EQ(got.text, plain.text) << name << "\n got " << hex(got.text) << "\n expected " << hex(plain.text);
        ASSERT_EQ(got.kept, plain.kept) << name;
        if (!plain.error.empty()) continue;
        // Split anywhere: the first part stops before a sequence it ends
        // within, and the rest goes on from there.
        for (size_t split = 0; split <= input.size(); ++split) {
            const Decoding head = decode(std::string_view(input).substr(0, split), false, keepAll, path);
            ASSERT_EQ(head.error, "") << name << " split " << split;
            ASSERT_GE(head.used + 3, split) << name << " split " << split;
            const Decoding tail = decode(std::string_view(input).substr(head.used), true, keepAll, path);
            ASSERT_EQ(head.text + tail.text, plain.text) << name << " split " << split;
            ASSERT_EQ(head.kept + tail.kept, plain.kept) << name << " split " << split;
        }
    }
}

TEST_P(CodecPaths, DecodeLikeThePlainPath) {
    for (const auto& [name, input] : nastyInputs()) expectSameDecoding(name, input, GetParam());
    std::mt19937 random(936);
    for (int round = 0; round < 300; ++round)
        expectSameDecoding("random " + std::to_string(round), randomUtf8Bytes(random, 1 + round % 97), GetParam());
}

TEST_P(CodecPaths, EncodeLikeThePlainPath) {
    std::mt19937 random(8);
    // Kana rows with every second byte, placeholders, other rows, ASCII and
    // a first byte left at the end.
    std::uniform_int_distribution<int> which(0, 9), anyByte(1, 255);
    const std::string kept = repeated("ゔ😀€ㇰ", 50);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const size_t size = 1 + static_cast<size_t>(round % 113);
        while (text.size() < size) {
            const int w = which(random);
            if (w < 5) text += static_cast<char>(w % 2 ? 0xA4 : 0xA5), text += static_cast<char>(anyByte(random));
            else if (w == 5) text += (round % 2 ? "\xA4\x01" : "\xA3\x01");
            else if (w == 6) text += "ab";
            else text += static_cast<char>(anyByte(random));
        }
        size_t plainAt = 0, gotAt = 0;
        std::string plain, got;
        EncodeCp936(text, kept, plainAt, CodecPath::Plain, plain);
        EncodeCp936(text, kept, gotAt, GetParam(), got);
        ASSERT_EQ(got, plain) << hex(text) << "\n got " << hex(got) << "\n expected " << hex(plain);
        ASSERT_EQ(gotAt, plainAt);
    }
}

// A long run of kana broken at each of its characters by one that the runs
// of eight must leave to the one-at-a-time steps, both ways.
TEST_P(CodecPaths, RunsStopWhereTheyMust) {
    const std::string kana = repeated("かきくけこアイウエオ", 3);
    const std::pair<std::string, std::string> breakers[] = {
        {"ASCII", "a"},
        {"two bytes in UTF-8 (·)", "\xC2\xB7"},
        {"kana that the code page lacks (ゔ)", "ゔ"},
        {"no character of the code page (〜)", "〜"},
        {"four bytes (😀)", "😀"},
        {"hanzi", "汉"},
        {"CR LF", "\r\n"},
    };
    for (const auto& [name, breaker] : breakers)
        for (size_t at = 0; at <= kana.size(); at += 3) {
            const std::string input = kana.substr(0, at) + breaker + kana.substr(at) + breaker;
            const std::string where = name + " at " + std::to_string(at);
            expectSameDecoding(where, input, GetParam());
            const auto decoded = Utf8ToCp936(input, CodecPath::Plain);
            ASSERT_TRUE(decoded) << where;
            const std::string back = Cp936ToUtf8(decoded->text, decoded->kept, GetParam());
            ASSERT_EQ(back, input) << where << "\n got " << hex(back) << "\n expected " << hex(input);
        }
}

// Every character there is, through the path and back.
TEST_P(CodecPaths, EveryCodePointRoundTrips) {
    std::string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) all += utf8Of(cp);
    const auto decoded = Utf8ToCp936(all, GetParam());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->text == Utf8ToCp936(all, CodecPath::Plain)->text);
    EXPECT_TRUE(Cp936ToUtf8(decoded->text, decoded->kept, GetParam()) == all);
}

// Long enough for several 64-byte windows and blocks of the wide paths, with
// ASCII among the kana so that characters begin at every place of a window
// (each unit is 17 bytes).
const std::string kMixedUtf8 = repeated("かa汉bcア\r\n。", 12);
// The same in code page 936, with 'ー' (A9 60, a second byte below 0x80)
// beside runs of two-byte characters of odd and even length (21 bytes).
const std::string kMixedCp936 = repeated("\xA4\xAB" "a" "\xBA\xBA" "bc" "\xA5\xA2\xA9\x60" "\r\n" "\xA1\xA3\xA9\x60\xA9\x60", 10);

// The places where a character begins in UTF-8 or code page 936 text.
std::vector<size_t> characterStarts(const std::string& text, bool utf8) {
    std::vector<size_t> starts;
    for (size_t at = 0; at <= text.size();) {
        starts.push_back(at);
        const auto c = static_cast<unsigned char>(at < text.size() ? text[at] : 0);
        at += c < 0x80 ? 1 : !utf8 ? 2 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return starts;
}

// Whatever a window or block must leave to the one-at-a-time steps, at
// every place of one, in a text that the wide steps would otherwise take.
TEST_P(CodecPaths, DecodeWindowsLikeThePlainPath) {
    for (size_t shift = 0; shift < 64; ++shift)
        expectSameDecoding("mixed text after " + std::to_string(shift) + " ASCII",
                           repeated("a", shift) + kMixedUtf8, GetParam());
    const std::pair<std::string, std::string> inserts[] = {
        {"kana that the code page lacks (ゔ)", "ゔ"},
        {"no character of the code page (〜)", "〜"},
        {"overlong", "\xE0\x9F\xBF"},
        {"surrogate", "\xED\xA0\x80"},
        {"two bytes (é)", "\xC3\xA9"},
        {"four bytes (😀)", "😀"},
        {"stray continuation", "\x80"},
        {"byte that never occurs", "\xFF"},
        {"lead without its last byte", "\xE3\x81"},
    };
    for (const auto& [name, insert] : inserts)
        for (size_t at : characterStarts(kMixedUtf8, true))
            expectSameDecoding(name + " at " + std::to_string(at),
                               kMixedUtf8.substr(0, at) + insert + kMixedUtf8.substr(at), GetParam());
}

// The text cut at every length, so that a first byte comes last at every
// place of a window too, with placeholders for the kept characters.
void expectSameEncoding(const std::string& name, const std::string& text, CodecPath path) {
    const std::string kept = repeated("ゔ😀", 20);
    for (size_t length = 0; length <= text.size(); ++length) {
        const std::string_view cut = std::string_view(text).substr(0, length);
        size_t plainAt = 0, gotAt = 0;
        std::string plain, got;
        EncodeCp936(cut, kept, plainAt, CodecPath::Plain, plain);
        EncodeCp936(cut, kept, gotAt, path, got);
        ASSERT_EQ(got, plain) << name << " cut at " << length << "\n got " << hex(got) << "\n expected " << hex(plain);
        ASSERT_EQ(gotAt, plainAt) << name << " cut at " << length;
    }
}

TEST_P(CodecPaths, EncodeWindowsLikeThePlainPath) {
    for (size_t shift = 0; shift < 64; ++shift)
        expectSameEncoding("mixed text after " + std::to_string(shift) + " ASCII",
                           repeated("a", shift) + kMixedCp936, GetParam());
    const std::pair<std::string, std::string> inserts[] = {
        {"kana placeholder", "\xA4\x01"},
        {"placeholder", "\xA3\x01"},
        {"'ー'", "\xA9\x60"},
        {"no character of the code page", "\xFF\xFF"},
        {"two bytes in UTF-8 (°)", "\xA1\xE3"},
        {"a first byte that makes runs odd", "\xA4"},
    };
    for (const auto& [name, insert] : inserts)
        for (size_t at : characterStarts(kMixedCp936, false))
            expectSameEncoding(name + " at " + std::to_string(at),
                               kMixedCp936.substr(0, at) + insert + kMixedCp936.substr(at), GetParam());
}

INSTANTIATE_TEST_SUITE_P(, CodecPaths, ::testing::Values(CodecPath::Sse2, CodecPath::Avx2, CodecPath::Avx512),
                         [](const auto& info) { return std::string(CodecPathName(info.param)); });

}  // namespace
