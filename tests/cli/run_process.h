// Runs a program with given standard input and collects what it writes, for
// tests that check the converter as users run it.
#pragma once

#include <string>
#include <vector>

enum class StdoutTo { Pipe, DevFull, ClosedPipe };

struct ProcessResult {
    int status;  // exit status, or 128 + signal number
    std::string out, err;
};

// Runs argv[0] with the rest as arguments. With StdoutTo::ClosedPipe the
// program's standard output is a pipe that nobody reads: its reader is
// closed before the program can write.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         StdoutTo stdoutTo = StdoutTo::Pipe);
