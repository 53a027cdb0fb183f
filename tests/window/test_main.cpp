// The Windows tests' entry point: checks the environment loudly before any
// test runs, and keeps every error dialog away from a headless run.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {
constexpr UINT kGbkCodePage = 936;
}

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Every text of the program is code page 936; under any other ANSI code
    // page the controls would convert its bytes, and the tests would test nothing.
    if (GetACP() != kGbkCodePage) {
        std::fprintf(stderr,
                     "window_tests: the ANSI code page is %u, not 936. Run under Wine with LC_ALL=zh_CN.UTF-8 "
                     "and the zh_CN.UTF-8 locale generated (scripts/windows-tests.sh does both).\n",
                     GetACP());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
