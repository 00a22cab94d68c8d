// Makes an allocation fail on purpose, to show what an entry point does when memory runs out.
// The test executable replaces the global operator new with one that counts the allocations
// of the calling thread and throws std::bad_alloc at the one asked for.
#pragma once

#include <cstdint>
#include <functional>

namespace platform_test {

// From now on, on this thread, the allocation numbered `nth` (0 is the next) fails, once.
void fail_allocation(std::uint64_t nth);
// Ends the failing; whether the failure asked for happened.
bool stop_failing();

// Calls `call` with the first, second, ... allocation failing, until a call makes fewer
// allocations than the one that would fail; `check` sees each failed call's result and the
// number of the allocation that failed.
void with_each_allocation_failing(const std::function<void()>& call,
                                  const std::function<void(std::uint64_t failed)>& check);

}  // namespace platform_test
