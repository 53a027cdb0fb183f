/*
 * Starts a command as a child process with standard input and output redirected to files, waits
 * for it, and gives its wall-clock time and peak resident memory. posix_spawnp looks the command
 * up on PATH. The child's redirection goes through spawn file actions, and wait4 returns the
 * resource usage. Descriptors are closed in the parent whether or not the run succeeds.
 */
#include "process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

ProcessRun RunProcess(std::vector<std::string> command, const std::string& input, const std::string& output,
                      const std::string& env) {
    // -1 marks that no input file was given and the child inherits standard input.
    const int in = input.empty() ? -1 : open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Whichever descriptor did open is closed before throwing, so none leaks.
    if ((!input.empty() && in < 0) || out < 0) {
        if (in >= 0) close(in);
        if (out >= 0) close(out);
        throw std::runtime_error("cannot open " + input + " or " + output);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the target, so standard input and output survive the exec while
    // the originals close.
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char*> argv;
    // command is taken by value, so data() gives the mutable char pointers that argv needs.
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    std::string added = env;
    if (!added.empty()) envp.push_back(added.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);

    // The clock spans the spawn and the wait, so process start-up counts in the time.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    int status = 0;
    rusage usage{};
    if (spawned == 0) wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();

    posix_spawn_file_actions_destroy(&actions);
    if (in >= 0) close(in);
    close(out);
    // A failed spawn, a death by signal or a nonzero status each throw, after the cleanup above.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + command[0]);
    // On Linux, ru_maxrss is in KiB.
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}
