// Reading kanji as a whole process on 2 MB of kanji-rich UTF-8 text:
// moxelu-convert romaji --read-kanji (read, correct, convert, on two
// threads) against mecab -Oyomi (read only) on the same file, the output
// going to a file, and the converter again with the text through a pipe.
// Besides the time, the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

const std::string kDirectory = MOXELU_BENCH_DIRECTORY;
constexpr size_t kSampleBytes = size_t{2} << 20;

// The texts of the lyric lines, one a line, over and over up to 2 MB.
const std::string& sampleFile() {
    static const std::string path = [] {
        std::ifstream lyrics(MOXELU_LYRICS);
        std::vector<std::string> lines;
        for (std::string line; std::getline(lyrics, line);)
            if (!line.empty() && line[0] != '#') lines.push_back(line.substr(0, line.find('\t')));
        if (lines.empty()) throw std::runtime_error("no lyric lines");
        std::string text;
        for (size_t i = 0; text.size() < kSampleBytes; ++i) text += lines[i % lines.size()] + "\n";
        const std::string file = kDirectory + "/kanji-sample-2MB.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }();
    return path;
}

void run(benchmark::State& state, const std::vector<std::string>& command) {
    long peak = 0;
    for (auto _ : state) {
        const ProcessRun r = RunProcess(command, sampleFile(), kDirectory + "/kanji-output.txt");
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakKiB);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSampleBytes));
}

void moxeluReadKanji(benchmark::State& state) { run(state, {MOXELU_CONVERTER, "romaji", "--read-kanji"}); }

// The same text through a pipe, converted as it comes rather than checked
// whole first; the peak is the larger of cat's and the converter's.
void moxeluReadKanjiPiped(benchmark::State& state) {
    run(state, {"sh", "-c", "cat | \"$0\" romaji --read-kanji", MOXELU_CONVERTER});
}

void mecabYomi(benchmark::State& state) { run(state, {"mecab", "-Oyomi"}); }

}  // namespace

BENCHMARK(moxeluReadKanji)->Name("Kanji/MoxeluRomajiReadKanji")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(moxeluReadKanjiPiped)->Name("Kanji/MoxeluRomajiReadKanjiPiped")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mecabYomi)->Name("Kanji/MecabYomi")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
