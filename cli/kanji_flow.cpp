#include "kanji_flow.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "convert_input.h"
#include "cp936_map.h"
#include "reader.h"
#include "run_in_order.h"
#include "stream_converter.h"
#include "text_codec.h"

namespace moxelu::cli {

namespace {

constexpr size_t kReadSize = size_t{64} << 10;  // input bytes read at a time

// Appends the input's next bytes to the string and says how many: none at its end.
using ReadPiece = std::function<size_t(std::string&)>;

// A fault in the input, which ends the run with its message.
struct InputFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes that are no characters of the input's encoding.
struct CharacterFault : InputFault {
    using InputFault::InputFault;
};

struct InputBlock {
    std::string bytes;  // whole lines, as the input holds them
    size_t offset;      // of the first byte in the input
};

// The input cut into blocks of whole lines, each about `size` bytes; a
// longer line is a block of its own. A line break is one byte in either
// encoding and never part of a longer character, so a block is whole
// characters.
struct LineBlocks {
    size_t size;
    ReadPiece read;
    std::string pending{};  // read but not yet handed out
    size_t offset = 0;     // of pending's start in the input
    size_t searchedTo = 0; // pending holds no line break from `size` up to here
    bool ended = false;

    // The next block, or nothing at the input's end.
    std::optional<InputBlock> next() {
        for (;;) {
            if (pending.size() > size) {
                size_t lf = pending.rfind('\n', size - 1);
                if (lf == std::string::npos) {
                    lf = pending.find('\n', std::max(size, searchedTo));
                    if (lf == std::string::npos) searchedTo = pending.size();
                }
                if (lf != std::string::npos) return take(lf + 1);
            }
            if (ended) return pending.empty() ? std::nullopt : std::optional(take(pending.size()));
            if (read(pending) == 0) ended = true;
        }
    }

    InputBlock take(size_t length) {
        InputBlock block{pending.substr(0, length), offset};
        pending.erase(0, length);
        offset += length;
        searchedTo = 0;
        return block;
    }
};

// Reads a piece of fd; a read that fails ends the run.
ReadPiece readFrom(int fd, const std::string& name) {
    return [fd, name](std::string& into) -> size_t {
        const size_t had = into.size();
        into.resize(had + kReadSize);
        for (;;) {
            const ssize_t got = read(fd, into.data() + had, kReadSize);
            if (got < 0 && errno == EINTR) continue;
            into.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0) throw InputFault("cannot read " + name + ": " + std::strerror(errno));
            return static_cast<size_t>(got);
        }
    };
}

// Reads a piece of an input held whole.
ReadPiece readFrom(std::string_view input) {
    return [input](std::string& into) mutable -> size_t {
        const std::string_view piece = input.substr(0, kReadSize);
        into.append(piece);
        input.remove_prefix(piece.size());
        return piece.size();
    };
}

// Where the first zero byte of bytes is, if anywhere.
std::optional<size_t> zeroByteAt(std::string_view bytes) {
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    if (!zero) return std::nullopt;
    return static_cast<size_t>(static_cast<const char*>(zero) - bytes.data());
}

// What is wrong with the block's characters, if anything. The reading needs
// characters, so a code page 936 code that is none is an error here. Where
// `utf8` is given, the block goes there as UTF-8, the input's byte order mark
// dropped.
std::optional<std::string> characterError(const InputBlock& block, Encoding encoding, std::string* utf8) {
    std::string_view bytes = block.bytes;
    if (encoding == Encoding::Utf8) {
        size_t start = 0;
        if (block.offset == 0 && bytes.starts_with(kByteOrderMark)) start = kByteOrderMark.size();
        bytes.remove_prefix(start);
        std::string scratch, kept;
        const auto decoded = DecodeUtf8(bytes, true, true, BestCodecPath(), scratch, kept);
        if (decoded.error)
            return Utf8ErrorMessage(block.offset + start + decoded.error->offset, decoded.error->reason);
        if (utf8) utf8->assign(bytes);
        return std::nullopt;
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) continue;
        if (at + 1 == bytes.size())
            return "code page 936 text cut short inside a character at byte offset " + std::to_string(block.offset + at);
        if (Cp936ToCodePoint(lead, static_cast<unsigned char>(bytes[at + 1])) == 0)
            return "no code page 936 character at byte offset " + std::to_string(block.offset + at);
        ++at;
    }
    if (utf8) *utf8 = Cp936ToUtf8(bytes, {});
    return std::nullopt;
}

// Checks all of the input before any output: a zero byte anywhere is the
// fault named first, as for the plain conversion. Says whether it holds a CR.
std::expected<CrInText, std::string> checkWhole(LineBlocks blocks, Encoding encoding) {
    std::optional<std::string> zero, characters;
    bool cr = false;
    try {
        while (auto block = blocks.next()) {
            if (!zero) zero = ZeroByteError(block->bytes, block->offset);
            if (!zero && !characters) characters = characterError(*block, encoding, nullptr);
            cr = cr || block->bytes.find('\r') != std::string::npos;
        }
    } catch (const InputFault& fault) {
        return std::unexpected(fault.what());
    }
    if (zero) return std::unexpected(*zero);
    if (characters) return std::unexpected(*characters);
    return cr ? CrInText::Some : CrInText::None;
}

std::string encodedBack(const std::string& utf8) {
    auto encoded = Utf8ToCp936(utf8);
    if (!encoded || !encoded->kept.empty())
        throw std::runtime_error("the reading holds a character that code page 936 cannot hold");
    return std::move(encoded->text);
}

// Reads the blocks and converts the read text, handing the output to sink.
// `cr` says whether the input holds a CR, where that is known.
void readAndConvert(LineBlocks& blocks, const Options& options, const kanji::ReadSettings& readSettings, CrInText cr,
                    const BlockSink& sink) {
    const bool gbk = options.encoding == Encoding::Gbk;
    auto work = [&](const InputBlock& block) -> std::string {
        if (auto zero = ZeroByteError(block.bytes, block.offset)) throw InputFault(*zero);
        std::string utf8;
        if (auto bad = characterError(block, options.encoding, &utf8)) throw CharacterFault(*bad);
        std::string read = options.mode == Mode::Furigana ? kanji::AddFurigana(utf8, readSettings)
                                                          : kanji::ReadKanji(utf8, readSettings);
        return gbk ? encodedBack(read) : read;
    };
    auto next = [&] { return blocks.next(); };
    if (options.mode == Mode::Furigana) {  // the read text is the output
        SinkInOrder<InputBlock>(next, work, sink);
        return;
    }
    // The read text has the input's line breaks, so what the input says about
    // CRs holds for it; the conversion is that of the whole read text.
    StreamSettings streamSettings;
    streamSettings.cr = cr;
    StreamConverter converter(options.mode, options.encoding, sink, streamSettings);
    RunInOrder<InputBlock>(next, work, [&](std::string&& read) {
        if (auto pushed = converter.push(read); !pushed) throw std::runtime_error(pushed.error());
    });
    if (auto finished = converter.finish(); !finished) throw std::runtime_error(finished.error());
}

// The user's word list and the dictionary, checked before any output.
std::expected<kanji::WordList, std::string> openDictionaries(const Options& options,
                                                            const KanjiFlowSettings& settings) {
    auto userWords = options.dictionary.empty() ? std::expected<kanji::WordList, std::string>()
                                                : kanji::LoadWordList(options.dictionary);
    if (!userWords) return userWords;
    if (auto opened = kanji::OpenAnalyser(settings.dictionaryDir); !opened) {
        if (settings.dictionaryDir.empty()) return std::unexpected(opened.error());
        return std::unexpected("MOXELU_MECAB_DICDIR=" + settings.dictionaryDir + ": " + opened.error());
    }
    return userWords;
}

// Runs the conversion, turning a fault into its message; running out of
// memory is left to the converter, which says so.
std::expected<void, std::string> reported(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        return std::unexpected(error.what());
    }
    return {};
}

}  // namespace

KanjiFlowSettings KanjiFlowSettingsFromEnvironment() {
    KanjiFlowSettings settings;
    if (const char* dir = std::getenv("MOXELU_MECAB_DICDIR"); dir && *dir) settings.dictionaryDir = dir;
    return settings;
}

std::expected<void, std::string> ConvertReadingKanji(std::string_view input, const Options& options,
                                                     const BlockSink& sink, const KanjiFlowSettings& settings) {
    const size_t blockSize = std::max<size_t>(settings.blockSize, 1);
    const auto cr = checkWhole(LineBlocks{blockSize, readFrom(input)}, options.encoding);
    if (!cr) return std::unexpected(cr.error());
    const auto userWords = openDictionaries(options, settings);
    if (!userWords) return std::unexpected(userWords.error());
    const kanji::ReadSettings readSettings{&*userWords, options.mode != Mode::Furigana};
    LineBlocks blocks{blockSize, readFrom(input)};
    return reported([&] { readAndConvert(blocks, options, readSettings, *cr, sink); });
}

std::expected<void, std::string> ConvertReadingKanji(int fd, const std::string& name, bool checkFirst,
                                                     const Options& options, const BlockSink& sink,
                                                     const KanjiFlowSettings& settings) {
    const size_t blockSize = std::max<size_t>(settings.blockSize, 1);
    const ReadPiece read = readFrom(fd, name);
    auto cr = CrInText::Unknown;
    size_t total = 0;  // bytes in the file as checked
    if (checkFirst) {
        const auto checked = checkWhole(LineBlocks{blockSize,
                                                   [&](std::string& into) {
                                                       const size_t got = read(into);
                                                       total += got;
                                                       return got;
                                                   }},
                                        options.encoding);
        if (!checked) return std::unexpected(checked.error());
        cr = *checked;
        if (lseek(fd, 0, SEEK_SET) != 0) return std::unexpected("cannot read " + name + ": " + std::strerror(errno));
    }
    const auto userWords = openDictionaries(options, settings);
    if (!userWords) return std::unexpected(userWords.error());
    const kanji::ReadSettings readSettings{&*userWords, options.mode != Mode::Furigana};

    size_t again = 0;
    std::optional<size_t> zeroAt;  // the first zero byte read, where one was
    LineBlocks blocks{blockSize, [&](std::string& into) {
                          const size_t had = into.size();
                          const size_t got = read(into);
                          if (!zeroAt)
                              if (auto at = zeroByteAt(std::string_view(into).substr(had))) zeroAt = again + *at;
                          again += got;
                          if (checkFirst && (again > total || (got == 0 && again != total)))
                              throw InputFault(name + " changed while it was read");
                          return got;
                      }};
    return reported([&] {
        try {
            readAndConvert(blocks, options, readSettings, cr, sink);
        } catch (const CharacterFault&) {
            // As with the plain conversion, a zero byte anywhere is the fault
            // named: the rest is read to look for one, unless reading fails.
            try {
                while (!zeroAt && blocks.read(blocks.pending) > 0) blocks.pending.clear();
            } catch (const InputFault&) {
            }
            if (zeroAt) throw InputFault(ZeroByteMessage(*zeroAt));
            throw;
        }
    });
}

}  // namespace moxelu::cli
