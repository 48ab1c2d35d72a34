// What mdlview does when memory runs out: one line on standard error and status 1, wherever the
// allocation failed (a toolkit callback, the loader, the picture's buffers), instead of an uncaught
// std::bad_alloc ending the program with an abort.
#pragma once

#include <cstddef>

namespace viewer {

// Installs the handler for every failing operator new of the process.
void endOnAllocationFailure();

// Whether `bytes` of address space can be had now: allocates and frees them. Mesa's software
// renderer does not survive its own allocations failing, so a picture asks for its peak first.
bool canAllocate(std::size_t bytes);

} // namespace viewer
