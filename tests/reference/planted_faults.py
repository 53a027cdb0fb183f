#!/usr/bin/env python3
"""Plants known faults in the reading conversion and the strip flow, one at a
time, in a copy of the sources, and shows that the differential tests against
the literal chain of replacements catch each of them; then faults in the
converter's UTF-8 codec and its streamed conversion, which the tests against
the plain codec and the whole text's conversion must catch.

Each fault names the exact source text it replaces. Before anything is built,
every fault's text is looked for, on every processor: a fault whose text no
longer occurs exactly once stops the run with a message naming the fault and
its file, so that a change to the code cannot quietly retire a fault. Faults
in the wide steps (and in the AVX2 codec) are then planted only where the
processor has their instructions.

Usage: tests/reference/planted_faults.py [--codec]
  --codec  only the codec and stream faults, whose tests build much faster"""
import pathlib, shutil, subprocess, sys, tempfile

root = pathlib.Path(__file__).resolve().parents[2]
if set(sys.argv[1:]) - {"--codec"}:
    print(__doc__)
    sys.exit(0 if set(sys.argv[1:]) & {"-h", "--help"} else 2)
codec_only = "--codec" in sys.argv[1:]

muts = [
    ("line-start space kept", "conversion/reading.cpp",
     "if (s.line == kAfterCRLF && static_cast<unsigned char>(bytes[0]) == kSpace) ++bytes, --length;", ""),
    ("lone LF taken as a line break", "conversion/scan_state.h",
     "(c == '\\n' && s.line == kAfterCR ? kAfterCRLF : kMidLine)", "(c == '\\n' ? kAfterCRLF : kMidLine)"),
    ("full-width space not trimmed at the end", "conversion/reading.cpp",
     "if (!(c == kFullWidthSpaceByte && c1 == kFullWidthSpaceByte)) s.lastNonSpaceEnd = s.out;", "s.lastNonSpaceEnd = s.out;"),
    ("single kana tried before pairs", "conversion/reading.cpp",
     "if (pairBeginPlusOne(e) != 0 && s.end - s.in >= 4", "if (false && s.end - s.in >= 4"),
    ("broken last byte kept", "conversion/reading.cpp",
     "s.brokenEnd = true;\n        s.in += 1;", "*s.out++ = static_cast<char>(c);\n        s.in += 1;"),
    ("katakana looked up as hiragana", "conversion/kana_lookup.cpp",
     "return charKey(static_cast<unsigned char>(t[at]), static_cast<unsigned char>(t[at + 1]));",
     "return charKey(0xA4, static_cast<unsigned char>(t[at + 1]));"),
    ("line state not reset by a two-byte character", "conversion/reading.cpp",
     "    s.in += 2;\n    s.line = kMidLine;\n    s.out[0]", "    s.in += 2;\n    s.out[0]"),
    ("leading trim stops at the first written step", "conversion/reading.cpp",
     "if (s.lastNonSpaceEnd == buffer) s.out = buffer;", "if (s.lastNonSpaceEnd == buffer) s.out = buffer; break;"),
    ("quad: a syllable begun at the fourth character missed", "conversion/reading.cpp",
     "r[4] = count == 4 && s.in[8] >= 0x80 ? t.quad[charKey(s.in[8], s.in[9])] : 0;", "r[4] = 0;"),
    ("quad: a character's own bytes written in place of its reading", "conversion/reading_target.cpp",
     "quadEntry(static_cast<uint32_t>(wordOf(reading)), reading.length, e, fullWidthSpace)",
     "quadEntry(first | second << 8, reading.length, e, fullWidthSpace)"),
    ("quad: full-width spaces not left to the plain step", "conversion/reading.cpp",
     "if (flags & kQuadFullWidthSpace) return false;", ""),
    ("quad: the character a syllable took along written again", "conversion/reading.cpp",
     "if (j > 0 && pair[j - 1]) length = 0;", ""),
    ("wide: syllables paired across scripts", "conversion/reading_wide.cpp",
     "~(katakana ^ katakana >> 1) & _bzhi_u64", "_bzhi_u64"),
    ("wide: a wide step that begins a line keeps the first reading's space", "conversion/reading_wide.cpp",
     " | (s.line == kAfterCRLF ? 1 : 0);", ";"),
    ("wide: a line break inside a wide step keeps the next reading's space", "conversion/reading_wide.cpp",
     "(lineBreaks & live) << 1 | ", ""),
    ("wide: the character taken into the last syllable written again", "conversion/reading_wide.cpp",
     "const __mmask64 taken = pairs << 1 | carry.taken;", "const __mmask64 taken = pairs << 1;"),
    ("wide: full-width spaces taken by a wide step", "conversion/reading_wide.cpp",
     "_tzcnt_u64(~units | fullWidthSpaces)", "_tzcnt_u64(~units)"),
    ("wide: a full-width space between wide steps ends the text so far", "conversion/reading_wide.cpp",
     "s.out += 2;\n            s.in += 2;", "s.out += 2;\n            s.in += 2;\n            s.lastNonSpaceEnd = s.out;"),
    ("wide: a full-width space between wide steps leaves a line start as it was", "conversion/reading_wide.cpp",
     "s.in += 2;\n            s.line = kMidLine;", "s.in += 2;"),
    ("wide: a space between wide steps ends the text so far", "conversion/reading_wide.cpp",
     "            stepAscii(s);", "            stepAscii(s);\n            s.lastNonSpaceEnd = s.out;"),
    ("wide: characters past the decided ones written too", "conversion/reading_wide.cpp",
     "_mm512_test_epi8_mask(slots, slots) & decidedSlots & ~droppedSlots", "_mm512_test_epi8_mask(slots, slots) & ~droppedSlots"),
    ("wide: a syllable without more than four bytes takes another's rest", "conversion/reading_wide.cpp",
     "_mm512_min_epu8(_mm512_add_epi8(previousRow, _mm512_set1_epi8(static_cast<char>(w.restFirst))),\n                                           _mm512_set1_epi8(static_cast<char>(w.noRest)))",
     "_mm512_add_epi8(previousRow, _mm512_set1_epi8(static_cast<char>(w.restFirst)))"),
    ("wide: syllables numbered as they come, the longer ones not first", "conversion/reading_wide.cpp",
     "static_cast<uint8_t>(r.length > 4 ? nextLonger++ : nextShorter++)", "static_cast<uint8_t>(wideRow.size() + 0 * nextLonger * nextShorter)"),
    ("wide: second bytes below 0xA1 read as kana", "conversion/reading_wide.cpp",
     "_mm512_subs_epu8(seconds, _mm512_set1_epi8(static_cast<char>(kIndexBase)))",
     "_mm512_sub_epi8(seconds, _mm512_set1_epi8(static_cast<char>(kIndexBase)))"),
    ("wide: a wide step's second 64 bytes read as its first", "conversion/reading_wide.cpp",
     "_mm512_loadu_si512(s.in + 64)", "_mm512_loadu_si512(s.in)"),
    ("wide: line breaks in a wide step's second 64 bytes missed", "conversion/reading_wide.cpp",
     "joined(low.lineBreaks, high.lineBreaks)", "joined(low.lineBreaks, 0)"),
    ("wide: the second half of a wide step's characters written as the first", "conversion/reading_wide.cpp",
     "_mm512_shuffle_i64x2(slotBytes[0], slotBytes[1], 0xEE), _mm512_shuffle_i64x2(slotBytes[2], slotBytes[3], 0xEE)",
     "_mm512_shuffle_i64x2(slotBytes[0], slotBytes[1], 0x44), _mm512_shuffle_i64x2(slotBytes[2], slotBytes[3], 0x44)"),
    ("wide: a syllable begun at a wide step's last decided character not carried", "conversion/reading_wide.cpp",
     "carry.taken = static_cast<unsigned>(pairs >> 62 & 1);", "carry.taken = static_cast<unsigned>(pairs >> 30 & 1);"),
    ("wide: strip drops line breaks", "conversion/kana_filter_wide.cpp",
     "_pdep_u64((kana | lineBreaks) & _bzhi_u64", "_pdep_u64(kana & _bzhi_u64"),
    ("wide: strip keeps only hiragana", "conversion/kana_filter_wide.cpp",
     " |\n                              _mm512_cmpeq_epi16_mask(firsts, _mm512_set1_epi16(0xA5));", ";"),
    ("blocks: spaces at a block's end trimmed as if the text ended there", "conversion/reading.cpp",
     "held = std::string_view(s.lastNonSpaceEnd, static_cast<size_t>(s.out - s.lastNonSpaceEnd));",
     "held = {};"),
    ("blocks: each block made in the buffer of the one before", "conversion/reading.cpp",
     "Text& buffer = buffers[turn];", "Text& buffer = buffers[0];"),
    ("blocks: strip makes each block in the buffer of the one before", "conversion/kana_filter.cpp",
     "Text& buffer = buffers[turn ^= 1];", "Text& buffer = buffers[0];"),
    ("blocks: a leading trim longer than a block stops at its end", "conversion/reading.cpp",
     "started = s.lastNonSpaceEnd != buffer;", "started = true;"),
    ("blocks: the line state lost between blocks", "conversion/reading.cpp",
     "        s.lastNonSpaceEnd = begin;\n        convertBlock(", "        s.lastNonSpaceEnd = begin;\n        s.line = kMidLine;\n        convertBlock("),
    ("blocks: strip takes a block's last byte as the text's", "conversion/kana_filter.cpp",
     "} else if (end - in < 2) {\n            return end;", "} else if (stop - in < 2) {\n            return end;"),
    ("strip: second byte '(' of a kana removed", "conversion/kana_filter.cpp",
     "o[1] = static_cast<char>(in[1]);\n                o += 2;", "o[1] = static_cast<char>(in[1]);\n                o += in[1] == '(' ? 1 : 2;"),
    ("strip: first byte at the end kept", "conversion/kana_filter.cpp",
     "} else if (end - in < 2) {\n            return end;", "} else if (end - in < 2) {\n            *o++ = static_cast<char>(c);\n            return end;"),
    ("strip: DEL taken as a first byte", "conversion/kana_filter.cpp",
     "if (c < 0x80) {\n            if (c != '('", "if (c < 0x7F) {\n            if (c != '('"),
    ("strip: a quad step keeps every character", "conversion/kana_filter.cpp",
     "o += keep ? 2 : 0;", "o += 2;"),
]

# The converter's codec and streaming, caught by its tests against the plain
# path and the whole text's conversion. AVX2 and AVX-512 faults count only
# where those run.
codec_muts = [
    ("codec, avx2: a run takes a lane whose second byte is no continuation", "cli/text_codec_x86.cpp",
     "_mm256_set1_epi32(0xC0C0F0)),\n                                    _mm256_set1_epi32(0x8080E0));",
     "_mm256_set1_epi32(0xC000F0)),\n                                    _mm256_set1_epi32(0x8000E0));"),
    ("codec, avx2: a run takes a character that the code page lacks", "cli/text_codec_x86.cpp",
     "    ok = _mm256_andnot_si256(_mm256_cmpeq_epi32(code, _mm256_setzero_si256()), ok);\n", ""),
    ("codec, avx2: a run takes an overlong three-byte form", "cli/text_codec_x86.cpp",
     "_mm256_cmpgt_epi32(cp, _mm256_set1_epi32(0x7FF))", "_mm256_cmpgt_epi32(cp, _mm256_set1_epi32(0x7F))"),
    ("codec, avx2: an encoding run takes a one-byte character", "cli/text_codec_x86.cpp",
     "_mm256_cmpgt_epi32(index, _mm256_set1_epi32(0x7FFF))", "_mm256_cmpgt_epi32(index, _mm256_set1_epi32(0x3FFF))"),
    ("codec, avx2: an encoding run takes a placeholder", "cli/text_codec_x86.cpp",
     "_mm256_cmpeq_epi32(_mm256_srli_epi32(bytes, 24), _mm256_set1_epi32(3))",
     "_mm256_cmpgt_epi32(_mm256_set1_epi32(4), _mm256_srli_epi32(bytes, 24))"),
    ("codec, avx2: a run of eight moves on as if fewer were taken", "cli/text_codec_x86.cpp",
     "        s.in += 8 * inBytes;", "        s.in += 7 * inBytes;"),
    ("codec, avx512: a block or window takes an overlong three-byte form", "cli/text_codec_avx512_decode.cpp",
     "_mm512_mask_cmplt_epu16_mask(leads, cp, _mm512_set1_epi16(0x800))",
     "_mm512_mask_cmplt_epu16_mask(leads, cp, _mm512_set1_epi16(0x80))"),
    ("codec, avx512: a decoding block takes a character that the code page lacks", "cli/text_codec_avx512_decode.cpp",
     "        if ((missing & below(count)) != 0) break;\n", ""),
    ("codec, avx512: an encoding block takes a placeholder", "cli/text_codec_avx512_encode.cpp",
     "if (missing != 0 || (last && edge == 0)) break;", "if (last && edge == 0) break;"),
    ("codec, avx512: a block pairs the bytes of runs that begin at odd places as if at even ones",
     "cli/text_codec_avx512_encode.cpp",
     "        const uint64_t oddRuns = high & ~(high + (runStarts & kOdd));",
     "        const uint64_t oddRuns = high & ~(high + (runStarts & kEven));"),
    ("codec, avx512: a block's last character taken without its bytes in the next block checked",
     "cli/text_codec_avx512_decode.cpp", " | (followsPast & ~nextContinuations)", ""),
    ("codec: a sequence cut at a piece's end taken as truncated", "cli/codec_steps.h",
     "if (!s.atEnd) return Step::NeedMore;", ""),
    ("codec: overlong three-byte sequences accepted by the fast step", "cli/codec_steps.h",
     "cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? codes[cp] : 0", "(cp < 0xD800 || cp > 0xDFFF) ? codes[cp] : 0"),
    ("stream: a block cut after a space", "cli/stream_converter.cpp",
     "if (c == kSpace) good = false;", "if (false) good = false;"),
    ("stream: a block cut inside a contracted syllable", "cli/stream_converter.cpp",
     "good = !pairsAcross(t.substr(before, 2), t.substr(at, 2));", "good = true;"),
    ("stream: a CR before a cut stands in as a letter", "cli/stream_converter.cpp",
     "standIn = kAfterCr;", "standIn = kMidLine;"),
    ("stream: strip cuts a block after a first byte", "cli/stream_converter.cpp",
     "return charStartAtOrBefore(t, t.size());", "return t.size();"),
    ("stream: a part held whole keeps the output of the line break it starts from", "cli/stream_converter.cpp",
     "    out.remove_prefix(lineBreak);\n", ""),
    ("stream: a part held whole keeps the CR its line break got on romaji's way in", "cli/stream_converter.cpp",
     " + (crsOnTheWay_ && settings.lineBreakBefore > 0 ? 1 : 0)", ""),
    ("stream: a dropped CR leaves the byte after it out", "cli/stream_converter.cpp",
     "        std::memmove(out, in, static_cast<size_t>(cr - in));\n        out += cr - in;\n        in = cr + 1;",
     "        std::memmove(out, in, static_cast<size_t>(cr - in));\n        out += cr - in;\n        in = cr + 2;"),
    ("input held whole: the check's first piece starts at the first character start", "cli/convert_input.cpp",
     "    if (i == 0) return 0;  // whatever the input starts with\n", ""),
    ("stream: a part held whole after CR LF starts from the LF alone", "cli/convert_input.cpp",
     "at >= 2 && input[at - 2] == '\\r' ? 2 : 1;", "1;"),
    ("quick check, avx2: a surrogate taken as sound, at either width", "cli/utf8_check.cpp",
     "kLarge, kLarge, kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge};",
     "kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge};"),
    ("quick check, avx2: a sequence cut short at the very end taken as sound", "cli/utf8_check.cpp",
     "    f.found = _mm256_or_si256(f.found, f.unfinished);\n    QuickCheck result;", "    QuickCheck result;"),
    ("quick check, avx512: a sequence cut short at the very end taken as sound", "cli/utf8_check.cpp",
     "    f.found = _mm512_or_si512(f.found, f.unfinished);\n    QuickCheck result;", "    QuickCheck result;"),
    ("quick check, avx512: the bytes before a block read one place off", "cli/utf8_check.cpp",
     "_mm512_set1_epi8(64 - n));", "_mm512_set1_epi8(63 - n));"),
    ("quick check, avx512: past the first block, the byte before each read from two places back",
     "cli/utf8_check.cpp", "_mm512_loadu_si512(in - 1), _mm512_loadu_si512(in - 2)",
     "_mm512_loadu_si512(in - 2), _mm512_loadu_si512(in - 2)"),
    ("quick check, avx2: past the first block, the third byte due read one place off", "cli/utf8_check.cpp",
     "load256(in - 1), load256(in - 2), load256(in - 3)", "load256(in - 1), load256(in - 1), load256(in - 3)"),
    ("strip as it is, avx512: what a kana kept at a block's end takes into the next block dropped",
     "cli/utf8_strip.cpp", "carried = (kana >> 62 & 1) | (kana >> 63) * 3;", "carried = (kana >> 62 & 1) | (kana >> 63);"),
    ("strip as it is, avx512: a row's pattern read by the wrong byte", "cli/utf8_strip.cpp",
     "_mm512_permutexvar_epi8(_mm512_and_si512(second, low6), rowClass)",
     "_mm512_permutexvar_epi8(_mm512_and_si512(third, low6), rowClass)"),
    ("strip as it is, avx2: what a kana kept at a block's end takes into the next block dropped",
     "cli/utf8_strip.cpp", "carried = (kana >> 30 & 1) | (kana >> 31) * 3;", "carried = (kana >> 30 & 1) | (kana >> 31);"),
    ("strip as it is, avx2: a quarter of the third bytes' table chosen by the wrong bit", "cli/utf8_strip.cpp",
     "bit4 = _mm256_slli_epi16(index, 3), bit5 = _mm256_slli_epi16(index, 2);",
     "bit4 = _mm256_slli_epi16(index, 2), bit5 = _mm256_slli_epi16(index, 3);"),
    ("strip as it is, avx2: rows past the sixteenth read as the first ones", "cli/utf8_strip.cpp",
     "_mm256_set1_epi8(0x3F)), _mm256_set1_epi8(0x70));", "_mm256_set1_epi8(0x3F)), _mm256_set1_epi8(0x60));"),
    ("strip as it is, avx2: the rest of a kana kept at the last block's end dropped", "cli/utf8_strip.cpp",
     "for (; carried != 0 && in < end; carried >>= 1) *o++ = static_cast<char>(*in++);", ""),
    ("strip as it is: a closing parenthesis kept", "cli/utf8_strip.cpp",
     "o += c != '(' && c != ')';", "o += c != '(';"),
    ("strip stream: a character that a read cuts goes out unheld", "cli/convert_input.cpp",
     "    return text.size() - (start - 1) < length ? start - 1 : text.size();", "    return text.size();"),
    ("strip stream: a zero byte after a late fault not looked for", "cli/convert_input.cpp",
     "return std::unexpected(faultToName(fd, buffer, offset + text.size(), checked.error()));",
     "return std::unexpected(checked.error());"),
    ("strip stream: the blocks go before the sink is done with them", "cli/convert_input.cpp",
     "    std::string buffer(kReadBlock, '\\0'), out[2];\n    const LastEmptyBlock last{sink};",
     "    const LastEmptyBlock last{sink};\n    std::string buffer(kReadBlock, '\\0'), out[2];"),
    ("stream: the CRs added to LFs kept", "cli/stream_converter.cpp",
     "std::min(addedCrsTo_ - textAt_, end) : 0;", "0 : 0;"),
    ("romaji way, avx512: a hiragana's code takes the katakana's second byte", "cli/romaji_utf8_avx512.cpp",
     "_mm512_mask_add_epi8(low, hiragana << 1, secondPlace, x60)", "_mm512_mask_mov_epi8(low, hiragana << 1, secondPlace)"),
    ("romaji way, avx512: a three-byte character that the block's end cuts taken", "cli/romaji_utf8_avx512.cpp",
     "64 - 2 * threeByteAt62 - ", "64 - "),
    ("romaji way, avx512: an LF goes in without its CR", "cli/romaji_utf8_avx512.cpp",
     "keepHigh = taken & (carried | lfs);", "keepHigh = taken & carried;"),
    ("romaji way, avx512: a CR stays on the way back", "cli/romaji_utf8_avx512.cpp", " & ~crs;", ";"),
    ("romaji way: an LF goes in without its CR", "cli/romaji_utf8.cpp",
     "        if (crBeforeLf && b0 == '\\n') *s.out++ = '\\r';\n", ""),
    ("romaji way, avx512: the full-width space's second byte left as it was", "cli/romaji_utf8_avx512.cpp",
     "space | space << 1, xA1", "space, xA1"),
    ("romaji way, avx512: the katakana row read one place long", "cli/romaji_utf8_avx512.cpp",
     "bytes(0xF6 - 0xA1)", "bytes(0xF7 - 0xA1)"),
    ("romaji way, avx512: a code page 936 code on the way back taken as UTF-8", "cli/romaji_utf8_avx512.cpp",
     "(leads & _mm512_cmplt_epu8_mask(v, bytes(0xC0))) | ", ""),
    ("romaji way, avx512: on the way back, a character that the block's end cuts taken", "cli/romaji_utf8_avx512.cpp",
     " | (leads & uint64_t{1} << 63);", ";"),
    ("romaji way: a three-byte character goes in without kCarriedLead", "cli/romaji_utf8.cpp",
     "        s.out[2] = static_cast<char>(kCarriedLead);\n        s.out[3] = static_cast<char>(s.in[2]);\n        s.out += 4;",
     "        s.out[2] = static_cast<char>(s.in[2]);\n        s.out += 3;"),
    ("stream: the homophones go the romaji way", "cli/stream_converter.cpp",
     "encoding == Encoding::Utf8 && mode == Mode::Romaji && settings.checked", "encoding == Encoding::Utf8 && settings.checked"),
]

# A fault whose text moved or changed is reported, never skipped.
drifted = []
for name, path, old, new in muts + codec_muts:
    found = (root / path).read_text().count(old)
    if found != 1:
        drifted.append(f"planted fault '{name}': its text occurs {found} times in {path}, not once;"
                       " plant it in the code as it now is")
if drifted:
    print("\n".join(drifted), file=sys.stderr)
    sys.exit(2)

# The wide steps run only where the processor has their instructions.
flags = set()
for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
    if line.startswith("flags"):
        flags = set(line.split(":", 1)[1].split())
        break
wide = {"avx512f", "avx512bw", "avx512vl", "avx512vbmi", "avx512_vbmi2", "bmi2"} <= flags

def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)

with tempfile.TemporaryDirectory() as tmp:
    work = pathlib.Path(tmp)
    for part in ["conversion", "tests/conversion", "tests/reference", "tests/support"]:
        shutil.copytree(root / part, work / part)
    (work / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.25)\nproject(PlantedFaults CXX)\n"
        "set(CMAKE_CXX_STANDARD 23)\nfind_package(GTest REQUIRED)\ninclude(GoogleTest)\n"
        "add_subdirectory(conversion)\nadd_subdirectory(tests/reference)\nadd_subdirectory(tests/conversion)\n")
    build = work / "build"
    run("cmake", "-S", str(work), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", check=True)
    missed = 0
    for name, path, old, new in [] if codec_only else muts:
        if name.startswith("wide:") and not wide:
            print(f"{name}: not planted, this processor has no wide steps (its text was found)")
            continue
        source = work / path
        original = source.read_text()
        source.write_text(original.replace(old, new))
        built = run("cmake", "--build", str(build), "-j2", "--target", "conversion_tests")
        source.write_text(original)  # a fresh write, so the next build recompiles it
        if built.returncode:
            print(f"{name}: did not build\n{built.stdout[-400:]}")
            missed += 1
            continue
        tests = run(str(build / "tests/conversion/conversion_tests"), "--gtest_filter=*ReadingAndKanaFilterTest.*", "--gtest_brief=1")
        caught = sorted({line.split()[3].rstrip(",").split("/", 1)[1] for line in tests.stdout.splitlines()
                         if line.startswith("[  FAILED  ] Paths/ReadingAndKanaFilterTest")})
        shown = ", ".join(caught[:2]) + (f" and {len(caught) - 2} more" if len(caught) > 2 else "")
        if not tests.returncode:
            print(f"{name}: MISSED")
        else:
            print(f"{name}: caught by {shown}" if caught else f"{name}: caught, the tests ended with status {tests.returncode}")
        missed += tests.returncode == 0

    avx2 = "avx2" in flags
    avx512 = {"avx512f", "avx512bw", "avx512vl", "avx512vbmi", "avx512_vbmi2", "bmi1", "bmi2"} <= flags
    for part in ["cli", "tests/cli"]:
        shutil.copytree(root / part, work / part)
    (work / "CMakeLists.txt").write_text(
        (work / "CMakeLists.txt").read_text() + "add_subdirectory(cli)\nadd_subdirectory(tests/cli)\n")
    run("cmake", "-S", str(work), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", check=True)
    for name, path, old, new in codec_muts:
        if "avx2" in name and not avx2:
            print(f"{name}: skipped, this processor has no AVX2")
            continue
        if "avx512" in name and not avx512:
            print(f"{name}: skipped, this processor has no AVX-512 VBMI and VBMI2")
            continue
        source = work / path
        original = source.read_text()
        assert original.count(old) == 1, name
        source.write_text(original.replace(old, new))
        built = run("cmake", "--build", str(build), "-j2", "--target", "cli_tests")
        source.write_text(original)
        if built.returncode:
            print(f"{name}: did not build\n{built.stdout[-400:]}")
            missed += 1
            continue
        tests = run(str(build / "tests/cli/cli_tests"), "--gtest_brief=1")
        caught = sorted({line.split()[3].rstrip(",") for line in tests.stdout.splitlines() if line.startswith("[  FAILED  ] ")})
        print(f"{name}: MISSED" if not tests.returncode else f"{name}: caught by {', '.join(caught[:2])}")
        missed += tests.returncode == 0
    sys.exit(1 if missed else 0)
