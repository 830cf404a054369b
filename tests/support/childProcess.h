// Running a piece of a test in a child process: for calls that might block for ever (a FIFO
// opened for reading), so that a fault fails the test instead of hanging it, and for the
// kill-during-save test, whose child is killed at random moments.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs fn in a child; true when it returned within timeoutMs. A child still running then is
// killed. Checks belong in the parent: the child's test results are not reported.
inline bool finishesWithin(int timeoutMs, const std::function<void()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        fn();
        ::_exit(0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

// The id of a process that has ended and been reaped: no process runs under it now.
inline pid_t endedProcessId() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

}  // namespace testsupport
