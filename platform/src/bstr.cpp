#include "platform/bstr.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ascii_case.h"

namespace platform {

namespace {
// The length in bytes sits in the four bytes before the first code unit.
std::uint32_t* header(const WCHAR* s) {
    return reinterpret_cast<std::uint32_t*>(const_cast<WCHAR*>(s)) - 1;
}
}  // namespace

// A null text with a nonzero len gives len zeroed units for the caller to fill. For len 3 the
// block takes 4 + 4 * 2 = 12 bytes and the header holds 6, as the closing zero is not counted.
BSTR SysAllocStringLen(const WCHAR* text, std::uint32_t len) {
    const std::size_t bytes = sizeof(std::uint32_t) + (static_cast<std::size_t>(len) + 1) * sizeof(WCHAR);
    auto* block = static_cast<std::uint32_t*>(std::malloc(bytes));
    if (!block) return nullptr;
    block[0] = len * static_cast<std::uint32_t>(sizeof(WCHAR));
    auto* chars = reinterpret_cast<WCHAR*>(block + 1);
    if (text && len) std::memcpy(chars, text, len * sizeof(WCHAR));
    else if (len) std::memset(chars, 0, len * sizeof(WCHAR));
    chars[len] = 0;
    return chars;
}

BSTR SysAllocString(const WCHAR* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<std::uint32_t>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR s) {
    // malloc returned the address of the header, so that is what free must get; s therefore has to
    // come from SysAllocStringLen.
    if (s) std::free(header(s));
}

std::uint32_t SysStringLen(const WCHAR* s) { return s ? *header(s) / sizeof(WCHAR) : 0; }

bool equals_ignore_case(std::u16string_view a, std::u16string_view b) { return equals_ascii_ignore_case(a, b); }

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const auto n = text.size();
    auto cont = [&](std::size_t k) {
        // The bounds test comes first, so a sequence cut off by the end of the text fails here
        // instead of reading past it.
        return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        // This default stands for a stray continuation byte, a bad lead byte or a truncated
        // sequence: one U+FFFD, and only one byte consumed, so the next byte is examined afresh.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
            // An overlong form such as C0 80 is replaced, yet both its bytes are consumed.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            len = 3;
            // Besides overlong forms, this refuses surrogates written as UTF-8: ED A0 80 would
            // decode to D800.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
    // Names and most texts are ASCII: that leading run is copied unit for unit.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
    std::string out(ascii, '\0');
    for (std::size_t i = 0; i < ascii; ++i) out[i] = static_cast<char>(text[i]);
    if (ascii == text.size()) return out;
    // Three bytes for each unit after the ASCII run is the worst case, since a surrogate pair
    // needs four bytes for two units.
    out.reserve(text.size() + (text.size() - ascii) * 2);
    for (std::size_t i = ascii; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is already in cp; without this step it would come out again as U+FFFD.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

Bstr::Bstr(std::u16string_view text) {
    s_ = SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
    if (!s_) throw std::bad_alloc();
}

// Gives the caller a separate string to release with SysFreeString; null stays null.
BSTR Bstr::copy() const {
    if (!s_) return nullptr;
    BSTR c = SysAllocStringLen(s_, size());
    if (!c) throw std::bad_alloc();
    return c;
}

}  // namespace platform
