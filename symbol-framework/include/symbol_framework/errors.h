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
// included) fail the request. The flags are cleared when a request starts and tested after
// every host call made through hcall(), before every output is added, and when the request
// ends; the host leaves the flags as it found them.

// Clears the overflow, division-by-zero and invalid-operation flags.
void clear_fp_failures() noexcept;
// Throws ComError(E_FAIL) when one of those flags is raised, clearing them so that a failed
// request leaves no flag behind.
void check_fp();

// The check of every host call a library makes: a failing code, or a floating-point failure
// of the arithmetic done so far, throws ComError.
inline HRESULT hcall(HRESULT hr) {
    platform::check(hr);
    check_fp();
    return hr;
}

// The trap of a request's entry point (a definition-class operation, an aspect's `run`): the
// floating-point failure flags are cleared first, the arithmetic of the whole request is
// tested at its end, and whatever fails leaves through RaiseSymbolError.
template <class Body>
decltype(auto) request_trap(std::u16string_view object, std::u16string_view procedure, Body&& body) {
    return symbol_trap(object, procedure, [&]() -> decltype(auto) {
        clear_fp_failures();
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            check_fp();
        } else {
            auto result = body();
            check_fp();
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
