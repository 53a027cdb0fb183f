// moxelu-convert: the kana conversion of Moxelu on the command line.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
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

// The whole input: for code page 936, a regular file's pages mapped, as it
// is converted straight from them; otherwise the bytes read.
struct Input {
    std::string name;
    std::optional<MappedFile> mapped;
    std::string read;
};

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

std::expected<Input, std::string> readInput(const std::string& file, bool mapFile) {
    const std::string name = file.empty() ? "standard input" : file;
    int fd = STDIN_FILENO;
    if (!file.empty()) {
        const auto opened = OpenForReading(file);
        if (!opened) return std::unexpected("cannot open " + name + ": " + std::strerror(opened.error()));
        fd = *opened;
    }
    Input input{name, std::nullopt, std::string()};
    int error = 0;
    if (mapFile) {
        auto mapped = MapRegularFile(fd, kInputLimit);
        if (!mapped)
            error = mapped.error();
        else if (*mapped)
            input.mapped.emplace(std::move(**mapped));
    }
    if (!input.mapped && error == 0) {
        auto data = ReadAll(fd, kInputLimit);
        if (data)
            input.read = std::move(*data);
        else
            error = data.error();
    }
    if (fd != STDIN_FILENO) close(fd);
    if (error == EFBIG)
        return std::unexpected(name + " is larger than " + std::string(kInputLimitText) +
                               ", the most that one run converts; split it");
    if (error != 0) return std::unexpected("cannot read " + name + ": " + std::strerror(error));
    return input;
}

int run(std::span<const char* const> args) {
    const auto options = ParseOptions(args);
    if (!options) return failUsage(options.error());
    if (options->help) return writeOutput(Usage());
    if (options->version) return writeOutput("moxelu-convert " MOXELU_VERSION "\n");

    auto input = readInput(options->file, options->encoding == Encoding::Gbk && !ReadsKanji(*options));
    if (!input) return fail(input.error());
    // All of the input is read and checked before the first byte goes out;
    // the output then goes out a block at a time as it is converted, written
    // on a second thread while the next block converts where one is to be had.
    std::optional<BlockWriter> writer;
    try {
        writer.emplace(STDOUT_FILENO);
    } catch (const std::system_error&) {
    }
    int writeError = 0;
    const moxelu::BlockSink write = [&](std::string_view block) {
        if (writer) return writer->write(block);
        if (writeError != 0) return;
        if (auto written = WriteAll(STDOUT_FILENO, block); !written) writeError = written.error();
    };
    if (input->mapped) {
        mappedFileShrunk = "moxelu-convert: " + input->name + " changed while it was read\n";
        std::signal(SIGBUS, onMappedFileShrunk);
    }
    const auto converted = ReadsKanji(*options) ? ConvertReadingKanji(std::move(input->read), *options, write)
                           : input->mapped
                               ? ConvertGbk(input->mapped->bytes(), options->mode, write)
                               : ConvertInput(std::move(input->read), options->mode, options->encoding, write);
    if (writer) writeError = writer->finish();
    if (!converted) return fail(converted.error());
    if (writeError != 0) return fail(std::string("cannot write the output: ") + std::strerror(writeError));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}
