// A command run as a whole process, for the benchmarks that time the
// converter against other programs.
#pragma once

#include <string>
#include <vector>

struct ProcessRun {
    double seconds;  // from the start of the process to its end
    long peakKiB;    // its peak resident memory
};

// Runs command (looked up on PATH) with standard input from the file
// `input` (inherited where empty), standard output to the file `output`
// (truncated, as the shell's > would) and `env` (NAME=value, or empty) added
// to its environment. Throws unless it exits with status 0.
ProcessRun RunProcess(std::vector<std::string> command, const std::string& input, const std::string& output,
                      const std::string& env = "");
