// moxelu-convert: the kana conversion of Moxelu on the command line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "convert_input.h"
#include "file_io.h"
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

std::expected<std::string, std::string> readInput(const std::string& file) {
    const std::string name = file.empty() ? "standard input" : file;
    int fd = STDIN_FILENO;
    if (!file.empty()) {
        const auto opened = OpenForReading(file);
        if (!opened) return std::unexpected("cannot open " + name + ": " + std::strerror(opened.error()));
        fd = *opened;
    }
    auto data = ReadAll(fd, kInputLimit);
    if (fd != STDIN_FILENO) close(fd);
    if (data) return std::move(*data);
    if (data.error() == EFBIG)
        return std::unexpected(name + " is larger than " + std::string(kInputLimitText) +
                               ", the most that one run converts; split it");
    return std::unexpected("cannot read " + name + ": " + std::strerror(data.error()));
}

int run(std::span<const char* const> args) {
    const auto options = ParseOptions(args);
    if (!options) return failUsage(options.error());
    if (options->help) return writeOutput(Usage());
    if (options->version) return writeOutput("moxelu-convert " MOXELU_VERSION "\n");

    auto input = readInput(options->file);
    if (!input) return fail(input.error());
    // All of the input is read and checked before the first byte goes out.
    const auto output = ConvertInput(std::move(*input), options->mode, options->encoding);
    if (!output) return fail(output.error());
    return writeOutput(*output);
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
