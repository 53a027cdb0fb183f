// moxelu-convert: the kana conversion of Moxelu on the command line.
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <system_error>

#include "block_writer.h"
#include "convert_input.h"
#include "file_io.h"
#include "kanji_flow.h"
#include "options.h"

using namespace moxelu::cli;

namespace {

constexpr int kExitFailure = 1;
constexpr int kReusedUpTo = 32 << 20;
constexpr int kExitUsage = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "moxelu-convert: %s\n", message.c_str());
    return kExitFailure;
}

int failUsage(const std::string& message) {
    std::fprintf(stderr, "moxelu-convert: %s\n%s", message.c_str(), Usage());
    return kExitUsage;
}

int writeOutput(std::string_view data) {
    if (auto written = WriteAll(STDOUT_FILENO, data); !written)
        return fail(std::string("cannot write the output: ") + std::strerror(written.error()));
    return 0;
}

// A mapped file cut short while it is converted leaves pages that cannot be
// read: that is said and the run fails, rather than dying by the signal.
std::string mappedFileShrunk;  // the message, written before the pages are read

std::atomic_flag mappedFileShrinkSeen = ATOMIC_FLAG_INIT;

extern "C" void onMappedFileShrunk(int) {
    // Threads that read the file at once each get the signal: one says so
    // and ends the run, the others wait for that.
    if (mappedFileShrinkSeen.test_and_set())
        for (;;) pause();
    const ssize_t written = write(STDERR_FILENO, mappedFileShrunk.data(), mappedFileShrunk.size());
    (void)written;
    _exit(kExitFailure);
}

// The input, opened: a file, or standard input.
struct Input {
    std::string name;
    int fd;
};

std::expected<Input, std::string> openInput(const std::string& file) {
    if (file.empty()) return Input{"standard input", STDIN_FILENO};
    const auto opened = OpenForReading(file);
    if (!opened) return std::unexpected("cannot open " + file + ": " + std::strerror(opened.error()));
    return Input{file, *opened};
}

// A mapped file cut short reads as zero bytes up to the end of its last
// page: a fault found in a file no longer as long as it was mapped is that
// change, said as such, as is one rewritten after its check.
std::expected<void, std::string> unlessChanged(std::expected<void, std::string> converted, const Input& input,
                                               size_t mappedSize) {
    struct stat now {};
    if (!converted && (converted.error() == kChangedAfterCheck ||
                       (fstat(input.fd, &now) == 0 && static_cast<size_t>(now.st_size) != mappedSize)))
        return std::unexpected(input.name + " " + std::string(kChangedAfterCheck));
    return converted;
}

// Where the output goes: written by the thread that hands it on, or on a
// second thread while the next block converts.
struct Output {
    const moxelu::BlockSink& here;
    const moxelu::BlockSink& beside;
};

// A regular file of up to kMapLimit bytes is mapped and checked whole
// before the first byte goes out; a longer one is read twice, to check it,
// then to convert it a block at a time; anything else is converted as it is
// read, so that a fault found late leaves the output made before it. The
// runs that read kanji keep the same rules.
std::expected<void, std::string> convert(const Input& input, const Options& options, CodecPath codec,
                                         const Output& output) {
    const bool readsKanji = ReadsKanji(options);
    if (auto mapped = MapRegularFile(input.fd, kMapLimit)) {
        mappedFileShrunk = "moxelu-convert: " + input.name + " changed while it was read\n";
        std::signal(SIGBUS, onMappedFileShrunk);
        const std::string_view bytes = mapped->bytes();
        // UTF-8 held whole is converted in parts on threads of their own,
        // and this thread only waits to hand each on: it writes them itself,
        // as a writing thread would add a wait for every part and compete
        // with the conversion for the processors.
        const bool convertsBeside = options.encoding == Encoding::Utf8;
        return unlessChanged(
            readsKanji ? ConvertReadingKanji(bytes, options, output.beside)
                       : ConvertInput(bytes, options.mode, options.encoding,
                                      convertsBeside ? output.here : output.beside, codec),
            input, bytes.size());
    }
    if (readsKanji) return ConvertReadingKanji(input.fd, input.name, IsRegularFile(input.fd), options, output.beside);
    StreamSettings settings;
    settings.codec = codec;
    return ConvertStream(input.fd, input.name, IsRegularFile(input.fd), options.mode, options.encoding, output.beside,
                         settings);
}

// The codec's fastest path, or the one that MOXELU_CODEC names (plain, sse2
// or avx2), so that benchmarks can measure each on one machine.
CodecPath codecPath() {
    const char* named = std::getenv("MOXELU_CODEC");
    if (named)
        for (CodecPath path : {CodecPath::Plain, CodecPath::Sse2, CodecPath::Avx2, CodecPath::Avx512})
            if (std::strcmp(named, CodecPathName(path)) == 0 && CodecPathRuns(path)) return path;
    return BestCodecPath();
}

int run(std::span<const char* const> args) {
    const auto options = ParseOptions(args);
    if (!options) return failUsage(options.error());
    if (options->help) return writeOutput(Usage());
    if (options->version) return writeOutput("moxelu-convert " MOXELU_VERSION "\n");

    const auto input = openInput(options->file);
    if (!input) return fail(input.error());
    // The output goes out a block at a time as it is converted: written
    // here, or on a second thread, started by the first block that goes
    // that way, where one is to be had.
    int writeError = 0;
    const moxelu::BlockSink writeHere = [&](std::string_view block) {
        if (writeError != 0) return;
        if (auto written = WriteAll(STDOUT_FILENO, block); !written) writeError = written.error();
    };
    std::optional<BlockWriter> writer;
    bool noWriter = false;
    const moxelu::BlockSink writeBeside = [&](std::string_view block) {
        if (!writer && !noWriter) {
            try {
                writer.emplace(STDOUT_FILENO);
            } catch (const std::system_error&) {
                noWriter = true;
            }
        }
        if (writer) return writer->write(block);
        writeHere(block);
    };
    const auto converted = convert(*input, *options, codecPath(), Output{writeHere, writeBeside});
    if (input->fd != STDIN_FILENO) close(input->fd);
    if (writer) writeError = writer->finish();
    if (!converted) return fail(converted.error());
    if (writeError != 0) return fail(std::string("cannot write the output: ") + std::strerror(writeError));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    // The blocks' buffers, of a few MiB each, are taken and given back all
    // the time: kept for reuse, rather than mapped afresh each time, page
    // by zeroed page.
    mallopt(M_MMAP_THRESHOLD, kReusedUpTo);
    mallopt(M_TRIM_THRESHOLD, 2 * kReusedUpTo);
    try {
        return run(std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}
