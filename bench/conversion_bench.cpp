/*
 * Times the program's romaji, homophone and strip-to-kana conversions on samples of 4 KiB, 1 MiB
 * and 16 MiB. Each conversion runs three ways: on the fastest steps this processor has, held to
 * its narrower steps, and as its literal reference form. A scalar byte copy and iconv from GBK to
 * UTF-8 run beside them. Each benchmark builds the kana tables and fetches its cached sample
 * before timing, then reports throughput in input bytes.
 */
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <map>
#include <stdexcept>

#include "kana_filter.h"
#include "literal_conversion.h"
#include "reading.h"
#include "sample_text.h"

using moxelu::Text;

namespace {

const Text& sample(size_t size) {
    // A std::map keeps its elements in place when new sizes are added, so a reference handed out
    // earlier stays valid.
    static std::map<size_t, Text> cache;
    auto it = cache.find(size);
    if (it == cache.end()) it = cache.emplace(size, SampleText(size)).first;
    return it->second;
}

// Taking the conversion as a template argument makes each one its own benchmark that calls it
// directly, with no pointer passed at run time.
template <Text (*Convert)(const Text&)>
void run(benchmark::State& state) {
    // Built before the timed loop, so building the tables never counts in a conversion's time.
    moxelu::BuildKanaTables();
    // range(0) is the size that sizes() registered for this run.
    const Text& text = sample(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Text result = Convert(text);
        benchmark::DoNotOptimize(result.data());
    }
    // Both factors are widened to int64_t before multiplying, as 16 MiB times many iterations
    // passes the range of int.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The program's own conversions, on the fastest path this processor has,
// and kept to the quad and plain steps as on a processor without wide steps.
template <Text (*Convert)(const Text&, moxelu::WideSteps)>
Text fastest(const Text& text) {
    return Convert(text, moxelu::WideSteps::kWhereSupported);
}

template <Text (*Convert)(const Text&, moxelu::WideSteps)>
Text withoutWideSteps(const Text& text) {
    return Convert(text, moxelu::WideSteps::kOff);
}

// The floor for a scalar transcoder: one byte read and written per step.
// Kept scalar on purpose: no vectorising and no memcpy in its place.
__attribute__((optimize("no-tree-vectorize", "no-tree-loop-distribute-patterns"))) Text copyBytes(const Text& text) {
    Text out;
    // resize_and_overwrite sizes the string without zero-filling it first, so the loop below is
    // the only pass that writes the bytes.
    out.resize_and_overwrite(text.size(), [&](char* p, size_t n) {
        const char* in = text.data();
        for (size_t i = 0; i < n; ++i) p[i] = in[i];
        return n;
    });
    return out;
}

Text iconvToUtf8(const Text& text) {
    // Opened once and shared by every call; a failed open leaves -1, which is checked on each
    // call.
    static iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Each two-byte character becomes at most three bytes and ASCII stays one, so 1.5 times the
    // input plus 16 fits; 4096 bytes give 6160.
    Text out(text.size() * 3 / 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    // Calling iconv with null buffers resets the shared descriptor's shift state, so each call
    // starts as if freshly opened.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
    // Trimmed to the bytes actually written, what is left of the buffer being outLeft.
    out.resize(out.size() - outLeft);
    return out;
}

// 4096, 1,048,576 and 16,777,216 bytes.
constexpr int64_t kSizes[] = {4 << 10, 1 << 20, 16 << 20};

// Registers one run per size and reports all of them in microseconds.
void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(run<fastest<moxelu::ConvertToRomaji>>)->Name("Romaji/Moxelu")->Apply(sizes);
BENCHMARK(run<withoutWideSteps<moxelu::ConvertToRomaji>>)->Name("Romaji/WithoutWideSteps")->Apply(sizes);
BENCHMARK(run<reference::LiteralRomaji>)->Name("Romaji/Literal")->Apply(sizes);
BENCHMARK(run<fastest<moxelu::ConvertToHomophones>>)->Name("Homophones/Moxelu")->Apply(sizes);
BENCHMARK(run<withoutWideSteps<moxelu::ConvertToHomophones>>)->Name("Homophones/WithoutWideSteps")->Apply(sizes);
BENCHMARK(run<reference::LiteralHomophones>)->Name("Homophones/Literal")->Apply(sizes);
BENCHMARK(run<fastest<moxelu::StripToKana>>)->Name("Strip/Moxelu")->Apply(sizes);
BENCHMARK(run<withoutWideSteps<moxelu::StripToKana>>)->Name("Strip/WithoutWideSteps")->Apply(sizes);
BENCHMARK(run<reference::LiteralStripFlow>)->Name("Strip/Literal")->Apply(sizes);
BENCHMARK(run<copyBytes>)->Name("ByteCopy")->Apply(sizes);
BENCHMARK(run<iconvToUtf8>)->Name("IconvGbkToUtf8")->Apply(sizes);

BENCHMARK_MAIN();
