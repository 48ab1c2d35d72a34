// Child processes for the tests: start by argument vector (no shell), capture standard output as it
// comes, wait with a time bound, and end by process id.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using namespace std::chrono_literals;

struct ExitResult {
    bool exited = false; // ended by exit()
    int status = -1;     // exit status when exited
    bool signalled = false;
    int signal = 0;
    bool timedOut = false; // still running when the wait ran out
};

class ChildProcess {
  public:
    // Starts argv[0] (a path, or a name looked up in PATH) in workingDir with extra environment
    // entries. Standard output and standard error are captured separately.
    ChildProcess(const std::vector<std::string>& argv, const std::string& workingDir = "",
                 const std::map<std::string, std::string>& env = {});
    ~ChildProcess(); // kills the process if it is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }
    std::string output() const;      // everything captured from stdout so far
    std::string errorOutput() const; // everything captured from stderr so far
    // Waits until stdout contains text; false on time-out or exit without it.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    ExitResult wait(std::chrono::milliseconds timeout);
    bool running();
    void kill(int signal = 9);

  private:
    void readLoop(int fd, std::string* into);
    int pid_ = -1;
    bool reaped_ = false;
    ExitResult result_;
    mutable std::mutex mutex_;
    std::string out_, err_;
    std::thread outThread_, errThread_;
};

// Runs a command to its end (bounded) and returns its standard output; status in *result.
std::string runCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env = {},
                       std::chrono::milliseconds timeout = 20s, ExitResult* result = nullptr);

} // namespace testsupport
