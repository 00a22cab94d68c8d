// The identifiers of the library built only for the platform's tests, shared by the library
// and the tests that register, load and drive it.
#pragma once

#include <chrono>

#include "platform/unknown.h"

namespace testlib {

inline constexpr platform::GUID kLibid = platform::guid("{5E7A1C00-0D1B-4C6F-9A55-3B2F0E6A9D01}");
inline constexpr platform::CLSID kCounterClsid = platform::guid("{5E7A1C01-0D1B-4C6F-9A55-3B2F0E6A9D01}");
inline constexpr platform::CLSID kSinkClsid = platform::guid("{5E7A1C02-0D1B-4C6F-9A55-3B2F0E6A9D01}");
inline constexpr platform::CLSID kLingererClsid = platform::guid("{5E7A1C03-0D1B-4C6F-9A55-3B2F0E6A9D01}");

// `Counter`: a dispatch object with the property "Value" and the method "Add"(amount),
// which adds `amount` to the value and returns the new value.
struct ICounter : platform::IDispatch {
    static constexpr platform::IID iid = platform::guid("{5E7A1C11-0D1B-4C6F-9A55-3B2F0E6A9D01}");
};

// `Sink`: an object with no members. `Lingerer` answers ISink too; its last Release goes on
// running in the library for kLingerTime after the library's count has dropped to 0.
inline constexpr std::chrono::milliseconds kLingerTime{400};

struct ISink : platform::IUnknown {
    static constexpr platform::IID iid = platform::guid("{5E7A1C12-0D1B-4C6F-9A55-3B2F0E6A9D01}");
};

}  // namespace testlib
