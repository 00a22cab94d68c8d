#include "symbol_framework/errors.h"

#include <cfenv>
#include <limits>

#include "platform/fpflags.h"

namespace symbols {

namespace {
constexpr int kFailureFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}

void RaiseSymbolError(std::u16string_view, std::u16string_view, std::int32_t, std::u16string_view,
                      std::u16string_view) {
    // The libraries report nothing but the generic failure: no source, no description.
    platform::throw_hresult(platform::E_FAIL);
}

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

namespace {
[[noreturn]] void fp_failure() {
    clear_fp_failures();
    platform::throw_hresult(platform::E_FAIL, "floating-point overflow, division by zero or invalid operation");
}
}  // namespace

// After every host call: the flags of this module's double arithmetic, read the fast way.
void check_fp() {
    if (platform::raised_fp_flags(kFailureFlags)) fp_failure();
}

// When a request ends: every flag, whichever unit raised it.
void check_fp_final() {
    if (std::fetestexcept(kFailureFlags)) fp_failure();
}

std::int16_t narrow_to_i16(std::int32_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        platform::throw_hresult(platform::E_FAIL, "16-bit overflow");
    return static_cast<std::int16_t>(value);
}

std::int16_t raise_counter(std::int16_t counter) { return narrow_to_i16(std::int32_t{counter} + 1); }

}  // namespace symbols
