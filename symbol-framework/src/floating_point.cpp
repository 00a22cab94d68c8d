#include "symbol_framework/floating_point.h"

#include <cfenv>

#include "platform/error.h"
#include "platform/fpflags.h"

namespace symbols {

namespace {

constexpr int kFailureFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

[[noreturn]] void fp_failure() {
    clear_fp_failures();
    platform::throw_hresult(platform::E_FAIL, "floating-point overflow, division by zero or invalid operation");
}

}  // namespace

void clear_fp_failures() noexcept { std::feclearexcept(kFailureFlags); }

FpRequestScope::FpRequestScope() noexcept : callers_(std::fetestexcept(FE_ALL_EXCEPT)) { clear_fp_failures(); }

FpRequestScope::~FpRequestScope() {
    // Only the flags that differ are written: writing the whole set reloads the floating-point
    // environment, which is slow.
    const int now = std::fetestexcept(FE_ALL_EXCEPT);
    if (now == callers_) return;
    std::feclearexcept(now & ~callers_);
    if (callers_ & ~now) std::feraiseexcept(callers_ & ~now);
}

// After every host call: the flags of this module's double arithmetic, read the fast way.
void check_fp() {
    if (platform::raised_fp_flags(kFailureFlags)) fp_failure();
}

// When a request ends: every flag, whichever unit raised it.
void check_fp_final() {
    if (std::fetestexcept(kFailureFlags)) fp_failure();
}

}  // namespace symbols
