// Floating-point failures fail the request that raised them, and a request leaves its caller's
// flags as it found them.
#include <cfenv>

#include "symbol_framework/errors.h"
#include "symbol_framework/floating_point.h"
#include "symbol_framework/host_access.h"
#include "test_fitting.h"

namespace {

using fitting::failure_of;
using platform::HRESULT;
using namespace symbols;

using FloatingPoint = HostTest;

// Raises `flag` the way the libraries' double arithmetic would.
void raise_by_arithmetic(int flag) {
    volatile double big = 1e308, zero = 0, one = 1;
    volatile double result = 0;
    if (flag == FE_OVERFLOW) result = big * 10;
    if (flag == FE_DIVBYZERO) result = one / zero;
    if (flag == FE_INVALID) result = zero / zero;
    (void)result;
}

TEST_F(FloatingPoint, FailuresFailTheRequestAndLeaveNoFlagBehind) {
    struct Case {
        const char* name;
        int flag;
    };
    const Case cases[] = {{"overflow", FE_OVERFLOW}, {"division by zero", FE_DIVBYZERO}, {"invalid", FE_INVALID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raised inside a request: the request fails at its end, and the flag is gone.
        EXPECT_EQ(failure_of([&] { request_trap(u"test", u"case", [&] { std::feraiseexcept(c.flag); }); }),
                  platform::E_FAIL);
        EXPECT_FALSE(std::fetestexcept(c.flag));
        // Raised before a request starts: not the request's failure.
        std::feraiseexcept(c.flag);
        EXPECT_EQ(failure_of([&] { request_trap(u"test", u"case", [] {}); }), platform::S_OK);
        // Raised by arithmetic before a host call: the call's check fails.
        raise_by_arithmetic(c.flag);
        EXPECT_EQ(failure_of([] { hcall(platform::S_OK); }), platform::E_FAIL);
    }
    // An inexact result is no failure.
    std::feraiseexcept(FE_INEXACT);
    EXPECT_NO_THROW(check_fp());
}

// A request owns the floating-point flags for its length: whichever way it ends, the caller
// gets back the flags it had, and nothing the request raised.
TEST_F(FloatingPoint, ARequestGivesTheCallerItsOwnFloatingPointFlagsBack) {
    constexpr int kFailureFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
    struct Case {
        const char* name;
        int callersFlags;
        void (*body)();
        HRESULT expected;
    };
    const Case cases[] = {
        {"a request that succeeds", FE_OVERFLOW, [] {}, platform::S_OK},
        {"a request failing on its arithmetic", 0, [] { std::feraiseexcept(FE_INVALID); }, platform::E_FAIL},
        {"a request failing elsewhere while a comparison with a not-a-number is pending", 0,
         [] {
             std::feraiseexcept(FE_INVALID);
             platform::throw_hresult(platform::E_NOINTERFACE);
         },
         platform::E_FAIL},
        {"a failing request, the caller having a flag of its own", FE_DIVBYZERO,
         [] { platform::throw_hresult(platform::E_NOINTERFACE); }, platform::E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_fp_failures();
        std::feraiseexcept(c.callersFlags);
        EXPECT_EQ(failure_of([&] { request_trap(u"test", u"case", c.body); }), c.expected);
        EXPECT_EQ(std::fetestexcept(kFailureFlags), c.callersFlags);
    }
}

}  // namespace
