// The converter's UTF-8 <-> code page 936 codec on 16 MiB of kana-rich text
// (24 MB in UTF-8), each path, against iconv over the same bytes; and the
// encoding of that text's romaji, mostly ASCII with a two-byte character
// every few bytes, as the converter writes it; and the romaji conversion's
// own way in and out of UTF-8, which the converter takes where it can.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "kana_tables.h"
#include "reading.h"
#include "romaji_utf8.h"
#include "sample_text.h"
#include "text_codec.h"
#include "utf8_check.h"

namespace cli = moxelu::cli;

namespace {

// 16 << 20 is 16,777,216 bytes, the size of the code page 936 sample that every other sample here
// is derived from.
constexpr size_t kSize = size_t{16} << 20;

// Built on the first call only, as a function-local static, so that making the text never falls
// inside a timed loop.
const std::string& gbkSample() {
    static const std::string text = SampleText(kSize);
    return text;
}

const std::string& utf8Sample() {
    // The UTF-8 form comes from the code page 936 sample through the plain path, so every path and
    // iconv are timed on the same text.
    static const std::string text = [] {
        return cli::Cp936ToUtf8(gbkSample(), "", cli::CodecPath::Plain);
    }();
    return text;
}

const std::string& romajiSample() {
    static const std::string text = [] {
        // The kana tables are built before ConvertToRomaji runs, the same order the conversion
        // benchmarks keep.
        moxelu::BuildKanaTables();
        return moxelu::ConvertToRomaji(gbkSample());
    }();
    return text;
}

void decode(benchmark::State& state, cli::CodecPath path) {
    // SkipWithError returns void, so the skip and the return share one statement; nothing is
    // measured on a processor without the path.
    if (!cli::CodecPathRuns(path)) return state.SkipWithError("the processor lacks the instructions");
    const std::string& in = utf8Sample();
    // Declared outside the loop so their buffers keep their capacity from one iteration to the
    // next; out is cleared each pass.
    std::string out, kept;
    for (auto _ : state) {
        out.clear();
        const auto decoded = cli::DecodeUtf8(in, true, true, path, out, kept);
        // Keeping the result alive stops the compiler from dropping the call as unused.
        benchmark::DoNotOptimize(decoded.used);
    }
    // Throughput is counted in input bytes, here the UTF-8 form of the 16 MiB sample.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void encode(benchmark::State& state, cli::CodecPath path, const std::string& (*sample)()) {
    if (!cli::CodecPathRuns(path)) return state.SkipWithError("the processor lacks the instructions");
    const std::string& in = sample();
    utf8Sample();
    std::string out;
    for (auto _ : state) {
        out.clear();
        // Reset on every pass, so that each iteration starts the encode from the same state.
        size_t keptAt = 0;
        cli::EncodeCp936(in, "", keptAt, path, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Counted in input bytes, so the code page 936 runs and the romaji runs are each measured
    // against their own sample's size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

// The romaji conversion's own way in and out of UTF-8 (romaji_utf8.h): the
// same text in, and its romaji out.
void romajiWayIn(benchmark::State& state, cli::CodecPath path) {
    if (!cli::CodecPathRuns(path)) return state.SkipWithError("the processor lacks the instructions");
    const std::string& in = utf8Sample();
    std::string out, kept;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(cli::DecodeForRomaji(in, true, path, out, kept).used);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void romajiWayOut(benchmark::State& state, cli::CodecPath path) {
    if (!cli::CodecPathRuns(path)) return state.SkipWithError("the processor lacks the instructions");
    std::string text, kept, out;
    // The decode runs once, on the plain path and outside the timed loop; its kept characters are
    // what EncodeFromRomaji draws on below.
    cli::DecodeForRomaji(utf8Sample(), true, cli::CodecPath::Plain, text, kept);
    moxelu::BuildKanaTables();
    // The romaji is made once here, so that only the way out is timed.
    const std::string in = moxelu::ConvertToRomaji(text);
    for (auto _ : state) {
        out.clear();
        size_t keptAt = 0;
        cli::EncodeFromRomaji(in, kept, keptAt, path, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void iconvOneWay(benchmark::State& state, const char* from, const char* to, const std::string& (*sample)()) {
    const std::string& in = sample();
    // Two output bytes per input byte cover GBK to UTF-8, where a two-byte character becomes three
    // bytes, and UTF-8 to GBK, where the text shrinks.
    std::string out(in.size() * 2, '\0');
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open(to, from);
    for (auto _ : state) {
        // iconv advances these pointers and counts, so each iteration sets them back to the start
        // of both buffers.
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        benchmark::DoNotOptimize(outPtr);
    }
    // Closed once, after the last iteration, because the same descriptor serves every pass.
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

}  // namespace

// The quick look over the whole sample, and over its first 256 KiB, which
// stays in cache.
void quickCheck(benchmark::State& state, cli::CodecPath path, size_t size) {
    if (!cli::CodecPathRuns(path)) return state.SkipWithError("the processor lacks the instructions");
    // substr clamps its length to the string's end, so SIZE_MAX gives the whole sample and
    // size_t{256} << 10 gives its first 262,144 bytes.
    const std::string_view in = std::string_view(utf8Sample()).substr(0, size);
    for (auto _ : state) benchmark::DoNotOptimize(cli::QuickCheckUtf8(in, path).sound);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

// Each BENCHMARK_CAPTURE registers the function with the arguments that follow; Name replaces the
// generated label.
BENCHMARK_CAPTURE(decode, plain, cli::CodecPath::Plain)->Name("Decode/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, sse2, cli::CodecPath::Sse2)->Name("Decode/Sse2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, avx2, cli::CodecPath::Avx2)->Name("Decode/Avx2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, avx512, cli::CodecPath::Avx512)->Name("Decode/Avx512")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, plain, cli::CodecPath::Plain, gbkSample)->Name("Encode/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, sse2, cli::CodecPath::Sse2, gbkSample)->Name("Encode/Sse2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, avx2, cli::CodecPath::Avx2, gbkSample)->Name("Encode/Avx2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, avx512, cli::CodecPath::Avx512, gbkSample)->Name("Encode/Avx512")->Unit(benchmark::kMillisecond);
// The romaji encodes reuse encode with the romaji sample in place of the code page 936 one.
BENCHMARK_CAPTURE(encode, romajiPlain, cli::CodecPath::Plain, romajiSample)->Name("EncodeRomaji/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, romajiAvx2, cli::CodecPath::Avx2, romajiSample)->Name("EncodeRomaji/Avx2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, romajiAvx512, cli::CodecPath::Avx512, romajiSample)->Name("EncodeRomaji/Avx512")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(romajiWayIn, plain, cli::CodecPath::Plain)->Name("RomajiWayIn/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(romajiWayIn, avx512, cli::CodecPath::Avx512)->Name("RomajiWayIn/Avx512")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(romajiWayOut, plain, cli::CodecPath::Plain)->Name("RomajiWayOut/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(romajiWayOut, avx512, cli::CodecPath::Avx512)->Name("RomajiWayOut/Avx512")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(quickCheck, avx2, cli::CodecPath::Avx2, SIZE_MAX)->Name("QuickCheck/Avx2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(quickCheck, avx512, cli::CodecPath::Avx512, SIZE_MAX)->Name("QuickCheck/Avx512")->Unit(benchmark::kMillisecond);
// Microseconds, as a 256 KiB pass ends far sooner than a whole-sample one.
BENCHMARK_CAPTURE(quickCheck, avx512InCache, cli::CodecPath::Avx512, size_t{256} << 10)->Name("QuickCheck/Avx512InCache")->Unit(benchmark::kMicrosecond);
// iconv is given the same two samples that the decode and encode runs use, so the numbers compare
// directly.
BENCHMARK_CAPTURE(iconvOneWay, utf8ToGbk, "UTF-8", "GBK", utf8Sample)->Name("Iconv/Utf8ToGbk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(iconvOneWay, gbkToUtf8, "GBK", "UTF-8", gbkSample)->Name("Iconv/GbkToUtf8")->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN supplies main, which parses the benchmark flags and runs every registered
// benchmark.
BENCHMARK_MAIN();
