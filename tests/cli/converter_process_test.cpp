// The converter as users run it: arguments, standard input and files in;
// standard output, standard error and exit status out.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "hex.h"
#include "kana_filter.h"
#include "kana_tables.h"
#include "reading.h"
#include "run_process.h"

namespace {

const std::string kConverter = MOXELU_CONVERT_PATH;

std::string repeated(const std::string& s, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

std::vector<std::string> command(std::vector<std::string> args) {
    args.insert(args.begin(), kConverter);
    return args;
}

struct RunCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;  // exactly
    std::string err;  // contained in standard error; empty: standard error stays empty
};

// A valid megabyte before the fault shows that nothing was written before it was found.
const std::string kValidMegabyte = repeated("かんじ\n", 1 << 17);

const RunCase kRunCases[] = {
    {"echo かんじ", {"romaji"}, "かんじ\n", 0, "kan ji\n", ""},
    {"homophones", {"homophones"}, "ちょっと", 0, "巧~套", ""},
    {"gbk, options first", {"--encoding", "gbk", "romaji"}, "\xA4\xC1\xA4\xE7\xA4\xC3\xA4\xC8", 0, "cho~ to", ""},
    {"strip from standard input named -", {"strip", "-"}, "汉字(かんじ)", 0, "かんじ", ""},
    {"strip keeps the kana among characters the code page lacks", {"strip"}, "〜ゔ・😀か\n", 0, "ゔか\n", ""},
    {"byte order mark in the middle kept", {"romaji"}, "か\xEF\xBB\xBFき", 0, "ka\xEF\xBB\xBF ki", ""},
    {"empty input", {"romaji"}, "", 0, "", ""},
    {"version", {"--version"}, "", 0, "moxelu-convert " MOXELU_VERSION "\n", ""},

    {"truncated sequence", {"romaji"}, kValidMegabyte + "\xE3\x81", 1, "",
     "moxelu-convert: invalid UTF-8 at byte offset " + std::to_string(kValidMegabyte.size()) + ": truncated sequence\n"},
    {"overlong sequence", {"romaji"}, "a\xC0\xAF", 1, "", "moxelu-convert: invalid UTF-8 at byte offset 1: overlong encoding\n"},
    {"encoded surrogate", {"homophones"}, "\xED\xA0\x80", 1, "",
     "moxelu-convert: invalid UTF-8 at byte offset 0: encoded surrogate\n"},
    {"beyond U+10FFFF", {"strip"}, "か\xF4\x90\x80\x80", 1, "",
     "moxelu-convert: invalid UTF-8 at byte offset 3: code point beyond U+10FFFF\n"},
    {"stray continuation byte", {"romaji"}, "\xBF", 1, "",
     "moxelu-convert: invalid UTF-8 at byte offset 0: stray continuation byte\n"},
    {"zero byte, UTF-8", {"romaji"}, kValidMegabyte + std::string(1, '\0'), 1, "",
     "moxelu-convert: zero byte at byte offset " + std::to_string(kValidMegabyte.size()) + "; a text never holds one\n"},
    {"zero byte, gbk", {"romaji", "--encoding", "gbk"}, std::string("\xA4\xAB\0", 3), 1, "",
     "moxelu-convert: zero byte at byte offset 2; a text never holds one\n"},

    {"unknown mode", {"kanji"}, "", 2, "", "moxelu-convert: unknown mode 'kanji'\nUsage: moxelu-convert MODE"},
    {"unknown option", {"romaji", "--fast"}, "か", 2, "", "moxelu-convert: unknown option '--fast'\nUsage:"},
    {"unknown encoding", {"romaji", "--encoding", "sjis"}, "か", 2, "", "unknown encoding 'sjis'"},
    {"no mode", {}, "か", 2, "", "moxelu-convert: no mode given\nUsage:"},
};

TEST(ConverterProcess, Runs) {
    for (const auto& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const ProcessResult got = RunProcess(command(c.args), c.input);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.out, c.out) << hex(got.out.substr(0, 64)) << " expected " << hex(c.out);
        if (c.err.empty())
            EXPECT_EQ(got.err, "");
        else
            EXPECT_NE(got.err.find(c.err), std::string::npos) << got.err;
    }
}

TEST(ConverterProcess, HelpGoesToStandardOutput) {
    const ProcessResult got = RunProcess(command({"romaji", "--help"}), "");
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.out.starts_with("Usage: moxelu-convert MODE")) << got.out;
    EXPECT_EQ(got.err, "");
}

class ConverterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ::testing::TempDir() + "moxelu-convert-test-" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0700);
    }
    void TearDown() override {
        for (const std::string& f : files_) unlink(f.c_str());
        rmdir(dir_.c_str());
    }
    std::string file(const std::string& name, const std::string& content) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        files_.push_back(path);
        return path;
    }
    std::string dir_;
    std::vector<std::string> files_;
};

// A Unix text file converts line by line, as the window converts its lines.
TEST_F(ConverterFiles, UnixChartConvertsLineByLine) {
    const std::string chart = file("chart.txt",
                                   "あいうえお\nかきくけこ\nさしすせそ\nたちつてと\nなにぬねの\nはひふへほ\n"
                                   "まみむめも\nや  ゆ  よ\nらりるれろ\nわ      を\nん\n");
    const ProcessResult got = RunProcess(command({"romaji", chart}), "");
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out,
              "a i u e o\nka ki ku ke ko\nsa shi su se so\nta chi tsu te to\nna ni nu ne no\nha hi fu he ho\n"
              "ma mi mu me mo\nya   yu   yo\nra ri ru re ro\nwa       wo\nn\n");
}

TEST_F(ConverterFiles, UnreadableFilesAreNamedWithTheReason) {
    const std::string missing = dir_ + "/missing.txt";
    ProcessResult got = RunProcess(command({"romaji", missing}), "");
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "moxelu-convert: cannot open " + missing + ": No such file or directory\n");

    got = RunProcess(command({"romaji", dir_}), "");
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "moxelu-convert: cannot read " + dir_ + ": Is a directory\n");
}

// A file too long to be mapped is read twice: checked whole before anything
// is written, then converted a block at a time.
TEST_F(ConverterFiles, LongFilesAreCheckedBeforeAnyOutput) {
    const size_t lines = (size_t{65} << 20) / 10;  // past the longest file that is mapped
    const std::string text = repeated("かんじ\n", lines);
    const struct {
        const char* name;
        std::string tail;
        int status;
        std::string out, err;
    } cases[] = {
        {"sound", "", 0, repeated("kan ji\n", lines), ""},
        {"truncated at the very end", "\xE3\x81", 1, "",
         "moxelu-convert: invalid UTF-8 at byte offset " + std::to_string(text.size()) + ": truncated sequence\n"},
        {"zero byte at the very end", std::string(1, '\0'), 1, "",
         "moxelu-convert: zero byte at byte offset " + std::to_string(text.size()) + "; a text never holds one\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("long.txt", text + c.tail);
        const ProcessResult got = RunProcess(command({"romaji", path}), "");
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.out.size(), c.out.size());
        EXPECT_TRUE(got.out == c.out);
        EXPECT_EQ(got.err, c.err);
    }
}

// A code page 936 file is converted from its mapped pages and written a
// block at a time: the output is still the whole text's conversion, and a
// zero byte at its very end still stops it before anything is written.
TEST_F(ConverterFiles, LongCodePage936FilesConvertWhole) {
    moxelu::BuildKanaTables();
    std::string text = "  ";
    for (int i = 0; i < 200000; ++i) text += "\xA4\xC1\xA4\xE7\xA4\xC3\xA4\xC8\r\n \xA5\xAD(\xBA\xBA)\xA1\xA1";
    const std::string path = file("long.txt", text);
    const struct {
        const char* mode;
        std::string expected;
    } cases[] = {{"romaji", moxelu::ConvertToRomaji(text)},
                 {"homophones", moxelu::ConvertToHomophones(text)},
                 {"strip", moxelu::StripToKana(text)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const ProcessResult got = RunProcess(command({c.mode, "--encoding", "gbk", path}), "");
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out.size(), c.expected.size());
        EXPECT_TRUE(got.out == c.expected);
    }
    const std::string zero = file("zero.txt", text + std::string(1, '\0'));
    const ProcessResult got = RunProcess(command({"romaji", "--encoding", "gbk", zero}), "");
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_NE(got.err.find("zero byte at byte offset " + std::to_string(text.size())), std::string::npos) << got.err;
}

// A file cut short while it is converted from its mapped pages: the run
// either finishes or fails with a message, whenever the cut comes, but is
// never killed by a signal.
TEST_F(ConverterFiles, FileCutShortWhileReadIsAnError) {
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += "\xA4\xC1\xA4\xE7\xA4\xC3\xA4\xC8";
    for (int round = 0; round < 5; ++round) {
        const std::string path = file("cut" + std::to_string(round) + ".txt", text);
        const ProcessResult got = RunProcess(
            {"/bin/sh", "-c", "\"$0\" romaji --encoding gbk \"$1\" >/dev/null & sleep 0.00$2; truncate -s 1000 \"$1\"; wait $!",
             kConverter, path, std::to_string(round)},
            "");
        EXPECT_TRUE(got.status == 0 || got.status == 1) << got.status;
        if (got.status == 1) EXPECT_EQ(got.err, "moxelu-convert: " + path + " changed while it was read\n");
    }
}

struct WriteFailureCase {
    const char* name;
    std::vector<std::string> args;
    bool fromFile;  // the input as a file named last, rather than standard input
    StdoutTo stdoutTo;
    std::string err;
};

// Standard input and a code page 936 file are written beside the conversion,
// a UTF-8 file by the thread that hands its parts on.
const WriteFailureCase kWriteFailureCases[] = {
    {"full disk", {"romaji"}, false, StdoutTo::DevFull, "cannot write the output: No space left on device"},
    {"help to a full disk", {"--help"}, false, StdoutTo::DevFull, "cannot write the output: No space left on device"},
    {"standard output closed early", {"homophones"}, false, StdoutTo::ClosedPipe, "cannot write the output: Broken pipe"},
    {"UTF-8 file to a full disk", {"romaji"}, true, StdoutTo::DevFull, "cannot write the output: No space left on device"},
    {"UTF-8 file, output closed early", {"strip"}, true, StdoutTo::ClosedPipe, "cannot write the output: Broken pipe"},
    {"code page 936 file to a full disk", {"romaji", "--encoding", "gbk"}, true, StdoutTo::DevFull,
     "cannot write the output: No space left on device"},
};

// A failed write is an error, never a silent success or a death by signal.
TEST_F(ConverterFiles, FailedWritesAreErrors) {
    const std::string text = "かんじ\n";
    const std::string input = file("input.txt", text);
    for (const auto& c : kWriteFailureCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        if (c.fromFile) args.push_back(input);
        const ProcessResult got = RunProcess(command(args), c.fromFile ? "" : text, c.stdoutTo);
        EXPECT_EQ(got.status, 1);
        EXPECT_NE(got.err.find(c.err), std::string::npos) << got.err;
    }
}

// A pipe is converted as it is read: a fault found deep in it leaves the
// output made before it, and the error names it.
TEST(ConverterProcess, FaultDeepInAPipeComesAfterTheOutputBeforeIt) {
    const std::string valid = repeated("かんじ\n", 1 << 20);  // 10 MiB, more than is held back
    const ProcessResult got = RunProcess(command({"romaji"}), valid + "\xE3\x81");
    EXPECT_EQ(got.status, 1);
    const std::string expected = repeated("kan ji\n", 1 << 20);
    EXPECT_GT(got.out.size(), 0u);
    EXPECT_TRUE(expected.starts_with(got.out));
    EXPECT_EQ(got.err, "moxelu-convert: invalid UTF-8 at byte offset " + std::to_string(valid.size()) +
                           ": truncated sequence\n");
}

// 256 MiB of UTF-8 through a pipe converts whole, with memory bounded by the
// blocks rather than the input.
TEST(ConverterProcess, LongPipeConvertsInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own memory hides the converter's";
#endif
    const size_t lines = (size_t{256} << 20) / 10;
    const ProcessResult got = RunProcess(
        {"/bin/bash", "-c", "set -o pipefail; head -c \"$1\" < <(yes かんじ) | \"$0\" romaji | wc -c", kConverter,
         std::to_string(lines * 10)},
        "");
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, std::to_string(lines * 7) + "\n");
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident KiB of the largest process";
}

}  // namespace
