// The error convention of the libraries: every failure inside a procedure ends it, and the
// procedure fails its caller with E_FAIL and nothing else; the host receives E_FAIL from the
// operation it called. Inside a library failures travel as platform::ComError. Here: the
// raiser, the traps of a procedure and of a request, and the boundary of a host operation.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/error.h"
#include "symbol_framework/floating_point.h"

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

}  // namespace symbols
