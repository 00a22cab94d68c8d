#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace platform_test {

namespace {
constexpr std::uint64_t kNever = ~std::uint64_t{0};
// Allocations to go before the failing one; kNever while nothing is to fail.
thread_local std::uint64_t t_before_failure = kNever;
thread_local bool t_failed = false;
}  // namespace

void fail_allocation(std::uint64_t nth) {
    t_failed = false;
    t_before_failure = nth;
}

bool stop_failing() {
    t_before_failure = kNever;
    return t_failed;
}

void with_each_allocation_failing(const std::function<void()>& call,
                                  const std::function<void(std::uint64_t failed)>& check) {
    for (std::uint64_t nth = 0;; ++nth) {
        fail_allocation(nth);
        call();
        if (!stop_failing()) return;
        check(nth);
    }
}

}  // namespace platform_test

void* operator new(std::size_t size) {
    using namespace platform_test;
    if (t_before_failure != kNever && t_before_failure-- == 0) {
        t_before_failure = kNever;
        t_failed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Every other plain form goes through the two above, so that what one form allocates any
// form frees (the sanitizers check that new and delete match).
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return ::operator new(size, nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
