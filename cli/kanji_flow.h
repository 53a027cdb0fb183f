// The converter's runs that read kanji: furigana, and romaji or homophones
// with --read-kanji. The text is read in blocks of whole lines on two
// threads, each block then converted, and the blocks go out in order.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "options.h"
#include "text.h"

namespace moxelu::cli {

struct KanjiFlowSettings {
    size_t blockSize = size_t{64} << 10;  // bytes of input read as one block (a longer line is one block)
    std::string dictionaryDir;            // the IPA dictionary's folder; empty for MeCab's own setting
};

// The settings of a run: MOXELU_MECAB_DICDIR, when set, names the dictionary's folder.
KanjiFlowSettings KanjiFlowSettingsFromEnvironment();

// Reads and converts the whole input as `options` say, handing the output to
// `sink` a block at a time (an empty one last), or says what is wrong. Nothing
// reaches the sink unless the input, the word list and the dictionary are sound.
std::expected<void, std::string> ConvertReadingKanji(std::string input, const Options& options, const BlockSink& sink,
                                                     const KanjiFlowSettings& settings = KanjiFlowSettingsFromEnvironment());

// The same for the input read from fd to its end; `name` names it in messages.
std::expected<void, std::string> ConvertReadingKanji(int fd, const std::string& name, const Options& options,
                                                     const BlockSink& sink);

// Where a block of read text stands in the whole text.
struct BlockPlace {
    bool first = true, last = true;
    bool afterCrLf = false;  // the block before it ended in CR LF rather than a bare LF
    bool textHasCr = false;  // the whole text holds a CR somewhere
};

// Hands a block of read text (UTF-8, whole lines) to the kana conversion and
// gives its output: the blocks' outputs joined are what converting the whole
// read text at once gives.
std::string ConvertReadBlock(std::string_view read, Mode mode, Encoding encoding, const BlockPlace& place);

}  // namespace moxelu::cli
