// The converter's command line: a mode, an encoding and an input file, with
// the options before or after the mode.
#pragma once

#include <expected>
#include <span>
#include <string>

namespace moxelu::cli {

enum class Mode { Romaji, Homophones, Strip };
enum class Encoding { Utf8, Gbk };

struct Options {
    Mode mode = Mode::Romaji;
    Encoding encoding = Encoding::Utf8;
    std::string file;  // empty for standard input
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; the error says what is wrong.
std::expected<Options, std::string> ParseOptions(std::span<const char* const> args);

// The text of --help.
const char* Usage();

}  // namespace moxelu::cli
