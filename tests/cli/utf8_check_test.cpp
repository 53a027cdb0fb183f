// The quick check against the codec's own: every fault of UTF-8, at every
// place of the vectors the quick check reads, in ASCII and in kana, and cut
// short at every length at the end.
#include "utf8_check.h"

#include <gtest/gtest.h>

#include "convert_input.h"
#include "hex.h"

using namespace moxelu::cli;

namespace {

const std::string kFaults[] = {
    "\x80",                  // a stray continuation
    "\xC0\xAF",              // overlong, two bytes
    "\xE0\x80\xAF",          // overlong, three bytes
    "\xF0\x80\x80\xAF",      // overlong, four bytes
    "\xED\xA0\x80",          // a surrogate
    "\xF4\x90\x80\x80",      // beyond U+10FFFF
    "\xF5\x80\x80\x80",
    "\xFF",
    "\xE3\x81",              // cut short before ASCII
    "\xE3\x81\x81\x81",      // a continuation too many
    std::string(1, '\0'),    // a zero byte
};

const std::string kSound[] = {"a", "\r", "か", "\xC2\xA9", "😀", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xE0\xA0\x80"};

void expectAgrees(const std::string& input, CodecPath path) {
    const QuickCheck quick = QuickCheckUtf8(input, path);
    const auto checked = CheckInput(input, Encoding::Utf8);
    EXPECT_EQ(quick.sound, checked.has_value()) << hex(input);
    if (quick.sound && checked) EXPECT_EQ(quick.cr, *checked == CrInText::Some) << hex(input);
}

class QuickCheckPaths : public ::testing::TestWithParam<CodecPath> {
protected:
    void SetUp() override {
        if (!CodecPathRuns(GetParam())) GTEST_SKIP() << "the processor lacks the instructions";
    }
};

TEST_P(QuickCheckPaths, AgreeWithTheCodecsCheck) {
    const CodecPath path = GetParam();
    for (const std::string& around : {std::string("a"), std::string("か")}) {
        std::string text;
        while (text.size() < 140) text += around;
        for (size_t at = 0; at <= text.size(); at += around.size()) {
            for (const std::string& fault : kFaults) expectAgrees(text.substr(0, at) + fault + text.substr(at), path);
            for (const std::string& sound : kSound) expectAgrees(text.substr(0, at) + sound + text.substr(at), path);
        }
    }
    // Cut short at the end, at every length of input.
    for (size_t length = 0; length < 140; ++length)
        for (const std::string& cut : {"\xE3", "\xE3\x81", "\xF0\x9F\x98", "\xC2"}) expectAgrees(std::string(length, 'a') + cut, path);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuickCheckPaths, ::testing::Values(CodecPath::Avx2, CodecPath::Avx512),
                         [](const auto& info) { return std::string(CodecPathName(info.param)); });

}  // namespace
