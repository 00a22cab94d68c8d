// The error convention: whatever fails under a trap leaves it as E_FAIL.
#include <new>
#include <stdexcept>

#include "platform/safearray.h"
#include "symbol_framework/errors.h"
#include "test_fitting.h"

namespace {

using fitting::failure_of;
using platform::SafeArray;
using namespace symbols;

using Errors = HostTest;

TEST_F(Errors, ATrapTurnsEveryFailureIntoEFail) {
    struct Case {
        const char* name;
        // A plain function pointer, so a case's lambda must not capture anything.
        void (*fail)();
    };
    // E_NOINTERFACE differs from E_FAIL, so the first case shows that the trap replaces a code and
    // does not pass it on. bad_alloc does not derive from runtime_error, so a handler for the
    // latter would miss it.
    const Case cases[] = {
        {"another result code", [] { platform::throw_hresult(platform::E_NOINTERFACE); }},
        {"an index outside the array", [] { SafeArray(platform::VT_R8, 1, 2).get_double(3); }},
        {"a standard exception", [] { throw std::runtime_error("x"); }},
        {"running out of memory", [] { throw std::bad_alloc(); }},
        {"the raiser itself", [] { RaiseSymbolError(u"object", u"procedure", 7, u"a", u"b"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trap sits inside failure_of, which therefore sees what leaves the trap.
        EXPECT_EQ(failure_of([&] { symbol_trap(u"test", u"case", c.fail); }), platform::E_FAIL);
    }
}

}  // namespace
