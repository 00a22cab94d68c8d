// A library's module description as bytes in a section of its own file, so that the platform
// reads it as data (versions, the self-register mark, the type library) without loading the
// library and so without running any of its code.
//
// A library writes, in a source file where its ModuleInfo is a constant expression,
//     PLATFORM_MODULE_DESCRIPTION(kModuleInfo)
// which forms the bytes at compile time into the section ".platform_module". The bytes hold
// no address, so the file carries them as they are (nothing to relocate).
//
// The layout, all integers little-endian, a text as its length (u32) and its bytes:
//     "PLMD", format (u32, kModuleInfoVersion), file version, product version,
//     self-register mark (u8), type library: name, libid, major (u16), minor (u16), lcid (u32),
//     help string, imports (u32 count; each name, libid, major, minor), classes (u32 count;
//     each name, clsid, progid, threading model, default interface, further interfaces
//     (u32 count)); an interface: name, iid, members (u32 count; each name, parameters).
// A GUID is Data1 (u32), Data2 (u16), Data3 (u16) and the 8 bytes of Data4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/exports.h"

namespace platform::module_description {

inline constexpr unsigned char kMagic[4] = {'P', 'L', 'M', 'D'};

namespace detail {

// A null text or table reads as empty, as in describe_module. At compile time a library's
// tables are never null (reading through one would stop the build), and the address of an
// inline constant cannot always be compared with null there, so it is not.
constexpr bool may_be_null(const void* p) { return !__builtin_is_constant_evaluated() && !p; }

constexpr std::uint32_t length(const char* text) {
    std::uint32_t n = 0;
    if (!may_be_null(text))
        while (text[n]) ++n;
    return n;
}

// A table's row count; a null table has none.
template <class Row>
constexpr std::uint32_t rows(const Row* table, std::uint32_t count) {
    return may_be_null(table) ? 0 : count;
}

template <class Sink>
constexpr void put(Sink& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.byte(static_cast<unsigned char>(value >> (8 * i)));
}

template <class Sink>
constexpr void put_text(Sink& out, const char* text) {
    const std::uint32_t n = length(text);
    put(out, n, 4);
    for (std::uint32_t i = 0; i < n; ++i) out.byte(static_cast<unsigned char>(text[i]));
}

template <class Sink>
constexpr void put_guid(Sink& out, const GUID& g) {
    put(out, g.Data1, 4);
    put(out, g.Data2, 2);
    put(out, g.Data3, 2);
    for (unsigned char b : g.Data4) out.byte(b);
}

template <class Sink>
constexpr void put_interface(Sink& out, const InterfaceInfo& i) {
    put_text(out, i.name);
    put_guid(out, i.iid);
    const std::uint32_t members = rows(i.members, i.member_count);
    put(out, members, 4);
    for (std::uint32_t m = 0; m < members; ++m) {
        put_text(out, i.members[m].name);
        put_text(out, i.members[m].parameters);
    }
}

struct Counter {
    std::size_t size = 0;
    constexpr void byte(unsigned char) { ++size; }
};

template <std::size_t N>
struct Bytes {
    std::array<unsigned char, N> bytes{};
    std::size_t at = 0;
    constexpr void byte(unsigned char b) { bytes[at++] = b; }
};

}  // namespace detail

// Writes the description of `info` byte by byte to `out` (anything with byte(unsigned char)).
template <class Sink>
constexpr void encode(const ModuleInfo& info, Sink& out) {
    using namespace detail;
    for (unsigned char b : kMagic) out.byte(b);
    put(out, info.info_version, 4);
    put_text(out, info.file_version);
    put_text(out, info.product_version);
    put(out, info.ole_self_register ? 1 : 0, 1);
    const TypeLibInfo& t = info.type_library;
    put_text(out, t.name);
    put_guid(out, t.libid);
    put(out, t.major, 2);
    put(out, t.minor, 2);
    put(out, t.lcid, 4);
    put_text(out, t.help_string);
    const std::uint32_t imports = rows(t.imports, t.import_count);
    put(out, imports, 4);
    for (std::uint32_t i = 0; i < imports; ++i) {
        put_text(out, t.imports[i].name);
        put_guid(out, t.imports[i].libid);
        put(out, t.imports[i].major, 2);
        put(out, t.imports[i].minor, 2);
    }
    const std::uint32_t classes = rows(info.classes, info.class_count);
    put(out, classes, 4);
    for (std::uint32_t i = 0; i < classes; ++i) {
        const ClassInfo& c = info.classes[i];
        put_text(out, c.name);
        put_guid(out, c.clsid);
        put_text(out, c.progid);
        put_text(out, c.threading_model);
        put_interface(out, c.default_interface);
        const std::uint32_t others = rows(c.other_interfaces, c.other_interface_count);
        put(out, others, 4);
        for (std::uint32_t k = 0; k < others; ++k) put_interface(out, c.other_interfaces[k]);
    }
}

constexpr std::size_t encoded_size(const ModuleInfo& info) {
    detail::Counter counter;
    encode(info, counter);
    return counter.size;
}

template <std::size_t N>
constexpr std::array<unsigned char, N> encoded(const ModuleInfo& info) {
    detail::Bytes<N> out;
    encode(info, out);
    return out.bytes;
}

}  // namespace platform::module_description

#define PLATFORM_MODULE_SECTION ".platform_module"

// The section must hold the bytes alone: clang's AddressSanitizer would otherwise put a
// redzone after the variable, inside the section, where the reader finds bytes left over.
#if defined(__clang__)
#define PLATFORM_MODULE_UNPADDED [[clang::no_sanitize("address")]]
#else
#define PLATFORM_MODULE_UNPADDED
#endif

#define PLATFORM_MODULE_DESCRIPTION(info)                                                    \
    [[gnu::section(PLATFORM_MODULE_SECTION), gnu::used]] PLATFORM_MODULE_UNPADDED constexpr auto \
        platform_module_description =                                                            \
        ::platform::module_description::encoded<::platform::module_description::encoded_size(info)>(info);
