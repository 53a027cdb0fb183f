#include "convert_input.h"

#include <unistd.h>

#include <cerrno>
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

constexpr size_t kReadBlock = size_t{1} << 20;
// UTF-8 held whole from this length on is decoded in two halves at once.
constexpr size_t kDecodeBesideFrom = size_t{1} << 20;

// Code page 936 text straight through, a block at a time.
void convertInBlocks(std::string_view text, Mode mode, const BlockSink& sink) {
    if (mode != Mode::Strip) {
        static const bool tablesBuilt = (BuildKanaTables(), true);
        (void)tablesBuilt;
    }
    switch (mode) {
        case Mode::Romaji: return ConvertToRomajiInBlocks(text, sink);
        case Mode::Homophones: return ConvertToHomophonesInBlocks(text, sink);
        case Mode::Strip: return StripToKanaInBlocks(text, sink);
        case Mode::Furigana:  // the readings are all it adds, made before this
            sink(text);
            return sink({});
    }
}

// Checks input a piece at a time: the first zero byte, else the first bad
// UTF-8 sequence, and whether a CR came.
struct Checker {
    Checker(Encoding encoding, CodecPath codec) : encoding(encoding), codec(codec) {}

    Encoding encoding;
    CodecPath codec;
    size_t offset = 0;
    size_t decodedTo = 0;
    std::string held;  // the start of a sequence the next piece finishes
    std::optional<std::string> zero, utf8;
    bool cr = false;
    std::string scratch, kept;

    void take(std::string_view piece, bool atEnd) {
        if (!zero) zero = ZeroByteError(piece, offset);
        offset += piece.size();
        if (!cr) cr = std::memchr(piece.data(), '\r', piece.size()) != nullptr;
        if (encoding != Encoding::Utf8 || utf8) return;
        if (decodedTo == 0 && held.size() + piece.size() < kByteOrderMark.size() && !atEnd) {
            held.append(piece);
            return;
        }
        std::string joined;
        if (!held.empty()) {
            joined = held;
            joined.append(piece);
            piece = joined;
        }
        if (decodedTo == 0 && piece.starts_with(kByteOrderMark)) {
            piece.remove_prefix(kByteOrderMark.size());
            decodedTo = kByteOrderMark.size();
        }
        while (!piece.empty()) {
            const std::string_view part = piece.substr(0, kReadBlock);
            const bool last = part.size() == piece.size();
            scratch.clear();
            kept.clear();
            const auto r = DecodeUtf8(part, atEnd && last, true, codec, scratch, kept);
            if (r.error) {
                utf8 = Utf8ErrorMessage(decodedTo + r.error->offset, r.error->reason);
                return;
            }
            decodedTo += r.used;
            piece.remove_prefix(r.used);
            if (r.used < part.size() && last) break;
        }
        held.assign(piece);
    }

    std::expected<CrInText, std::string> result() const {
        if (zero) return std::unexpected(*zero);
        if (utf8) return std::unexpected(*utf8);
        return cr ? CrInText::Some : CrInText::None;
    }
};

// Reads into buffer, filling it unless the input ends; errno on failure.
std::expected<size_t, int> readBlock(int fd, std::string& buffer) {
    size_t used = 0;
    while (used < buffer.size()) {
        const ssize_t got = read(fd, buffer.data() + used, buffer.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    return used;
}

std::string readError(const std::string& name, int error) {
    return "cannot read " + name + ": " + std::strerror(error);
}

}  // namespace

std::string ZeroByteMessage(size_t offset) {
    return "zero byte at byte offset " + std::to_string(offset) + "; a text never holds one";
}

// A text never holds a zero byte; in UTF-8 it would be the character U+0000.
std::optional<std::string> ZeroByteError(std::string_view input, size_t offset) {
    const void* zero = std::memchr(input.data(), 0, input.size());
    if (!zero) return std::nullopt;
    return ZeroByteMessage(offset + static_cast<size_t>(static_cast<const char*>(zero) - input.data()));
}

std::string Utf8ErrorMessage(size_t offset, const std::string& reason) {
    return "invalid UTF-8 at byte offset " + std::to_string(offset) + ": " + reason;
}

std::expected<CrInText, std::string> CheckInput(std::string_view input, Encoding encoding, CodecPath codec) {
    Checker checker(encoding, codec);
    checker.take(input, true);
    return checker.result();
}

// Input longer than this has its zero bytes looked for on a second thread
// while the first block converts; that block then waits for the answer.
constexpr size_t kCheckBesideFrom = size_t{1} << 20;

using ZeroByteCheck = std::future<std::optional<std::string>>;

// The check on a thread of its own, or none where no thread is to be had.
ZeroByteCheck checkBeside(std::string_view input) {
    try {
        return std::async(std::launch::async, [input] { return ZeroByteError(input); });
    } catch (const std::system_error&) {
        return {};
    }
}

std::expected<void, std::string> ConvertGbk(std::string_view input, Mode mode, const BlockSink& sink) {
    ZeroByteCheck check = input.size() >= kCheckBesideFrom ? checkBeside(input) : ZeroByteCheck();
    if (!check.valid())
        if (auto zero = ZeroByteError(input)) return std::unexpected(*zero);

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

std::expected<void, std::string> ConvertInput(std::string_view input, Mode mode, Encoding encoding,
                                              const BlockSink& sink, CodecPath codec) {
    if (encoding == Encoding::Gbk) return ConvertGbk(input, mode, sink);
    if (!LoadCp936Map()) return std::unexpected(kCp936Missing);
    // Decoded whole, which checks it, then converted a block at a time; a
    // long input's second half is decoded on a second thread meanwhile.
    if (auto zero = ZeroByteError(input)) return std::unexpected(*zero);
    const size_t start = input.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view utf8 = input.substr(start);
    size_t half = utf8.size() >= kDecodeBesideFrom ? utf8.size() / 2 : utf8.size();
    while (half < utf8.size() && (static_cast<unsigned char>(utf8[half]) & 0xC0) == 0x80) ++half;  // a character's start
    const bool keepAll = mode != Mode::Strip;
    struct Part {
        std::string text, kept;
        Utf8Decoded decoded;
    };
    const auto decodePart = [&](std::string_view part) {
        Part p;
        p.decoded = DecodeUtf8(part, true, keepAll, codec, p.text, p.kept);
        return p;
    };
    std::future<Part> second;
    if (half < utf8.size()) {
        try {
            second = std::async(std::launch::async, decodePart, utf8.substr(half));
        } catch (const std::system_error&) {
            half = utf8.size();
        }
    }
    const Part first = decodePart(utf8.substr(0, half));
    if (first.decoded.error) return std::unexpected(Utf8ErrorMessage(start + first.decoded.error->offset, first.decoded.error->reason));
    StreamSettings settings;
    settings.cr = std::memchr(input.data(), '\r', input.size()) ? CrInText::Some : CrInText::None;
    settings.codec = codec;
    StreamConverter converter(mode, encoding, sink, settings);
    if (second.valid()) {
        const Part rest = second.get();
        if (rest.decoded.error)
            return std::unexpected(Utf8ErrorMessage(start + half + rest.decoded.error->offset, rest.decoded.error->reason));
        converter.pushDecoded(first.text, first.kept);
        converter.pushDecoded(rest.text, rest.kept);
    } else {
        converter.pushDecoded(first.text, first.kept);
    }
    return converter.finish();
}

std::expected<std::string, std::string> ConvertInput(std::string_view input, Mode mode, Encoding encoding) {
    std::string output;
    auto converted = ConvertInput(input, mode, encoding, [&](std::string_view block) { output += block; });
    if (!converted) return std::unexpected(converted.error());
    return output;
}

std::expected<void, std::string> ConvertStream(int fd, const std::string& name, bool checkFirst, Mode mode,
                                               Encoding encoding, const BlockSink& sink, StreamSettings settings) {
    if (encoding == Encoding::Utf8 && !LoadCp936Map())
        return std::unexpected(kCp936Missing);
    std::string buffer(kReadBlock, '\0');
    size_t total = 0;
    if (checkFirst) {
        Checker checker(encoding, settings.codec);
        for (;;) {
            const auto got = readBlock(fd, buffer);
            if (!got) return std::unexpected(readError(name, got.error()));
            checker.take(std::string_view(buffer.data(), *got), *got < buffer.size());
            total += *got;
            if (*got < buffer.size()) break;
        }
        const auto checked = checker.result();
        if (!checked) return std::unexpected(checked.error());
        settings.cr = *checked;
        if (lseek(fd, 0, SEEK_SET) != 0) return std::unexpected(readError(name, errno));
    }
    StreamConverter converter(mode, encoding, sink, settings);
    size_t again = 0;
    for (;;) {
        const auto got = readBlock(fd, buffer);
        if (!got) return std::unexpected(readError(name, got.error()));
        again += *got;
        if (checkFirst && again > total) return std::unexpected(name + " changed while it was read");
        if (auto pushed = converter.push(std::string_view(buffer.data(), *got)); !pushed) {
            // As with a whole input, a zero byte anywhere is the fault named.
            if (pushed.error().starts_with("zero byte")) return pushed;
            for (size_t offset = again;;) {
                const auto rest = readBlock(fd, buffer);
                if (!rest || *rest == 0) break;
                if (auto zero = ZeroByteError(std::string_view(buffer.data(), *rest), offset))
                    return std::unexpected(*zero);
                offset += *rest;
            }
            return pushed;
        }
        if (*got < buffer.size()) break;
    }
    if (checkFirst && again != total) return std::unexpected(name + " changed while it was read");
    return converter.finish();
}

}  // namespace moxelu::cli
