#pragma once
// A helper program run by a test, with pipes on its stdin and stdout. Its stderr is left
// alone, so its log lines show in the test's output, unless it is asked to join stdout.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        CloseStdin();
        if (out_ >= 0) close(out_);
    }

    bool Start(std::vector<std::string> args, bool stderrToo = false) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (stderrToo) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        if (rc != 0) {
            pid_ = -1;
            ADD_FAILURE() << "spawn " << args[0] << ": " << std::strerror(rc);
            return false;
        }
        return true;
    }

    // Appends what the child prints until the deadline passes or it closes its stdout.
    // Returns false once the output has ended.
    bool ReadFor(long long micros) {
        const long long deadline = NowNs() + micros * 1000;
        char buf[4096];
        for (;;) {
            long long left = deadline - NowNs();
            if (left <= 0) return true;
            timespec wait{time_t(left / 1000000000LL), long(left % 1000000000LL)};
            pollfd p{out_, POLLIN, 0};
            if (ppoll(&p, 1, &wait, nullptr) <= 0) continue;
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            output.append(buf, size_t(n));
        }
    }

    // Reads until a whole line is there (or the output ends, or a minute passes) and returns it
    // without the '\n'.
    std::string ReadLine() {
        const long long deadline = NowNs() + 60000000000LL;
        size_t nl;
        while ((nl = output.find('\n', taken_)) == std::string::npos && NowNs() < deadline) {
            timespec wait{1, 0};
            pollfd p{out_, POLLIN, 0};
            if (ppoll(&p, 1, &wait, nullptr) <= 0) continue;
            char buf[4096];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            output.append(buf, size_t(n));
        }
        if (nl == std::string::npos) return {};
        std::string line = output.substr(taken_, nl - taken_);
        taken_ = nl + 1;
        return line;
    }

    // Reads whatever is left after the child has ended.
    void ReadRest() {
        while (ReadFor(60000000)) {
        }
    }

    void CloseStdin() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    void Kill() {
        if (pid_ > 0) kill(pid_, SIGKILL);
    }
    pid_t pid() const { return pid_; }
    // The raw wait status.
    int Wait() {
        if (pid_ > 0) {
            waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
        return status_;
    }

    std::string output;

  private:
    static long long NowNs() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec * 1000000000LL + now.tv_nsec;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, status_ = -1;
    size_t taken_ = 0;
};
