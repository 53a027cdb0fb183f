#include "options.h"

#include <string_view>

namespace moxelu::cli {

namespace {

constexpr std::string_view kEncodingOption = "--encoding";

std::expected<Encoding, std::string> encodingNamed(std::string_view name) {
    if (name == "utf-8") return Encoding::Utf8;
    if (name == "gbk") return Encoding::Gbk;
    return std::unexpected("unknown encoding '" + std::string(name) + "' (use utf-8 or gbk)");
}

std::expected<Mode, std::string> modeNamed(std::string_view name) {
    if (name == "romaji") return Mode::Romaji;
    if (name == "homophones") return Mode::Homophones;
    if (name == "strip") return Mode::Strip;
    return std::unexpected("unknown mode '" + std::string(name) + "'");
}

}  // namespace

std::expected<Options, std::string> ParseOptions(std::span<const char* const> args) {
    Options options;
    bool haveMode = false, haveFile = false, onlyOperands = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "-" is standard input, an operand like a file name.
        const bool isOption = !onlyOperands && arg.size() > 1 && arg[0] == '-';
        if (isOption) {
            if (arg == "--") {
                onlyOperands = true;
            } else if (arg == "--help" || arg == "-h") {
                options.help = true;
            } else if (arg == "--version") {
                options.version = true;
            } else if (arg == kEncodingOption || arg.starts_with("--encoding=")) {
                std::string_view value;
                if (arg.size() > kEncodingOption.size()) {
                    value = arg.substr(kEncodingOption.size() + 1);
                } else if (i + 1 < args.size()) {
                    value = args[++i];
                } else {
                    return std::unexpected("--encoding needs a value (utf-8 or gbk)");
                }
                const auto encoding = encodingNamed(value);
                if (!encoding) return std::unexpected(encoding.error());
                options.encoding = *encoding;
            } else {
                return std::unexpected("unknown option '" + std::string(arg) + "'");
            }
        } else if (!haveMode) {
            const auto mode = modeNamed(arg);
            if (!mode) return std::unexpected(mode.error());
            options.mode = *mode;
            haveMode = true;
        } else if (!haveFile) {
            options.file = arg == "-" ? std::string() : std::string(arg);
            haveFile = true;
        } else {
            return std::unexpected("too many arguments: '" + std::string(arg) + "'");
        }
    }
    // --help and --version need no mode.
    if (!haveMode && !options.help && !options.version) return std::unexpected("no mode given");
    return options;
}

const char* Usage() {
    return "Usage: moxelu-convert MODE [--encoding utf-8|gbk] [FILE]\n"
           "Converts the Japanese kana in FILE, or in standard input when FILE is\n"
           "missing or -, and writes the result to standard output.\n"
           "\n"
           "Modes:\n"
           "  romaji       every kana becomes its romaji reading, one space per syllable\n"
           "  homophones   every kana becomes a Chinese character of similar sound\n"
           "  strip        keeps only kana and one-byte characters, then removes ( and )\n"
           "\n"
           "Options:\n"
           "  --encoding utf-8   (default) UTF-8 in and out; characters that code page\n"
           "                     936 cannot hold pass through unchanged (strip keeps\n"
           "                     only the kana among them); LF line breaks stay LF\n"
           "  --encoding gbk     code page 936 bytes in and out, exactly as they stand\n"
           "  -h, --help         shows this help\n"
           "  --version          shows the version\n"
           "\n"
           "Input of any length converts a block at a time. Exit status: 0 on success,\n"
           "1 on bad input or a failed read or write, 2 on a bad command line.\n";
}

}  // namespace moxelu::cli
