// 128-bit identifiers of classes, interfaces and type libraries, written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        // Compared on every QueryInterface and class lookup: at run time as 16 bytes at once.
        if (!__builtin_is_constant_evaluated()) return std::memcmp(&a, &b, sizeof(GUID)) == 0;
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
    friend constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
};

using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

namespace detail {
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Reads `count` hex digits at `pos`; returns false when any is not a hex digit.
constexpr bool read_hex(std::string_view s, std::size_t pos, std::size_t count, std::uint32_t& out) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int d = hex_digit(s[pos + i]);
        if (d < 0) return false;
        value = value * 16u + static_cast<std::uint32_t>(d);
    }
    out = value;
    return true;
}
}  // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case);
// nothing when the text has another form.
constexpr std::optional<GUID> try_parse_guid(std::string_view s) {
    if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' ||
        s[24] != '-')
        return std::nullopt;
    GUID g;
    std::uint32_t v = 0;
    if (!detail::read_hex(s, 1, 8, v)) return std::nullopt;
    g.Data1 = v;
    if (!detail::read_hex(s, 10, 4, v)) return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!detail::read_hex(s, 15, 4, v)) return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    constexpr std::size_t byte_pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!detail::read_hex(s, byte_pos[i], 2, v)) return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

// Compile-time identifier from its written form; a malformed text does not compile
// when used in a constant expression.
constexpr GUID guid(std::string_view s) {
    const auto g = try_parse_guid(s);
    if (!g) throw std::invalid_argument("malformed identifier");
    return *g;
}

// The written form, upper-case hex in braces.
std::string to_string(const GUID& g);

}  // namespace platform

template <>
struct std::hash<platform::GUID> {
    // The identifier's two 64-bit halves, mixed: classes are looked up by identifier on every
    // object a library creates, so the hash must be cheap.
    std::size_t operator()(const platform::GUID& g) const noexcept {
        static_assert(sizeof(platform::GUID) == 16, "a GUID is two 64-bit halves");
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, &g, 8);
        std::memcpy(&b, reinterpret_cast<const unsigned char*>(&g) + 8, 8);
        const std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};
