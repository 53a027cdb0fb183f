// What every fuzz target shares: turning the fuzzer's bytes into a text, and
// stopping with the bytes in hex when a result is wrong, so that libFuzzer
// keeps the input and the log shows what went wrong.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hex.h"

// The fuzzer's bytes as a text: a text holds no zero byte, so those go.
inline std::string textOf(const uint8_t* data, size_t size) {
    std::string t(reinterpret_cast<const char*>(data), size);
    t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
    return t;
}

[[noreturn]] inline void fail(const char* what, const std::string& input, const std::string& expected,
                              const std::string& actual) {
    std::fprintf(stderr, "\nFINDING: %s\n  input:    %s\n  expected: %s\n  actual:   %s\n", what, hex(input).c_str(),
                 hex(expected).c_str(), hex(actual).c_str());
    std::abort();
}

inline void expectSame(const char* what, const std::string& input, const std::string& expected,
                       const std::string& actual) {
    if (expected != actual) fail(what, input, expected, actual);
}

inline void expectNoZero(const char* what, const std::string& input, const std::string& result) {
    if (result.find('\0') != std::string::npos) fail(what, input, "(no zero byte)", result);
}
