/*
 * Starts a child process with its standard input and output on two pipes, trades newline-ended
 * lines with it and reaps it. The constructor sets Pid and both descriptors only after fork
 * succeeds, so after an earlier failure they stay -1 and later calls report failure. ReadLine
 * keeps bytes past the returned line in Buffer for the next call, and WaitFor is a loop over it.
 * Finish closes the pipes and clears Pid; the destructor runs it if the caller has not.
 */
#include "tools/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/index.h"

namespace velmarik {

namespace {

// Steady time, so that a change of the wall clock moves no deadline.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineProcess::EngineProcess(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    int in[2];
    int out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    // The child may not allocate between fork and exec (another thread may hold the allocator's lock),
    // so the argument vector is built here.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null.
    args.push_back(nullptr);
    // A dead engine must not kill the referee with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0) {
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        return;
    }
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, read could never report end of file.
    close(out[1]);
    Pid = pid;
    ToChild = in[1];
    FromChild = out[0];
}

EngineProcess::~EngineProcess() {
    if (Pid > 0) Finish(1000);
}

bool EngineProcess::Send(const std::string& line) {
    if (ToChild < 0) return false;
    std::string data = line + "\n";
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped.
        ssize_t n = write(ToChild, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= ToSize(n);
    }
    return true;
}

bool EngineProcess::ReadLine(std::string& line, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        // Buffer comes first: a chunk "a\nb\n" gives "a" now and "b" on the next call without
        // polling. Whole lines are still delivered after end of file.
        std::size_t nl = Buffer.find('\n');
        if (nl != std::string::npos) {
            line = Buffer.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Buffer.erase(0, nl + 1);
            return true;
        }
        if (Eof || FromChild < 0) return false;
        // Worked out anew each round, so a line arriving in pieces cannot stretch the timeout.
        long long left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd pfd{FromChild, POLLIN, 0};
        int r = poll(&pfd, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char chunk[4096];
        ssize_t n = read(FromChild, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Eof = true;
            continue;
        }
        Buffer.append(chunk, ToSize(n));
    }
}

bool EngineProcess::WaitFor(const std::string& prefix, std::string& line, int timeoutMs) {
    // One deadline covers all the lines read; those that do not match are dropped.
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) return false;
        if (!ReadLine(line, static_cast<int>(left))) return false;
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
}

int EngineProcess::Finish(int timeoutMs) {
    if (Pid <= 0) return -1;
    if (ToChild >= 0) close(ToChild);
    ToChild = -1;
    int status = 0;
    int result = -1;
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        pid_t r = waitpid(Pid, &status, WNOHANG);
        if (r == Pid) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (NowMs() >= deadline) {
            kill(Pid, SIGKILL);
            // Blocks until the killed child is reaped, so no zombie stays.
            waitpid(Pid, &status, 0);
            break;
        }
        usleep(5000);
    }
    if (FromChild >= 0) close(FromChild);
    FromChild = -1;
    // Makes a second Finish return -1 and keeps a reused process number from being signalled.
    Pid = -1;
    return result;
}

}  // namespace velmarik
