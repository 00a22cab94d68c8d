// Variants: one value of a few kinds, tagged with its type, as late-bound calls pass them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bstr.h"
#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace platform {

struct SAFEARRAY;

using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_ARRAY = 0x2000;
inline constexpr VARTYPE VT_BYREF = 0x4000;

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// An array variant is VT_ARRAY | (element type) holding `parray`. A reference is
// VT_BYREF | VT_VARIANT holding `pvarVal`, the variant it refers to; it owns nothing.
//
// A VARIANT made by its constructor is empty with every byte of it zero (the value too, not
// only its first bytes), so that copying or comparing one never reads indeterminate bytes.
struct VARIANT {
    VARTYPE vt;
    std::uint16_t wReserved1, wReserved2, wReserved3;  // unused; spelled out so no byte is padding
    union {
        std::int64_t llVal;  // spans the whole value
        std::int16_t iVal;
        std::int32_t lVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        VARIANT* pvarVal;
    };
    VARIANT() noexcept : vt(VT_EMPTY), wReserved1(0), wReserved2(0), wReserved3(0), llVal(0) {}
};
static_assert(sizeof(VARIANT) == 4 * sizeof(std::uint16_t) + sizeof(std::int64_t),
              "the value member llVal must span the whole value");

void VariantInit(VARIANT* v);
// Frees what the variant owns and leaves it empty.
HRESULT VariantClear(VARIANT* v);
// A deep copy (strings and arrays copied, objects shared); a reference is copied as a reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// A deep copy of what `src` holds or refers to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// The value that `v` holds, following references.
const VARIANT& deref(const VARIANT& v);
VARIANT& deref(VARIANT& v);

// Converts to VT_R8, VT_I2, VT_I4, VT_BOOL, VT_BSTR, VT_DISPATCH or VT_UNKNOWN. Numbers,
// booleans, numeric strings and empty (as 0) convert to numbers; a value outside the target
// range is DISP_E_OVERFLOW; an object, array, null or non-numeric string where a number is
// asked is DISP_E_TYPEMISMATCH. Doubles round to the nearest integer, halves to even.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, VARTYPE vt);

// The reads of a variant, following references, over the VARIANT that Derived::variant()
// gives; Variant (which owns its value) and VariantView (which does not) offer them.
template <class Derived>
class VariantReads {
public:
    VARTYPE type() const { return deref(self()).vt; }
    bool is_empty() const { return type() == VT_EMPTY; }
    // An object variant that holds no object, or an empty variant.
    bool is_nothing() const { return variant_is_nothing(self()); }

    // Conversions that throw ComError with the code of VariantChangeType.
    double as_double() const { return variant_as_double(self()); }
    std::int16_t as_i2() const { return variant_as_i2(self()); }
    std::int32_t as_i4() const { return variant_as_i4(self()); }
    bool as_bool() const { return variant_as_bool(self()); }
    Bstr as_bstr() const { return variant_as_bstr(self()); }
    // DISP_E_TYPEMISMATCH if the variant holds no object kind; an empty object is nullptr.
    com_ptr<IUnknown> as_unknown() const { return variant_as_unknown(self()); }
    com_ptr<IDispatch> as_dispatch() const { return variant_as_dispatch(self()); }
    // The object, queried for I; a variant holding no object is DISP_E_TYPEMISMATCH, an
    // object without I is E_NOINTERFACE.
    template <class I>
    com_ptr<I> as() const {
        auto unknown = as_unknown();
        if (!unknown) throw_hresult(DISP_E_TYPEMISMATCH, "no object");
        return unknown.template as<I>();
    }
    // The array the variant holds (or refers to), still owned by the variant; nullptr if
    // the variant holds an array that was never sized; DISP_E_TYPEMISMATCH if not an array.
    SAFEARRAY* array() const { return variant_array(self()); }

private:
    const VARIANT& self() const { return static_cast<const Derived&>(*this).variant(); }
};

bool variant_is_nothing(const VARIANT& v);
double variant_as_double(const VARIANT& v);
std::int16_t variant_as_i2(const VARIANT& v);
std::int32_t variant_as_i4(const VARIANT& v);
bool variant_as_bool(const VARIANT& v);
Bstr variant_as_bstr(const VARIANT& v);
com_ptr<IUnknown> variant_as_unknown(const VARIANT& v);
com_ptr<IDispatch> variant_as_dispatch(const VARIANT& v);
SAFEARRAY* variant_array(const VARIANT& v);

// Reads a VARIANT that someone else owns (an argument, an array element) as a Variant
// would, without taking it over. The VARIANT must outlive the view.
class VariantView : public VariantReads<VariantView> {
public:
    explicit VariantView(const VARIANT& v) : v_(&v) {}
    const VARIANT& variant() const { return *v_; }

private:
    const VARIANT* v_;
};

class Variant;
// Replaces what `target` holds (freeing it) by `value`, which `target` then owns: how a
// callee writes to a variant that it was lent (an argument passed by reference).
void assign(VARIANT& target, Variant value);

// Owns one VARIANT; is one, so `&v` serves as an out-parameter (after clear()).
class Variant : public VARIANT, public VariantReads<Variant> {
public:
    Variant() = default;
    Variant(std::int16_t v) { vt = VT_I2, iVal = v; }
    Variant(std::int32_t v) { vt = VT_I4, lVal = v; }
    Variant(double v) { vt = VT_R8, dblVal = v; }
    Variant(bool v) { vt = VT_BOOL, boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }
    Variant(std::u16string_view s);
    Variant(const char16_t* s) : Variant(std::u16string_view(s)) {}
    Variant(const Bstr& s) : Variant(s.view()) {}
    Variant(IDispatch* object);  // shares the reference; nullptr gives an empty object
    Variant(IUnknown* object);
    template <class I, class = std::enable_if_t<std::is_base_of_v<IDispatch, I>>>
    Variant(const com_ptr<I>& object) : Variant(static_cast<IDispatch*>(object.get())) {}
    Variant(const VARIANT& other);
    Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { VariantClear(this); }

    // A reference to the caller's variant, for by-reference arguments.
    static Variant byref(VARIANT& target);
    // Takes over an array the caller owns; `vt_element` is its element type.
    static Variant adopt_array(SAFEARRAY* array);
    // An object variant of the given kind holding nothing ("Nothing").
    static Variant null_object() {
        Variant v;
        v.vt = VT_DISPATCH;
        v.pdispVal = nullptr;
        return v;
    }

    VARIANT* put() {  // clears, then hands out the address for an out-parameter
        VariantClear(this);
        return this;
    }
    void clear() { VariantClear(this); }
    VARIANT detach();

    const VARIANT& variant() const { return *this; }
    SAFEARRAY** array_slot();  // for a callee that re-dimensions a by-reference array
};

}  // namespace platform
