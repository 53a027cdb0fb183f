#include "convert_input.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

#include "kana_filter.h"
#include "reading.h"
#include "run_in_order.h"
#include "text_codec.h"
#include "utf8_check.h"
#include "utf8_strip.h"

namespace moxelu::cli {

namespace {

constexpr size_t kReadBlock = size_t{1} << 20;
// UTF-8 held whole is checked in pieces of about this many bytes.
constexpr size_t kCheckPiece = size_t{1} << 20;
// UTF-8 held whole is converted in parts of about this many bytes.
constexpr size_t kPartSize = size_t{256} << 10;

// Where a text may be split so that its parts convert apart as they would
// together: after the first LF from `from` on, the part after it converted
// from that LF (or CR LF) on, which gives the line state the whole text has
// there, whether the LF is a line break or not; the text's end where there
// is none.
size_t lfAfter(std::string_view utf8, size_t from) {
    const void* lf = from < utf8.size() ? std::memchr(utf8.data() + from, '\n', utf8.size() - from) : nullptr;
    return lf ? static_cast<size_t>(static_cast<const char*>(lf) - utf8.data()) + 1 : utf8.size();
}

// Code page 936 text straight through, a block at a time.
void convertInBlocks(std::string_view text, Mode mode, const BlockSink& sink) {
    if (mode != Mode::Strip) BuildKanaTablesOnce();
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
    // `startsAt`: where the first piece lies in the whole input; from
    // anywhere but its start, no byte order mark is looked for.
    Checker(Encoding encoding, CodecPath codec, size_t startsAt = 0)
        : encoding(encoding), codec(codec), offset(startsAt), decodedTo(startsAt) {}

    Encoding encoding;
    CodecPath codec;
    size_t offset;
    size_t decodedTo;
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

// Reads into buffer from `used` bytes on, filling it unless the input ends;
// the bytes it then holds, or errno on failure.
std::expected<size_t, int> readBlock(int fd, std::string& buffer, size_t used = 0) {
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

// The fault to name once `fault` was found in a stream read up to `offset`:
// a zero byte anywhere after it, if there is one, as with a whole input.
std::string faultToName(int fd, std::string& buffer, size_t offset, std::string fault) {
    for (;;) {
        const auto rest = readBlock(fd, buffer);
        if (!rest || *rest == 0) return fault;
        if (auto zero = ZeroByteError(std::string_view(buffer.data(), *rest), offset)) return *zero;
        offset += *rest;
    }
}

// How much of `text` is whole characters: a sequence that its end cuts
// waits for the next read. Bytes that are no UTF-8 are left to the check.
size_t wholeCharacters(std::string_view text) {
    size_t start = text.size();
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.size() - (start - 1) < length ? start - 1 : text.size();
}

// The strip flow over UTF-8 read a piece at a time, straight: a piece's
// whole characters, once found sound, are kept or dropped where they lie,
// with no decoding and encoding. The quick look checks each piece; where it
// is unsure, the codec's check says what is wrong, if anything.
std::expected<void, std::string> stripStream(int fd, const std::string& name, const BlockSink& sink,
                                             CodecPath codec) {
    std::string buffer(kReadBlock, '\0'), out[2];
    const LastEmptyBlock last{sink};
    int turn = 0;
    size_t held = 0;    // a character's first bytes, cut by the last read, at the buffer's start
    size_t offset = 0;  // where the buffer's start lies in the input
    for (;;) {
        const auto got = readBlock(fd, buffer, held);
        if (!got) return std::unexpected(readError(name, got.error()));
        const std::string_view text(buffer.data(), *got);
        const bool atEnd = *got < buffer.size();
        const size_t whole = atEnd ? text.size() : wholeCharacters(text);
        const std::string_view part = text.substr(0, whole);
        if (!QuickCheckUtf8(part, codec).sound) {
            Checker checker(Encoding::Utf8, codec, offset);
            checker.take(part, true);
            if (auto checked = checker.result(); !checked) {
                // The bytes held back are never a zero byte, which is a whole character.
                if (checker.zero) return std::unexpected(*checker.zero);
                return std::unexpected(faultToName(fd, buffer, offset + text.size(), checked.error()));
            }
        }
        out[turn].clear();
        StripUtf8(part, out[turn], codec);
        if (!out[turn].empty()) {
            sink(out[turn]);
            turn ^= 1;
        }
        if (atEnd) return {};
        offset += whole;
        held = text.size() - whole;
        std::memmove(buffer.data(), buffer.data() + whole, held);
    }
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

// What a check of part of the input found.
struct PartChecked {
    std::optional<std::string> zero, utf8;
    bool cr;
};

// The bytes from `from` to `to` of UTF-8 held whole, by the quick look, and
// where that is unsure, by the codec.
PartChecked checkPart(std::string_view input, size_t from, size_t to, CodecPath codec) {
    const std::string_view part = input.substr(from, to - from);
    if (const QuickCheck quick = QuickCheckUtf8(part, codec); quick.sound) return {std::nullopt, std::nullopt, quick.cr};
    Checker checker(Encoding::Utf8, codec, from);
    // A sequence cut short at the part's end is cut short in the whole input
    // too, as the next part begins with a character.
    checker.take(part, true);
    return {checker.zero, checker.utf8, checker.cr};
}

// Where the check's piece `i` of UTF-8 held whole begins: after the first,
// at a character's start, so that no piece begins or ends inside one.
size_t checkPieceStart(std::string_view input, size_t i) {
    if (i == 0) return 0;  // whatever the input starts with
    size_t at = std::min(i * kCheckPiece, input.size());
    while (at < input.size() && (static_cast<unsigned char>(input[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// UTF-8 held whole, checked as CheckInput does, in pieces that this thread
// and a second one take in turn as each is free, so that neither waits on
// the other should it start late. The second thread first does `first`.
std::expected<CrInText, std::string> checkUtf8(std::string_view input, CodecPath codec, const std::function<void()>& first) {
    const size_t pieces = std::max<size_t>(1, (input.size() + kCheckPiece - 1) / kCheckPiece);
    std::vector<PartChecked> found(pieces);
    std::atomic<size_t> nextPiece = 0;
    auto checkPieces = [&] {
        for (size_t i; (i = nextPiece++) < pieces;)
            found[i] = checkPart(input, checkPieceStart(input, i), checkPieceStart(input, i + 1), codec);
    };
    std::future<void> second;
    if (pieces > 1) {
        try {
            second = std::async(std::launch::async, [&] {
                first();
                checkPieces();
            });
        } catch (const std::system_error&) {
        }
    }
    checkPieces();
    if (second.valid()) second.get();
    else first();
    // A zero byte anywhere is the fault named, before any other.
    for (const PartChecked& piece : found)
        if (piece.zero) return std::unexpected(*piece.zero);
    for (const PartChecked& piece : found)
        if (piece.utf8) return std::unexpected(*piece.utf8);
    const bool cr = std::any_of(found.begin(), found.end(), [](const PartChecked& piece) { return piece.cr; });
    return cr ? CrInText::Some : CrInText::None;
}

namespace {

struct ChangedAfterCheck {};

}  // namespace

std::expected<void, std::string> ConvertInput(std::string_view input, Mode mode, Encoding encoding,
                                              const BlockSink& sink, CodecPath codec) {
    if (encoding == Encoding::Gbk) return ConvertGbk(input, mode, sink);
    // The kana tables are built while the input is checked.
    const auto checked = checkUtf8(input, codec, [mode] {
        if (mode != Mode::Strip) BuildKanaTablesOnce();
    });
    if (!checked) return std::unexpected(checked.error());
    StreamSettings settings;
    settings.cr = *checked;
    settings.codec = codec;
    // Sound throughout: converted in parts that end after an LF, two at a
    // time; each part after the first is converted from the line break
    // before it on, whose output goes.
    struct Part {
        std::string_view utf8;  // from the line break before it, if any
        size_t lineBreak;       // its length
    };
    size_t at = 0;
    const std::function<std::optional<Part>()> next = [&]() -> std::optional<Part> {
        if (at == input.size()) return std::nullopt;
        const size_t end = lfAfter(input, std::min(at + kPartSize, input.size()));
        const size_t lineBreak = at == 0 ? 0 : at >= 2 && input[at - 2] == '\r' ? 2 : 1;
        const Part part{input.substr(at - lineBreak, end - at + lineBreak), lineBreak};
        at = end;
        return part;
    };
    const bool stripAsItIs = mode == Mode::Strip && Utf8StripExact();
    const std::function<std::string(const Part&)> work = [&](const Part& part) {
        std::string output;
        if (stripAsItIs) {
            StripUtf8(part.utf8.substr(part.lineBreak), output, codec);
            return output;
        }
        StreamSettings partSettings = settings;
        partSettings.lineBreakBefore = part.lineBreak;
        partSettings.checked = true;
        StreamConverter converter(mode, encoding, output, partSettings);
        // The input was checked whole; a fault now is a change since.
        if (!converter.push(part.utf8) || !converter.finish()) throw ChangedAfterCheck();
        return output;
    };
    try {
        SinkInOrder<Part>(next, work, sink);
    } catch (const ChangedAfterCheck&) {
        return std::unexpected(std::string(kChangedAfterCheck));
    }
    return {};
}

std::expected<std::string, std::string> ConvertInput(std::string_view input, Mode mode, Encoding encoding) {
    std::string output;
    auto converted = ConvertInput(input, mode, encoding, [&](std::string_view block) { output += block; });
    if (!converted) return std::unexpected(converted.error());
    return output;
}

std::expected<void, std::string> ConvertStream(int fd, const std::string& name, bool checkFirst, Mode mode,
                                               Encoding encoding, const BlockSink& sink, StreamSettings settings) {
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
    } else if (encoding == Encoding::Utf8 && mode == Mode::Strip && Utf8StripExact() &&
               QuickCheckSure(settings.codec)) {
        return stripStream(fd, name, sink, settings.codec);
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
            return std::unexpected(faultToName(fd, buffer, again, pushed.error()));
        }
        if (*got < buffer.size()) break;
    }
    if (checkFirst && again != total) return std::unexpected(name + " changed while it was read");
    return converter.finish();
}

}  // namespace moxelu::cli
