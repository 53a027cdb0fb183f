#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input, StdoutTo stdoutTo) {
    // The test writes into a pipe that the program may leave unread.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
    const int devFull = stdoutTo == StdoutTo::DevFull ? open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;

    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(devFull >= 0 ? devFull : out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        signal(SIGPIPE, SIG_DFL);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (devFull >= 0) close(devFull);
    // Closing the reader before the program starts makes its first write fail.
    if (stdoutTo == StdoutTo::ClosedPipe) close(out[0]), out[0] = -1;

    ProcessResult result{};
    size_t written = 0;
    int inFd = in[1];
    // The program may write before it has read all of its input: a write
    // here takes what the pipe has room for, and reading goes on meanwhile.
    fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);
    if (input.empty()) closeIfOpen(inFd);
    char buf[1 << 16];
    while (inFd >= 0 || out[0] >= 0 || err[0] >= 0) {
        pollfd fds[3] = {{inFd, POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            std::abort();
        }
        if (fds[0].revents) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if ((n < 0 && errno != EAGAIN) || written == input.size()) closeIfOpen(inFd);  // done, or the program stopped reading
        }
        for (int i = 1; i < 3; ++i) {
            if (!fds[i].revents) continue;
            int& fd = i == 1 ? out[0] : err[0];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                (i == 1 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            else
                closeIfOpen(fd);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
