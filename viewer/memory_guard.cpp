#include "viewer/memory_guard.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace viewer {

namespace {
[[noreturn]] void outOfMemory() {
    // Nothing here may allocate; _exit skips destructors that might.
    static const char line[] = "mdlview: out of memory\n";
    std::fflush(stdout);
    [[maybe_unused]] const auto written = write(STDERR_FILENO, line, sizeof line - 1);
    _exit(1);
}
} // namespace

void endOnAllocationFailure() {
    std::set_new_handler(outOfMemory);
}

bool canAllocate(std::size_t bytes) {
    void* block = std::malloc(bytes);
    std::free(block);
    return block != nullptr;
}

} // namespace viewer
