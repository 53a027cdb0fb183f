// The converter's runs that read kanji: furigana, and romaji or homophones
// with --read-kanji. The input is taken in blocks of whole lines, read on
// two threads a few blocks at a time, and the read text goes on, in order,
// to the kana conversion, which sees it as one text.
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

// Reads and converts an input held whole as `options` say, handing the
// output to `sink` a block at a time (an empty one last), or says what is
// wrong. Nothing reaches the sink unless the input, the word list and the
// dictionary are sound.
std::expected<void, std::string> ConvertReadingKanji(std::string_view input, const Options& options,
                                                     const BlockSink& sink,
                                                     const KanjiFlowSettings& settings = KanjiFlowSettingsFromEnvironment());

// The same for the input read from fd to its end, a block at a time, so that
// memory stays bounded by the block size and the longest line. Where
// `checkFirst` (a regular file, which can be read twice), all of the input is
// read and checked before any output; otherwise a fault found late leaves the
// output made before it, and the error comes after it. The word list and the
// dictionary are checked before any output either way. `name` names the
// input in messages.
std::expected<void, std::string> ConvertReadingKanji(int fd, const std::string& name, bool checkFirst,
                                                     const Options& options, const BlockSink& sink,
                                                     const KanjiFlowSettings& settings = KanjiFlowSettingsFromEnvironment());

}  // namespace moxelu::cli
