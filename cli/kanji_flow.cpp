#include "kanji_flow.h"

#include <unistd.h>

#include <cerrno>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "convert_input.h"
#include "cp936_map.h"
#include "reader.h"
#include "text_codec.h"

namespace moxelu::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr unsigned kThreads = 2;
constexpr size_t kBlocksAhead = 4;  // blocks done but not yet written, at most

// A text never holds a zero byte; in UTF-8 it would be the character U+0000.
std::optional<std::string> zeroByteError(std::string_view input) {
    const void* zero = std::memchr(input.data(), 0, input.size());
    if (!zero) return std::nullopt;
    return "zero byte at byte offset " + std::to_string(static_cast<const char*>(zero) - input.data()) +
           "; a text never holds one";
}

// The input as UTF-8 without its byte order mark, or what is wrong with it.
std::expected<std::string, std::string> inputAsUtf8(std::string input, Encoding encoding) {
    if (auto zero = zeroByteError(input)) return std::unexpected(*zero);
    if (!LoadCp936Map()) return std::unexpected("code page 936 (CP936) is not available from iconv");
    if (encoding == Encoding::Utf8) {
        if (auto checked = Utf8ToCp936(input); !checked)
            return std::unexpected("invalid UTF-8 at byte offset " + std::to_string(checked.error().offset) + ": " +
                                   checked.error().reason);
        if (input.starts_with(kByteOrderMark)) input.erase(0, kByteOrderMark.size());
        return input;
    }
    // Code page 936: the reading needs characters, so a code that is none is an error here.
    for (size_t at = 0; at < input.size(); ++at) {
        const auto lead = static_cast<unsigned char>(input[at]);
        if (lead < 0x80) continue;
        if (at + 1 == input.size())
            return std::unexpected("code page 936 text cut short inside a character at byte offset " +
                                   std::to_string(at));
        if (Cp936ToCodePoint(lead, static_cast<unsigned char>(input[at + 1])) == 0)
            return std::unexpected("no code page 936 character at byte offset " + std::to_string(at));
        ++at;
    }
    return Cp936ToUtf8(input, {});
}

// Blocks of whole lines, each about `size` bytes; a longer line is a block of its own.
std::vector<std::string_view> blocksOf(std::string_view text, size_t size) {
    std::vector<std::string_view> blocks;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.size();
        if (text.size() - at > size) {
            size_t lf = text.rfind('\n', at + size - 1);
            if (lf == std::string_view::npos || lf < at) lf = text.find('\n', at + size);
            end = lf == std::string_view::npos ? text.size() : lf + 1;
        }
        blocks.push_back(text.substr(at, end - at));
        at = end;
    }
    return blocks;
}

// Runs work(i) for each block on up to kThreads threads and hands the
// results to `deliver` in order, holding no more than kBlocksAhead at a time.
void runInOrder(size_t count, const std::function<std::string(size_t)>& work,
                const std::function<void(std::string&&)>& deliver) {
    struct Slot {
        std::string result;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0, delivered = 0;
    bool stop = false;

    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next < delivered + kBlocksAhead; });
                if (stop || next >= count) return;
                i = next++;
            }
            Slot slot;
            try {
                slot.result = work(i);
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            std::lock_guard lock(mutex);
            slots[i] = std::move(slot);
            changed.notify_all();
        }
    };
    std::vector<std::jthread> threads;
    try {
        for (unsigned t = 0; t < kThreads && t < count; ++t) threads.emplace_back(worker);
    } catch (const std::system_error&) {
    }
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        threads.clear();
    };
    for (; delivered < count; ) {
        Slot slot;
        if (threads.empty()) {
            slot.result = work(delivered);  // no thread to be had: one block after the other
        } else {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[delivered].done; });
            slot = std::move(slots[delivered]);
        }
        if (slot.error) {
            finish();
            std::rethrow_exception(slot.error);
        }
        {
            std::lock_guard lock(mutex);
            ++delivered;
        }
        changed.notify_all();
        try {
            deliver(std::move(slot.result));
        } catch (...) {
            finish();
            throw;
        }
    }
    finish();
}

std::string withoutEnds(std::string text, size_t front, size_t back) {
    if (front + back > text.size()) throw std::logic_error("a converted block lost its ends");
    text.resize(text.size() - back);
    text.erase(0, front);
    return text;
}

}  // namespace

KanjiFlowSettings KanjiFlowSettingsFromEnvironment() {
    KanjiFlowSettings settings;
    if (const char* dir = std::getenv("MOXELU_MECAB_DICDIR"); dir && *dir) settings.dictionaryDir = dir;
    return settings;
}

// The conversion trims spaces at the ends of what it converts and treats a
// line's start by what comes before it, so a block goes in between stand-ins
// for its neighbours: an X and the line break before it, an X after it; and
// a CR where the whole text has one, so that LF is taken as the whole text
// takes it. Their output is the same bytes, which are cut off again.
std::string ConvertReadBlock(std::string_view read, Mode mode, Encoding encoding, const BlockPlace& place) {
    const bool keepCr = encoding == Encoding::Utf8 && place.textHasCr;
    std::string before, after;
    if (!place.first) before = std::string(keepCr ? "\rX" : "X") + (place.afterCrLf ? "\r\n" : "\n");
    if (!place.last) after = keepCr ? "X\r" : "X";
    std::string input = before;
    if (encoding == Encoding::Utf8) {
        input += read;
    } else {
        auto encoded = Utf8ToCp936(read);
        if (!encoded || !encoded->kept.empty())
            throw std::runtime_error("the reading holds a character that code page 936 cannot hold");
        input += encoded->text;
    }
    input += after;
    auto converted = ConvertInput(std::move(input), mode, encoding);
    if (!converted) throw std::runtime_error(converted.error());
    return withoutEnds(std::move(*converted), before.size(), after.size());
}

std::expected<void, std::string> ConvertReadingKanji(std::string input, const Options& options, const BlockSink& sink,
                                                     const KanjiFlowSettings& settings) {
    auto text = inputAsUtf8(std::move(input), options.encoding);
    if (!text) return std::unexpected(text.error());
    const auto userWords = options.dictionary.empty() ? std::expected<kanji::WordList, std::string>()
                                                      : kanji::LoadWordList(options.dictionary);
    if (!userWords) return std::unexpected(userWords.error());
    if (auto opened = kanji::OpenAnalyser(settings.dictionaryDir); !opened) return std::unexpected(opened.error());

    const kanji::ReadSettings readSettings{&*userWords, options.mode != Mode::Furigana};
    const std::vector<std::string_view> blocks = blocksOf(*text, std::max<size_t>(settings.blockSize, 1));
    const bool textHasCr = text->find('\r') != std::string::npos;
    auto work = [&](size_t i) -> std::string {
        if (options.mode == Mode::Furigana) {
            std::string read = kanji::AddFurigana(blocks[i], readSettings);
            if (options.encoding == Encoding::Utf8) return read;
            auto encoded = Utf8ToCp936(read);
            if (!encoded || !encoded->kept.empty())
                throw std::runtime_error("the reading holds a character that code page 936 cannot hold");
            return std::move(encoded->text);
        }
        const BlockPlace place{i == 0, i + 1 == blocks.size(), i > 0 && blocks[i - 1].ends_with("\r\n"), textHasCr};
        return ConvertReadBlock(kanji::ReadKanji(blocks[i], readSettings), options.mode, options.encoding, place);
    };
    // A block stays readable until the sink's next call returns.
    std::string held[2];
    size_t turn = 0;
    try {
        runInOrder(blocks.size(), work, [&](std::string&& block) {
            held[turn] = std::move(block);
            sink(held[turn]);
            turn ^= 1;
        });
    } catch (const std::bad_alloc&) {
        throw;  // the converter says "out of memory"
    } catch (const std::exception& error) {
        return std::unexpected(error.what());
    }
    sink({});
    return {};
}

std::expected<void, std::string> ConvertReadingKanji(int fd, const std::string& name, const Options& options,
                                                     const BlockSink& sink) {
    std::string input;
    constexpr size_t kReadSize = size_t{1} << 20;
    for (;;) {
        const size_t had = input.size();
        input.resize(had + kReadSize);
        const ssize_t got = read(fd, input.data() + had, kReadSize);
        if (got < 0 && errno == EINTR) {
            input.resize(had);
            continue;
        }
        if (got < 0) return std::unexpected("cannot read " + name + ": " + std::strerror(errno));
        input.resize(had + static_cast<size_t>(got));
        if (got == 0) break;
    }
    return ConvertReadingKanji(std::move(input), options, sink);
}

}  // namespace moxelu::cli
