// The error convention (traps, 16-bit counting, floating-point failures) and the helpers
// through which the libraries read their inputs and hand over outputs.
#include <cfenv>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/safearray.h"
#include "standin/output.h"
#include "standin/parts.h"
#include "symbol_framework/errors.h"
#include "symbol_framework/host_access.h"
#include "test_fitting.h"

namespace {

using platform::ComError;
using platform::HRESULT;
using platform::SafeArray;
using platform::Variant;
using namespace symbols;

// The code a call fails with, S_OK when it does not.
template <class Body>
HRESULT failure_of(Body&& body) {
    try {
        body();
        return platform::S_OK;
    } catch (const ComError& e) {
        return e.code();
    }
}

class Errors : public HostTest {};

TEST_F(Errors, ATrapTurnsEveryFailureIntoEFail) {
    struct Case {
        const char* name;
        void (*fail)();
    };
    const Case cases[] = {
        {"another result code", [] { platform::throw_hresult(platform::E_NOINTERFACE); }},
        {"an index outside the array", [] { SafeArray(platform::VT_R8, 1, 2).get_double(3); }},
        {"a standard exception", [] { throw std::runtime_error("x"); }},
        {"running out of memory", [] { throw std::bad_alloc(); }},
        {"the raiser itself", [] { RaiseSymbolError(u"object", u"procedure", 7, u"a", u"b"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure_of([&] { symbol_trap(u"test", u"case", c.fail); }), platform::E_FAIL);
    }
}

TEST_F(Errors, SixteenBitNarrowingAndCounting) {
    struct Case {
        std::int32_t value;
        bool fits;
    };
    const Case cases[] = {{0, true}, {32767, true}, {-32768, true}, {32768, false}, {-32769, false}, {65537, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.fits) {
            EXPECT_EQ(narrow_to_i16(c.value), c.value);
        } else {
            EXPECT_EQ(failure_of([&] { narrow_to_i16(c.value); }), platform::E_FAIL);
        }
    }
    EXPECT_EQ(raise_counter(32766), 32767);
    EXPECT_EQ(failure_of([] { raise_counter(32767); }), platform::E_FAIL);
}

// Raises `flag` the way the libraries' double arithmetic would.
void raise_by_arithmetic(int flag) {
    volatile double big = 1e308, zero = 0, one = 1;
    volatile double result = 0;
    if (flag == FE_OVERFLOW) result = big * 10;
    if (flag == FE_DIVBYZERO) result = one / zero;
    if (flag == FE_INVALID) result = zero / zero;
    (void)result;
}

TEST_F(Errors, FloatingPointFailuresFailTheRequestAndLeaveNoFlagBehind) {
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
TEST_F(Errors, ARequestGivesTheCallerItsOwnFloatingPointFlagsBack) {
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

// ---- reading the part and the arrays, adding outputs ----

class HostAccess : public HostTest {};

TEST_F(HostAccess, InputsAreReadByPositionFromTheOneBasedArray) {
    const auto part = fitting::two_port_part();
    auto array = fitting::input_array(part.get(), {0.25, 1.5});
    array.redim_preserve(platform::VT_VARIANT, 1, 4);
    array.put(4, Variant(u"not a number"));
    const Variant inputs = Variant::adopt_array(array.detach());
    const Variant byRef = Variant::byref(const_cast<Variant&>(inputs));

    EXPECT_TRUE(platform::same_object(input_part(byRef).get(), part.get()));
    EXPECT_EQ(input_double(byRef, 2), 0.25);
    EXPECT_EQ(input_double(inputs, 3), 1.5);
    for (const std::int32_t missing : {0, 4, 5}) {
        SCOPED_TRACE(missing);
        EXPECT_NE(failure_of([&] { input_double(inputs, missing); }), platform::S_OK);
    }

    // An arrayOfOutputs that was never sized has no name at all.
    Variant never;
    never.vt = platform::VT_ARRAY | platform::VT_BSTR;
    never.parray = nullptr;
    EXPECT_NE(failure_of([&] { output_name(never, 1); }), platform::S_OK);
}

TEST_F(HostAccess, PdbCodeAndPortOffset) {
    standin::PartDescription withoutOffset;
    withoutOffset.pdb_code = -32768;
    EXPECT_EQ(read_pdb_code_16(standin::make_catalog_part(withoutOffset)), -32768);
    EXPECT_EQ(read_port_offset(standin::make_catalog_part(withoutOffset)), 0);
    EXPECT_EQ(read_port_offset(fitting::two_port_part()), 0.01);
    EXPECT_EQ(read_port_offset(nullptr), 0);
}

TEST_F(HostAccess, AddOutputHandsNothingOverAfterAFloatingPointFailure) {
    const auto collector = standin::make_output_collector();
    const auto position = new_position(0, 0, 0);
    std::feraiseexcept(FE_INVALID);
    EXPECT_EQ(failure_of([&] { add_output(collector.get(), u"Point", position.get()); }), platform::E_FAIL);
    EXPECT_TRUE(standin::collected_outputs(collector.get()).empty());
    add_output(collector.get(), u"Point", position.get());
    ASSERT_EQ(standin::collected_outputs(collector.get()).size(), 1u);
    EXPECT_EQ(standin::collected_outputs(collector.get())[0].name, "Point");
}

}  // namespace
