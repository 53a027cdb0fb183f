/*
 * Turns the arguments after the program name into Options. The first operand names the mode and
 * the second names the input file, and options may come before, between or after them. After "--",
 * every argument is an operand. Encoding and mode names must match fixed lists exactly, and
 * ModeName reads the same mode list. Any fault stops parsing at once and comes back as a message.
 * Checks between options run only after every argument is read.
 */
#include "options.h"

#include <string_view>
#include <utility>

namespace moxelu::cli {

namespace {

constexpr std::string_view kEncodingOption = "--encoding";
constexpr std::string_view kDictionaryOption = "--dictionary";

// The value of an option given as "--name value" or "--name=value".
std::expected<std::string_view, std::string> optionValue(std::string_view name, std::span<const char* const> args,
                                                         size_t& i, std::string_view needs) {
    const std::string_view arg = args[i];
    // A longer argument has the form "--name=value", and the caller has already checked for the
    // '='. Skipping one byte past the name gives the value: "--encoding=gbk" yields "gbk", and
    // "--encoding=" yields an empty value.
    if (arg.size() > name.size()) return arg.substr(name.size() + 1);
    // Otherwise the next argument is the value, whatever it looks like. i moves onto it so that
    // the caller's loop skips it: "--encoding gbk" leaves i on "gbk".
    if (i + 1 < args.size()) return args[++i];
    return std::unexpected(std::string(name) + " needs a value (" + std::string(needs) + ")");
}

std::expected<Encoding, std::string> encodingNamed(std::string_view name) {
    // Names match exactly and with case, so "UTF-8" is unknown.
    if (name == "utf-8") return Encoding::Utf8;
    if (name == "gbk") return Encoding::Gbk;
    return std::unexpected("unknown encoding '" + std::string(name) + "' (use utf-8 or gbk)");
}

// The modes by their names on the command line.
constexpr std::pair<std::string_view, Mode> kModes[] = {
    {"romaji", Mode::Romaji}, {"homophones", Mode::Homophones}, {"strip", Mode::Strip}, {"furigana", Mode::Furigana}};

// Uses the same table as ModeName, so each mode parsed here prints back under the same name.
std::expected<Mode, std::string> modeNamed(std::string_view name) {
    for (const auto& [modeName, mode] : kModes)
        if (name == modeName) return mode;
    return std::unexpected("unknown mode '" + std::string(name) + "'");
}

}  // namespace

std::string_view ModeName(Mode mode) {
    for (const auto& [name, named] : kModes)
        if (named == mode) return name;
    // Reached only by a Mode value that kModes lacks.
    return "?";
}

std::expected<Options, std::string> ParseOptions(std::span<const char* const> args) {
    Options options;
    // Operands are placed by their order: the first is the mode, the second is the file, and a
    // third is an error. onlyOperands turns on at "--".
    bool haveMode = false, haveFile = false, onlyOperands = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "-" is standard input, an operand like a file name.
        const bool isOption = !onlyOperands && arg.size() > 1 && arg[0] == '-';
        // A lone "-", and anything after "--", is an operand. A file whose name starts with '-'
        // must therefore follow "--".
        if (isOption) {
            if (arg == "--") {
                onlyOperands = true;
            } else if (arg == "--help" || arg == "-h") {
                // --help and --version only set flags and parsing goes on, so a bad argument after
                // them still fails the whole line.
                options.help = true;
            } else if (arg == "--version") {
                options.version = true;
            } else if (arg == kEncodingOption || arg.starts_with("--encoding=")) {
                const auto value = optionValue(kEncodingOption, args, i, "utf-8 or gbk");
                if (!value) return std::unexpected(value.error());
                const auto encoding = encodingNamed(*value);
                if (!encoding) return std::unexpected(encoding.error());
                // A repeated option overwrites the earlier value, here and for --dictionary.
                options.encoding = *encoding;
            } else if (arg == "--read-kanji") {
                options.readKanji = true;
            } else if (arg == kDictionaryOption || arg.starts_with("--dictionary=")) {
                const auto value = optionValue(kDictionaryOption, args, i, "a file");
                if (!value) return std::unexpected(value.error());
                // Both "--dictionary=" and an empty next argument are refused, since an empty
                // dictionary string means no word list.
                if (value->empty()) return std::unexpected("--dictionary needs a file name");
                options.dictionary = std::string(*value);
            } else {
                return std::unexpected("unknown option '" + std::string(arg) + "'");
            }
        } else if (!haveMode) {
            const auto mode = modeNamed(arg);
            if (!mode) return std::unexpected(mode.error());
            options.mode = *mode;
            haveMode = true;
        } else if (!haveFile) {
            // "-" is stored as an empty name, which Options takes as standard input.
            options.file = arg == "-" ? std::string() : std::string(arg);
            haveFile = true;
        } else {
            return std::unexpected("too many arguments: '" + std::string(arg) + "'");
        }
    }
    // --help and --version need no mode.
    if (!haveMode && !options.help && !options.version) return std::unexpected("no mode given");
    // These checks come after the loop, so an option may come before the mode it depends on. Strip
    // reads no kanji.
    if (options.readKanji && options.mode == Mode::Strip)
        return std::unexpected("--read-kanji goes with romaji, homophones or furigana");
    // ReadsKanji counts furigana as a run that reads kanji, so a word list goes with furigana even
    // without --read-kanji.
    if (!options.dictionary.empty() && !ReadsKanji(options))
        return std::unexpected("--dictionary goes with --read-kanji or furigana");
    return options;
}

const char* Usage() {
    // A string literal, so the pointer stays valid for the whole run.
    return "Usage: moxelu-convert MODE [--encoding utf-8|gbk] [--read-kanji] [--dictionary WORDS] [FILE]\n"
           "Converts the Japanese kana in FILE, or in standard input when FILE is\n"
           "missing or -, and writes the result to standard output.\n"
           "\n"
           "Modes:\n"
           "  romaji       every kana becomes its romaji reading, one space per syllable\n"
           "  homophones   every kana becomes a Chinese character of similar sound\n"
           "  strip        keeps only kana and one-byte characters, then removes ( and )\n"
           "  furigana     every run of kanji gets its reading in ( ) right after it:\n"
           "               東京へ行きました gives 東京(とうきょう)へ行(い)きました\n"
           "\n"
           "Options:\n"
           "  --encoding utf-8   (default) UTF-8 in and out; characters that code page\n"
           "                     936 cannot hold pass through unchanged (strip keeps\n"
           "                     only the kana among them); LF line breaks stay LF\n"
           "  --encoding gbk     code page 936 bytes in and out, exactly as they stand\n"
           "  --read-kanji       romaji and homophones: first replace each word with kanji\n"
           "                     by its reading, the particles は へ を read わ え お\n"
           "  --dictionary WORDS readings of your own for --read-kanji and furigana: lines\n"
           "                     of a word, a tab and its reading in kana; # starts a comment\n"
           "  -h, --help         shows this help\n"
           "  --version          shows the version\n"
           "\n"
           "Input of any length converts a block at a time. Exit status: 0 on success,\n"
           "1 on bad input or a failed read or write, 2 on a bad command line.\n";
}

}  // namespace moxelu::cli
