// The converter's command line: a mode, an encoding and an input file, with
// the options before or after the mode.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace moxelu::cli {

enum class Mode { Romaji, Homophones, Strip, Furigana };
enum class Encoding { Utf8, Gbk };

struct Options {
    Mode mode = Mode::Romaji;
    Encoding encoding = Encoding::Utf8;
    std::string file;  // empty for standard input
    bool readKanji = false;  // romaji and homophones: read the kanji first
    std::string dictionary;  // the user's word list for reading kanji; empty for none
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; the error says what is wrong.
std::expected<Options, std::string> ParseOptions(std::span<const char* const> args);

// The mode's name on the command line: romaji, homophones, strip or furigana.
std::string_view ModeName(Mode mode);

// Whether the run reads kanji: furigana, or --read-kanji.
inline bool ReadsKanji(const Options& options) { return options.readKanji || options.mode == Mode::Furigana; }

// The text of --help.
const char* Usage();

}  // namespace moxelu::cli
