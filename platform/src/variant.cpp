/*
 * Clears, copies and converts tagged VARIANT values and wraps them in the owning class Variant.
 * The tag in vt decides ownership: strings, arrays and object pointers belong to the value, while
 * anything marked VT_BYREF is borrowed. Copies and conversions build their result in a local first
 * and clear the destination only once nothing can fail. The plain functions report an HRESULT;
 * Variant and the variant_as_ readers pass it through check, so that a failure becomes an
 * exception.
 */
#include "platform/variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "platform/safearray.h"

namespace platform {

void VariantInit(VARIANT* v) { *v = VARIANT(); }

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_POINTER;
    if (v->vt & VT_ARRAY) {
        // An array held by reference belongs to someone else; only the tag is dropped then.
        if (!(v->vt & VT_BYREF)) SafeArrayDestroy(v->parray);
    } else {
        // The whole tag is compared, so VT_BYREF | VT_BSTR does not match VT_BSTR and the borrowed
        // string is left alone.
        switch (v->vt) {
            case VT_BSTR: SysFreeString(v->bstrVal); break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (v->punkVal) v->punkVal->Release();
                break;
            default: break;  // numbers own nothing; a reference owns nothing
        }
    }
    // Forgetting the released pointer makes a second clear do nothing.
    VariantInit(v);
    return S_OK;
}

// dest must already hold a valid value, since its old content is released. After a failure it
// still holds that content.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src) return E_POINTER;
    if (dest == src) return S_OK;
    VARIANT copy;
    std::memcpy(static_cast<void*>(&copy), src, sizeof(VARIANT));  // plain kinds and references as they are
    if (src->vt & VT_BYREF) {
        // a reference is copied as a reference
    } else if (src->vt & VT_ARRAY) {
        // The bytes just copied hold the source's own pointer; it is dropped so that two values
        // never own one array.
        copy.parray = nullptr;
        if (src->parray) {
            const HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
            if (FAILED(hr)) return hr;
        }
    } else if (src->vt == VT_BSTR) {
        copy.bstrVal = nullptr;
        if (src->bstrVal) {
            // The length is passed along, so zero characters inside the string survive the copy.
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        }
    } else if (src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) {
        copy.punkVal = src->punkVal;
        if (copy.punkVal) copy.punkVal->AddRef();
    } else {
        switch (src->vt) {
            case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R8: case VT_ERROR: case VT_BOOL: break;
            // A kind not listed might own something, and a copy of its bytes would then have two
            // owners.
            default: return DISP_E_BADVARTYPE;
        }
    }
    // Only now is the old value released: src may be an element of the array that dest owns, or
    // dest may hold the last reference to the object being copied.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

// Follows references to whole variants through any number of levels. A typed reference such as
// VT_BYREF | VT_I4, or one with a null pointer, is returned as it is.
const VARIANT& deref(const VARIANT& v) {
    const VARIANT* p = &v;
    while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
    return *p;
}
VARIANT& deref(VARIANT& v) { return const_cast<VARIANT&>(deref(static_cast<const VARIANT&>(v))); }

// If src refers to dest itself, the copy sees one and the same variant and leaves it unchanged.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src) return E_POINTER;
    return VariantCopy(dest, &deref(*src));
}

namespace {

std::u16string_view trim(std::u16string_view s) {
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// True when `s` is a decimal number: an optional sign, digits with at most one decimal point
// (at least one digit), and an optional exponent. Words such as "nan" or "inf" are not numbers.
bool is_decimal_number(std::string_view s) {
    // In "-1.5e3" the sign is skipped, the mantissa counts two digits, the exponent one, and i
    // ends at 6, the size. "5." and ".5" pass; "." and "1e" do not.
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

HRESULT parse_double(std::u16string_view text, double* out) {
    text = trim(text);
    std::string ascii;
    for (char16_t c : text) {
        // Refused before narrowing, because the cast keeps only the low byte: U+0131 would become
        // 0x31, the digit 1.
        if (c > 0x7F) return DISP_E_TYPEMISMATCH;
        ascii.push_back(static_cast<char>(c));
    }
    if (!is_decimal_number(ascii)) return DISP_E_TYPEMISMATCH;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    // Reading the first character is valid because the check above demands at least one digit.
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    if (ec != std::errc() || end != last) return DISP_E_TYPEMISMATCH;
    *out = value;
    return S_OK;
}

HRESULT to_double(const VARIANT& v, double* out) {
    switch (v.vt) {
        case VT_EMPTY: *out = 0; return S_OK;
        case VT_I2: *out = v.iVal; return S_OK;
        case VT_I4: *out = v.lVal; return S_OK;
        case VT_R8: *out = v.dblVal; return S_OK;
        case VT_BOOL: *out = v.boolVal ? -1.0 : 0.0; return S_OK;
        case VT_BSTR: {
            if (equals_ignore_case(view(v.bstrVal), u"true")) return *out = -1, S_OK;
            if (equals_ignore_case(view(v.bstrVal), u"false")) return *out = 0, S_OK;
            return parse_double(view(v.bstrVal), out);
        }
        default: return DISP_E_TYPEMISMATCH;
    }
}

// Rounds to the nearest integer (halves to even) and checks the range [lo, hi].
HRESULT to_integer(const VARIANT& v, double lo, double hi, std::int32_t* out) {
    // Integers skip the detour through double. *out is written even when the range check fails, so
    // callers must look at the result code first.
    if (v.vt == VT_I2) return *out = v.iVal, (v.iVal >= lo && v.iVal <= hi) ? S_OK : DISP_E_OVERFLOW;
    if (v.vt == VT_I4) return *out = v.lVal, (v.lVal >= lo && v.lVal <= hi) ? S_OK : DISP_E_OVERFLOW;
    double d = 0;
    const HRESULT hr = to_double(v, &d);
    if (FAILED(hr)) return hr;
    if (std::isnan(d)) return DISP_E_OVERFLOW;
    // The range is checked after rounding: for VT_I2, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    const double r = std::nearbyint(d);
    // Must come before the cast, which is undefined for a double outside the range of the integer.
    if (!(r >= lo && r <= hi)) return DISP_E_OVERFLOW;
    *out = static_cast<std::int32_t>(r);
    return S_OK;
}

HRESULT to_text(const VARIANT& v, BSTR* out) {
    std::u16string text;
    switch (v.vt) {
        case VT_EMPTY: break;
        case VT_BSTR: text = view(v.bstrVal); break;
        case VT_BOOL: text = v.boolVal ? u"True" : u"False"; break;
        case VT_I2:
        case VT_I4:
        case VT_R8: {
            // Ample room: the longest 32-bit integer takes 11 characters, and the shortest form of
            // a double that reads back exactly stays well below 64.
            char buf[64];
            std::to_chars_result r = v.vt == VT_R8 ? std::to_chars(buf, buf + sizeof buf, v.dblVal)
                                                   : std::to_chars(buf, buf + sizeof buf, v.vt == VT_I2 ? v.iVal : v.lVal);
            text = utf8_to_utf16(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
            break;
        }
        default: return DISP_E_TYPEMISMATCH;
    }
    *out = SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// dest and src may be the same variant, because the result is complete before dest is cleared. The
// source's references are followed first.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, VARTYPE vt) {
    if (!dest || !src) return E_POINTER;
    const VARIANT& v = deref(*src);
    VARIANT result;
    result.vt = vt;
    HRESULT hr = S_OK;
    switch (vt) {
        case VT_R8: hr = to_double(v, &result.dblVal); break;
        case VT_I2: {
            std::int32_t i = 0;
            // These bounds make the narrowing below lossless whenever the conversion succeeds.
            hr = to_integer(v, -32768.0, 32767.0, &i);
            result.iVal = static_cast<std::int16_t>(i);
            break;
        }
        case VT_I4: hr = to_integer(v, -2147483648.0, 2147483647.0, &result.lVal); break;
        case VT_BOOL: {
            double d = 0;
            hr = to_double(v, &d);
            // Nothing is rounded here: 0.5 is true, although as an integer it would become 0.
            result.boolVal = (d != 0 || std::isnan(d)) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        }
        case VT_BSTR: hr = to_text(v, &result.bstrVal); break;
        case VT_UNKNOWN:
        case VT_DISPATCH: {
            // An empty value is refused too; it does not turn into a null object.
            if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) {
                hr = DISP_E_TYPEMISMATCH;
                break;
            }
            result.punkVal = nullptr;
            if (v.punkVal) {
                if (vt == VT_UNKNOWN) {
                    // Asking for IUnknown, even from an IUnknown pointer, yields the object's
                    // identity pointer, which can be compared with others.
                    hr = v.punkVal->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&result.punkVal));
                } else if (v.vt == VT_DISPATCH) {
                    result.pdispVal = v.pdispVal;
                    result.pdispVal->AddRef();
                } else {
                    hr = v.punkVal->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&result.pdispVal));
                    // Whatever code the object answered, the caller sees a failed conversion.
                    if (FAILED(hr)) hr = DISP_E_TYPEMISMATCH;
                }
            }
            break;
        }
        default: hr = DISP_E_BADVARTYPE;
    }
    if (FAILED(hr)) return hr;
    VariantClear(dest);
    *dest = result;
    return S_OK;
}

// ---- Variant ----

Variant::Variant(std::u16string_view s) {
    bstrVal = SysAllocStringLen(s.data(), static_cast<std::uint32_t>(s.size()));
    if (!bstrVal) throw std::bad_alloc();
    vt = VT_BSTR;
}

// Takes a reference of its own. A null object keeps its tag and is what variant_is_nothing
// recognizes.
Variant::Variant(IDispatch* object) {
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object) object->AddRef();
}

Variant::Variant(IUnknown* object) {
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object) object->AddRef();
}

// The base is empty at this point, as VariantCopy needs, because it clears its target.
Variant::Variant(const VARIANT& other) { check(VariantCopy(this, &other)); }

// Ownership moves with the bytes. The source is reset, not cleared, so no reference count changes.
Variant::Variant(Variant&& other) noexcept : VARIANT(other) { VariantInit(&other); }

Variant& Variant::operator=(const Variant& other) {
    check(VariantCopy(this, &other));
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    // Without this test a self-move would release the very value it is about to take.
    if (this != &other) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

// Stores only the address: target must outlive the result and stays its owner's to clear.
Variant Variant::byref(VARIANT& target) {
    Variant v;
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = &target;
    return v;
}

// Takes over the array without copying it. A null array has no element type to read, so VT_VARIANT
// stands in.
Variant Variant::adopt_array(SAFEARRAY* array) {
    Variant v;
    v.vt = static_cast<VARTYPE>(VT_ARRAY | (array ? array->vt : VT_VARIANT));
    v.parray = array;
    return v;
}

// The caller becomes the owner and must release what the returned value holds.
VARIANT Variant::detach() {
    VARIANT v = *this;
    VariantInit(this);
    return v;
}

bool variant_is_nothing(const VARIANT& value) {
    const VARIANT& v = deref(value);
    return v.vt == VT_EMPTY || ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && !v.punkVal);
}

namespace {
Variant converted(const VARIANT& v, VARTYPE vt) {
    Variant out;
    check(VariantChangeType(&out, &v, vt));
    return out;
}
}  // namespace

double variant_as_double(const VARIANT& v) { return converted(v, VT_R8).dblVal; }
std::int16_t variant_as_i2(const VARIANT& v) { return converted(v, VT_I2).iVal; }
std::int32_t variant_as_i4(const VARIANT& v) { return converted(v, VT_I4).lVal; }
bool variant_as_bool(const VARIANT& v) { return converted(v, VT_BOOL).boolVal != VARIANT_FALSE; }
// detach keeps the temporary from freeing the string that the Bstr takes over; the two object
// readers below do the same with their reference.
Bstr variant_as_bstr(const VARIANT& v) { return Bstr::attach(converted(v, VT_BSTR).detach().bstrVal); }

com_ptr<IUnknown> variant_as_unknown(const VARIANT& v) {
    return com_ptr<IUnknown>::adopt(converted(v, VT_UNKNOWN).detach().punkVal);
}

com_ptr<IDispatch> variant_as_dispatch(const VARIANT& v) {
    return com_ptr<IDispatch>::adopt(converted(v, VT_DISPATCH).detach().pdispVal);
}

// The array stays owned by the variant; the caller must not destroy it.
SAFEARRAY* variant_array(const VARIANT& value) {
    const VARIANT& v = deref(value);
    if (!(v.vt & VT_ARRAY)) throw_hresult(DISP_E_TYPEMISMATCH, "not an array");
    return v.parray;
}

// value is a separate copy by the time target is cleared, so it may have been made from target's
// own content.
void assign(VARIANT& target, Variant value) {
    VariantClear(&target);
    target = value.detach();
}

// Gives the address of the pointer, so that a callee can replace the array, also one reached
// through a reference.
SAFEARRAY** Variant::array_slot() {
    VARIANT& v = deref(*this);
    if (!(v.vt & VT_ARRAY)) throw_hresult(DISP_E_TYPEMISMATCH, "not an array");
    return &v.parray;
}

}  // namespace platform

// A Variant is used wherever a VARIANT is asked for (&v as an out-parameter).
static_assert(sizeof(platform::Variant) == sizeof(platform::VARIANT));
