/*
 * Starts a child with fork and exec and collects what it prints through two pipes, each drained by
 * its own thread into a string guarded by one mutex. Callers poll rather than block: waitForOutput
 * and wait both go through running, the one place that reaps the child and fills in the result.
 * The reaped flag then stops later signals and waits. Joining the reader threads, in wait or in
 * the destructor, marks the captured text as complete.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                           const std::map<std::string, std::string>& env) {
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps these descriptors out of other programs started later. A write end
    // inherited there would hold the pipe open, and the reader would never see its end. The dup2
    // copies below do not carry the flag, so the child keeps them.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // An entry in env replaces the inherited one: with DISPLAY=:5 given, an inherited
        // DISPLAY=:0 is dropped here and the new one is added below.
        if (!env.count(key)) envStrings.push_back(entry);
    }
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Pointers are taken only once envStrings is complete, as growing it could move the strings.
    // All of this happens before fork, because allocating in the child could block on a lock
    // another thread held.
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child leads a process group numbered like its own pid, which is what lets kill reach
        // its descendants through -pid_.
        setpgid(0, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        // Failures in the child surface as exit statuses: 126 for the working folder, 127 for a
        // program that could not be started.
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write ends, or the readers would wait for ever after the child has
    // gone.
    close(outPipe[1]);
    close(errPipe[1]);
    outThread_ = std::thread(&ChildProcess::readLoop, this, outPipe[0], &out_);
    errThread_ = std::thread(&ChildProcess::readLoop, this, errPipe[0], &err_);
}

ChildProcess::~ChildProcess() {
    if (!reaped_) {
        kill(SIGKILL);
        wait(5s);
    }
    // Still needed when running has already reaped the child without a wait: destroying a joinable
    // std::thread ends the whole program.
    if (outThread_.joinable()) outThread_.join();
    if (errThread_.joinable()) errThread_.join();
}

void ChildProcess::readLoop(int fd, std::string* into) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // The lock covers the append but not the read, so output can be called while the child is
        // silent.
        std::lock_guard<std::mutex> lock(mutex_);
        into->append(buf, size_t(n));
    }
    close(fd);
}

std::string ChildProcess::output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string ChildProcess::errorOutput() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (output().find(text) != std::string::npos) return true;
        // Text may have been appended between the search above and the exit check, so look once
        // more.
        if (!running()) return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Does not block, but reaps an ended child as a side effect. An exit(1) gives exited with status
// 1; a SIGKILL gives status -1, signalled and signal 9.
bool ChildProcess::running() {
    if (reaped_) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        result_.exited = WIFEXITED(status);
        result_.status = result_.exited ? WEXITSTATUS(status) : -1;
        result_.signalled = WIFSIGNALED(status);
        result_.signal = result_.signalled ? WTERMSIG(status) : 0;
        return false;
    }
    return true;
}

// A time-out leaves the child running and the stored result untouched, so wait may be called
// again.
ExitResult ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) {
            ExitResult r;
            r.timedOut = true;
            return r;
        }
        std::this_thread::sleep_for(10ms);
    }
    // The readers finish once the child's end of the pipes is closed.
    if (outThread_.joinable()) outThread_.join();
    if (errThread_.joinable()) errThread_.join();
    return result_;
}

void ChildProcess::kill(int signal) {
    // Once reaped, the pid may belong to another process. The second, direct signal covers a child
    // that has not reached setpgid yet.
    if (!reaped_ && pid_ > 0) {
        ::kill(-pid_, signal); // its process group: anything it started goes too
        ::kill(pid_, signal);
    }
}

std::string runCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env,
                       std::chrono::milliseconds timeout, ExitResult* result) {
    ChildProcess child(argv, "", env);
    ExitResult r = child.wait(timeout);
    // The output returned after a time-out is what had been captured by then; the destructor does
    // the reaping.
    if (r.timedOut) child.kill();
    if (result) *result = r;
    return child.output();
}

} // namespace testsupport
