// Counted wide strings: UTF-16 code units with their length stored in front, so that an
// embedded NUL is part of the string. A null BSTR is the empty string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

using WCHAR = char16_t;
using BSTR = WCHAR*;

// Allocates a copy of `len` code units (a NUL follows them); nullptr when memory runs out.
BSTR SysAllocStringLen(const WCHAR* text, std::uint32_t len);
BSTR SysAllocString(const WCHAR* text);  // NUL-terminated input
void SysFreeString(BSTR s);
std::uint32_t SysStringLen(const WCHAR* s);  // 0 for nullptr

// Conversions at the edges of the program. Invalid UTF-8 becomes U+FFFD; an unpaired
// surrogate becomes U+FFFD in UTF-8.
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

inline std::u16string_view view(const WCHAR* s) { return {s ? s : u"", SysStringLen(s)}; }

// Compares full lengths, embedded NULs included.
inline bool equals(const WCHAR* a, const WCHAR* b) { return view(a) == view(b); }
// Same, ignoring the case of ASCII letters (how member and aspect names are matched).
bool equals_ignore_case(std::u16string_view a, std::u16string_view b);

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    Bstr(std::u16string_view text);
    Bstr(const char16_t* text) : Bstr(std::u16string_view(text)) {}
    static Bstr from_utf8(std::string_view text) { return Bstr(utf8_to_utf16(text)); }
    static Bstr attach(BSTR s) {
        Bstr b;
        b.s_ = s;
        return b;
    }
    Bstr(const Bstr& other) : Bstr(other.view()) {}
    Bstr(Bstr&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
    Bstr& operator=(Bstr other) noexcept {
        std::swap(s_, other.s_);
        return *this;
    }
    ~Bstr() { SysFreeString(s_); }

    BSTR get() const { return s_; }
    BSTR detach() { return std::exchange(s_, nullptr); }
    BSTR* put() {  // releases the old string first
        SysFreeString(std::exchange(s_, nullptr));
        return &s_;
    }
    BSTR copy() const;  // a new BSTR the caller owns
    std::u16string_view view() const { return platform::view(s_); }
    std::uint32_t size() const { return SysStringLen(s_); }
    std::string utf8() const { return utf16_to_utf8(view()); }

    friend bool operator==(const Bstr& a, const Bstr& b) { return a.view() == b.view(); }
    friend bool operator!=(const Bstr& a, const Bstr& b) { return !(a == b); }

private:
    BSTR s_ = nullptr;
};

}  // namespace platform
