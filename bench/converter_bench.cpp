// moxelu-convert as a whole process on a 16 MiB code page 936 file, its
// output going to a file: start, read, convert, write; and on the same text
// in UTF-8 (24 MB), with the codec's fastest path and with each path forced.
// Beside them, a process that only reads the file and writes it out again
// (dd with 1 MiB blocks), and iconv turning the file from GBK into UTF-8 and
// the UTF-8 file into GBK.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "process_run.h"
#include "sample_text.h"
#include "text_codec.h"

namespace {

const std::string kDirectory = MOXELU_BENCH_DIRECTORY;

const std::string& sampleFile() {
    static const std::string path = [] {
        const std::string file = kDirectory + "/sample-16MiB.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << SampleText(size_t{16} << 20);
        return file;
    }();
    return path;
}

const std::string& utf8SampleFile() {
    static const std::string path = [] {
        const std::string file = kDirectory + "/sample-16MiB-utf8.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << moxelu::cli::Cp936ToUtf8(SampleText(size_t{16} << 20), "", moxelu::cli::CodecPath::Plain);
        return file;
    }();
    return path;
}

// The time of the whole process, its output going to a file.
double secondsToRun(const std::vector<std::string>& command, const std::string& env = "") {
    return RunProcess(command, "", kDirectory + "/process-output.txt", env).seconds;
}

void run(benchmark::State& state, const std::vector<std::string>& command, const std::string& env = "") {
    for (auto _ : state) state.SetIterationTime(secondsToRun(command, env));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{16} << 20));
}

void converter(benchmark::State& state, const char* mode) {
    run(state, {MOXELU_CONVERTER, mode, "--encoding", "gbk", sampleFile()});
}

// From UTF-8, with the codec path named, or the fastest where none is.
void converterUtf8(benchmark::State& state, const char* mode, const char* codec) {
    run(state, {MOXELU_CONVERTER, mode, utf8SampleFile()}, *codec ? std::string("MOXELU_CODEC=") + codec : "");
}

void iconvUtf8ToGbk(benchmark::State& state) { run(state, {"iconv", "-f", "UTF-8", "-t", "GBK", utf8SampleFile()}); }

void readWriteOnly(benchmark::State& state) { run(state, {"dd", "if=" + sampleFile(), "bs=1M", "status=none"}); }

void iconvGbkToUtf8(benchmark::State& state) { run(state, {"iconv", "-f", "GBK", "-t", "UTF-8", sampleFile()}); }

}  // namespace

BENCHMARK_CAPTURE(converter, romaji, "romaji")->Name("Process/Romaji")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(converter, homophones, "homophones")->Name("Process/Homophones")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(converter, strip, "strip")->Name("Process/Strip")->UseManualTime()->Unit(benchmark::kMillisecond);
#define MOXELU_UTF8_BENCHMARKS(mode, Mode)                                                                         \
    BENCHMARK_CAPTURE(converterUtf8, mode, #mode, "")->Name("Process/Utf8" Mode)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(converterUtf8, mode##Plain, #mode, "plain")                                                  \
        ->Name("Process/Utf8" Mode "Plain")->UseManualTime()->Unit(benchmark::kMillisecond);                    \
    BENCHMARK_CAPTURE(converterUtf8, mode##Avx2, #mode, "avx2")                                                    \
        ->Name("Process/Utf8" Mode "Avx2")->UseManualTime()->Unit(benchmark::kMillisecond);                     \
    BENCHMARK_CAPTURE(converterUtf8, mode##Avx512, #mode, "avx512")                                                \
        ->Name("Process/Utf8" Mode "Avx512")->UseManualTime()->Unit(benchmark::kMillisecond)
MOXELU_UTF8_BENCHMARKS(romaji, "Romaji");
MOXELU_UTF8_BENCHMARKS(strip, "Strip");
BENCHMARK_CAPTURE(converterUtf8, homophones, "homophones", "")->Name("Process/Utf8Homophones")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(iconvUtf8ToGbk)->Name("Process/IconvUtf8ToGbk")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readWriteOnly)->Name("Process/ReadWriteOnly")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(iconvGbkToUtf8)->Name("Process/IconvGbkToUtf8")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
