// Bytes shown as hex in failure messages, so that code page 936 text reads
// the same on any terminal.
#pragma once

#include <cstdio>
#include <string>

inline std::string hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return "[" + out + "]";
}
