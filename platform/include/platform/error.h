// Exceptions inside a module, result codes at its boundary. This file is the one place that
// maps between the two.
#pragma once

#include <exception>
#include <type_traits>
#include <string>
#include <utility>

#include "platform/hresult.h"

namespace platform {

// A failing result code carried as an exception.
class ComError : public std::exception {
public:
    explicit ComError(HRESULT code, std::string message = {});
    HRESULT code() const noexcept { return code_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    HRESULT code_;
    std::string message_;
};

[[noreturn]] void throw_hresult(HRESULT hr, std::string message = {});

// Throws a ComError for a failing code; passes a success code (S_FALSE included) through.
inline HRESULT check(HRESULT hr) {
    if (FAILED(hr)) throw_hresult(hr);
    return hr;
}

// The code of the exception being handled: a ComError keeps its own, running out of memory
// is E_OUTOFMEMORY, anything else is E_FAIL. Call only inside a catch block.
HRESULT to_hresult() noexcept;

// Runs `body` and turns whatever it throws into a result code: the shape of every exported
// entry point and every interface method.
template <class Body>
HRESULT boundary(Body&& body) noexcept {
    try {
        if constexpr (std::is_same_v<decltype(body()), HRESULT>) {
            return body();
        } else {
            body();
            return S_OK;
        }
    } catch (...) {
        return to_hresult();
    }
}

// Text of a code, as "0x80004005 (E_FAIL)" for the codes this model names.
std::string describe_hresult(HRESULT hr);

}  // namespace platform
