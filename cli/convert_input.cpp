#include "convert_input.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>

#include "cp936_map.h"
#include "kana_filter.h"
#include "kana_tables.h"
#include "reading.h"
#include "text_codec.h"

namespace moxelu::cli {

namespace {

// The kana tables, for the readings; stripping goes by first bytes alone and
// so starts without them.
void buildTables(Mode mode) {
    if (mode == Mode::Strip) return;
    static const bool tablesBuilt = (BuildKanaTables(), true);
    (void)tablesBuilt;
}

Text convertText(const Text& text, Mode mode) {
    buildTables(mode);
    switch (mode) {
        case Mode::Romaji: return ConvertToRomaji(text);
        case Mode::Homophones: return ConvertToHomophones(text);
        case Mode::Strip: return StripToKana(text);
    }
    return text;
}

// Code page 936 text straight through, a block at a time.
void convertInBlocks(std::string_view text, Mode mode, const BlockSink& sink) {
    buildTables(mode);
    switch (mode) {
        case Mode::Romaji: return ConvertToRomajiInBlocks(text, sink);
        case Mode::Homophones: return ConvertToHomophonesInBlocks(text, sink);
        case Mode::Strip: return StripToKanaInBlocks(text, sink);
    }
}

// LF line breaks as CR LF, so that each line converts as a line of the
// window does; only for text that has no CR at all.
std::string withCrLf(const std::string& text) {
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string out;
    out.resize_and_overwrite(text.size() + lines, [&](char* const begin, size_t) {
        char* o = begin;
        for (size_t at = 0; at < text.size();) {
            size_t lf = text.find('\n', at);
            if (lf == std::string::npos) lf = text.size();
            o = std::copy(text.begin() + static_cast<ptrdiff_t>(at), text.begin() + static_cast<ptrdiff_t>(lf), o);
            if (lf < text.size()) {
                *o++ = '\r';
                *o++ = '\n';
            }
            at = lf + 1;
        }
        return static_cast<size_t>(o - begin);
    });
    return out;
}

// The CRs that withCrLf added. The conversion adds none of its own, and no
// second byte of a character is a CR, so every CR left is one of them.
void dropCr(std::string& text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
}

std::expected<std::string, std::string> convertUtf8(std::string input, Mode mode) {
    if (!LoadCp936Map()) return std::unexpected("code page 936 (CP936) is not available from iconv");
    auto decoded = Utf8ToCp936(input);
    if (!decoded)
        return std::unexpected("invalid UTF-8 at byte offset " + std::to_string(decoded.error().offset) + ": " +
                               decoded.error().reason);
    std::string().swap(input);  // free the input before the conversion's own buffers

    const bool unixLines = decoded->text.find('\r') == std::string::npos;
    if (unixLines) decoded->text = withCrLf(decoded->text);
    std::string converted = convertText(decoded->text, mode);
    std::string().swap(decoded->text);
    if (unixLines) dropCr(converted);
    return Cp936ToUtf8(converted, decoded->kept);
}

// A text never holds a zero byte; in UTF-8 it would be the character U+0000.
std::optional<std::string> zeroByteError(std::string_view input) {
    const void* zero = std::memchr(input.data(), 0, input.size());
    if (!zero) return std::nullopt;
    return "zero byte at byte offset " + std::to_string(static_cast<const char*>(zero) - input.data()) +
           "; a text never holds one";
}

}  // namespace

// Input longer than this has its zero bytes looked for on a second thread
// while the first block converts; that block then waits for the answer.
constexpr size_t kCheckBesideFrom = size_t{1} << 20;

using ZeroByteCheck = std::future<std::optional<std::string>>;

// The check on a thread of its own, or none where no thread is to be had.
ZeroByteCheck checkBeside(std::string_view input) {
    try {
        return std::async(std::launch::async, [input] { return zeroByteError(input); });
    } catch (const std::system_error&) {
        return {};
    }
}

std::expected<void, std::string> ConvertGbk(std::string_view input, Mode mode, const BlockSink& sink) {
    ZeroByteCheck check = input.size() >= kCheckBesideFrom ? checkBeside(input) : ZeroByteCheck();
    if (!check.valid())
        if (auto zero = zeroByteError(input)) return std::unexpected(*zero);

    struct ZeroByteFound {};  // ends the conversion: nothing of it is wanted
    std::optional<std::string> zero;
    try {
        convertInBlocks(input, mode, [&](std::string_view block) {
            if (!block.empty() && check.valid() && (zero = check.get())) throw ZeroByteFound();
            sink(block);
        });
    } catch (const ZeroByteFound&) {
        return std::unexpected(*zero);
    }
    if (check.valid() && (zero = check.get())) return std::unexpected(*zero);  // no block came
    return {};
}

std::expected<void, std::string> ConvertInput(std::string input, Mode mode, Encoding encoding, const BlockSink& sink) {
    if (encoding == Encoding::Gbk) return ConvertGbk(input, mode, sink);
    if (auto zero = zeroByteError(input)) return std::unexpected(*zero);
    auto converted = convertUtf8(std::move(input), mode);
    if (!converted) return std::unexpected(converted.error());
    sink(*converted);
    sink({});
    return {};
}

std::expected<std::string, std::string> ConvertInput(std::string input, Mode mode, Encoding encoding) {
    std::string output;
    auto converted = ConvertInput(std::move(input), mode, encoding, [&](std::string_view block) { output += block; });
    if (!converted) return std::unexpected(converted.error());
    return output;
}

}  // namespace moxelu::cli
