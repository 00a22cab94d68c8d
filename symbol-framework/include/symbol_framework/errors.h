// The error convention of the libraries: every failure inside a procedure ends it, and the
// procedure fails its caller with E_FAIL and nothing else; the host receives E_FAIL from the
// operation it called. Inside a library failures travel as platform::ComError.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/error.h"

namespace symbols {

using platform::HRESULT;

// The raiser at the exit of every error trap: ignores its arguments and fails with E_FAIL.
// Each library has two with this behaviour (its symbol module's and basGeom3d's); both are
// this function.
[[noreturn]] void RaiseSymbolError(std::u16string_view objectName, std::u16string_view procedureName,
                                   std::int32_t number, std::u16string_view text1, std::u16string_view text2);

// Runs `body` under an error trap: whatever fails inside leaves through RaiseSymbolError
// with E_FAIL. `object` and `procedure` name the trap's place (e.g. u"Physical:", u"run").
template <class Body>
decltype(auto) symbol_trap(std::u16string_view object, std::u16string_view procedure, Body&& body) {
    try {
        return body();
    } catch (...) {
        RaiseSymbolError(object, procedure, 0, u"", u"");
    }
}

// ---- floating point ----
// Overflow, division by zero and invalid operations (a comparison with a not-a-number
// included) fail the request. A request owns the floating-point flags for its length: they
// are cleared when it starts, tested after every host call (hcall) and before every output
// is added, and tested again when it ends; whichever way it ends, the caller gets its own
// flags back, as the host leaves them as it found them.

// Clears the overflow, division-by-zero and invalid-operation flags.
void clear_fp_failures() noexcept;
// Throws ComError(E_FAIL) when one of those flags is raised, clearing them.
void check_fp();
// The same check of every flag, however raised (also those of the x87 unit), made once when
// a request ends.
void check_fp_final();

// The floating-point flags of one request: the caller's are kept aside and the failure flags
// cleared for the request; the caller's come back when the scope ends.
class FpRequestScope {
public:
    FpRequestScope() noexcept;
    ~FpRequestScope();
    FpRequestScope(const FpRequestScope&) = delete;
    FpRequestScope& operator=(const FpRequestScope&) = delete;

private:
    int callers_;  // the flags raised when the request started
};

// The check of every host call a library makes: a failing code, or a floating-point failure
// of the arithmetic done so far, throws ComError.
inline HRESULT hcall(HRESULT hr) {
    platform::check(hr);
    check_fp();
    return hr;
}

// The trap of a request's entry point (a definition-class operation, an aspect's `run`): the
// request runs in its own floating-point scope, its arithmetic is tested at its end, and
// whatever fails leaves through RaiseSymbolError.
template <class Body>
decltype(auto) request_trap(std::u16string_view object, std::u16string_view procedure, Body&& body) {
    const FpRequestScope scope;
    return symbol_trap(object, procedure, [&]() -> decltype(auto) {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            check_fp_final();
        } else {
            auto result = body();
            check_fp_final();
            return result;
        }
    });
}

// The shape of every operation the host calls on a library: success is S_OK, and whatever
// fails inside reaches the host as E_FAIL, the only failure code the libraries produce (a
// missing out-parameter included).
template <class Body>
HRESULT host_boundary(Body&& body) noexcept {
    try {
        body();
        return platform::S_OK;
    } catch (...) {
        return platform::E_FAIL;
    }
}

// ---- 16-bit counting ----

// A 32-bit value narrowed to 16 bits; outside -32768..32767 it is an overflow (E_FAIL).
std::int16_t narrow_to_i16(std::int32_t value);
// A 16-bit counter raised by one; passing 32767 is an overflow (E_FAIL).
std::int16_t raise_counter(std::int16_t counter);

}  // namespace symbols
